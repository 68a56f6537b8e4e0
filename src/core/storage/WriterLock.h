// CWriterLock: whether a data file is held by a writer, asked from outside any open of it. A file
// a writer holds must not be replaced by rename: the writer would go on writing a file that no
// longer has a name, and what it writes would be lost when it closes.
#pragma once

#include <QString>

class CWriterLock
{
  public:
    // Whether some open, of this process or another, holds the writer's lock of the file at
    // `path`; false when there is no file there or it cannot be read.
    static bool IsHeld(const QString &path);
};
