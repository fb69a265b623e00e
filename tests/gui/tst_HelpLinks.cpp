/*
 * Tests how the help and licence documents are found from the program's folder and handed to the
 * shell, and how the About and Customers pages send clicks to the maker's web address. Each
 * document case builds a temporary installed tree with a bin folder and a share/tavelin data
 * folder, plus a separate working folder that becomes the current directory. It then creates the
 * document in the places a row names and calls a HelpLinks entry point with a RecordingShellOpen
 * and FakePrompts. Each outcome is judged only by the paths the shell recorded as opened and the
 * messages the prompts collected.
 */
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
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using DocumentHandler = std::function<void(ShellOpen&, Prompts&, const QString&)>;

// Chooses the entry point under test from the document name. The help file name maps to openHelp
// and any other name, here the licence, maps to openLicence, so one data table can drive both.
DocumentHandler handlerFor(const QString& document)
{
    if (document == QLatin1String("TavelinHelp.chm")) {
        return HelpLinks::openHelp;
    }
    return HelpLinks::openLicence;
}

void createFile(const QString& path)
{
    // Makes the parent folders first, e.g. share/tavelin/help for "share/tavelin/help/index.htm".
    // A failed QVERIFY here returns from this helper only, and the calling test then goes on.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Only the file's existence matters; the content just keeps it from being empty.
    file.write("document");
}

// Runs the test in its own current directory and goes back afterwards.
struct CurrentDirectory
{
    // previous is set in the initializer, before setCurrent runs, so it holds the folder to go
    // back to.
    explicit CurrentDirectory(const QString& path) : previous(QDir::currentPath()) { QDir::setCurrent(path); }
    // Runs at scope end even when a check fails early, so the next test starts from the old
    // current directory.
    ~CurrentDirectory() { QDir::setCurrent(previous); }
    QString previous;
};

// An installed program's tree: the program in bin, its data folder in share/tavelin; and a working
// folder elsewhere, as when the program is started from the user's home folder.
struct ProgramTree
{
    // Member order matters: both temporary folders exist before current uses working.path(). On
    // destruction, current goes first, so the old directory is restored before the working folder
    // is deleted.
    QTemporaryDir prefix;
    QTemporaryDir working;
    CurrentDirectory current{working.path()};

    // The tree does not create bin; each test makes it with mkpath.
    QString programFolder() const { return prefix.filePath(QStringLiteral("bin")); }
    QString path(const QString& place) const
    {
        // "working folder" is a key for the current directory; any other place is a path relative
        // to the prefix, e.g. "share/tavelin".
        return place == QLatin1String("working folder") ? working.path() : prefix.filePath(place);
    }
    // Where the document of that name lies, as the shell is given it.
    QString canonical(const QString& place, const QString& name) const
    {
        // canonicalFilePath resolves links and returns an empty string for a file that does not
        // exist, so expected paths only match documents that were really created.
        return QFileInfo(QDir(path(place)).filePath(name)).canonicalFilePath();
    }
};

} // namespace

