/*
 * Checks that LockFileInstance lets only one holder per folder take the lock, and that the lock
 * comes free when its holder is destroyed or its process is killed. Each test works in its own
 * temporary folder. The last test forks a child to hold the lock and waits on a pipe until the
 * child has tried to acquire it.
 */
#include "platform/linux/LockFileInstance.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/wait.h>
#include <unistd.h>

class tst_SingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondHolderIsRefusedWhileTheFirstLives()
    {
        QTemporaryDir folder;
        LockFileInstance first(folder.path());
        QVERIFY(first.tryAcquire());
        QVERIFY(first.lockFilePath().endsWith(QStringLiteral("/ApplicationMutex")));
        LockFileInstance second(folder.path());
        // The refusal comes while both instances share one process, so the check holds between
        // instances, not only between processes.
        QVERIFY(!second.tryAcquire());
    }

    void releasedWhenTheOwnerEnds()
    {
        QTemporaryDir folder;
        {
            LockFileInstance first(folder.path());
            QVERIFY(first.tryAcquire());
        }
        // The first instance went out of scope at the closing brace, so its destruction alone must
        // have freed the lock.
        LockFileInstance next(folder.path());
        QVERIFY(next.tryAcquire());
    }

    void releasedWhenTheOwningProcessIsKilled()
    {
        QTemporaryDir folder;
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // The child takes the lock, reports the result through the pipe, then waits until it
            // is killed; _exit keeps the child from running the test framework's exit handlers.
            LockFileInstance owner(folder.path());
            const char acquired = owner.tryAcquire() ? '1' : '0';
            (void)::write(ready[1], &acquired, 1);
            ::pause();
            ::_exit(0);
        }
        char acquired = 0;
        // The read blocks until the child has written its byte, so the parent checks the lock only
        // after the child's attempt.
        QCOMPARE(::read(ready[0], &acquired, 1), ssize_t(1));
        QCOMPARE(acquired, '1');
        LockFileInstance other(folder.path());
        QVERIFY(!other.tryAcquire());

        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(ready[0]);
        ::close(ready[1]);
        // SIGKILL lets the child run no cleanup at all, so this passes only if the system drops
        // the lock with the process.
        QVERIFY(other.tryAcquire());
    }
};

QTEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_SingleInstance.moc"
