// Copying an occurrence's display item for another occurrence of the same series, for views that
// show many occurrences of one event at once. It lives with CEventItem::MakeDisplayItem, whose
// rules for the times and the day marks it shares.
#pragma once

#include "core/items/DisplayItem.h"
#include "core/items/Occurrence.h"

#include <memory>

class CEventItem;

// The plain display item of an unchanged occurrence (no exception), copied from `model`, the
// plain item MakeDisplayItem made for another unchanged occurrence of `event`, before any view
// placed it: only the times, the all-day and across-midnight marks, the occurrence date and the
// age differ. Null when memory runs out.
std::unique_ptr<CDisplayItem> MakeDisplayItemLike(const CEventItem &event, const CDisplayItem &model,
                                                  const COccurrence &occurrence);
// The same into `out`: the model copied (its texts shared), then the times and marks set.
void MakeDisplayItemLike(const CEventItem &event, const CDisplayItem &model, const COccurrence &occurrence,
                         CDisplayItem &out);
