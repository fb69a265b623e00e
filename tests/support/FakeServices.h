#pragma once

#include "cycle/OutputSteps.h"
#include "platform/Autostart.h"
#include "platform/CredentialStore.h"
#include "platform/ShellOpen.h"

#include <QStringList>

// A credential store held in memory; `available` false makes it answer like a store that is gone.
class MemoryCredentialStore final : public CredentialStore
{
public:
    ReadResult readPassword() override
    {
        ++reads;
        if (!available) {
            return {Status::Unavailable, QString(), QStringLiteral("no store")};
        }
        if (!hasPassword) {
            return {Status::NotFound, QString(), QString()};
        }
        return {Status::Found, password, QString()};
    }
    WriteResult removePassword() override
    {
        ++removals;
        if (!available) {
            return {QStringLiteral("no store")};
        }
        password.clear();
        hasPassword = false;
        return {};
    }
    WriteResult writePassword(const QString& newPassword) override
    {
        ++writes;
        if (!available) {
            return {QStringLiteral("no store")};
        }
        password = newPassword;
        hasPassword = true;
        return {};
    }

    int reads = 0;
    int writes = 0;
    int removals = 0;
    bool available = true;
    bool hasPassword = false;
    QString password;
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
