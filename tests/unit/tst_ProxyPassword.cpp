#include "config/LegacyPassword.h"
#include "config/ProxyPassword.h"

#include <QTest>

namespace {

// A store that answers as told and records what it was given.
class ScriptedStore final : public CredentialStore
{
public:
    ReadResult readPassword() override
    {
        ++reads;
        return answer;
    }
    WriteResult writePassword(const QString& password) override
    {
        written.append(password);
        return {writeError};
    }
    WriteResult removePassword() override
    {
        ++removals;
        return {writeError};
    }

    ReadResult answer;
    QString writeError;
    QStringList written;
    int reads = 0;
    int removals = 0;
};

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
};

void tst_ProxyPassword::load_data()
{
    QTest::addColumn<CredentialStore::Status>("status");
    QTest::addColumn<QString>("storedPassword");
    QTest::addColumn<QString>("storeError");
    QTest::addColumn<QByteArray>("legacyClear");
    QTest::addColumn<QString>("expectedPassword");
    QTest::addColumn<QString>("expectedError");

    const auto found = CredentialStore::Status::Found;
    const auto notFound = CredentialStore::Status::NotFound;
    const auto unavailable = CredentialStore::Status::Unavailable;
    const QString readError =
        QStringLiteral("Proxy password could not be read from the credential store: no session bus");

    QTest::newRow("store wins over the old value") << found << "fromStore"
                                                   << "" << QByteArray("old") << "fromStore"
                                                   << "";
    QTest::newRow("empty password in the store") << found << ""
                                                 << "" << QByteArray("old") << ""
                                                 << "";
    QTest::newRow("old value when the store has none") << notFound << ""
                                                       << "" << QByteArray("old pw") << "old pw"
                                                       << "";
    QTest::newRow("nothing anywhere") << notFound << ""
                                      << "" << QByteArray() << ""
                                      << "";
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
    const ProxyPassword::PasswordLoad load =
        ProxyPassword::loadProxyPassword(store, LegacyPassword::scramble(legacyClear));
    QCOMPARE(load.password, expectedPassword);
    QCOMPARE(load.error, expectedError);
    QCOMPARE(load.ok(), expectedError.isEmpty());
    QVERIFY(store.written.isEmpty());
}

void tst_ProxyPassword::save_data()
{
    QTest::addColumn<QString>("storeError");
    QTest::addColumn<QString>("expected");

    QTest::newRow("stored") << ""
                            << "";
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
    const ProxyPassword::PasswordSave saved =
        ProxyPassword::saveProxyPassword(store, QStringLiteral("s3cret"));
    QCOMPARE(saved.error, expected);
    QCOMPARE(saved.ok(), expected.isEmpty());
    QVERIFY(!saved.error.contains(QStringLiteral("s3cret")));
    QCOMPARE(store.written, QStringList{QStringLiteral("s3cret")});
}

// Start-up with or without a used proxy, then one Apply Proxy Settings: what the store is asked.
void tst_ProxyPassword::keeperTouchesTheStoreOnlyWhenNeeded_data()
{
    QTest::addColumn<bool>("usedAtStart");
    QTest::addColumn<CredentialStore::Status>("atStart");
    QTest::addColumn<bool>("usedOnApply");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("reads");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<int>("removals");

    const auto found = CredentialStore::Status::Found;
    const auto notFound = CredentialStore::Status::NotFound;
    QTest::newRow("off, stays off") << false << found << false << "" << 0 << QStringList() << 0;
    QTest::newRow("off, stays off with a typed password")
        << false << found << false << "pw" << 0 << QStringList() << 0;
    QTest::newRow("off, turned on") << false << notFound << true << "pw" << 0 << QStringList{"pw"} << 0;
    QTest::newRow("on with an entry, turned off")
        << true << found << false << "pw" << 1 << QStringList() << 1;
    QTest::newRow("on with an entry, password emptied")
        << true << found << true << "" << 1 << QStringList() << 1;
    QTest::newRow("on without an entry, turned off")
        << true << notFound << false << "" << 1 << QStringList() << 0;
    QTest::newRow("on, new password") << true << found << true << "new" << 1 << QStringList{"new"} << 0;
}

void tst_ProxyPassword::keeperTouchesTheStoreOnlyWhenNeeded()
{
    QFETCH(bool, usedAtStart);
    QFETCH(CredentialStore::Status, atStart);
    QFETCH(bool, usedOnApply);
    QFETCH(QString, password);
    QFETCH(int, reads);
    QFETCH(QStringList, written);
    QFETCH(int, removals);

    ScriptedStore store;
    store.answer.status = atStart;
    store.answer.password = QStringLiteral("stored");
    ProxyPassword::Keeper keeper(store);

    keeper.load(usedAtStart, QByteArray());
    QVERIFY(keeper.keep(usedOnApply, password).ok());

    QCOMPARE(store.reads, reads);
    QCOMPARE(store.written, written);
    QCOMPARE(store.removals, removals);
}

QTEST_GUILESS_MAIN(tst_ProxyPassword)
#include "tst_ProxyPassword.moc"
