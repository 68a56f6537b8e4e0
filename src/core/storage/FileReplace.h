// CFileReplace: the one way a finished file takes the place of a person's file. The new file is
// written beside the file the path finally names (a symbolic link stays a link to the same, now
// updated, file), gets the replaced file's mode, owner and group, is synced, renamed in, and the
// folder synced, so that no failure or power loss leaves the target half written and nothing a
// person set on the file is lost by the replacement.
#pragma once

#include "core/system/ResultCode.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <sys/types.h>

class CFileReplace
{
  public:
    // The file `path` finally names, absolute, its symbolic links followed (a dangling link: the
    // file it would name). The path itself when it is no link; unchanged after a loop of links.
    static QString FinalPath(const QString &path);
    // Where the replacement of `target` is written: beside its final file, so that the rename
    // stays on one file system and lands where a link points.
    static QString TemporaryPathFor(const QString &target);
    // Gives the file at `temporary` the mode (st_mode & 07777), owner and group of the file
    // `target` names, when there is one. An owner or group this process may not give (a user who
    // is not root) is left as it is.
    static HRESULT TakeAttributes(const QString &temporary, const QString &target, bool narrowMode = false);
    // For a copy of the calendar at `calendar` (made private) that is to take the place of
    // `target`: where nothing is there yet, only what the calendar's mode allows besides, with its
    // owner and group; where a file is, the calendar's attributes, which Replace then settles with
    // that file's.
    static HRESULT TakeAttributesOfCopy(const QString &temporary, const QString &calendar, const QString &target);
    // The attributes as above, then syncs `temporary`, renames it over the final file of
    // `target` and syncs the folder. On failure the target is as it was and `temporary` is left
    // where it is (it may be the only copy of something). With narrowMode the new file takes only
    // what its own mode and the replaced file's both allow: it replaces a file of another kind,
    // whose mode was chosen for what that file held, and is no more readable than either.
    static HRESULT Replace(const QString &temporary, const QString &target, bool narrowMode = false);
    // The whole of `bytes` as the new content of `target`, through a temporary file and Replace.
    static HRESULT WriteWhole(const QString &target, const QByteArray &bytes);
    // Writes all `size` bytes to the descriptor, going on after interruptions; false with errno
    // set when the system refuses (a write of nothing counts as EIO).
    static bool WriteAll(int fd, const char *data, std::size_t size);

    // For files that another library replaces itself (it keeps the mode and the link, not the
    // owner): who owned the file before, given back to the new one afterwards.
    struct Owner
    {
        bool known = false;
        uid_t uid = 0;
        gid_t gid = 0;
    };
    static Owner OwnerOf(const QString &path);
    static void GiveOwner(const QString &path, const Owner &owner);
};
