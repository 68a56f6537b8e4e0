// The earlier product's file import: the module that reads those files is missing here.
#include "exchange/datafile/ModuleImport.h"

HRESULT CModuleImport::Run(int engine, const QString &path, int duplicates, CDataFile &file,
                           CItemTypeList &types)
{
    Q_UNUSED(engine);
    Q_UNUSED(path);
    Q_UNUSED(duplicates);
    Q_UNUSED(file);
    Q_UNUSED(types);
    // The module that reads these files is a program of another system; it cannot be loaded here.
    return QV_E_NO_VADOV;
}
