#pragma once

#include "platform/Prompts.h"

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
    std::optional<QString> folderAnswer;
    std::optional<QString> saveAnswer;
};
