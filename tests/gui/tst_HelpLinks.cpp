#include "app/AboutPage.h"
#include "app/CustomersPage.h"
#include "app/HelpLinks.h"
#include "app/StartUp.h"
#include "app/WebLinks.h"
#include "support/FakePrompts.h"
#include "support/FakeServices.h"

#include <functional>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using DocumentHandler = std::function<void(ShellOpen&, Prompts&)>;

DocumentHandler handlerFor(const QString& document)
{
    if (document == QLatin1String("TavelinHelp.chm")) {
        return HelpLinks::openHelp;
    }
    return HelpLinks::openLicence;
}

void addDocumentRows()
{
    QTest::addColumn<QString>("document");
    QTest::newRow("help") << QStringLiteral("TavelinHelp.chm");
    QTest::newRow("licence") << QStringLiteral("Tavelin_License.htm");
}

void createFile(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("document");
}

// Runs the test in its own current directory and goes back afterwards.
struct CurrentDirectory
{
    explicit CurrentDirectory(const QString& path) : previous(QDir::currentPath()) { QDir::setCurrent(path); }
    ~CurrentDirectory() { QDir::setCurrent(previous); }
    QString previous;
};

} // namespace

class tst_HelpLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { initTavelinResources(); }

    void missingDocumentIsReportedAndNothingOpens_data() { addDocumentRows(); }

    void missingDocumentIsReportedAndNothingOpens()
    {
        QFETCH(QString, document);
        QTemporaryDir started;
        QTemporaryDir besideTheProgram;
        createFile(besideTheProgram.filePath(document));
        createFile(started.filePath(QStringLiteral("other.htm")));
        CurrentDirectory current(started.path());
        RecordingShellOpen shell;
        FakePrompts prompts;

        handlerFor(document)(shell, prompts);

        QCOMPARE(prompts.messages, QStringList{QStringLiteral("Could not find ") + document});
        QVERIFY(shell.opened.isEmpty());
    }

    void documentInTheCurrentDirectoryIsOpened_data() { addDocumentRows(); }

    void documentInTheCurrentDirectoryIsOpened()
    {
        QFETCH(QString, document);
        QTemporaryDir started;
        createFile(started.filePath(document));
        CurrentDirectory current(started.path());
        RecordingShellOpen shell;
        FakePrompts prompts;

        handlerFor(document)(shell, prompts);

        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(shell.opened,
                 QStringList{QDir(started.path()).canonicalPath() + QLatin1Char('/') + document});
    }

    // The compiled help where the desktop can show it, else its pages in the browser.
    void helpOpensWhatTheDesktopCanShow_data()
    {
        QTest::addColumn<bool>("helpViewer");
        QTest::addColumn<bool>("compiledHelp");
        QTest::addColumn<bool>("htmlPages");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("message");
        QTest::newRow("viewer for compiled help") << true << true << true << "TavelinHelp.chm"
                                                  << "";
        QTest::newRow("no viewer: the pages") << false << true << true << "help/index.htm"
                                              << "";
        QTest::newRow("no viewer, only the pages") << false << false << true << "help/index.htm"
                                                   << "";
        QTest::newRow("no viewer, no pages") << false << true << false << "TavelinHelp.chm"
                                             << "";
        QTest::newRow("nothing there") << false << false << false << ""
                                       << "Could not find TavelinHelp.chm";
    }

    void helpOpensWhatTheDesktopCanShow()
    {
        QFETCH(bool, helpViewer);
        QFETCH(bool, compiledHelp);
        QFETCH(bool, htmlPages);
        QFETCH(QString, opened);
        QFETCH(QString, message);
        QTemporaryDir started;
        if (compiledHelp) {
            createFile(started.filePath(QStringLiteral("TavelinHelp.chm")));
        }
        if (htmlPages) {
            QVERIFY(QDir(started.path()).mkdir(QStringLiteral("help")));
            createFile(started.filePath(QStringLiteral("help/index.htm")));
        }
        CurrentDirectory current(started.path());
        RecordingShellOpen shell;
        if (!helpViewer) {
            shell.registeredTypes.clear();
        }
        FakePrompts prompts;

        HelpLinks::openHelp(shell, prompts);

        const QString expected =
            opened.isEmpty() ? QString() : QDir(started.path()).canonicalPath() + QLatin1Char('/') + opened;
        QCOMPARE(shell.opened, expected.isEmpty() ? QStringList() : QStringList{expected});
        QCOMPARE(prompts.messages, message.isEmpty() ? QStringList() : QStringList{message});
    }

    void folderOfTheDocumentsNameIsNotADocument()
    {
        QTemporaryDir started;
        QVERIFY(QDir(started.path()).mkdir(QStringLiteral("TavelinHelp.chm")));
        CurrentDirectory current(started.path());
        RecordingShellOpen shell;
        FakePrompts prompts;

        HelpLinks::openHelp(shell, prompts);

        QCOMPARE(prompts.messages, QStringList{QStringLiteral("Could not find TavelinHelp.chm")});
        QVERIFY(shell.opened.isEmpty());
    }

    void aboutPageLinks()
    {
        RecordingShellOpen shell;
        AboutPage page(shell);
        QCOMPARE(page.objectName(), QStringLiteral("aboutPage"));
        auto* makerAddress = page.findChild<QLabel*>(QStringLiteral("makerAddressLabel"));
        auto* libraryAddress = page.findChild<QLabel*>(QStringLiteral("libraryAddressLabel"));
        QVERIFY(makerAddress && libraryAddress);
        QCOMPARE(makerAddress->text(), WebLinks::MakerWebAddress);
        QCOMPARE(libraryAddress->text(), WebLinks::HttpLibraryWebAddress);
        QCOMPARE(makerAddress->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(libraryAddress->cursor().shape(), Qt::PointingHandCursor);
        auto* panel = page.findChild<QWidget*>(QStringLiteral("aboutPanel"));
        QVERIFY(panel);
        for (const QString& name : {QStringLiteral("productNameLabel"), QStringLiteral("copyrightLabel"),
                                    QStringLiteral("versionLabel"), QStringLiteral("makerAddressLabel")}) {
            auto* line = panel->findChild<QLabel*>(name);
            QVERIFY2(line, qPrintable(name));
            QCOMPARE(line->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        }
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("productNameLabel"))->text(),
                 QStringLiteral("Tavelin"));
        QVERIFY(page.findChild<QLabel*>(QStringLiteral("libraryCreditLabel"))
                    ->text()
                    .contains(QLatin1String("libcurl")));

        page.show();
        QTest::mouseClick(makerAddress, Qt::LeftButton);
        QTest::mouseClick(libraryAddress, Qt::LeftButton);
        QCOMPARE(shell.opened, (QStringList{WebLinks::MakerWebAddress, WebLinks::HttpLibraryWebAddress}));
    }

    void customersPageLogoOpensTheMakersSite()
    {
        RecordingShellOpen shell;
        CustomersPage page(shell);
        QCOMPARE(page.objectName(), QStringLiteral("customersPage"));
        auto* makerLogo = page.findChild<QLabel*>(QStringLiteral("makerLogo"));
        QVERIFY(makerLogo);
        QCOMPARE(makerLogo->pixmap().size(), QSize(158, 82));
        QCOMPARE(makerLogo->cursor().shape(), Qt::PointingHandCursor);
        auto* panel = page.findChild<QWidget*>(QStringLiteral("customersNotePanel"));
        QVERIFY(panel);
        QCOMPARE(
            page.findChild<QLabel*>(QStringLiteral("customersNoteLabel"))->text().count(QLatin1Char('\n')),
            2);

        page.show();
        QTest::mouseClick(makerLogo, Qt::LeftButton);
        QCOMPARE(shell.opened, QStringList{WebLinks::MakerWebAddress});
    }

    void everyRouteToTheMakersSiteOpensTheSameAddress()
    {
        RecordingShellOpen shell;
        AboutPage about(shell);
        CustomersPage customers(shell);
        about.makerAddressClicked();
        customers.logoClicked();
        HelpLinks::openMakerWebSite(shell);
        QCOMPARE(shell.opened, QStringList(3, WebLinks::MakerWebAddress));
    }
};

QTEST_MAIN(tst_HelpLinks)
#include "tst_HelpLinks.moc"
