#pragma once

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
