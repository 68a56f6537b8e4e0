// CPatternDisplayItem: a display item that also carries its series' recurrence text, for the
// columns of the list views (the Pattern form; see CDisplayItem).
#pragma once

#include "core/items/DisplayItem.h"

class CPatternDisplayItem : public CDisplayItem
{
  public:
    CPatternDisplayItem() { SetForm(Form::Pattern); }
    CPatternDisplayItem(int kind, int itemTypeIndex, const QString &itemTypeName, const CDateTime &start,
                        const CDateSpan &duration)
        : CDisplayItem(kind, itemTypeIndex, itemTypeName, start, duration)
    {
        SetForm(Form::Pattern);
    }
};
