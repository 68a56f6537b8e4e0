// A fresh, checked data file for an import benchmark to fill, in place of any file at the path.
#pragma once

#include "core/storage/DataFile.h"

#include <QFile>
#include <QString>

inline HRESULT NewBenchDataFile(CDataFile &file, const QString &path)
{
    QFile::remove(path);
    HRESULT hr = file.Create(path, QStringLiteral("Bench"), QString());
    if (hr == S_OK)
        hr = file.Open(path, false);
    if (hr == S_OK)
        hr = file.Validate();
    return hr;
}
