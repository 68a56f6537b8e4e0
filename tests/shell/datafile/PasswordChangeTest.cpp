// Change Password: the new password only after success; a failure at any file step leaves the
// data readable with the old password, every item intact.
#include "common/TempProfile.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/Category.h"
#include "core/lists/CategoryList.h"
#include "core/storage/DataFile.h"
#include "shell/datafile/PasswordChange.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each faked step returns this code in place of the real call, so a test can tell its own injected
// failure from any other failure by comparing the outcome's code with it.
constexpr HRESULT kInjected = 0x80070005; // access denied

// Each test starts from a fresh data file opened with the password "old" in m_doc, holding three
// events and two tasks, with m_before as the content that every later check compares against.
class PasswordChangeTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_path = m_dir.filePath("Personal Calendar.qv0");
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, "Home", "old"), S_OK);
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "old", nullptr, false), S_OK);
        for (int i = 0; i < 3; ++i) {
            CEventItem event;
            event.SetSubject(QStringLiteral("Event %1").arg(i));
            event.SetStart(CDateTime(2024, 3, 10 + i, 9, 30));
            ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
        }
        for (int i = 0; i < 2; ++i) {
            CTaskItem task;
            task.SetSubject(QStringLiteral("Task %1").arg(i));
            ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
        }
        // The snapshot reads the file through a CDataFile of its own while m_doc still has it
        // open; 5 is the three events plus the two tasks stored above.
        m_before = Snapshot(m_path, "old");
        ASSERT_EQ(m_before.size(), 5);
    }
    void TearDown() override { m_doc.CloseCalendarFile(); }

    // Every item of the file as text, or "refused" when the password does not open it.
    static QStringList Snapshot(const QString &path, const QString &password)
    {
        CDataFile file;
        if (file.Open(path, true) != S_OK)
            return {"cannot open"};
        file.Validate();
        if (file.CheckPassword(password) != S_OK)
            return {"refused"};
        QStringList items;
        // Each event becomes "subject @day", so a start moved to another day shows as a
        // difference; an item that fails to load is left out, which the comparison with m_before
        // then shows as a missing entry.
        file.EnumEvents([&](std::uint32_t id) {
            CEventItem event;
            event.SetRecordId(id);
            if (file.LoadEvent(event) == S_OK)
                items << event.GetSubject() + " @" + QString::number(event.GetStart().GetDay());
            return S_OK;
        });
        file.EnumTasks([&](std::uint32_t id) {
            CTaskItem task;
            task.SetRecordId(id);
            if (file.LoadTask(task) == S_OK)
                items << task.GetSubject();
            return S_OK;
        });
        // Sorted so that the comparison does not depend on the order in which the file enumerates
        // its records.
        items.sort();
        return items;
    }

    TempProfile m_profile;
    QTemporaryDir m_dir;
    QString m_path;
    CCalendarDocument m_doc;
    QStringList m_before;
};

TEST_F(PasswordChangeTest, SuccessOpensWithTheNewPasswordOnly)
{
    // A default-constructed CPasswordChange uses the real file steps; Run reports the code and
    // whether the document was opened again.
    const CPasswordChange::Outcome out = CPasswordChange().Run(m_doc, "new");
    EXPECT_EQ(out.code, S_OK);
    EXPECT_TRUE(out.reopened);
    EXPECT_TRUE(m_doc.IsOpen());
    m_doc.CloseCalendarFile();
    EXPECT_EQ(Snapshot(m_path, "new"), m_before);
    EXPECT_EQ(Snapshot(m_path, "old"), QStringList{"refused"});
    // Neither the new copy nor the kept original may remain beside the data file after a success.
    EXPECT_FALSE(QFile::exists(CPasswordChange::NewCopyPath(m_path)));
    EXPECT_FALSE(QFile::exists(CPasswordChange::OldCopyPath(m_path)));
}

TEST_F(PasswordChangeTest, TheFileKeepsItsSettingsAndEveryListAfterTheChange)
{
    // The file keeps its creation time; the locations live in an object of their own (the
    // copy's tests in the exchange library cover the other objects).
    CDataFile &file = m_doc.GetDataFile();
    // Read before the change and compared exactly afterwards, as a double.
    const double created = file.GetCreationTime().Value();
    // The location is saved to the file before the change, so only a copy that carries the
    // locations object keeps it.
    m_doc.GetLocationList().Add(CCategory("Conference room"));
    ASSERT_EQ(m_doc.GetLocationList().Save(file), S_OK);
    // An event stored and then deleted leaves a deletion mark in the file, which the change must
    // not turn back into an item.
    CEventItem gone;
    gone.SetSubject("Deleted");
    gone.SetStart(CDateTime(2024, 3, 20, 9, 0));
    ASSERT_EQ(m_doc.StoreEvent(gone, true), S_OK);
    ASSERT_EQ(m_doc.DeleteEvent(gone.GetRecordId(), true, true), S_OK);

    ASSERT_EQ(CPasswordChange().Run(m_doc, "new").code, S_OK);
    EXPECT_EQ(m_doc.GetDataFile().GetCreationTime().Value(), created);
    // Loaded from the data file the change reopened, not from the list still held in memory.
    ASSERT_EQ(m_doc.GetLocationList().Load(m_doc.GetDataFile()), S_OK);
    EXPECT_GE(m_doc.GetLocationList().Find("Conference room", true), 0);
    m_doc.CloseCalendarFile();
    EXPECT_EQ(Snapshot(m_path, "new"), m_before); // the deletion mark is not copied as an item
}

