// Switching rules of the main base window.
#include "containers/mainbase/ViewSwitchRule.h"

bool CViewSwitchRule::IsSuccess(HRESULT code)
{
    // Besides S_OK and S_FALSE, only the ten codes 0x80040500 to 0x80040509 succeed: 0x80040505
    // counts, 0x8004050A does not.
    return code == S_OK || code == S_FALSE || (code >= 0x80040500 && code <= 0x80040509);
}

CDateTime CViewSwitchRule::DateFor(const CDateTime &given, int currentKind, const CDateTime &currentDay,
                                   const CDateTime &targetDay)
{
    if (given.IsValid())
        return given;
    if (currentKind >= 1 && currentKind <= 5 && currentDay.IsValid())
        return currentDay;
    return targetDay;
}

bool CViewSwitchRule::IsNoOp(bool sameContainer, const CDateTime &shownDate, const CDateTime &date, bool multiDay,
                             int index, int dayCount, bool workWeek, bool currentWorkWeek)
{
    if (!sameContainer || !shownDate.IsValid() || !date.IsValid() || shownDate.DatePart() != date.DatePart())
        return false;
    if (!multiDay)
        return true;
    // Example: with 5 days shown and no work-week change, index 0 or index 4 is a no-op, but index
    // 6 asks for 7 days and switches; a work-week flag change always switches.
    return (index == 0 || index + 1 == dayCount) && workWeek == currentWorkWeek;
}

bool CViewSwitchRule::MultiDayIndexForCommand(int command, int &index, bool &workWeek)
{
    workWeek = false;
    if (command == 34724) {
        index = 4;
        workWeek = true;
        return true;
    }
    if (command >= 32867 && command <= 32880) {
        // The index is the offset from 32867, so 32870 is index 3, asking for four days.
        index = command - 32867;
        return true;
    }
    return false;
}
