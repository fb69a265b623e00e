#pragma once

#include "cycle/OutputSteps.h"
#include "platform/Autostart.h"
#include "platform/CredentialStore.h"
#include "platform/ShellOpen.h"

#include <functional>
#include <QList>
#include <QStringList>
#include <utility>

// A credential store held in memory, answering within each call; `available` false makes it answer
// like a store that is gone. `holdReads` keeps the reads' answers until giveHeldReads(), like a
// keyring that waits for the user to unlock it.
class MemoryCredentialStore final : public CredentialStore
{
public:
    void readPassword(QObject*, ReadAnswer answer) override
    {
        ++reads;
        ReadResult result{Status::Found, password, QString()};
        if (!available) {
            result = {Status::Unavailable, QString(), QStringLiteral("no store")};
        } else if (!hasPassword) {
            result = {Status::NotFound, QString(), QString()};
        }
        if (holdReads) {
            m_heldReads.append([answer, result] { answer(result); });
            return;
        }
        answer(result);
    }
    void giveHeldReads()
    {
        for (const std::function<void()>& answer : std::exchange(m_heldReads, {})) {
            answer();
        }
    }
    void removePassword(QObject*, WriteAnswer answer) override
    {
        ++removals;
        if (!available) {
            answer({QStringLiteral("no store")});
            return;
        }
        password.clear();
        hasPassword = false;
        answer({});
    }
    void writePassword(const QString& newPassword, QObject*, WriteAnswer answer) override
    {
        ++writes;
        if (!available) {
            answer({QStringLiteral("no store")});
            return;
        }
        password = newPassword;
        hasPassword = true;
        answer({});
    }

    int reads = 0;
    int writes = 0;
    int removals = 0;
    bool available = true;
    bool holdReads = false;
    bool hasPassword = false;
    QString password;

private:
    QList<std::function<void()>> m_heldReads;
};

class RecordingShellOpen final : public ShellOpen
{
public:
    bool open(const QString& target) override
    {
        opened.append(target);
        return true;
    }
    bool hasApplicationFor(const QString& mimeType) override { return registeredTypes.contains(mimeType); }
    // Compiled help has a viewer unless a test says otherwise.
    QStringList registeredTypes{QStringLiteral("application/vnd.ms-htmlhelp")};
    QStringList opened;
};

class CountingSound final : public SoundPlayer
{
public:
    void playCamera() override { ++cameraPlays; }
    int cameraPlays = 0;
};

// A viewer step where a core runs without its window: every picture counts as shown.
class NoViewer final : public ViewerDisplay
{
public:
    bool showPicture(const CyclePicture&, const PictureShowing&) override { return true; }
};

// A login start held in memory; a non-empty `failure` makes every change fail with it.
class MemoryAutostart final : public Autostart
{
public:
    bool isEnabled() const override { return enabled; }
    Result enable(const QString& path, const QString& folder) override
    {
        if (!failure.isEmpty()) {
            return {failure};
        }
        enabled = true;
        programPath = path;
        workingFolder = folder;
        return {};
    }
    Result disable() override
    {
        if (!failure.isEmpty()) {
            return {failure};
        }
        enabled = false;
        return {};
    }

    bool enabled = false;
    QString programPath;
    QString workingFolder;
    QString failure;
};
