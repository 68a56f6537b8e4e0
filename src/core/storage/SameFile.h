// IsSameFile: whether two paths name one file, the check every step that writes, replaces or
// deletes a file makes before touching the open data file's path.
#pragma once

#include <QString>

// By the file system's identity (device and inode) when both exist, so that links, other
// spellings and hard links of one file are recognised; when neither exists, by the same name in
// the same (resolved) folder, as two plans to write one new file; otherwise false. False for an
// empty path.
bool IsSameFile(const QString &a, const QString &b);
