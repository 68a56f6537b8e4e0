// CItemTypeRename: the items of item types given a new name in Options, carried over to that name,
// so that they keep their type rather than showing as of an undefined one.
#pragma once

#include "core/system/ResultCode.h"

#include <QString>
#include <utility>
#include <vector>

class CCalendarDocument;

class CItemTypeRename
{
  public:
    // Gives every event and task of the open file whose item type is a first name of `renames`
    // (compared without case) the second one, in one pass, so that names passed between types
    // land where they belong. The first failure of a load or store is returned; `carried`
    // counts the items changed.
    static HRESULT CarryItems(CCalendarDocument &document,
                              const std::vector<std::pair<QString, QString>> &renames,
                              int *carried = nullptr);
};
