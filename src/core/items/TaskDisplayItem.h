// CTaskDisplayItem: a task as views and printing show it, with its status fields, completion
// date and reminder moment (the Task form; see CDisplayItem).
#pragma once

#include "core/items/DisplayItem.h"

class CTaskDisplayItem : public CDisplayItem
{
  public:
    CTaskDisplayItem()
    {
        SetKind(KindTask);
        SetForm(Form::Task);
    }
    // A task shown from `start` for `duration` (FlagAllDay when a day or more).
    CTaskDisplayItem(int itemTypeIndex, const QString &itemTypeName, const CDateTime &start,
                     const CDateSpan &duration)
        : CDisplayItem(KindTask, itemTypeIndex, itemTypeName, start, duration)
    {
        SetForm(Form::Task);
    }
};
