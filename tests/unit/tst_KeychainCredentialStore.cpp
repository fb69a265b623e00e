#include "config/ProxyPassword.h"
#include "platform/linux/KeychainCredentialStore.h"

#include <optional>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

// What a call answers, waited for with the limit a busy machine needs; none when no answer came.
template <typename Answer, typename Call> std::optional<Answer> answerTo(const Call& call)
{
    QObject context;
    std::optional<Answer> answer;
    call(&context, [&answer](const Answer& given) { answer = given; });
    if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, 60000)) {
        return std::nullopt;
    }
    return answer;
}

CredentialStore::ReadResult readFrom(CredentialStore& store)
{
    return answerTo<CredentialStore::ReadResult>(
               [&store](QObject* context, CredentialStore::ReadAnswer answer) {
                   store.readPassword(context, std::move(answer));
               })
        .value_or(CredentialStore::ReadResult{CredentialStore::Status::Unavailable, QString(),
                                              QStringLiteral("no answer")});
}

CredentialStore::WriteResult writeTo(CredentialStore& store, const QString& password)
{
    return answerTo<CredentialStore::WriteResult>([&](QObject* context, CredentialStore::WriteAnswer answer) {
               store.writePassword(password, context, std::move(answer));
           })
        .value_or(CredentialStore::WriteResult{QStringLiteral("no answer")});
}

CredentialStore::WriteResult removeFrom(CredentialStore& store)
{
    return answerTo<CredentialStore::WriteResult>(
               [&store](QObject* context, CredentialStore::WriteAnswer answer) {
                   store.removePassword(context, std::move(answer));
               })
        .value_or(CredentialStore::WriteResult{QStringLiteral("no answer")});
}

ProxyPassword::PasswordLoad loadAtStart(ProxyPassword::Keeper& keeper, bool proxyUsed)
{
    return answerTo<ProxyPassword::PasswordLoad>(
               [&](QObject* context, ProxyPassword::Keeper::LoadAnswer answer) {
                   keeper.load(proxyUsed, QByteArray(), context, std::move(answer));
               })
        .value_or(ProxyPassword::PasswordLoad{QString(), false, QStringLiteral("no answer")});
}

ProxyPassword::PasswordSave keep(ProxyPassword::Keeper& keeper, const QString& password)
{
    return answerTo<ProxyPassword::PasswordSave>(
               [&](QObject* context, ProxyPassword::Keeper::SaveAnswer answer) {
                   keeper.keep(password, context, std::move(answer));
               })
        .value_or(ProxyPassword::PasswordSave{QStringLiteral("no answer")});
}

// One of the store's three calls, its answer given to `answered` as its error (empty on success).
void callStore(CredentialStore& store, const QString& call, QObject* context,
               const std::function<void(const QString&)>& answered)
{
    if (call == QLatin1String("read")) {
        store.readPassword(context,
                           [answered](const CredentialStore::ReadResult& read) { answered(read.error); });
    } else if (call == QLatin1String("write")) {
        store.writePassword(
            QStringLiteral("s3cret"), context,
            [answered](const CredentialStore::WriteResult& written) { answered(written.error); });
    } else {
        store.removePassword(
            context, [answered](const CredentialStore::WriteResult& removed) { answered(removed.error); });
    }
}

} // namespace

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
    void answerComesAfterTheCall_data();
    void answerComesAfterTheCall();
    void noAnswerOnceTheContextIsGone();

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

    const CredentialStore::ReadResult read = readFrom(store);
    QCOMPARE(read.status, CredentialStore::Status::Unavailable);
    QVERIFY(!read.ok());
    QVERIFY(read.password.isEmpty());

    const CredentialStore::WriteResult written = writeTo(store, QStringLiteral("s3cret"));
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

    for (const QString& call : {QStringLiteral("read"), QStringLiteral("write"), QStringLiteral("remove")}) {
        QElapsedTimer clock;
        clock.start();
        KeychainCredentialStore store(300ms);
        QObject context;
        std::optional<QString> error;
        callStore(store, call, &context, [&error](const QString& answer) { error = answer; });
        // The call only starts the job: the user interface goes on while the store is silent.
        QVERIFY2(clock.elapsed() < 300, qPrintable(call));
        QVERIFY2(!error, qPrintable(call));
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, &ticker, [&ticks] { ++ticks; });
        ticker.start(20);
        QVERIFY2(QTest::qWaitFor([&error] { return error.has_value(); }, 60000), qPrintable(call));
        QVERIFY2(clock.elapsed() >= 300, qPrintable(call));
        QVERIFY2(ticks > 0, qPrintable(call));
        QCOMPARE(*error, QStringLiteral("the credential store did not answer within 300 ms"));
    }

    // The abandoned job finishes once the connection drops, long after its wait and its store
    // are gone; the jobs run one after another, so the next answer proves it has finished.
    silentBus.close();
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    KeychainCredentialStore store(20000ms);
    const CredentialStore::WriteResult written = writeTo(store, QStringLiteral("s3cret"));
    QVERIFY(!written.ok());
    QVERIFY(!written.error.contains(QStringLiteral("did not answer")));
}

