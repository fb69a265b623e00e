/*
 * Tests for ProxyPassword::Keeper, which chooses the proxy password from a CredentialStore or from
 * a scrambled legacy value, and decides when the store must be read, written or cleared.
 * ScriptedStore replies to every read, write and removal inside the call itself, and it counts or
 * records what it was asked. Because of that, the helpers loaded, loadedForPage and kept can turn
 * the keeper's callback calls into plain return values. The data-driven cases check three things:
 * which password and error a start-up load gives, what error text a save gives, and how many store
 * operations a start-up, page showings and one keep cause together.
 */
#include "config/LegacyPassword.h"
#include "config/ProxyPassword.h"

#include <QTest>

namespace {

// A store that answers as told, within each call, and records what it was given.
class ScriptedStore final : public CredentialStore
{
public:
    // Counts each read and replies at once with the scripted answer, so the keeper's callback has
    // run before readPassword returns.
    void readPassword(QObject*, ReadAnswer reply) override
    {
        ++reads;
        reply(answer);
    }
    // Every password handed over is recorded in order, even when writeError then reports a
    // refusal; an empty writeError is the success the "stored" row expects.
    void writePassword(const QString& password, QObject*, WriteAnswer reply) override
    {
        written.append(password);
        reply({writeError});
    }
    // A removal gets the same scripted reply as a write, so setting writeError makes both kinds of
    // change fail.
    void removePassword(QObject*, WriteAnswer reply) override
    {
        ++removals;
        reply({writeError});
    }

    // Status, password and error given to every read; each test fills it in before it builds the
    // keeper.
    ReadResult answer;
    QString writeError;
    // Together with the counters below, this covers the keeper's whole life, so a test sees every
    // store operation from start-up through the final keep.
    QStringList written;
    int reads = 0;
    int removals = 0;
};

// The keeper's answers; the store above gives them within each call.
ProxyPassword::PasswordLoad loaded(ProxyPassword::Keeper& keeper, bool proxyUsed,
                                   const QByteArray& legacyValue)
{
    // The lambda captures by reference and runs before load returns, because the store answers
    // inside the call; if the keeper never replied, a default PasswordLoad would come back.
    ProxyPassword::PasswordLoad answer;
    keeper.load(proxyUsed, legacyValue, nullptr,
                [&answer](const ProxyPassword::PasswordLoad& load) { answer = load; });
    return answer;
}

// nullopt means the keeper did not answer the page at all. This is not the same as an answer
// holding an empty password, and the showing counts in keeperTouchesTheStoreOnlyWhenNeeded depend
// on that difference.
std::optional<ProxyPassword::PasswordLoad> loadedForPage(ProxyPassword::Keeper& keeper)
{
    std::optional<ProxyPassword::PasswordLoad> answer;
    keeper.loadForPage(nullptr, [&answer](const ProxyPassword::PasswordLoad& load) { answer = load; });
    return answer;
}

// The result starts as a non-empty error, so a keep that never calls back counts as failed in the
// tests' ok() checks and cannot pass silently.
ProxyPassword::PasswordSave kept(ProxyPassword::Keeper& keeper, const QString& password)
{
    ProxyPassword::PasswordSave answer{QStringLiteral("no answer")};
    keeper.keep(password, nullptr, [&answer](const ProxyPassword::PasswordSave& save) { answer = save; });
    return answer;
}

} // namespace

class tst_ProxyPassword : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void load_data();
    void load();
    void save_data();
    void save();
    void keeperTouchesTheStoreOnlyWhenNeeded_data();
    void keeperTouchesTheStoreOnlyWhenNeeded();
    void pageFindsTheLegacyPassword();
};

