/*
 * Opens the main window on each tab at the default and at an enlarged application font, and fails
 * if a tab falls outside the tab bar, a captioned control is narrower or shorter than its caption
 * needs, or two visible sibling widgets overlap. A second test checks the screen-reader names of
 * the listed inputs and of every push button. Each test builds its own fixture, runs its creation
 * sequence with a RecordingPacing alive, then shows the window and waits for it to be exposed
 * before measuring.
 */
#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "app/TavelinApplication.h"
#include "support/MainWindowFixture.h"
#include "support/RecordingPacing.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

// The main window laid out by the desktop's own font and scale. The test runs once per scale (see
// gui/layout.cmake); its rows are the pages at the default font and at a large one.
namespace {

QString describe(const QWidget* widget)
{
    // Falls back to the class name, such as "QLabel", so unnamed widgets still show up readably in
    // failure messages.
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// The width a control needs to show its whole caption.
int neededWidth(const QWidget* widget)
{
    // A group box's size hint reflects its contents rather than its title, so the title's own
    // extent is measured instead.
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        const QRect label =
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        // The needed width runs from the box's left edge to the end of the title text; a label
        // starting at 8 px with a 120 px title needs 128 px.
        return label.left() + group->fontMetrics().horizontalAdvance(group->title());
    }
    return widget->sizeHint().width();
}

bool showsText(const QWidget* widget)
{
    // Only labels, buttons and group boxes with non-empty text count; every other widget skips the
    // caption checks and gets only the overlap check.
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return !label->text().isEmpty();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return !button->text().isEmpty();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        return !group->title().isEmpty();
    }
    return false;
}

} // namespace

class tst_PageLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before any test function.
    void initTestCase() { initTavelinResources(); }

    void everyTextFitsAndNothingOverlaps_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<qreal>("fontScale");
        const QStringList pages = {QStringLiteral("source selector"), QStringLiteral("list editor"),
                                   QStringLiteral("picture archive"), QStringLiteral("proxy setup"),
                                   QStringLiteral("activity"),        QStringLiteral("about"),
                                   QStringLiteral("customers")};
        for (int page = 0; page < pages.size(); ++page) {
            // The row's page number is passed to setCurrentIndex, so this list must follow the tab
            // order; 7 pages give 14 rows.
            QTest::addRow("%s, default font", qPrintable(pages.at(page))) << page << 1.0;
            QTest::addRow("%s, large font", qPrintable(pages.at(page))) << page << 1.75;
        }
    }

    void everyTextFitsAndNothingOverlaps()
    {
        QFETCH(int, page);
        QFETCH(qreal, fontScale);
        const QFont defaultFont = QApplication::font();
        QFont font = defaultFont;
        // A 9 pt default at scale 1.75 becomes 15.75 pt.
        font.setPointSizeF(defaultFont.pointSizeF() * fontScale);
        QApplication::setFont(font);
        // A failed QVERIFY returns early, so the guard is what restores the default font before
        // the next row builds its window.
        const auto restoreFont = qScopeGuard([&defaultFont] { QApplication::setFont(defaultFont); });

        MainWindowFixture fixture;
        fixture.create();
        RecordingPacing pacing;
        fixture.runCreationSequence();
        MainWindow& window = fixture.window();
        auto* pages = fixture.find<QTabWidget>(QStringLiteral("pages"));
        pages->setCurrentIndex(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QTabBar* tabs = pages->tabBar();
        for (int tab = 0; tab < tabs->count(); ++tab) {
            // Each tab must end within the bar's width, so its full caption is visible.
            QVERIFY2(tabs->tabRect(tab).right() <= tabs->width(), qPrintable(tabs->tabText(tab)));
        }
        // With scroll buttons enabled, tabs could be reachable by scrolling instead of having to
        // fit.
        QVERIFY(!tabs->usesScrollButtons());

        QWidget* shown = pages->currentWidget();
        // findChildren searches recursively, so controls nested in group boxes and layouts are
        // checked too.
        const QList<QWidget*> controls = shown->findChildren<QWidget*>();
        for (QWidget* control : controls) {
            // Skips controls hidden directly or through a hidden ancestor, since they take no
            // space on screen.
            if (!control->isVisible()) {
                continue;
            }
            if (showsText(control)) {
                QVERIFY2(neededWidth(control) <= control->width(),
                         qPrintable(QStringLiteral("%1 needs %2 px, has %3")
                                        .arg(describe(control))
                                        .arg(neededWidth(control))
                                        .arg(control->width())));
                // Group boxes are exempt from the height check; only their title width is checked
                // above.
                QVERIFY2(control->sizeHint().height() <= control->height() ||
                             qobject_cast<QGroupBox*>(control),
                         qPrintable(QStringLiteral("%1 is cut at the bottom").arg(describe(control))));
            }
            // Each visible control is compared with its direct siblings, whose geometries share
            // the parent's coordinates; each overlapping pair fails from whichever control is
            // reached first.
            for (QWidget* sibling :
                 control->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // Top-level windows are skipped because their geometry is in screen coordinates,
                // not the parent's.
                if (sibling != control && sibling->isVisible() && !sibling->isWindow()) {
                    QVERIFY2(!sibling->geometry().intersects(control->geometry()),
                             qPrintable(
                                 QStringLiteral("%1 overlaps %2").arg(describe(control), describe(sibling))));
                }
            }
        }
    }

    // A screen reader names every input after its label and every button after its caption.
    void inputsAndButtonsHaveAccessibleNames()
    {
        MainWindowFixture fixture;
        fixture.create();
        RecordingPacing pacing;
        fixture.runCreationSequence();
        MainWindow& window = fixture.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Yields an empty name when no accessible interface exists, so the comparison fails
        // instead of dereferencing null.
        const auto accessibleName = [](QWidget* widget) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
        };
        const QList<QPair<QString, QString>> inputs = {
            {QStringLiteral("refreshIntervalBox"), QStringLiteral("Refresh Interval")},
            {QStringLiteral("sourceList"), QStringLiteral("Select(ed) Tavelin Source(s)")},
            {QStringLiteral("sourceEditor"), QStringLiteral("Tavelin List Editor")},
            {QStringLiteral("checkProgress"), QStringLiteral("Check progress")},
            {QStringLiteral("checkResults"), QStringLiteral("Check results")},
            {QStringLiteral("archiveFolderEdit"), QStringLiteral("Archive folder")},
            {QStringLiteral("proxyServerEdit"), QStringLiteral("Proxy Server")},
            {QStringLiteral("proxyPortEdit"), QStringLiteral("Port")},
            {QStringLiteral("proxyUserEdit"), QStringLiteral("User Name")},
            {QStringLiteral("proxyPasswordEdit"), QStringLiteral("Password")},
            {QStringLiteral("activityLog"), QStringLiteral("Activity Log")},
            {QStringLiteral("errorLog"), QStringLiteral("Error Log")},
        };
        for (const auto& [name, label] : inputs) {
            QCOMPARE(accessibleName(fixture.find<QWidget>(name)), label);
        }
        // Covers push buttons on every page, not just the current one.
        for (QPushButton* button : window.findChildren<QPushButton*>()) {
            QString caption = button->text();
            // Strips mnemonic markers, so "&Save" is expected to be read as "Save".
            caption.remove(QLatin1Char('&'));
            QCOMPARE(accessibleName(button), caption);
        }
    }
};

int main(int argc, char* argv[])
{
    // The application object must exist before qExec creates any widgets.
    TavelinApplication application(argc, argv);
    tst_PageLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PageLayout.moc"
