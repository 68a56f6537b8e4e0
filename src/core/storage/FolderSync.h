// SyncFolderOf: makes a file's name durable by syncing the folder that holds it.
#pragma once

#include "core/system/ResultCode.h"

#include <QString>

// A new file, or one renamed into place, keeps its name after a power loss only once its
// folder is synced too. 0x8004052D when the folder cannot be synced.
HRESULT SyncFolderOf(const QString &path);
