/*
 * Decides whether a folder box's text names an existing directory; empty text never does.
 */
#include "app/PageContext.h"

#include <QFileInfo>

bool namesExistingFolder(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}
