/*
 * Checks how the picture archive names and copies the picture last fetched into a folder, and how
 * a quick snap plays the camera sound and reports a missing folder. Each test builds a
 * PictureArchive over the fixture's CycleState and Settings, a FakePrompts that collects messages
 * and a RecordingSound that counts the archive's files whenever the sound plays, then inspects the
 * archive folder on disk. init gives every test a freshly emptied archive folder and a local
 * picture file holding "picture one", so copies from one test never show up in another.
 */
#include "cycle/PictureArchive.h"
#include "support/FakePrompts.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The prompt text each failed quick snap is expected to show, compared word for word in
// quickSnapWithoutFolder.
const QString folderMessage =
    QStringLiteral("Quick Snap will not work unless the Picture Archive Directory is valid.");

// Notes, when the sound starts, which files the archive folder already holds.
class RecordingSound final : public SoundPlayer
{
public:
    explicit RecordingSound(QString folder) : m_folder(std::move(folder)) {}
    // Counting at the moment of playing lets a test tell whether the copy was made before or after
    // the sound: a 0 means the folder was still empty.
    void playCamera() override { filesAtPlay.append(QDir(m_folder).entryList(QDir::Files).size()); }

    QList<qsizetype> filesAtPlay;

private:
    QString m_folder;
};