class tst_HelpLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test function of the class.
    void initTestCase() { initTavelinResources(); }

    // The document is found beside the program or in its data folder, whatever the working folder;
    // one that lies only in the working folder, or nowhere, is missing.
    void documentsAreFoundFromTheProgramsFolder_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("places");
        // The place whose copy must be opened; an empty value means the document must be reported
        // missing.
        QTest::addColumn<QString>("opened");
        for (const QString& document :
             {QStringLiteral("TavelinHelp.chm"), QStringLiteral("Tavelin_License.htm")}) {
            const QByteArray name = document.toUtf8();
            QTest::addRow("%s beside the program", name.constData())
                << document << QStringList{QStringLiteral("bin")} << QStringLiteral("bin");
            QTest::addRow("%s in ../share/tavelin", name.constData())
                << document << QStringList{QStringLiteral("share/tavelin")}
                << QStringLiteral("share/tavelin");
            // share/tavelin is listed first, so the copy beside the program must win over the data
            // folder whatever order the files are made in.
            QTest::addRow("%s in both: the one beside the program", name.constData())
                << document << QStringList{QStringLiteral("share/tavelin"), QStringLiteral("bin")}
                << QStringLiteral("bin");
            // A copy only in the current directory must not be found, because lookup starts from
            // the program folder that is passed in.
            QTest::addRow("%s only in the working folder", name.constData())
                << document << QStringList{QStringLiteral("working folder")} << QString();
            QTest::addRow("%s missing everywhere", name.constData())
                << document << QStringList() << QString();
        }
    }

    void documentsAreFoundFromTheProgramsFolder()
    {
        QFETCH(QString, document);
        QFETCH(QStringList, places);
        QFETCH(QString, opened);
        ProgramTree tree;
        QVERIFY(QDir().mkpath(tree.programFolder()));
        for (const QString& place : places) {
            createFile(QDir(tree.path(place)).filePath(document));
        }
        RecordingShellOpen shell;
        FakePrompts prompts;

        // The program folder is passed explicitly; the working folder set up by ProgramTree must
        // play no part in the result.
        handlerFor(document)(shell, prompts, tree.programFolder());

        if (opened.isEmpty()) {
            // The message is "Could not find " followed by the bare document name, e.g. "Could not
            // find Tavelin_License.htm", and nothing may be opened.
            QCOMPARE(prompts.messages, QStringList{QStringLiteral("Could not find ") + document});
            QVERIFY(shell.opened.isEmpty());
        } else {
            QVERIFY(prompts.messages.isEmpty());
            QCOMPARE(shell.opened, QStringList{tree.canonical(opened, document)});
        }
    }

    // The compiled help where the desktop can show it, else its pages in the browser.
    void helpOpensWhatTheDesktopCanShow_data()
    {
        // helpViewer says whether the desktop has a handler for the compiled help; compiledHelp
        // and htmlPages say which files exist in the data folder.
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
        // With no viewer and no pages, the compiled help is still opened rather than reported
        // missing.
        QTest::newRow("no viewer, no pages") << false << true << false << "TavelinHelp.chm"
                                             << "";
        // Only when neither file exists is a message shown, naming the compiled help.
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
        ProgramTree tree;
        QVERIFY(QDir().mkpath(tree.programFolder()));
        const QString data = QStringLiteral("share/tavelin");
        if (compiledHelp) {
            createFile(QDir(tree.path(data)).filePath(QStringLiteral("TavelinHelp.chm")));
        }
        if (htmlPages) {
            createFile(QDir(tree.path(data)).filePath(QStringLiteral("help/index.htm")));
        }
        RecordingShellOpen shell;
        if (!helpViewer) {
            // The recorder starts with registered types that count as a viewer; emptying them is
            // how a row says the desktop has none.
            shell.registeredTypes.clear();
        }
        FakePrompts prompts;

        HelpLinks::openHelp(shell, prompts, tree.programFolder());

        // Both expected documents lie under the data folder, so the expected path is built from
        // share/tavelin.
        QCOMPARE(shell.opened, opened.isEmpty() ? QStringList() : QStringList{tree.canonical(data, opened)});
        QCOMPARE(prompts.messages, message.isEmpty() ? QStringList() : QStringList{message});
    }

    void folderOfTheDocumentsNameIsNotADocument()
    {
        ProgramTree tree;
        // A folder named like the help file stands beside the program; the test expects it to
        // count as missing, not to be opened.
        QVERIFY(QDir().mkpath(QDir(tree.programFolder()).filePath(QStringLiteral("TavelinHelp.chm"))));
        RecordingShellOpen shell;
        FakePrompts prompts;

        HelpLinks::openHelp(shell, prompts, tree.programFolder());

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
        // The address labels show a pointing-hand cursor, marking them as clickable.
        QCOMPARE(makerAddress->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(libraryAddress->cursor().shape(), Qt::PointingHandCursor);
        auto* panel = page.findChild<QWidget*>(QStringLiteral("aboutPanel"));
        QVERIFY(panel);
        for (const QString& name : {QStringLiteral("productNameLabel"), QStringLiteral("copyrightLabel"),
                                    QStringLiteral("versionLabel"), QStringLiteral("makerAddressLabel")}) {
            auto* line = panel->findChild<QLabel*>(name);
            QVERIFY2(line, qPrintable(name));
            // The mask drops the vertical alignment bits, so only horizontal centring is compared.
            QCOMPARE(line->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        }
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("productNameLabel"))->text(),
                 QStringLiteral("Tavelin"));
        QVERIFY(page.findChild<QLabel*>(QStringLiteral("libraryCreditLabel"))
                    ->text()
                    .contains(QLatin1String("libcurl")));

        // The page is shown so that the simulated clicks reach the labels.
        page.show();
        QTest::mouseClick(makerAddress, Qt::LeftButton);
        QTest::mouseClick(libraryAddress, Qt::LeftButton);
        // The recorded order follows the click order: maker first, then the HTTP library.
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
        // Two line breaks mean the note text spans three lines.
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
        // The click slots are called directly, with no shown page or mouse event.
        about.makerAddressClicked();
        customers.logoClicked();
        HelpLinks::openMakerWebSite(shell);
        // Three copies of the one address: the About label, the Customers logo and the HelpLinks
        // call must all open the same string.
        QCOMPARE(shell.opened, QStringList(3, WebLinks::MakerWebAddress));
    }
};

QTEST_MAIN(tst_HelpLinks)
#include "tst_HelpLinks.moc"
