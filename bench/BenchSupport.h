#pragma once

#include "cycle/OutputSteps.h"
#include "platform/Prompts.h"

#include <optional>
#include <sys/resource.h>

// What the benches stand in for: nobody answers a dialog, nothing plays a sound.
class NoPrompts final : public Prompts
{
public:
    void message(const QString&) override {}
    bool confirm(const QString&) override { return false; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> chooseSaveFile(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
};

class NoSound final : public SoundPlayer
{
public:
    void playCamera() override {}
};

// The most memory the bench process has held so far.
inline long peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}
