#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The picture's file type as the address shows it: the first of GIF, JPG, BMP, PNG, TIF, PCX, WEBP
// (in this order) whose "." + letters occurs anywhere in the upper-cased address. Empty when none
// does.
QString scanFileType(const QString& address);

// Every type that scanFileType can give, in the order it tries them.
QStringList fileTypes();

// The description made safe for a file name: / \ : * ? " < > | ~ each become "-".
QString sanitiseTitle(const QString& description);

// How many of an answer's first bytes isPicture looks at.
constexpr qsizetype pictureHeadBytes = 1024;

// Whether an answer's body is a picture, told by its first bytes (up to pictureHeadBytes) the way the
// picture readers tell their formats apart: Qt's readers, and ours for PCX. Neither the address nor
// the Content-Type decides it: web cameras often send pictures under the wrong type, while a page
// served in place of a picture (a login or an error page) begins with text.
bool isPicture(const QByteArray& head);

// "The answer from <title> is not a picture (<Content-Type>, <size>)", the size in bytes with its
// thousands grouped ("1,234 bytes").
QString notAPicture(const QString& title, const QByteArray& contentType, qint64 bytes);
