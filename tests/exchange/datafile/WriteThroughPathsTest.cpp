// Writing without write-through is safe from a power loss only for a new file written beside its
// target and renamed in after a sync: every path that writes data files (Back Up, Archive, the
// export to a new data file, the copy Change Password puts in place, the import from another
// data file) leaves the open calendar durable and never turns write-through off on a file that
// holds items.
#include "common/FakeMessagePort.h"
#include "exchange/ExchangeFixture.h"
#include "exchange/backup/ArchiveOperation.h"
#include "exchange/backup/BackupOperation.h"
#include "exchange/datafile/DataFileImport.h"
#include "exchange/datafile/NewDataFileCopy.h"

#include "core/dates/DateRules.h"
#include "core/lists/Category.h"
#include "core/lists/MasterList.h"

#include <functional>

namespace {

class WriteThroughPathsTest : public ExchangeFixture
{
  protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        for (int i = 0; i < 6; ++i) {
            CEventItem event;
            event.SetSubject(QStringLiteral("Event %1").arg(i));
            event.SetStart(CDateTime(i % 2 ? 2020 : 2031, 3, 5 + i, 9, 0));
            event.SetDuration(CDateSpan(1.0 / 24));
            ASSERT_EQ(m_doc.StoreEvent(event, false), S_OK);
            CTaskItem task;
            task.SetSubject(QStringLiteral("Task %1").arg(i));
            if (i % 2)
                task.MarkCompleted(CDateTime(2020, 3, 1));
            ASSERT_EQ(m_doc.StoreTask(task, false), S_OK);
        }
        m_doc.GetMasterList().Add(CCategory("Work"));
        ASSERT_EQ(m_doc.GetMasterList().Save(m_doc.GetDataFile()), S_OK);
    }

    FakeMessagePort m_messages;
};

TEST_F(WriteThroughPathsTest, NoPathTurnsItOffOnAFileThatHoldsItems)
{
    CDataFile &file = m_doc.GetDataFile();
    const int before = CDataFile::NonDurableOverItemsCount();
    const QString exported = TempPath("export.qv0");
    const QString copied = TempPath("copy.qv0");
    struct Path
    {
        const char *name;
        std::function<HRESULT()> run;
    };
    const Path paths[] = {
        {"Back Up",
         [&] { return CBackupOperation::BackupDataFile(TempPath("backup.qv0"), file, {}, GetNow()); }},
        {"export to a new data file",
         [&] {
             NewDataFileCopyOptions options;
             options.title = "Export";
             return CopyToNewDataFile(file, &m_doc.GetItemTypes(), &m_doc.GetMasterList(), exported, options);
         }},
        {"the copy of Change Password",
         [&] {
             NewDataFileCopyOptions options;
             options.title = "Home";
             options.password = "new";
             options.keepCreationTime = true;
             return CopyToNewDataFile(file, &m_doc.GetItemTypes(), &m_doc.GetMasterList(), copied, options);
         }},
        {"import from another data file",
         [&] {
             return CDataFileImport().Run(exported, 2, file, m_doc.GetItemTypes(), m_doc.GetMasterList(),
                                          nullptr, GetNow());
         }},
        {"Archive",
         [&] {
             return CArchiveOperation::ArchiveItems(
                 m_doc, {TempPath("archive.qv0"), CDateTime(2024, 1, 1), CDateTime(2024, 1, 15), false});
         }},
    };
    for (const Path &path : paths) {
        EXPECT_EQ(path.run(), S_OK) << path.name;
        EXPECT_TRUE(file.GetWriteThrough()) << path.name;
        EXPECT_EQ(CDataFile::NonDurableOverItemsCount(), before) << path.name;
    }
    CDataFile archive;
    ASSERT_EQ(archive.Open(TempPath("archive.qv0"), true), S_OK);
    int archived = 0;
    ASSERT_EQ(archive.CountItems(1, archived), S_OK);
    EXPECT_GT(archived, 0) << "the archive holds the old events";
}

} // namespace
