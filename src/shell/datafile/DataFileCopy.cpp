// The copy of a data file under a new password.
#include "shell/datafile/DataFileCopy.h"

#include "core/storage/DataFile.h"
#include "exchange/datafile/NewDataFileCopy.h"

#include <QFile>

HRESULT WriteNewDataFile(CDataFile &source, const QString &path, const QString &password)
{
    if (QFile::exists(path))
        return HresultFromSystem(80); // the file exists
    // The copy takes the file's place: it keeps everything, and the creation time that keys the
    // file's own settings.
    NewDataFileCopyOptions options;
    options.title = source.GetTitle();
    options.password = password;
    options.keepCreationTime = true;
    return CopyToNewDataFile(source, nullptr, nullptr, path, options);
}