void tst_KeychainCredentialStore::answerComesAfterTheCall_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("read") << QStringLiteral("read");
    QTest::newRow("write") << QStringLiteral("write");
    QTest::newRow("remove") << QStringLiteral("remove");
}

// The caller goes on from the answer: nothing else of the program runs inside the call, and the answer
// still comes.
void tst_KeychainCredentialStore::answerComesAfterTheCall()
{
    if (const QString missing = keyringMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QFETCH(QString, call);
    KeychainCredentialStore store;
    QObject context;
    bool timerRan = false;
    QTimer::singleShot(0, &context, [&timerRan] { timerRan = true; });
    std::optional<QString> error;
    callStore(store, call, &context, [&error, &timerRan](const QString& answer) {
        QVERIFY(timerRan);
        error = answer;
    });
    QVERIFY(!timerRan);
    QVERIFY(!error);
    QVERIFY(QTest::qWaitFor([&error] { return error.has_value(); }, 60000));
    QCOMPARE(*error, QString());
}

void tst_KeychainCredentialStore::noAnswerOnceTheContextIsGone()
{
    if (const QString missing = keyringMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    KeychainCredentialStore store;
    bool answered = false;
    {
        QObject context;
        store.writePassword(QStringLiteral("unheard"), &context,
                            [&answered](const CredentialStore::WriteResult&) { answered = true; });
    }
    // The jobs run one after another: once the next one has answered, the first has finished.
    QCOMPARE(readFrom(store).password, QStringLiteral("unheard"));
    QVERIFY(!answered);
}

void tst_KeychainCredentialStore::emptyKeyringHasNoPassword()
{
    if (const QString missing = keyringMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    KeychainCredentialStore store;
    const CredentialStore::ReadResult read = readFrom(store);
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
        QCOMPARE(writeTo(store, password).error, QString());
        const CredentialStore::ReadResult read = readFrom(store);
        QCOMPARE(read.status, CredentialStore::Status::Found);
        QCOMPARE(read.password, password);
    }
    // A store made later, as by the next run of the program, finds it too.
    KeychainCredentialStore nextRun;
    const CredentialStore::ReadResult read = readFrom(nextRun);
    QCOMPARE(read.status, CredentialStore::Status::Found);
    QCOMPARE(read.password, password);
    QVERIFY(read.ok());
}

void tst_KeychainCredentialStore::overwrite()
{
    if (const QString missing = keyringMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    KeychainCredentialStore store;
    QCOMPARE(writeTo(store, QStringLiteral("first")).error, QString());
    QCOMPARE(writeTo(store, QStringLiteral("second")).error, QString());
    KeychainCredentialStore later;
    QCOMPARE(readFrom(later).password, QStringLiteral("second"));
}

void tst_KeychainCredentialStore::removeLeavesNoEntry()
{
    if (const QString missing = keyringMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    KeychainCredentialStore store;
    QCOMPARE(writeTo(store, QStringLiteral("gone soon")).error, QString());
    QCOMPARE(removeFrom(store).error, QString());
    KeychainCredentialStore later;
    QCOMPARE(readFrom(later).status, CredentialStore::Status::NotFound);
    // Removing what is not there is no failure.
    QCOMPARE(removeFrom(store).error, QString());
}

void tst_KeychainCredentialStore::entryNamedForTheProgram()
{
    if (const QString missing = keyringMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    const QString secretTool = QStandardPaths::findExecutable(QStringLiteral("secret-tool"));
    if (secretTool.isEmpty())
        QSKIP("secret-tool is not installed");
    KeychainCredentialStore store;
    QCOMPARE(writeTo(store, QStringLiteral("seen from outside")).error, QString());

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
        QVERIFY(loadAtStart(firstRun, true).ok());
        QCOMPARE(keep(firstRun, password).error, QString());
    }
    {
        KeychainCredentialStore store;
        ProxyPassword::Keeper secondRun(store);
        const ProxyPassword::PasswordLoad load = loadAtStart(secondRun, true);
        QCOMPARE(load.password, password);
        QCOMPARE(keep(secondRun, load.password).error, QString());
    }
    KeychainCredentialStore store;
    ProxyPassword::Keeper thirdRun(store);
    QVERIFY(loadAtStart(thirdRun, false).password.isEmpty());
    const std::optional<ProxyPassword::PasswordLoad> shown = answerTo<ProxyPassword::PasswordLoad>(
        [&thirdRun](QObject* context, ProxyPassword::Keeper::LoadAnswer answer) {
            thirdRun.loadForPage(context, std::move(answer));
        });
    QVERIFY(shown.has_value());
    QCOMPARE(shown->error, QString());
    QCOMPARE(shown->password, password);
}

QTEST_GUILESS_MAIN(tst_KeychainCredentialStore)
#include "tst_KeychainCredentialStore.moc"