void tst_ProxyPassword::load_data()
{
    // The status, password and error the store will report; then the legacy clear text, which is
    // scrambled before the keeper sees it; then the password and error the load must produce.
    QTest::addColumn<CredentialStore::Status>("status");
    QTest::addColumn<QString>("storedPassword");
    QTest::addColumn<QString>("storeError");
    QTest::addColumn<QByteArray>("legacyClear");
    QTest::addColumn<QString>("expectedPassword");
    QTest::addColumn<QString>("expectedError");

    const auto found = CredentialStore::Status::Found;
    const auto notFound = CredentialStore::Status::NotFound;
    const auto unavailable = CredentialStore::Status::Unavailable;
    // The store's own message ("no session bus") comes after a fixed prefix; both unavailable rows
    // expect this text whether or not a legacy value was there to fall back on.
    const QString readError =
        QStringLiteral("Proxy password could not be read from the credential store: no session bus");

    QTest::newRow("store wins over the old value") << found << "fromStore"
                                                   << "" << QByteArray("old") << "fromStore"
                                                   << "";
    // A Found entry with an empty password is returned as empty, and the legacy "old" value is not
    // used.
    QTest::newRow("empty password in the store") << found << ""
                                                 << "" << QByteArray("old") << ""
                                                 << "";
    QTest::newRow("old value when the store has none") << notFound << ""
                                                       << "" << QByteArray("old pw") << "old pw"
                                                       << "";
    QTest::newRow("nothing anywhere") << notFound << ""
                                      << "" << QByteArray() << ""
                                      << "";
    // When the store cannot be read, the legacy value still supplies the password, but the load
    // also reports the error, so ok() is false.
    QTest::newRow("store unavailable, old value used")
        << unavailable << ""
        << "no session bus" << QByteArray("old") << "old" << readError;
    QTest::newRow("store unavailable, no old value") << unavailable << ""
                                                     << "no session bus" << QByteArray() << "" << readError;
}

void tst_ProxyPassword::load()
{
    QFETCH(CredentialStore::Status, status);
    QFETCH(QString, storedPassword);
    QFETCH(QString, storeError);
    QFETCH(QByteArray, legacyClear);
    QFETCH(QString, expectedPassword);
    QFETCH(QString, expectedError);

    ScriptedStore store;
    store.answer = {status, storedPassword, storeError};
    // proxyUsed is true, so the keeper reads the store during this load.
    ProxyPassword::Keeper keeper(store);
    const ProxyPassword::PasswordLoad load = loaded(keeper, true, LegacyPassword::scramble(legacyClear));
    QCOMPARE(load.password, expectedPassword);
    QCOMPARE(load.error, expectedError);
    QCOMPARE(load.ok(), expectedError.isEmpty());
    // Loading never writes to the store, not even when the password came from the legacy value.
    QVERIFY(store.written.isEmpty());
}

void tst_ProxyPassword::save_data()
{
    QTest::addColumn<QString>("storeError");
    QTest::addColumn<QString>("expected");

    QTest::newRow("stored") << ""
                            << "";
    // The refused row expects the store's reason appended after the fixed "kept for this run only"
    // text.
    QTest::newRow("refused")
        << "the credential store did not answer within 5000 ms"
        << "Proxy password could not be saved in the credential store; it is kept for this run only: "
           "the credential store did not answer within 5000 ms";
}

void tst_ProxyPassword::save()
{
    QFETCH(QString, storeError);
    QFETCH(QString, expected);

    ScriptedStore store;
    store.writeError = storeError;
    ProxyPassword::Keeper keeper(store);
    const ProxyPassword::PasswordSave saved = kept(keeper, QStringLiteral("s3cret"));
    QCOMPARE(saved.error, expected);
    QCOMPARE(saved.ok(), expected.isEmpty());
    // Whatever the store answered, the error text must not contain the password.
    QVERIFY(!saved.error.contains(QStringLiteral("s3cret")));
    // Exactly one write of the password, whether the store then accepted or refused it.
    QCOMPARE(store.written, QStringList{QStringLiteral("s3cret")});
}

