// Fakes of the document's ports and a fixture with a temporary data file, a temporary profile,
// a recording message port and a clock the test sets.
#pragma once

#include "core/items/ItemTestUtil.h"
#include "common/FakeMessagePort.h"
#include "common/TempProfile.h"

#include "core/document/CalendarDocument.h"
#include "core/document/DateNavigatorSink.h"
#include "core/dates/DateRules.h"
#include "core/document/DocumentShell.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/document/MainWindowSink.h"
#include "core/document/PasswordPrompt.h"
#include "core/document/ReminderWindowHost.h"
#include "core/items/TaskItem.h"
#include "core/document/TimerPort.h"

#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace document_test {

// Records the record id of each item the document asks to refresh, reschedule or mark changed, in
// call order, and counts title updates and view refreshes, so a test can assert what the document
// told the main window.
class FakeMainWindow : public IMainWindowSink
{
  public:
    void RefreshItemInView(const CCalendarItem &item) override { refreshed.push_back(item.GetRecordId()); }
    void NotifyItemRescheduled(const CCalendarItem &item, const CDateTime &) override
    {
        rescheduled.push_back(item.GetRecordId());
    }
    void NotifyItemChanged(std::uint32_t recordId, const CDateTime &, bool, bool) override
    {
        changed.push_back(recordId);
    }
    void UpdateTitle() override { ++titleUpdates; }
    void RefreshViews(bool, bool) override { ++viewRefreshes; }
    void ClearItemCount() override {}

    std::vector<std::uint32_t> refreshed, rescheduled, changed;
    int titleUpdates = 0;
    int viewRefreshes = 0;
};

// Keeps, in call order, the record ids whose days the document removed from the date navigator and
// the events whose days it updated.
class FakeNavigator : public IDateNavigatorSink
{
  public:
    void RemoveItemDays(std::uint32_t recordId, bool) override { removed.push_back(recordId); }
    void UpdateItemDays(const CEventItem &event, bool) override { updated.push_back(event.GetRecordId()); }
    std::vector<std::uint32_t> removed, updated;
};

// Types the passwords of the list one after another, as a user retrying would.
class FakePasswordPrompt : public IPasswordPrompt
{
  public:
    // Each call adds one to prompts however many passwords it tries. It tries the list in order
    // and records every CheckPassword result, stopping at the first S_OK. For example, with
    // passwords {"a", "b"} where only "b" is right, results gets two entries and the call returns
    // Ok. An empty list, or a list with no right password, returns Cancel.
    int PromptPassword(CDataFile &file, const QString &, const QString &) override
    {
        ++prompts;
        for (const QString &typed : passwords) {
            const HRESULT hr = file.CheckPassword(typed);
            results.push_back(hr);
            if (hr == S_OK)
                return MessageResult::Ok;
        }
        return MessageResult::Cancel;
    }
    QStringList passwords;
    std::vector<HRESULT> results;
    int prompts = 0;
};

class FakeTimers : public ITimerPort
{
  public:
    // The timer id doubles as the returned handle, so KillTimer with that handle removes the same
    // entry. Arming an id again overwrites its period. While fail is set, nothing is armed and 0
    // is returned.
    int SetTimer(int timerId, int milliseconds) override
    {
        if (fail)
            return 0;
        armed[timerId] = milliseconds;
        return timerId;
    }
    // Erasing an id that is not armed leaves the map unchanged.
    void KillTimer(int id) override { armed.erase(id); }
    std::map<int, int> armed;
    bool fail = false;
};

class FakeReminderWindow : public IReminderWindow
{
  public:
    // list is the host's vector that owns this window, so Close can remove the window from it.
    FakeReminderWindow(std::uint32_t id, std::vector<std::unique_ptr<FakeReminderWindow>> *list)
        : recordId(id), owner(list)
    {
    }
    std::uint32_t GetRecordId() const override { return recordId; }
    bool IsMinimised() const override { return minimised; }
    void Enable(bool enable) override { enabled = enable; }
    int TimeTick(const CDateTime &) override
    {
        ++ticks;
        return 0;
    }
    void Close() override
    {
        // A window that is no longer in the list is left alone.
        auto it =
            std::find_if(owner->begin(), owner->end(), [this](const auto &w) { return w.get() == this; });
        if (it != owner->end())
            owner->erase(it); // deletes this: nothing may follow
    }

    std::uint32_t recordId;
    std::vector<std::unique_ptr<FakeReminderWindow>> *owner;
    bool minimised = false;
    bool enabled = true;
    int ticks = 0;
};

