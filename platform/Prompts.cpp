#include "platform/Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>

void DialogPrompts::message(const QString& text)
{
    // A plain box: the text alone and an OK button, under the program's name. It is modal, a loop of
    // its own: what the caller does next comes after the user has read it.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tavelin"), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

bool DialogPrompts::confirm(const QString& question)
{
    // Modal, a loop of its own: the caller goes on by the answer.
    return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Tavelin"), question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> DialogPrompts::chooseFolder(const QString& title, const QString& startFolder)
{
    const QString folder = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, startFolder,
                                                             QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return folder;
}

std::optional<QString> DialogPrompts::chooseSaveFile(const QString& title, const QString& suggestedPath,
                                                     const QString& filter)
{
    const QString file =
        QFileDialog::getSaveFileName(QApplication::activeWindow(), title, suggestedPath, filter);
    if (file.isEmpty()) {
        return std::nullopt;
    }
    return file;
}