// Which step fails, and the how-many-th call of it.
struct Fault
{
    // Used in SCOPED_TRACE. Each counter is the number of the call of that step that fails, so 0
    // never fails and 3 lets two calls through and fails the third.
    const char *name;
    int writeCopy = 0, link = 0, rename = 0, reopenNew = 0, reopenOld = 0, remove = 0;
    bool passwordChanged = false; // the change itself went through
};

TEST_F(PasswordChangeTest, AFailureAtEachStepLeavesTheDataReadable)
{
    // Positional initialisation follows the field order writeCopy, link, rename, reopenNew,
    // reopenOld, remove, passwordChanged: so {"removing the kept original", 0, 0, 0, 0, 0, 3,
    // true} fails the third remove, after the password has already changed.
    const Fault faults[] = {
        {"writing the copy", 1},
        {"keeping the original", 0, 1},
        {"replacing the file", 0, 0, 1},
        {"opening the new file", 0, 0, 0, 1},
        {"removing the kept original", 0, 0, 0, 0, 0, 3, true},
    };
    for (const Fault &fault : faults) {
        SCOPED_TRACE(fault.name);
        // The previous case closed the document, unless it was the password-changed case, whose
        // Run at the end leaves the document open.
        if (!m_doc.IsOpen()) {
            ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "old", nullptr, false), S_OK);
        }
        CPasswordChange::FileSteps steps = CPasswordChange::RealSteps();
        // Wraps a real step with a call counter; the counter is held in a shared_ptr so that every
        // copy of the wrapper counts together. With when = 2, call 1 runs the real step, call 2
        // returns kInjected and call 3 runs the real step again; when = 0 never matches, because
        // the count starts at 1.
        auto failOn = [](int when, auto real) {
            auto calls = std::make_shared<int>(0);
            return [when, real, calls](auto &&...args) -> HRESULT {
                if (++*calls == when)
                    return kInjected;
                return real(args...);
            };
        };
        steps.writeCopy = failOn(fault.writeCopy, steps.writeCopy);
        steps.link = failOn(fault.link, steps.link);
        steps.rename = failOn(fault.rename, steps.rename);
        steps.remove = failOn(fault.remove, steps.remove);
        // Fails only the reopen with the new key, and only when the case asks for it; a reopen
        // with the old key always passes, so after a failure the document can come back with the
        // old password.
        steps.beforeReopen = [&](bool useOldKey) { return !useOldKey && fault.reopenNew ? kInjected : S_OK; };

        const CPasswordChange::Outcome out = CPasswordChange(steps).Run(m_doc, "new");
        EXPECT_EQ(out.code, kInjected);
        // An empty dataLeftAt means that no data was left under another name for the person to
        // find.
        EXPECT_TRUE(out.dataLeftAt.isEmpty());
        EXPECT_TRUE(m_doc.IsOpen()); // reopened (with the old key after a failure)
        EXPECT_FALSE(QFile::exists(CPasswordChange::NewCopyPath(m_path)));
        m_doc.CloseCalendarFile();
        if (fault.passwordChanged) {
            EXPECT_EQ(Snapshot(m_path, "new"), m_before);
            // Put the old password back for the next case.
            QFile::remove(CPasswordChange::OldCopyPath(m_path));
            ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "new", nullptr, false), S_OK);
            ASSERT_EQ(CPasswordChange().Run(m_doc, "old").code, S_OK);
        } else {
            EXPECT_EQ(Snapshot(m_path, "old"), m_before);
            EXPECT_FALSE(QFile::exists(CPasswordChange::OldCopyPath(m_path)));
        }
    }
}

TEST_F(PasswordChangeTest, WhenTheOriginalCannotGoBackItsPlaceIsNamed)
{
    CPasswordChange::FileSteps steps = CPasswordChange::RealSteps();
    const auto realRename = steps.rename;
    int renames = 0;
    // Counted by reference, so the first rename goes through and the second fails; together with
    // the failed reopen under the new key, the original cannot be put back, and Outcome must name
    // where it still lies, readable with the old password.
    steps.rename = [&](const QString &from, const QString &to) { return ++renames == 2 ? kInjected : realRename(from, to); };
    steps.beforeReopen = [](bool useOldKey) { return useOldKey ? S_OK : kInjected; };
    const CPasswordChange::Outcome out = CPasswordChange(steps).Run(m_doc, "new");
    EXPECT_NE(out.code, S_OK);
    EXPECT_EQ(out.dataLeftAt, CPasswordChange::OldCopyPath(m_path));
    EXPECT_EQ(Snapshot(out.dataLeftAt, "old"), m_before);
}

} // namespace
