#pragma once

#include <optional>
#include <QString>

// Every message box, confirmation and folder dialog of the program goes through this interface, so
// tests answer them without a modal loop.
class Prompts
{
public:
    virtual ~Prompts() = default;

    // A plain message box with an OK button.
    virtual void message(const QString& text) = 0;

    // A confirmation box with the buttons Yes and No; true for Yes.
    virtual bool confirm(const QString& question) = 0;

    // The system's folder dialog, opened at startFolder; empty when the user cancels.
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) = 0;

    // The system's save dialog, opened on suggestedPath and showing the files that match filter
    // ("Animated WebP (*.webp)"); empty when the user cancels.
    virtual std::optional<QString> chooseSaveFile(const QString& title, const QString& suggestedPath,
                                                  const QString& filter) = 0;
};

// The real dialogs.
class DialogPrompts final : public Prompts
{
public:
    void message(const QString& text) override;
    bool confirm(const QString& question) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) override;
    std::optional<QString> chooseSaveFile(const QString& title, const QString& suggestedPath,
                                          const QString& filter) override;
};