// Start-up with or without a used proxy, perhaps the Proxy Setup page shown, then one Apply Proxy
// Settings: what the store is asked, and what the page shows.
void tst_ProxyPassword::keeperTouchesTheStoreOnlyWhenNeeded_data()
{
    // Worked rows: proxy off with the page never shown does not touch the store; found, then
    // emptied, removes the entry once; notFound, then emptied, removes nothing; a non-empty kept
    // password is written even if it equals the stored one. With the proxy on at start, the store
    // is read during start-up and the page gets no answer.
    QTest::addColumn<bool>("usedAtStart");
    QTest::addColumn<CredentialStore::Status>("atStart");
    QTest::addColumn<bool>("pageShown");
    QTest::addColumn<QString>("applied");
    QTest::addColumn<int>("reads");
    QTest::addColumn<QStringList>("shownOnPage");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<int>("removals");

    const auto found = CredentialStore::Status::Found;
    const auto notFound = CredentialStore::Status::NotFound;
    const auto unavailable = CredentialStore::Status::Unavailable;
    // Empty list for rows that expect no page answer or no write.
    const QStringList none;
    QTest::newRow("off, page never shown") << false << found << false << "" << 0 << none << none << 0;
    QTest::newRow("off, page shown, applied off")
        << false << found << true << "stored" << 1 << QStringList{"stored"} << QStringList{"stored"} << 0;
    QTest::newRow("off, page shown, password emptied")
        << false << found << true << "" << 1 << QStringList{"stored"} << none << 1;
    QTest::newRow("off, page shown, no entry")
        << false << notFound << true << "" << 1 << QStringList{""} << none << 0;
    // Switching the proxy on without ever showing the page writes the new password with no read
    // before it.
    QTest::newRow("off, turned on") << false << notFound << false << "pw" << 0 << none << QStringList{"pw"}
                                    << 0;
    QTest::newRow("on with an entry, turned off")
        << true << found << true << "stored" << 1 << none << QStringList{"stored"} << 0;
    QTest::newRow("on with an entry, password emptied")
        << true << found << false << "" << 1 << none << none << 1;
    QTest::newRow("on without an entry, turned off")
        << true << notFound << true << "" << 1 << none << none << 0;
    QTest::newRow("on, new password")
        << true << found << false << "new" << 1 << none << QStringList{"new"} << 0;
    // A store that cannot be read at start leaves nothing to remove or write when the password is
    // kept empty.
    QTest::newRow("on, store unavailable, page shown")
        << true << unavailable << true << "" << 1 << none << none << 0;
}

void tst_ProxyPassword::keeperTouchesTheStoreOnlyWhenNeeded()
{
    QFETCH(bool, usedAtStart);
    QFETCH(CredentialStore::Status, atStart);
    QFETCH(bool, pageShown);
    QFETCH(QString, applied);
    QFETCH(int, reads);
    QFETCH(QStringList, shownOnPage);
    QFETCH(QStringList, written);
    QFETCH(int, removals);

    ScriptedStore store;
    store.answer.status = atStart;
    // Only Found comes with a password, and only Unavailable with an error, matching what each
    // status means in load_data.
    if (atStart == CredentialStore::Status::Found) {
        store.answer.password = QStringLiteral("stored");
    }
    if (atStart == CredentialStore::Status::Unavailable) {
        store.answer.error = QStringLiteral("no store");
    }
    ProxyPassword::Keeper keeper(store);

    // The start-up answer is ignored here; only its effect on the store's counters is checked.
    loaded(keeper, usedAtStart, QByteArray());
    QStringList shown;
    if (pageShown) {
        // The page shows twice: the store is read at most once a run.
        for (int showing = 0; showing < 2; ++showing) {
            // Only showings the keeper answered are recorded, so a second showing that gets no
            // answer leaves one entry.
            if (const std::optional<ProxyPassword::PasswordLoad> load = loadedForPage(keeper)) {
                shown.append(load->password);
            }
        }
    }
    // writeError stays empty in every row, so each keep has to succeed.
    QVERIFY(kept(keeper, applied).ok());

    QCOMPARE(store.reads, reads);
    QCOMPARE(shown, shownOnPage);
    QCOMPARE(store.written, written);
    QCOMPARE(store.removals, removals);
}

// A password left by an older version in the settings file shows on the page when the store has none,
// also when the proxy was off at start.
void tst_ProxyPassword::pageFindsTheLegacyPassword()
{
    // The proxy is off at start, so the store is not read yet; the legacy value given to the load
    // must still reach the page.
    ScriptedStore store;
    store.answer.status = CredentialStore::Status::NotFound;
    ProxyPassword::Keeper keeper(store);

    loaded(keeper, false, LegacyPassword::scramble("old secret"));
    const std::optional<ProxyPassword::PasswordLoad> load = loadedForPage(keeper);

    QVERIFY(load.has_value());
    QCOMPARE(load->password, QStringLiteral("old secret"));
    // Keeping the password the page showed moves it into the store with a single write.
    QVERIFY(kept(keeper, load->password).ok());
    QCOMPARE(store.written, QStringList{QStringLiteral("old secret")});
}

QTEST_GUILESS_MAIN(tst_ProxyPassword)
#include "tst_ProxyPassword.moc"