// Fails the current test through QVERIFY when the file cannot be opened; the number of bytes
// written is not checked.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Returns an empty array for a file that cannot be opened, so a missing copy compares unequal to
// any non-empty expected content.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_PictureArchive : public QObject
{
    Q_OBJECT

private:
    // Both temporary folders live as long as the test object, so every test shares them; only the
    // archive subfolder is reset in init.
    QTemporaryDir m_data;
    QTemporaryDir m_archiveRoot;
    QString m_archive;
    CycleState m_state;
    Settings m_settings;

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(m_archiveRoot.isValid());
        m_archive = m_archiveRoot.path() + QStringLiteral("/archive/");
        // Removing and recreating the folder before each test empties it of files left by the
        // previous test, and brings it back after the test that deletes it.
        QDir(m_archive).removeRecursively();
        QVERIFY(QDir().mkpath(m_archive));
        m_state = CycleState();
        m_state.dataFolder = m_data.path() + QLatin1Char('/');
        m_state.imageType = QStringLiteral("JPG");
        m_state.localFile = localFileFor(m_state.dataFolder, m_state.imageType);
        m_state.sourceTitle = QStringLiteral("Radar East");
        // The shown picture repeats the local file, title and type, with an invalid time.
        m_state.shownPicture = {m_state.localFile, m_state.sourceTitle, m_state.imageType, QDateTime()};
        writeFile(m_state.localFile, "picture one");
        m_settings = Settings();
        m_settings.archivePath = m_archive;
    }

    // Each row gives folder, title, time and type, and the full name expected: the title, a space,
    // the time as year-month-day-hour-minute-second with two-digit fields, then a dot and the type
    // as given. The rows show that a missing closing separator is added, that an unknown type is
    // still used, and that titles such as ".." or an empty one are kept verbatim.
    void archiveName_data()
    {
        QTest::addColumn<QString>("archivePath");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("imageExt");
        QTest::addColumn<QString>("name");
        const QDateTime june(QDate(2005, 6, 19), QTime(22, 5, 7));
        const QDateTime january(QDate(2024, 1, 2), QTime(3, 4, 5));
        QTest::newRow("example") << "/home/u/Archive/"
                                 << "Radar East" << june << "JPG"
                                 << "/home/u/Archive/Radar East 2005-06-19-22-05-07.JPG";
        QTest::newRow("leading zeros") << "/a/"
                                       << "Cam" << january << "GIF"
                                       << "/a/Cam 2024-01-02-03-04-05.GIF";
        QTest::newRow("unknown type") << "/a/"
                                      << "Cam" << january << "ERR"
                                      << "/a/Cam 2024-01-02-03-04-05.ERR";
        QTest::newRow("non-ASCII") << "/a/"
                                   << "Zürich São Paulo" << june << "PNG"
                                   << "/a/Zürich São Paulo 2005-06-19-22-05-07.PNG";
        QTest::newRow("no closing separator") << "/a"
                                              << "Cam" << june << "JPG"
                                              << "/a/Cam 2005-06-19-22-05-07.JPG";
        QTest::newRow("dots") << "/a/"
                              << ".." << june << "JPG"
                              << "/a/.. 2005-06-19-22-05-07.JPG";
        QTest::newRow("empty title") << "/a/"
                                     << "" << june << "JPG"
                                     << "/a/ 2005-06-19-22-05-07.JPG";
    }

    void archiveName()
    {
        QFETCH(QString, archivePath);
        QFETCH(QString, title);
        QFETCH(QDateTime, moment);
        QFETCH(QString, imageExt);
        QFETCH(QString, name);
        const QString result = PictureArchive::archiveName(archivePath, title, moment, imageExt);
        QCOMPARE(result, name);
        // The file always lands directly inside the archive folder.
        QVERIFY2(QFileInfo(result).dir() == QDir(archivePath), qPrintable(result));
    }

    void copyKeepsNonAsciiTitle()
    {
        FakePrompts prompts;
        RecordingSound sound(m_archive);
        m_state.sourceTitle = QStringLiteral("Zürich");
        PictureArchive archive(m_state, m_settings, prompts, sound);
        const QDateTime moment(QDate(2005, 6, 19), QTime(22, 5, 7));

        // The copy takes its content from the local file and its name from the title and the given
        // moment.
        archive.archiveCopyAt(moment);

        QCOMPARE(QDir(m_archive).entryList(QDir::Files), QStringList({"Zürich 2005-06-19-22-05-07.JPG"}));
        QCOMPARE(readFile(m_archive + QStringLiteral("Zürich 2005-06-19-22-05-07.JPG")),
                 QByteArray("picture one"));
    }

    // Two copies at the same second share one name, so the second overwrites the first instead of
    // adding a file; the listing must hold one file with the newer content.
    void sameSecondReplaces()
    {
        FakePrompts prompts;
        RecordingSound sound(m_archive);
        PictureArchive archive(m_state, m_settings, prompts, sound);
        const QDateTime moment(QDate(2005, 6, 19), QTime(22, 5, 7));

        archive.archiveCopyAt(moment);
        writeFile(m_state.localFile, "picture two");
        archive.archiveCopyAt(moment);

        const QStringList files = QDir(m_archive).entryList(QDir::Files);
        QCOMPARE(files, QStringList({"Radar East 2005-06-19-22-05-07.JPG"}));
        QCOMPARE(readFile(m_archive + files.constFirst()), QByteArray("picture two"));
    }

    // With the local file gone, a second copy under the same name must fail without touching the
    // first copy's content.
    void missingLocalFileKeepsEarlierCopy()
    {
        FakePrompts prompts;
        RecordingSound sound(m_archive);
        PictureArchive archive(m_state, m_settings, prompts, sound);
        const QDateTime moment(QDate(2005, 6, 19), QTime(22, 5, 7));

        archive.archiveCopyAt(moment);
        QVERIFY(QFile::remove(m_state.localFile));
        archive.archiveCopyAt(moment);

        QCOMPARE(readFile(m_archive + QStringLiteral("Radar East 2005-06-19-22-05-07.JPG")),
                 QByteArray("picture one"));
    }

    // Each room is smaller than the 64 KiB picture written below, from nothing at all up to one
    // byte short, so each write runs out of space at a different point.
    void fullDiskLeavesNoPartialCopy_data()
    {
        QTest::addColumn<int>("room");
        QTest::newRow("no room at all") << 0;
        QTest::newRow("cut short") << 16 * 1024;
        QTest::newRow("one byte short") << 64 * 1024 - 1;
    }

    void fullDiskLeavesNoPartialCopy()
    {
        SKIP_WITHOUT_FILE_SIZE_LIMIT();
        QFETCH(int, room);
        FakePrompts prompts;
        RecordingSound sound(m_archive);
        PictureArchive archive(m_state, m_settings, prompts, sound);
        const QDateTime earlier(QDate(2005, 6, 19), QTime(22, 5, 7));
        const QDateTime later(QDate(2005, 6, 19), QTime(22, 10, 7));
        // A first small copy succeeds before the limit is set; it must survive both failed copies
        // below.
        QVERIFY(archive.archiveCopyAt(earlier).ok());
        const QByteArray largePicture(64 * 1024, 'p');
        writeFile(m_state.localFile, largePicture);

        PictureArchive::Copy sameName;
        PictureArchive::Copy newName;
        {
            // The limit holds only within this block, so the later reads and listings run without
            // it. Both an overwrite of the existing name and a copy to a new name are tried under
            // it.
            const FileSizeLimit limit(room);
            sameName = archive.archiveCopyAt(earlier);
            newName = archive.archiveCopyAt(later);
        }

        // Each failure must name the cause and the archive folder in its error.
        for (const PictureArchive::Copy& copy : {sameName, newName}) {
            QVERIFY(!copy.ok());
            QVERIFY2(copy.error.contains(QLatin1String("File too large")), qPrintable(copy.error));
            QVERIFY2(copy.error.contains(m_archive), qPrintable(copy.error));
        }
        const QString earlierCopy = QStringLiteral("Radar East 2005-06-19-22-05-07.JPG");
        // Listing hidden files too shows that no partial or temporary file remains next to the
        // earlier copy.
        QCOMPARE(QDir(m_archive).entryList(QDir::Files | QDir::Hidden), QStringList{earlierCopy});
        QCOMPARE(readFile(m_archive + earlierCopy), QByteArray("picture one"));
    }

    void emptyPictureIsNotArchived()
    {
        FakePrompts prompts;
        RecordingSound sound(m_archive);
        PictureArchive archive(m_state, m_settings, prompts, sound);
        // A zero-byte local file is refused with an error mentioning that it is empty, and
        // nothing, hidden or not, is written.
        writeFile(m_state.localFile, QByteArray());

        const PictureArchive::Copy copy =
            archive.archiveCopyAt(QDateTime(QDate(2005, 6, 19), QTime(22, 5, 7)));

        QVERIFY2(copy.error.contains(QLatin1String("empty")), qPrintable(copy.error));
        QVERIFY(QDir(m_archive).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void quickSnapPlaysSoundThenCopies()
    {
        FakePrompts prompts;
        RecordingSound sound(m_archive);
        // Archiving is switched off, yet a quick snap still copies, so the snap does not depend on
        // that switch.
        m_settings.archivePictures = OutputSwitch::Off;
        PictureArchive archive(m_state, m_settings, prompts, sound);

        // Waiting for the returned task makes the copy finish before the folder is listed.
        archive.quickSnap().waitForFinished();

        // One sound with no files present at that moment shows the sound is played before the copy
        // is written.
        QCOMPARE(sound.filesAtPlay, QList<qsizetype>({0}));
        const QStringList files = QDir(m_archive).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY(files.constFirst().startsWith(QStringLiteral("Radar East ")));
        QVERIFY(files.constFirst().endsWith(QStringLiteral(".JPG")));
        QVERIFY(prompts.messages.isEmpty());
    }

    void quickSnapBeforeAnyPicture()
    {
        FakePrompts prompts;
        RecordingSound sound(m_archive);
        // Clearing the state stands for a quick snap before any picture was fetched: the sound
        // still plays once, but nothing is copied and no message is shown.
        m_state.localFile.clear();
        m_state.imageType.clear();
        m_state.sourceTitle.clear();
        m_state.shownPicture = {};
        PictureArchive archive(m_state, m_settings, prompts, sound);

        archive.quickSnap().waitForFinished();

        QCOMPARE(sound.filesAtPlay.size(), 1);
        QVERIFY(QDir(m_archive).entryList(QDir::Files).isEmpty());
        QVERIFY(prompts.messages.isEmpty());
    }

    // Three ways for the folder to be unusable: a path that was never created, the fixture's
    // folder removed after init, and an empty path.
    void quickSnapWithoutFolder_data()
    {
        QTest::addColumn<QString>("archivePath");
        QTest::newRow("missing") << "missing";
        QTest::newRow("deleted") << "deleted";
        QTest::newRow("empty") << "";
    }

    void quickSnapWithoutFolder()
    {
        QFETCH(QString, archivePath);
        FakePrompts prompts;
        RecordingSound sound(m_archive);
        if (archivePath == QLatin1String("missing")) {
            m_settings.archivePath = m_archiveRoot.path() + QStringLiteral("/never-made/");
        } else if (archivePath == QLatin1String("deleted")) {
            QVERIFY(QDir(m_archive).removeRecursively());
        } else {
            m_settings.archivePath.clear();
        }
        PictureArchive archive(m_state, m_settings, prompts, sound);

        QVERIFY(!archive.archiveFolderExists());
        // Two snaps in a row must each show the folder message, and neither plays the sound.
        archive.quickSnap();
        archive.quickSnap();

        QCOMPARE(prompts.messages, QStringList({folderMessage, folderMessage}));
        QVERIFY(sound.filesAtPlay.isEmpty());
        QCOMPARE(QDir(m_archiveRoot.path()).entryList(QDir::Files).size(), 0);
        // The working directory is checked as well, so that an empty archive path does not turn
        // into a copy named after the title there.
        QCOMPARE(QDir::current().entryList({QStringLiteral("Radar East *")}, QDir::Files).size(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_PictureArchive)
#include "tst_PictureArchive.moc"
