/*
 * Tests preventCoreDumps on Linux. Each check runs in a fresh copy of this test program, because
 * turning dumps off cannot be undone within a process; the parent only checks that the child
 * printed its PASS line or the leak report. A marker variable tells a copy it is the child; a
 * second variable decides whether dumps are kept. Without it the child must end undumpable with
 * soft and hard core limits of 0, with it nothing may change, and a sanitizer build must still
 * report leaks.
 */
#include "platform/CoreDumps.h"

#include <cstdlib>
#include <QProcess>
#include <QTest>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

// Where the leak of the sanitizer case is held until it is dropped.
void* volatile leakedBlock = nullptr;

// Reads the current soft and hard core file size limits.
rlimit coreLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_CORE, &limit);
    return limit;
}

// True only in a copy launched by runInChild, which sets this variable; each slot uses it to pick
// its parent or child half.
bool inChild()
{
    return qEnvironmentVariableIsSet("TAVELIN_CORE_DUMPS_CHILD");
}

// Runs one test function of this program in a child process: the switch cannot be undone within a
// process. Returns the child's output.
QByteArray runInChild(const char* testFunction, bool keepDumps)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child sees the marker and so runs the checks instead of launching another child.
    environment.insert(QStringLiteral("TAVELIN_CORE_DUMPS_CHILD"), QStringLiteral("1"));
    // The keep-dumps variable is removed, not only left unset, so a value in the parent's own
    // environment cannot change the case under test.
    if (keepDumps) {
        environment.insert(QStringLiteral("TAVELIN_KEEP_CORE_DUMPS"), QStringLiteral("1"));
    } else {
        environment.remove(QStringLiteral("TAVELIN_KEEP_CORE_DUMPS"));
    }
    child.setProcessEnvironment(environment);
    // Merged channels put test output and sanitizer reports into one stream for the checks to
    // search.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Passing the function's name makes QTest run only that one slot in the child.
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(testFunction)});
    // After 60 seconds the returned text lacks the PASS line, so the parent's check fails and
    // shows it.
    if (!child.waitForFinished(60000)) {
        return "the child did not end";
    }
    return child.readAll();
}

} // namespace

class tst_CoreDumps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dumpsAreSwitchedOff()
    {
        if (!inChild()) {
            const QByteArray output = runInChild("dumpsAreSwitchedOff", false);
            // QTest prints this exact PASS line for the function when every check in the child
            // held.
            QVERIFY2(output.contains("PASS   : tst_CoreDumps::dumpsAreSwitchedOff()"), output.constData());
            return;
        }
        QCOMPARE(preventCoreDumps(), QString());
        // PR_GET_DUMPABLE reads 0 once the process is undumpable.
        QCOMPARE(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
        QCOMPARE(coreLimit().rlim_cur, rlim_t(0));
        QCOMPARE(coreLimit().rlim_max, rlim_t(0));
    }

    void developersKeepDumps()
    {
        if (!inChild()) {
            const QByteArray output = runInChild("developersKeepDumps", true);
            QVERIFY2(output.contains("PASS   : tst_CoreDumps::developersKeepDumps()"), output.constData());
            return;
        }
        // The limits and dumpable flag are read first so the test assumes no particular starting
        // values.
        const rlimit before = coreLimit();
        const int dumpableBefore = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);

        QCOMPARE(preventCoreDumps(), QString());

        QCOMPARE(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), dumpableBefore);
        QCOMPARE(coreLimit().rlim_cur, before.rlim_cur);
        QCOMPARE(coreLimit().rlim_max, before.rlim_max);
    }

    // LeakSanitizer stops the process's threads with ptrace, which an undumpable process refuses to
    // others: the sanitizer build must still report a leak.
    void leaksAreStillReported()
    {
#ifndef __SANITIZE_ADDRESS__
        QSKIP("needs the build with AddressSanitizer");
#else
        if (!inChild()) {
            const QByteArray output = runInChild("leaksAreStillReported", false);
            // The size 4711 ties the report to the allocation below rather than to any other leak.
            QVERIFY2(output.contains("LeakSanitizer: detected memory leaks") &&
                         output.contains("4711 byte(s) leaked"),
                     output.constData());
            return;
        }
        QCOMPARE(preventCoreDumps(), QString());
        QCOMPARE(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
        // Dropping the only pointer leaves the block unreachable at exit, which LeakSanitizer
        // reports; volatile keeps both stores from being removed.
        leakedBlock = std::malloc(4711);
        leakedBlock = nullptr;
#endif
    }
};

// A core application only; the child runs from its own executable path.
QTEST_GUILESS_MAIN(tst_CoreDumps)
#include "tst_CoreDumps.moc"
