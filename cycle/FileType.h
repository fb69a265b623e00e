#pragma once

#include <functional>
#include <QString>
#include <QStringList>

// The picture's file type as the address shows it: the first of GIF, JPG, BMP, PNG, TIF, PCX, WEBP
// (in this order) whose "." + letters occurs anywhere in the upper-cased address. Empty when none
// does.
// betweenCandidates, when given, runs before each candidate is tried (the UI thread uses it to let
// pending events run).
QString scanFileType(const QString& address, const std::function<void()>& betweenCandidates = {});

// Every type that scanFileType can give, in the order it tries them.
QStringList fileTypes();

// The description made safe for a file name: / \ : * ? " < > | ~ each become "-".
QString sanitiseTitle(const QString& description);
