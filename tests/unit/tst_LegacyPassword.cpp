/*
 * Checks LegacyPassword against fixed scrambled values. It then shows that scramble undoes itself
 * and keeps the length, for every byte value, for UTF-8 and for long input. It also checks that
 * printable text never scrambles into NUL, CR or LF, and that unscramble returns text whether the
 * clear bytes were UTF-8 or 8-bit Latin-1.
 */
#include "config/LegacyPassword.h"

#include <QTest>

class tst_LegacyPassword : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knownValues_data();
    void knownValues();
    void roundTrip_data();
    void roundTrip();
    void printableTextStaysOnOneLine();
    void unscrambleDecodesText_data();
    void unscrambleDecodesText();
};

void tst_LegacyPassword::knownValues_data()
{
    QTest::addColumn<QByteArray>("clear");
    QTest::addColumn<QByteArray>("scrambled");

    // Fixed values: a change of the generator, its seed or its key range is caught here.
    QTest::newRow("password") << QByteArray("password") << QByteArray::fromHex("7464696b74616469");
    QTest::newRow("with blanks") << QByteArray("Proxy pass 1!")
                                 << QByteArray::fromHex("547775607a2e666c647e243927");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void tst_LegacyPassword::knownValues()
{
    QFETCH(QByteArray, clear);
    QFETCH(QByteArray, scrambled);
    QCOMPARE(LegacyPassword::scramble(clear), scrambled);
    // Scrambling the scrambled bytes gives the clear ones back, so one function serves both ways;
    // the empty row shows that empty stays empty.
    QCOMPARE(LegacyPassword::scramble(scrambled), clear);
}

void tst_LegacyPassword::roundTrip_data()
{
    QTest::addColumn<QByteArray>("clear");

    QByteArray everyByte;
    // Each value from 0 to 255 appears once, so no byte is left out of the round trip.
    for (int value = 0; value < 256; ++value)
        everyByte.append(static_cast<char>(value));
    QTest::newRow("every byte value") << everyByte;
    QTest::newRow("UTF-8") << QByteArray("p\xc3\xa4sswörd");
    QTest::newRow("long") << QByteArray(5000, 'a');
}

void tst_LegacyPassword::roundTrip()
{
    QFETCH(QByteArray, clear);
    const QByteArray scrambled = LegacyPassword::scramble(clear);
    QCOMPARE(scrambled.size(), clear.size());
    QVERIFY(scrambled != clear);
    QCOMPARE(LegacyPassword::scramble(scrambled), clear);
}

void tst_LegacyPassword::printableTextStaysOnOneLine()
{
    // Runs from space (32) to tilde (126), 95 characters in all, each repeated 1000 times so the
    // check covers many positions for every character.
    for (char character = ' '; character <= '~'; ++character) {
        const QByteArray scrambled = LegacyPassword::scramble(QByteArray(1000, character));
        // A scrambled value holding none of NUL, CR and LF can be written as a single line.
        QVERIFY2(!scrambled.contains('\0') && !scrambled.contains('\r') && !scrambled.contains('\n'),
                 QByteArray(1, character).constData());
    }
}

void tst_LegacyPassword::unscrambleDecodesText_data()
{
    QTest::addColumn<QByteArray>("clear");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ASCII") << QByteArray("s3cret") << QStringLiteral("s3cret");
    QTest::newRow("UTF-8") << QByteArray("p\xc3\xa4ss") << QStringLiteral("p\u00e4ss");
    // 0xE4 on its own is not valid UTF-8, yet it still comes back as ä, the character Latin-1
    // gives that byte.
    QTest::newRow("8-bit Latin-1") << QByteArray("p\xe4ss") << QStringLiteral("p\u00e4ss");
}

void tst_LegacyPassword::unscrambleDecodesText()
{
    QFETCH(QByteArray, clear);
    QFETCH(QString, expected);
    QCOMPARE(LegacyPassword::unscramble(LegacyPassword::scramble(clear)), expected);
}

QTEST_GUILESS_MAIN(tst_LegacyPassword)
#include "tst_LegacyPassword.moc"
