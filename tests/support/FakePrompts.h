#pragma once

#include "platform/Prompts.h"

#include <functional>
#include <optional>
#include <QStringList>

// Records every prompt and answers from prepared values, without any dialog.
class FakePrompts final : public Prompts
{
public:
    void message(const QString& text) override { messages.append(text); }
    bool confirm(const QString& question) override
    {
        questions.append(question);
        // The real box runs the events that come while it waits for the answer.
        if (whileAsking) {
            whileAsking();
        }
        return confirmAnswer;
    }
    std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) override
    {
        folderTitles.append(title);
        folderStarts.append(startFolder);
        return folderAnswer;
    }
    std::optional<QString> chooseSaveFile(const QString& title, const QString&, const QString&) override
    {
        saveTitles.append(title);
        return saveAnswer;
    }

    QStringList messages;
    QStringList questions;
    QStringList folderTitles;
    QStringList folderStarts;
    QStringList saveTitles;
    bool confirmAnswer = false;
    // Runs inside confirm, as a click elsewhere would while the box is up; may be empty.
    std::function<void()> whileAsking;
    std::optional<QString> folderAnswer;
    std::optional<QString> saveAnswer;
};
