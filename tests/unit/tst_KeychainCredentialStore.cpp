#include "config/ProxyPassword.h"
#include "platform/linux/KeychainCredentialStore.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// Runs against the real gnome-keyring that tests/support/with-keyring starts around this program.
// The cases without a store each run in a fresh child process of this program with a session bus
// address of their own: GLib keeps the session bus connection (also a failed one) for a while, so
// the address cannot change reliably within one process.
class tst_KeychainCredentialStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutSessionBus();
    void storeThatNeverAnswers();

    void emptyKeyringHasNoPassword();
    void roundTrip_data();
    void roundTrip();
    void overwrite();
    void removeLeavesNoEntry();
    void entryNamedForTheProgram();
    void passwordStaysForALaterUseOfTheProxy();

private:
    static QString keyringMissing();
    static bool inChild();
    static void runInChild(const char* testFunction, const QByteArray& sessionBus);
};

// Why the keyring cases cannot run, or empty when they can.
QString tst_KeychainCredentialStore::keyringMissing()
{
    if (qEnvironmentVariableIsSet("TAVELIN_KEYRING_MISSING"))
        return "no keyring to test against: " + qEnvironmentVariable("TAVELIN_KEYRING_MISSING");
    if (!qEnvironmentVariableIsSet("TAVELIN_KEYRING"))
        return QStringLiteral("needs the keyring that tests/support/with-keyring starts");
    return {};
}

bool tst_KeychainCredentialStore::inChild()
{
    return qEnvironmentVariableIsSet("TAVELIN_KEYCHAIN_CHILD");
}

void tst_KeychainCredentialStore::runInChild(const char* testFunction, const QByteArray& sessionBus)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TAVELIN_KEYCHAIN_CHILD"), QStringLiteral("1"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(sessionBus));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(testFunction)});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("PASS   : tst_KeychainCredentialStore::" + QByteArray(testFunction)),
             output.constData());
}

void tst_KeychainCredentialStore::withoutSessionBus()
{
    if (!inChild()) {
        runInChild("withoutSessionBus", "disabled:");
        return;
    }
    KeychainCredentialStore store(5000ms);
    QElapsedTimer clock;
    clock.start();

    const CredentialStore::ReadResult read = store.readPassword();
    QCOMPARE(read.status, CredentialStore::Status::Unavailable);
    QVERIFY(!read.ok());
    QVERIFY(read.password.isEmpty());

    const CredentialStore::WriteResult written = store.writePassword(QStringLiteral("s3cret"));
    QVERIFY(!written.ok());
    QVERIFY(!written.error.contains(QStringLiteral("s3cret")));
    // Refused at once, not by running into the time limit.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
}

void tst_KeychainCredentialStore::storeThatNeverAnswers()
{
    if (!inChild()) {
        runInChild("storeThatNeverAnswers", "disabled:");
        return;
    }
    // A bus address that accepts the connection and then says nothing, like a store that waits
    // for a prompt nobody answers.
    QTemporaryDir folder;
    QLocalServer silentBus;
    QVERIFY(silentBus.listen(folder.filePath(QStringLiteral("bus"))));
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + silentBus.fullServerName().toUtf8());

    QElapsedTimer clock;
    clock.start();
    {
        KeychainCredentialStore store(300ms);
        const CredentialStore::ReadResult read = store.readPassword();
        QCOMPARE(read.status, CredentialStore::Status::Unavailable);
        QCOMPARE(read.error, QStringLiteral("the credential store did not answer within 300 ms"));
    }
    QVERIFY(clock.elapsed() >= 300);

    // The abandoned job finishes once the connection drops, long after its wait and its store
    // are gone; the jobs run one after another, so the next answer proves it has finished.
    silentBus.close();
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    KeychainCredentialStore store(20000ms);
    const CredentialStore::WriteResult written = store.writePassword(QStringLiteral("s3cret"));
    QVERIFY(!written.ok());
    QVERIFY(!written.error.contains(QStringLiteral("did not answer")));
}