// Keeps its windows topmost first; a new window opens on top.
class FakeWindowHost : public IReminderWindowHost
{
  public:
    // Assumes holder has an item loaded, since its subject is read. While fail is set, it records
    // nothing and returns false. Otherwise the new window is inserted at the front, so GetWindows
    // lists the newest window first.
    bool CreateReminder(CItemRef &holder) override
    {
        if (fail)
            return false;
        created.push_back(holder.GetRecordId());
        subjects.push_back(holder.GetItem()->GetSubject());
        windows.insert(windows.begin(), std::make_unique<FakeReminderWindow>(holder.GetRecordId(), &windows));
        return true;
    }
    // The pointers stay valid only until their window closes, because Close destroys the window it
    // erases.
    std::vector<IReminderWindow *> GetWindows() const override
    {
        std::vector<IReminderWindow *> out;
        for (const auto &w : windows)
            out.push_back(w.get());
        return out;
    }
    // Appends at the back, under every existing window, and leaves created and subjects untouched,
    // so the window looks already open rather than raised by the document.
    void Open(std::uint32_t id) { windows.push_back(std::make_unique<FakeReminderWindow>(id, &windows)); }

    std::vector<std::unique_ptr<FakeReminderWindow>> windows;
    std::vector<std::uint32_t> created;
    QStringList subjects;
    bool fail = false;
};

class FakeShell : public IDocumentShell
{
  public:
    // Holds the number of on calls minus off calls, so zero means the calls were balanced.
    void SetWaitCursor(bool on) override { waitCursor += on ? 1 : -1; }
    void OpenItemEditor(CItemRef &holder, bool) override
    {
        editorKinds.push_back(int(holder.GetItem()->GetKind()));
    }
    void CloseSessionWindows() override { ++sessionCloses; }
    void RunIdleOnce() override {}
    HRESULT SavePublishOptions(CDataFile &) override
    {
        ++publishSaves;
        return S_OK;
    }
    // Records the path that was asked about and answers with saveElsewhereAnswer, reporting
    // success only when that answer is not empty.
    bool ChooseSaveElsewherePath(const QString &lostPath, QString &path) override
    {
        askedWhereToSave.push_back(lostPath);
        path = saveElsewhereAnswer;
        return !path.isEmpty();
    }
    void DataFileMovedTo(const QString &path) override { movedTo.push_back(path); }
    int waitCursor = 0;
    std::vector<int> editorKinds;
    int sessionCloses = 0;
    int publishSaves = 0;
    QStringList askedWhereToSave;
    QString saveElsewhereAnswer; // empty: the chooser is cancelled
    QStringList movedTo;
};

class DocumentFixture : public ::testing::Test
{
  public:
    // The clock is set before the ports are wired, so the document's today is already fixed when
    // it first sees its ports. A failed ASSERT here returns from SetUp early.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("calendar.qvd"));
        SetClock(At(2024, 3, 12, 8, 0));
        m_doc.SetMainWindow(&m_mainWindow);
        m_doc.SetDateNavigator(&m_navigator);
        m_doc.SetShell(&m_shell);
        m_doc.SetReminderWindowHost(&m_windows);
        m_doc.SetPasswordPrompt(&m_prompt);
    }
    // The now provider captures this, so it is cleared before the fixture dies. ResetToday keeps
    // this test's clock from leaking into the next test.
    void TearDown() override
    {
        m_doc.CloseCalendarFile();
        SetNowProvider({});
        ResetToday();
    }

    // The provider reads m_now on every call, so a later SetClock moves the document's time
    // without rewiring anything. UpdateToday recomputes today from the new time.
    void SetClock(const CDateTime &now)
    {
        m_now = now;
        SetNowProvider([this] { return m_now; });
        UpdateToday();
    }

    // An empty password creates a file that has no password.
    void CreateFile(const QString &password = QString())
    {
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, QStringLiteral("Home"), password), S_OK);
    }
    void CreateAndOpen()
    {
        CreateFile();
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    }

    // A single event with a reminder `lead` before its start, stored through the document.
    std::uint32_t AddEvent(const QString &subject, const CDateTime &start, const CDateSpan &lead,
                           std::uint32_t extraFlags = 0)
    {
        CEventItem event;
        event.SetSubject(subject);
        event.SetStart(start);
        event.SetDuration(Hours(1));
        // The reminder fires lead before start.
        event.SetReminder(true, lead);
        // The extra flags are ORed onto the event's existing flags, not put in their place.
        event.SetFlags(event.GetFlags() | extraFlags);
        // EXPECT rather than ASSERT, so the helper still returns the id that StoreEvent left in
        // the event.
        EXPECT_EQ(m_doc.StoreEvent(event, true), S_OK);
        return event.GetRecordId();
    }

    std::vector<std::uint32_t> QueuedIds() const
    {
        std::vector<std::uint32_t> ids;
        // The ids come out in the order of the document's queue.
        for (const auto &entry : m_doc.GetQueue())
            ids.push_back(entry->recordId);
        return ids;
    }

    // Members are built in declaration order and destroyed in reverse, so m_doc is destroyed
    // first, while the fakes it points to still exist.
    TempProfile m_profile;
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    QString m_path;
    CDateTime m_now;
    FakeMainWindow m_mainWindow;
    FakeNavigator m_navigator;
    FakeShell m_shell;
    FakeWindowHost m_windows;
    FakePasswordPrompt m_prompt;
    FakeTimers m_timers; // handed to the document by the tests that run the timers
    CCalendarDocument m_doc;
};

} // namespace document_test
