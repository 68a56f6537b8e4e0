// The field page's model and the import log's texts.
#include "exchange/delimited/FieldMapping.h"
#include "core/dates/DateFormats.h"
#include "exchange/delimited/DelimitedFile.h"
#include "exchange/delimited/ImportFields.h"
#include "exchange/delimited/ImportLog.h"

#include <gtest/gtest.h>

namespace {

// Opens the bytes in memory as the Windows variant and reads comma-separated columns. EXPECT_EQ
// rather than ASSERT lets a failed open or read still return a mapping while the failure is
// recorded. The kind defaults to events.
CFieldMapping Read(const QByteArray &bytes, bool header, int kind = CImportFields::Events)
{
    CDelimitedFile file;
    EXPECT_EQ(file.OpenReadMemory(bytes, CDelimitedFile::Variant::Windows), S_OK);
    CFieldMapping mapping;
    EXPECT_EQ(mapping.ReadColumns(file, QLatin1Char(','), header, kind), S_OK);
    return mapping;
}

// "name=field:value" per row, "*" for a ticked row.
QStringList Rows(const CFieldMapping &mapping)
{
    // Puts each row in one string so that a whole mapping can be compared with a single expected
    // list.
    QStringList rows;
    for (const CFieldMapping::Row &row : mapping.Rows())
        rows << QStringLiteral("%1=%2:%3%4")
                    .arg(row.fileField)
                    .arg(row.field)
                    .arg(row.value)
                    .arg(row.checked ? "*" : "");
    return rows;
}

TEST(FieldMappingTest, MapsColumnsByTheirNames)
{
    // Header names match fields regardless of case and surrounding spaces, and each row's value
    // comes from the first data line. "Other" names no field, so its row gets -1 and stays
    // unticked.
    const CFieldMapping mapping = Read("subject,Other, START DATE ,Notes\r\nLunch,x,1/2/2025,n\r\n", true);
    EXPECT_EQ(Rows(mapping),
              (QStringList{"subject=16:Lunch*", "Other=-1:x", "START DATE=21:1/2/2025*", "Notes=19:n*"}));
    // One byte per column, in row order; the unmapped column gives 0xFF.
    EXPECT_EQ(mapping.Mapping(), QByteArray("\x10\xFF\x15\x13"));

    // Task fields are not event fields and the other way round.
    EXPECT_EQ(Rows(Read("Due Date,Location\r\n", true, CImportFields::Tasks)),
              (QStringList{"Due Date=26:*", "Location=-1:"}));
    // The same headers under the other kind: Location maps only for events and Due Date only for
    // tasks.
    EXPECT_EQ(Rows(Read("Due Date,Location\r\n", true, CImportFields::Events)),
              (QStringList{"Due Date=-1:", "Location=25:*"}));
    // A second column of the same name stays unmapped.
    EXPECT_EQ(Rows(Read("Subject,subject\r\n", true)), (QStringList{"Subject=16:*", "subject=-1:"}));
}

TEST(FieldMappingTest, WithoutAHeaderNothingIsMapped)
{
    // Without a header the columns are named FIELD 1, FIELD 2, and so on. The first line gives the
    // values, and no name is matched.
    EXPECT_EQ(Rows(Read("Subject,1/2/2025\r\nnext,row\r\n", false)),
              (QStringList{"FIELD 1=-1:Subject", "FIELD 2=-1:1/2/2025"}));
    // Empty input still yields one column with an empty value.
    EXPECT_EQ(Rows(Read("", false)), QStringList{"FIELD 1=-1:"});
}

TEST(FieldMappingTest, EachFieldFeedsOneColumn)
{
    CFieldMapping mapping = Read("Subject,Title,Start Date\r\n", true);
    // A row that has no field cannot be ticked, so the call reports false.
    EXPECT_FALSE(mapping.SetChecked(1, true)); // no field yet
    // Subject already belongs to the first row; assigning it to the second takes it from the
    // first, which goes back to -1 and unticked.
    mapping.Assign(1, CImportFields::Subject);
    EXPECT_EQ(Rows(mapping), (QStringList{"Subject=-1:", "Title=16:*", "Start Date=21:*"}));
    // An unticked row keeps its field but drops out of Mapping as 0xFF.
    EXPECT_TRUE(mapping.SetChecked(2, false));
    EXPECT_EQ(mapping.Mapping(), QByteArray("\xFF\x10\xFF"));
}

TEST(FieldMappingTest, ChecksBeforeTheImport)
{
    CFieldMapping mapping = Read("Subject,When,At\r\nx,31.12.2025,25:00\r\n", true);
    // Events need Subject and Start Date, while tasks need only Subject. "When" and "At" match no
    // field, so both event fields are named until they are assigned.
    EXPECT_EQ(mapping.MissingFieldsWarning(CImportFields::Events),
              "Please set mapping for Tessivo fields \"Subject\" and \"Start Date\".");
    EXPECT_EQ(mapping.MissingFieldsWarning(CImportFields::Tasks), "");
    mapping.Assign(1, CImportFields::StartDate);
    mapping.Assign(2, CImportFields::StartTime);
    EXPECT_EQ(mapping.MissingFieldsWarning(CImportFields::Events), "");
    // "25:00" is no valid time and "31.12.2025" does not fit the chosen date format. Each of them
    // gives a question asking whether to go on.
    EXPECT_EQ(mapping.SampleQuestions(1, 2026, LocaleDateData()),
              QStringList{"ATTENTION!\nThe value '25:00' of the time field is not recognized.\nContinue?"});
    EXPECT_EQ(mapping.SampleQuestions(0, 2026, LocaleDateData()).first(),
              "ATTENTION!\nThe value '31.12.2025' of the date field does not match to the selected date "
              "format.\nContinue?");
    // With one missing field the warning uses the singular.
    EXPECT_EQ(Read("Notes\r\n", true).MissingFieldsWarning(CImportFields::Tasks),
              "Please set mapping for Tessivo field \"Subject\".");
}

TEST(FieldMappingTest, FieldOrders)
{
    // Each kind's order is turned into captions. Tasks leave out Location and the times, and add
    // Due Date and Date Completed.
    QStringList events, tasks;
    for (int field : CImportFields::Order(CImportFields::Events))
        events << CImportFields::Caption(field);
    for (int field : CImportFields::Order(CImportFields::Tasks))
        tasks << CImportFields::Caption(field);
    EXPECT_EQ(events, (QStringList{"Subject", "Location", "Start Date", "Start Time", "End Date", "End Time",
                                   "Hidden", "Item Type", "Categories", "Notes"}));
    EXPECT_EQ(tasks, (QStringList{"Subject", "Start Date", "Due Date", "Date Completed", "Hidden",
                                  "Item Type", "Categories", "Notes"}));
}

TEST(ImportLogTest, EntryTexts)
{
    const struct
    {
        int reason;
        long long record;
        const char *text;
    } cases[] = {
        {21, 3, "The record 3 is not imported. Reason: invalid date."},
        {27, 4, "The record 4 is not imported. Reason: invalid date."},
        {24, 5, "The record 5 is not imported. Reason: invalid time."},
        {0xD0, 7, "The record 7 is not imported. Reason: Duplicate is skipped."},
        {0xE0, 8, "The record 8 is not imported. Reason: Duplicate is replaced."},
        {16, 9, "The record 9 is not imported. Reason: empty subject."},
        {255, 10, "The record 10 is not imported. Reason: empty record."},
        {99, 70000, "The record 70000 is not imported. Reason: unknown."},
    };
    // A reason the log does not know, such as 99, reads "unknown". A record number past 16 bits is
    // printed in full.
    for (const auto &c : cases)
        EXPECT_EQ(CImportLog::EntryText({c.reason, c.record}), c.text);
}

} // namespace
