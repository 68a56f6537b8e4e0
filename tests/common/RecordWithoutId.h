// An item's record as another tool writes it: laid out as the program writes it, but without a
// unique id (a save through the data file would give it one). For WriteRecord.
#pragma once

#include "core/storage/MemoryStream.h"
#include "core/storage/StorageFile.h"

#include <QByteArray>
#include <cstring>

template <class Item> QByteArray RecordWithoutId(Item item)
{
    item.SetUniqueId(QString());
    CMemoryStream stream;
    item.Write(stream);
    std::uint32_t length = 0;
    std::memcpy(&length, stream.GetBuffer() + StorageLayout::RecordUsedLengthOffset, 4);
    stream.Reserve(length - stream.GetPosition());
    return QByteArray(reinterpret_cast<const char *>(stream.GetBuffer()), qsizetype(length));
}
