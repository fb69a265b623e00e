#pragma once

#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/TrayIcon.h"
#include "cycle/AppCore.h"
#include "cycle/RefreshTimer.h"
#include "platform/SystemServices.h"
#include "support/FakeDesktop.h"
#include "support/FakeDownloader.h"
#include "support/FakePrompts.h"
#include "support/FakeServices.h"

#include <memory>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

// The program (core, main window and tray icon) over fakes, with its data folder in a temporary folder.
struct MainWindowFixture
{
    QTemporaryDir folder;
    FakePrompts prompts;
    MemoryCredentialStore credentials;
    FakeDesktopFactory desktop;
    RecordingShellOpen shell;
    CountingSound sound;
    MemoryAutostart autostart;
    // The login start the program is given; a test of the real entry points it elsewhere before create().
    Autostart* loginStart = &autostart;
    // The window system's own start state, as the program has it.
    std::unique_ptr<SystemServices> system = createSystemServices();
    FakeDownloader* downloader = nullptr;
    // The monitors the program finds connected; Qt's screens where none are given.
    QList<Monitor> connectedMonitors;
    std::unique_ptr<Program> program;

    QString dataFolder() const { return folder.path() + QLatin1Char('/'); }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(dataFolder() + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray read(const QString& name) const
    {
        QFile file(dataFolder() + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    Program& create()
    {
        ProgramServices services;
        services.core.prompts = &prompts;
        services.core.credentials = &credentials;
        services.core.desktop = &desktop;
        services.core.sound = &sound;
        services.core.dataFolder = folder.path();
        services.shell = &shell;
        services.autostart = loginStart;
        services.windowStart = &system->windowStart();
        services.core.makeDownloader = [this](Logs&) {
            auto fake = std::make_unique<FakeDownloader>();
            downloader = fake.get();
            return fake;
        };
        if (!connectedMonitors.isEmpty()) {
            services.core.monitors = [this] { return connectedMonitors; };
        }
        program = std::make_unique<Program>(services);
        return *program;
    }

    // Runs the program's creation sequence to its end, as start-up waits for it before going on.
    void runCreationSequence(Program::WindowStart windowStart = Program::WindowStart::Shown) const
    {
        const auto ended = std::make_shared<bool>(false);
        program->runCreationSequence(windowStart, [ended] { *ended = true; });
        QVERIFY2(QTest::qWaitFor([&ended] { return *ended; }, 60000), "the creation sequence ends");
    }

    MainWindow& window() const { return program->mainWindow(); }
    AppCore& core() const { return program->core(); }

    // What the status bar at the foot of the window shows: its message, if any, and the texts of the
    // labels that the message leaves in sight.
    QString shownStatusBarText() const
    {
        const QStatusBar* bar = window().statusBar();
        QStringList texts;
        if (!bar->currentMessage().isEmpty()) {
            texts.append(bar->currentMessage());
        }
        for (const QLabel* label : bar->findChildren<QLabel*>()) {
            if (label->isVisibleTo(&window()) && !label->text().isEmpty()) {
                texts.append(label->text());
            }
        }
        return texts.join(QLatin1Char(' '));
    }

    // A control of the main window by its object name; a missing one ends the test at once.
    template <typename Widget> Widget* find(const QString& name) const
    {
        auto* widget = window().findChild<Widget*>(name);
        if (!widget) {
            qFatal("no control named %s", qPrintable(name));
        }
        return widget;
    }
};
