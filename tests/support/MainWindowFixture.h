#pragma once

#include "app/MainWindow.h"
#include "support/FakeDesktop.h"
#include "support/FakeDownloader.h"
#include "support/FakePrompts.h"
#include "support/FakeServices.h"

#include <memory>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// A main window over fakes, with its data folder in a temporary folder.
struct MainWindowFixture
{
    QTemporaryDir folder;
    FakePrompts prompts;
    MemoryCredentialStore credentials;
    FakeDesktopFactory desktop;
    RecordingShellOpen shell;
    CountingSound sound;
    FakeDownloader* downloader = nullptr;
    std::unique_ptr<MainWindow> form;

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

    MainWindow& create()
    {
        MainWindowServices services;
        services.prompts = &prompts;
        services.credentials = &credentials;
        services.desktop = &desktop;
        services.shell = &shell;
        services.sound = &sound;
        services.dataFolder = folder.path();
        services.makeDownloader = [this](Logs&) {
            auto fake = std::make_unique<FakeDownloader>();
            downloader = fake.get();
            return fake;
        };
        form = std::make_unique<MainWindow>(services);
        return *form;
    }
};
