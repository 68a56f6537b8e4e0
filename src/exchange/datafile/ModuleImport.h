// CModuleImport: the import of the earlier reminder product's event and holiday files. Only its
// outside import module reads those files, and no such module exists on this platform: the
// wizard does not offer the two file types, and the import ends with the module-missing code.
#pragma once

#include "core/system/ResultCode.h"

#include <QString>

class CDataFile;
class CItemTypeList;

class CModuleImport
{
  public:
    enum Engine
    {
        EventFile = 1,
        HolidayFile = 2,
    };

    // Whether the module can be loaded; the wizard offers its two file types only then.
    static bool Available() { return false; }

    // Loads the module and runs it over the file: the module-missing code here.
    static HRESULT Run(int engine, const QString &path, int duplicates, CDataFile &file,
                       CItemTypeList &types);
};