void tst_KeychainCredentialStore::emptyKeyringHasNoPassword()
{
    if (const QString missing = keyringMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    KeychainCredentialStore store;
    const CredentialStore::ReadResult read = store.readPassword();
    QCOMPARE(read.status, CredentialStore::Status::NotFound);
    QVERIFY(read.password.isEmpty());
}

void tst_KeychainCredentialStore::roundTrip_data()
{
    QTest::addColumn<QString>("password");

    QTest::newRow("plain") << QStringLiteral("s3cret");
    QTest::newRow("blanks and symbols") << QStringLiteral("a b=c;d\"e'f");
    QTest::newRow("non-ASCII") << QStringLiteral("p\u00e4ssw\u00f6rd \u20ac");
}

void tst_KeychainCredentialStore::roundTrip()
{
    if (const QString missing = keyringMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QFETCH(QString, password);
    {
        KeychainCredentialStore store;
        QCOMPARE(store.writePassword(password).error, QString());
        const CredentialStore::ReadResult read = store.readPassword();
        QCOMPARE(read.status, CredentialStore::Status::Found);
        QCOMPARE(read.password, password);
    }
    // A store made later, as by the next run of the program, finds it too.
    KeychainCredentialStore nextRun;
    const CredentialStore::ReadResult read = nextRun.readPassword();
    QCOMPARE(read.status, CredentialStore::Status::Found);
    QCOMPARE(read.password, password);
    QVERIFY(read.ok());
}

void tst_KeychainCredentialStore::overwrite()
{
    if (const QString missing = keyringMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    KeychainCredentialStore store;
    QCOMPARE(store.writePassword(QStringLiteral("first")).error, QString());
    QCOMPARE(store.writePassword(QStringLiteral("second")).error, QString());
    QCOMPARE(KeychainCredentialStore().readPassword().password, QStringLiteral("second"));
}

void tst_KeychainCredentialStore::removeLeavesNoEntry()
{
    if (const QString missing = keyringMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    KeychainCredentialStore store;
    QCOMPARE(store.writePassword(QStringLiteral("gone soon")).error, QString());
    QCOMPARE(store.removePassword().error, QString());
    QCOMPARE(KeychainCredentialStore().readPassword().status, CredentialStore::Status::NotFound);
    // Removing what is not there is no failure.
    QCOMPARE(store.removePassword().error, QString());
}

void tst_KeychainCredentialStore::entryNamedForTheProgram()
{
    if (const QString missing = keyringMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    const QString secretTool = QStandardPaths::findExecutable(QStringLiteral("secret-tool"));
    if (secretTool.isEmpty())
        QSKIP("secret-tool is not installed");
    QCOMPARE(KeychainCredentialStore().writePassword(QStringLiteral("seen from outside")).error, QString());

    QProcess lookup;
    lookup.start(secretTool, {QStringLiteral("lookup"), QStringLiteral("server"), QStringLiteral("Tavelin"),
                              QStringLiteral("user"), QStringLiteral("Proxypassword")});
    QVERIFY(lookup.waitForFinished(10000));
    QCOMPARE(lookup.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(lookup.readAllStandardOutput()), QStringLiteral("seen from outside"));
}

// Three runs of the program against the real store: the password typed with the proxy on, the proxy
// turned off with Apply, and a start with the proxy off that opens the Proxy Setup page.
void tst_KeychainCredentialStore::passwordStaysForALaterUseOfTheProxy()
{
    if (const QString missing = keyringMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    const QString password = QStringLiteral("for a later use");
    {
        KeychainCredentialStore store;
        ProxyPassword::Keeper firstRun(store);
        QVERIFY(firstRun.load(true, QByteArray()).ok());
        QCOMPARE(firstRun.keep(password).error, QString());
    }
    {
        KeychainCredentialStore store;
        ProxyPassword::Keeper secondRun(store);
        const ProxyPassword::PasswordLoad load = secondRun.load(true, QByteArray());
        QCOMPARE(load.password, password);
        QCOMPARE(secondRun.keep(load.password).error, QString());
    }
    KeychainCredentialStore store;
    ProxyPassword::Keeper thirdRun(store);
    QVERIFY(thirdRun.load(false, QByteArray()).password.isEmpty());
    const std::optional<ProxyPassword::PasswordLoad> shown = thirdRun.loadForPage();
    QVERIFY(shown.has_value());
    QCOMPARE(shown->error, QString());
    QCOMPARE(shown->password, password);
}

QTEST_GUILESS_MAIN(tst_KeychainCredentialStore)
#include "tst_KeychainCredentialStore.moc"
