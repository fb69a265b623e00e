#include "ProgramUnderTest.h"

#include <QFile>
#include <QtTest>

#include <signal.h>

namespace {

const QString alreadyRunning = QStringLiteral("Tavelin is already running. (Check your Task Bar and Task Tray.)");

bool waitForMainWindow(const QProcess& process)
{
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (!ProgramUnderTest::visibleWindows(process.processId(), QStringLiteral("^Tavelin $")).isEmpty()) {
            return true;
        }
        QTest::qWait(200);
    }
    return false;
}

} // namespace

class tst_ProgramRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            QSKIP("needs the virtual desktop that tests/support/with-desktop starts");
        }
    }

    void secondInstanceIsRefusedUntilTheFirstDies()
    {
        ProgramUnderTest program;
        QProcess& first = program.start();
        QVERIFY2(waitForMainWindow(first), "the first instance shows its main window");
        QVERIFY(!QFile::exists(program.documents() + QStringLiteral("Tavelin.ini")));

        QProcess& second = program.start();
        // The refusal is a message box; answer it as a user would.
        QStringList boxes;
        QTRY_VERIFY_WITH_TIMEOUT(!(boxes = ProgramUnderTest::visibleWindows(second.processId())).isEmpty(), 20000);
        QVERIFY(ProgramUnderTest::xdotool({QStringLiteral("key"), QStringLiteral("--window"), boxes.first(),
                                           QStringLiteral("Return")}));
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(QString::fromUtf8(second.readAllStandardError()).contains(alreadyRunning));
        QCOMPARE(first.state(), QProcess::Running);

        // A crashed instance never blocks the next start.
        ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished(10000));
        QProcess& third = program.start();
        QVERIFY2(waitForMainWindow(third), "a new start proceeds after the first was killed");
        third.terminate();
        third.waitForFinished(10000);
    }
};

QTEST_GUILESS_MAIN(tst_ProgramRun)
#include "tst_ProgramRun.moc"
