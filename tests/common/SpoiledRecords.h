// Damage to the records of some events and tasks of a calendar the document has open: the bytes
// past each record's plain part (which tells the item's dates) are overwritten in the file, and
// the calendar opened again. Loads of those items then fail as a damaged record's do, while
// everything else reads.
#pragma once

#include "core/document/CalendarDocument.h"
#include "core/storage/DataFile.h"

#include <QFile>
#include <gtest/gtest.h>
#include <vector>

inline void SpoilRecords(CCalendarDocument &document, const std::vector<std::uint32_t> &recordIds,
                         const QString &password = QString())
{
    const QString path = document.GetDataFile().GetPath();
    std::vector<std::uint32_t> records;
    for (const std::uint32_t id : recordIds) {
        std::uint32_t data = 0;
        ASSERT_EQ(document.GetDataFile().GetStorageFile().PeekObject(id, data), S_OK);
        records.push_back(data);
    }
    document.CloseCalendarFile();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    for (const std::uint32_t data : records) {
        ASSERT_TRUE(file.seek(data + 170));
        ASSERT_EQ(file.write(QByteArray(160, '\x5A')), 160);
    }
    file.close();
    ASSERT_EQ(document.OpenCalendarFile(path, password, nullptr, false), S_OK);
}
