#pragma once

#include <QString>

// Opens a document, a folder or a web page with the program the desktop chooses for it.
class ShellOpen
{
public:
    virtual ~ShellOpen() = default;
    // target: a local path or an address with a scheme. False when nothing could open it.
    virtual bool open(const QString& target) = 0;
    // Whether the desktop names an application for files of this type.
    virtual bool hasApplicationFor(const QString& mimeType) = 0;
};
