// Whether two paths name the same file on disk, by the file system's identity (device and
// inode), so that links, other spellings and other cases of one file are recognised.
#pragma once

#include <QString>

// False when either path names no existing file.
bool IsSameFile(const QString &a, const QString &b);
