// CDatedDisplayItem: a display item of an event for lists and printing, which also knows the
// series' next occurrence and the next reminder moment (the Dated form; see CDisplayItem).
#pragma once

#include "core/items/DisplayItem.h"

class CDatedDisplayItem : public CDisplayItem
{
  public:
    CDatedDisplayItem() { SetForm(Form::Dated); }
    CDatedDisplayItem(int kind, int itemTypeIndex, const QString &itemTypeName, const CDateTime &start,
                      const CDateSpan &duration)
        : CDisplayItem(kind, itemTypeIndex, itemTypeName, start, duration)
    {
        SetForm(Form::Dated);
    }
};
