#include "app/TrayIcon.h"
#include "platform/WindowOpacity.h"
#include "platform/windows/WindowsShellOpen.h"
#include "platform/windows/WindowsWindowState.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <windows.h>

// The program's windows on Qt's own Windows platform (under Wine, drawn on a virtual X display): the
// tray icon, opacity, staying on top and the shell's file types, as the system itself reports them.
class tst_WindowsWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows")); }

    // Staying on top keeps the same native window, so nothing that knows the window loses it.
    void stayOnTopUsesTheTopmostBandOfTheSameWindow()
    {
        QWidget window;
        window.resize(200, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto handle = reinterpret_cast<HWND>(window.winId());
        WindowsWindowState state;

        QVERIFY(state.keepAbove(*window.windowHandle(), true));
        QVERIFY(GetWindowLongW(handle, GWL_EXSTYLE) & WS_EX_TOPMOST);
        QCOMPARE(reinterpret_cast<HWND>(window.winId()), handle);

        QVERIFY(state.keepAbove(*window.windowHandle(), false));
        QVERIFY(!(GetWindowLongW(handle, GWL_EXSTYLE) & WS_EX_TOPMOST));
    }

    void opacityReachesTheNativeWindow()
    {
        QVERIFY(windowOpacitySupported());
        QWidget window;
        window.resize(200, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setWindowOpacity(0.5);

        BYTE alpha = 0;
        DWORD flags = 0;
        QVERIFY(GetLayeredWindowAttributes(reinterpret_cast<HWND>(window.winId()), nullptr, &alpha, &flags));
        QVERIFY(flags & LWA_ALPHA);
        QVERIFY2(qAbs(int(alpha) - 128) <= 1, qPrintable(QString::number(alpha)));
    }

    void trayIconShowsInTheNotificationArea()
    {
        QPixmap picture(16, 16);
        picture.fill(Qt::darkBlue);
        TrayIcon tray{QIcon(picture)};
        tray.showWhenTrayAvailable();
        QVERIFY(QTest::qWaitFor([&tray] { return tray.isShown(); }, 20000));
        tray.hide();
        QVERIFY(!tray.isShown());
    }

    void shellKnowsWhichTypesItCanOpen()
    {
        WindowsShellOpen shell;
        // Wine registers no .htm type (Windows does, for the browser): the help's own type is asked.
        QVERIFY2(shell.hasApplicationFor(QStringLiteral("application/vnd.ms-htmlhelp")),
                 "the compiled help opens in the system's HTML Help viewer");
        QVERIFY(!shell.hasApplicationFor(QStringLiteral("application/x-no-such-type-for-tavelin")));
    }
};

QTEST_MAIN(tst_WindowsWindows)
#include "tst_WindowsWindows.moc"
