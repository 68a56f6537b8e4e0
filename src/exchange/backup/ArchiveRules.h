// CArchiveRules: which items an archive run moves: single events that ended before the
// cut-off, series whose end and last occurrence lie before it, and tasks completed on or
// before the cut-off day. Deleted-marked items never move; locked ones only when asked.
#pragma once

#include "core/dates/DateTime.h"

class CEventItem;
class CTaskItem;

class CArchiveRules
{
  public:
    // `today` is where the search for a series' last occurrence starts.
    static bool IsEventToArchive(const CEventItem &event, const CDateTime &cutOff, const CDateTime &today,
                                 bool archiveLocked);
    static bool IsTaskToArchive(const CTaskItem &task, const CDateTime &cutOff, bool archiveLocked);
};
