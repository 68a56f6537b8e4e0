// CCalendarDocument: the open calendar. It owns the data file, the item types, the master
// category and location lists and the queue of today's reminders; every write of an item goes
// through it so that the reminder queue, the reminder windows and the views stay in step.
#pragma once

#include "core/dates/DateTime.h"
#include "core/document/OpenDamageReport.h"
#include "core/document/ReminderEntry.h"
#include "core/lists/CategoryList.h"
#include "core/lists/ItemTypeList.h"
#include "core/lists/MasterList.h"
#include "core/storage/DataFile.h"
#include "core/system/ResultCode.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class CCalendarItem;
class CCipher;
class CDisplayItem;
class CEventItem;
class CItemRef;
class CItemSummary;
class CTaskItem;
class CWorkerGroup;
class IDateNavigatorSink;
class IDocumentShell;
class IMainWindowSink;
class IPasswordPrompt;
class IReminderWindow;
class IReminderWindowHost;
class ITimerPort;
class ITipWindowSink;
class QObject;

// String id of the warning that a file with a broken block chain opens read-only.
inline constexpr int IDS_DAMAGED_OPENS_READ_ONLY = 61901;
// String ids of the message that lists of the file could not be read and were set back.
inline constexpr int IDS_LISTS_RESET = 61902;
inline constexpr int IDS_LIST_ITEM_TYPES = 61903;
inline constexpr int IDS_LIST_FILTERS = 61904;
inline constexpr int IDS_LIST_MASTER_CATEGORIES = 61905;
inline constexpr int IDS_LIST_LOCATIONS = 61906;
inline constexpr int IDS_LIST_PRINT_STYLES = 61920;
// String id of the message that events or tasks of the file could not be read.
inline constexpr int IDS_ITEMS_UNREADABLE = 61907;

class CCalendarDocument
{
  public:
    // Timer ids the document arms on the frame.
    static constexpr int kScanTimer = 3;
    static constexpr int kDueTimer = 4;
    static constexpr int kScanDelayMs = 60000;
    static constexpr int kDueIntervalMs = 20000;

    CCalendarDocument();
    ~CCalendarDocument();
    CCalendarDocument(const CCalendarDocument &) = delete;
    CCalendarDocument &operator=(const CCalendarDocument &) = delete;

    // ---- Ports (null: not there) ----
    void SetMainWindow(IMainWindowSink *sink) { m_mainWindow = sink; }
    void SetDateNavigator(IDateNavigatorSink *sink) { m_navigator = sink; }
    void SetPasswordPrompt(IPasswordPrompt *prompt) { m_passwordPrompt = prompt; }
    void SetShell(IDocumentShell *shell) { m_shell = shell; }
    // The frame's timers; null while there is no frame.
    void SetTimerPort(ITimerPort *timers) { m_timers = timers; }
    void SetReminderWindowHost(IReminderWindowHost *host) { m_windowHost = host; }
    void SetTipWindow(ITipWindowSink *tip) { m_tipWindow = tip; }

    // Makes this the program's document: HandleSessionError, the open-file query of the error
    // boxes, the reminder-window enabling around modal boxes and the item type catalog use it.
    void RegisterAsApplicationDocument();
    static CCalendarDocument *GetApplicationDocument();

    // ---- File ----

    // Opens a data file. An empty path takes the last file of the settings (1 when there is
    // none). With a key the password text is ignored. With prompt a protected file asks for
    // its password. Older formats are converted after the user agreed (silent: without
    // asking); a copy of the old file is always kept beside it.
    HRESULT OpenCalendarFile(const QString &path, const QString &password = QString(),
                             const CCipher *key = nullptr, bool prompt = true, bool readOnly = false,
                             bool silentConversion = false);
    // The last file, read-only when Shift is held (the caller tells), "OROA" is set or the
    // person chose read-only for it when they opened it ("LRO"). Shift and "OROA" count for this
    // start only: the next plain start opens the file as the person chose.
    HRESULT OpenLastCalendarFile(bool shiftHeld);
    // The settings' last file and the way the person chose to open it ("L0", "LRO"), kept on
    // disk at once: the next start opens it the same way, after an exit or a crash.
    static void RememberLastFile(const QString &path, bool readOnly);
    // What a successful open keeps as "LRO" for the next start, while one lives: read-only only
    // when the person chose it for this file (File > Open's box, Shift on a recent file), not
    // when a setting or a start's Shift made this one open read-only; a reopen of the file in
    // use keeps what was kept.
    enum class KeptMode
    {
        AsOpened,
        ReadWrite,
        Unchanged,
    };
    class KeepLastMode
    {
      public:
        KeepLastMode(CCalendarDocument &document, KeptMode mode)
            : m_document(document), m_before(std::exchange(document.m_keptMode, mode))
        {
        }
        ~KeepLastMode() { m_document.m_keptMode = m_before; }
        KeepLastMode(const KeepLastMode &) = delete;
        KeepLastMode &operator=(const KeepLastMode &) = delete;

      private:
        CCalendarDocument &m_document;
        KeptMode m_before;
    };
    void CloseCalendarFile();
    // Deletes any file at the path and creates a new data file there.
    static HRESULT CreateFreshDataFile(const QString &path, const QString &title, const QString &password);

    bool IsOpen() const { return m_open; }
    bool IsReadOnly() const { return m_file.IsReadOnly(); }
    static void ShowReadOnlyMessage();
    // Always false: nothing here tells that another process uses the file.
    bool IsStoreShared() const { return false; }
    QString GetMainWindowTitle() const;

    CDataFile &GetDataFile() { return m_file; }
    CItemTypeList &GetItemTypes() { return m_itemTypes; }
    CMasterList &GetMasterList() { return m_masterList; }
    CCategoryList &GetLocationList() { return m_locationList; }
    HRESULT SaveItemTypes() { return m_itemTypes.Save(m_file); }

    // ---- Items ----

    HRESULT LoadEvent(CEventItem &event);
    HRESULT LoadTask(CTaskItem &task);
    HRESULT StoreEvent(CEventItem &event, bool closeWindow);
    HRESULT StoreTask(CTaskItem &task, bool closeWindow);
    // Many items stored at once (an import): while one lives, a store leaves out the reminder
    // queue and the Date Navigator's marks, whose upkeep looks at the whole queue and at every
    // shown day for each item. Whoever opens it rescans the reminders (RescanReminders) and
    // reloads the views, which mark the navigator anew, once the stores are done.
    class BulkStore
    {
      public:
        explicit BulkStore(CCalendarDocument &document) : m_document(document) { ++m_document.m_bulkStores; }
        ~BulkStore() { --m_document.m_bulkStores; }
        BulkStore(const BulkStore &) = delete;
        BulkStore &operator=(const BulkStore &) = delete;

      private:
        CCalendarDocument &m_document;
    };
    // Stores the held item with its reminder window closed; the holder gets the record id. An
    // edited occurrence of a series becomes a new event and is deleted from the series.
    HRESULT SaveEventRef(CItemRef &holder);
    HRESULT SaveTaskRef(CItemRef &holder);
    // A new event or task of the entry's kind in the holder, loaded by the entry's record id.
    HRESULT LoadItemRef(CItemRef &holder, const CDisplayItem &entry);
    HRESULT LoadItemRef(CItemRef &holder, int kind, std::uint32_t recordId);

    // With keepMark the record stays, marked deleted.
    HRESULT DeleteEvent(std::uint32_t recordId, bool keepMark, bool closeWindow);
    HRESULT DeleteTask(std::uint32_t recordId, bool keepMark, bool closeWindow);
    HRESULT DeleteOccurrence(std::uint32_t recordId, const CDateTime &occurrence, bool stamp,
                             bool closeWindow);
    // One occurrence of a task: a recurring task moves on to its next due date; the last one
    // (or a task that does not recur) is deleted.
    HRESULT DeleteTaskOccurrence(std::uint32_t recordId, bool closeWindow);
    HRESULT DeleteEventAndNotify(std::uint32_t recordId, const CDateTime &occurrence, bool keepMark,
                                 bool oneOccurrence);
    HRESULT DeleteTaskAndNotify(std::uint32_t recordId, const CDateTime &occurrence, bool keepMark,
                                bool oneOccurrence);

    HRESULT ToggleTaskCompleted(CItemRef &holder, bool allowUndo);
    HRESULT ConvertEventToTask(CItemRef &holder, bool openEditor);
    HRESULT ConvertTaskToEvent(CItemRef &holder, bool openEditor);

    using RecordCallback = std::function<HRESULT(std::uint32_t recordId)>;
    HRESULT EnumAllEvents(const RecordCallback &callback);
    HRESULT EnumAllTasks(const RecordCallback &callback);
    HRESULT CountItemsOfKind(int kind, int &count);

    // Closes the pop-ups and the file after a failed operation on the data file, refreshes the
    // main window and reports the code; returns it.
    HRESULT HandleSessionError(HRESULT code);
    // The same after a failed open of the file at `path`: the message names the file, says what
    // is wrong with it and what to do.
    HRESULT HandleOpenError(const QString &path, HRESULT code);
    // A write failed inside the open file and it refuses every change since: names the file,
    // says why (the code's reason) and offers to open it again (ReopenAfterWriteFailure). False
    // when the open file is not in that state or the code is no failure of a write. `lead`, when
    // given, says first what was not done.
    bool ReportWriteFailure(QObject *owner, HRESULT code, const QString &lead = QString());
    // Opens the file again in place with its key, so that changes are saved again; the views show
    // what the file holds. A file that does not open again is closed and named in the message.
    HRESULT ReopenAfterWriteFailure();
    // Whether the open file refuses every change after a write that failed inside it.
    bool RefusesChangesAfterWriteFailure() const;
    // Load results that concern one record only (damaged or vanished): such an item is passed
    // over by the walks at open and in the reminder cycle, and the rest go on.
    static bool IsUnreadableRecord(HRESULT hr);
    // Load results of a list whose stored bytes say nothing readable (as against a failing disk
    // or lack of memory): the open keeps those bytes aside and makes the list anew.
    static bool IsUnreadableListResult(HRESULT hr);
    // Opens the file at `path` (read-only when asked) in place of the one open now, as File >
    // Open does. When it is refused, the calendar that was open is opened again as it was, and
    // the refusal is returned for the caller to report (ReportOpenError): a file the person
    // cannot open does not cost the one they work in. The file that is open, asked for in the
    // other mode, opens again in that mode with its key.
    // `chosen`: the person chose read-only for this file (kept for the next start).
    HRESULT OpenInstead(const QString &path, bool readOnly, bool chosen);
    // What the next open finds damaged is kept instead of told, until ShowHeldOpenReport tells
    // it together with what the window's first load of that file could not read: the caller
    // holds the report over the open and the refresh of the views that follows it.
    void HoldOpenReport();
    void ShowHeldOpenReport();
    // For the views' loads: a record that cannot be read is passed over (S_OK) and told about
    // once, after the load; any other result is given back.
    HRESULT PassOverUnreadable(std::uint32_t recordId, HRESULT hr);

    // ---- Reminder queue ----

    bool QueueReminder(const CCalendarItem &item);
    bool DequeueReminder(std::uint32_t recordId);
    HRESULT ScanReminders();
    HRESULT RescanReminders();
    // Shows the queued reminders that are due, or only those of the given record ids.
    HRESULT ShowDueReminders(const std::vector<std::uint32_t> *only = nullptr);
    const std::vector<std::unique_ptr<CReminderEntry>> &GetQueue() const { return m_queue; }
    const CDateTime &GetScanHorizon() const { return m_horizon; }

    // ---- Timers ----

    int ArmReminderTimer();
    // Every timer of the frame comes here; true when it was one of the document's.
    bool OnTimer(int timerId, bool remindersOn);
    void KillReminderTimers();
    // The wall clock jumped: today moves and the queue is rebuilt.
    void OnTimeChange();
    int GetScanTimerId() const { return m_scanTimer; }
    int GetDueTimerId() const { return m_dueTimer; }

    // ---- Reminder windows ----

    // The first reminder window (topmost first): any, or with a record id the first whose id
    // equals it (match) or differs from it; minimised ones passed over when asked.
    IReminderWindow *FindReminderWindow(std::uint32_t recordId = 0, bool match = true,
                                        bool skipMinimised = false) const;
    bool CloseReminderWindow(std::uint32_t recordId);
    HRESULT ShowReminderWindow(CItemRef &holder);
    HRESULT CreateReminderWindow(CItemRef &holder);
    HRESULT RecreateReminderWindows();
    void EnableReminderWindows(bool enable);
    bool AreReminderWindowsEnabled() const { return m_windowsEnabled; }

    // ---- Answers of a reminder window ----

    HRESULT DismissEventReminder(std::uint32_t recordId, const CDateTime &occurrence, bool storeSize = false,
                                 int width = 0, int height = 0);
    HRESULT CompleteTaskFromReminder(std::uint32_t recordId, bool storeSize = false, int width = 0,
                                     int height = 0);
    // Refused with 0x80040501 past the next occurrence's reminder (pastNext true) or past the
    // end of an event that shows no window after its time (pastNext false).
    HRESULT SnoozeEventReminder(std::uint32_t recordId, const CDateTime &occurrence, const CDateSpan &span,
                                bool beforeStart, bool storeSize, int width, int height, bool &pastNext);
    HRESULT SnoozeTaskReminder(std::uint32_t recordId, const CDateTime &taskDate, const CDateSpan &span,
                               bool beforeDate, bool storeSize, int width, int height);

  private:
    HRESULT OpenFileItself(const QString &path, const QString &password, const CCipher *key, bool prompt,
                           bool readOnly, bool silentConversion);
    HRESULT ConvertOlderFile(const QString &path, bool silent);
    // Before a change: when the file this open holds is no longer the one at its path (deleted
    // with its folder, replaced by a sync tool, a drive removed), the change would go into a file
    // that is gone when the program ends. The person is told and may save the calendar to
    // another file, which the open then goes on with; asked again before each change until then.
    void CheckFileAtItsPath();
    // Loads the item types (with the saved filters), the master category list and the location
    // list. A list that alone cannot be read is set back to its defaults rather than refusing the
    // calendar; in a writable file its bytes are kept first (CDataFile::KeepUnreadableObject).
    HRESULT LoadLists();
    // A list whose stored bytes could not be read (fixed object id) is set back; see LoadLists.
    HRESULT ResetUnreadableList(int objectId);
    // Tells the person, in one message, what the open found damaged: the lists it set back, the
    // items it could not read or find, a file it could open read-only only.
    void ReportOpenDamage();
    // A record the open found, as the message names it: its subject and date.
    static QString DescribeRecord(const OpenFindings::Record &record);
    // ReportUnreadable once the program is idle again (after the load that found the records).
    void ReportUnreadableLater();
    // What a failed operation leaves: no pop-ups, no file, the main window told.
    void CloseAfterError(HRESULT code);
    // The events and tasks whose reminders the scan at open must look at.
    struct ScanList
    {
        std::vector<std::uint32_t> events;
        std::vector<std::uint32_t> tasks;
        // The listed events the walk read whole and found no reminder pending by this horizon
        // (a scan by another horizon looks at them again).
        std::vector<std::uint32_t> settled;
        CDateTime settledBy;
        // Whether the walk looks for items without a unique id (the file does not say that every
        // item has one), and whether every item it looked at had one or was given one.
        bool checkIds = true;
        bool idsWhole = true;
        // The days around today whose events' records the walk keeps for the first view's load.
        CDateTime keepFirst, keepEnd;
    };
    // Each record of the walk's lists (events, then tasks) that the walk did not settle by that
    // horizon: what a reminder scan loads whole. A result other than S_OK ends the visits.
    HRESULT VisitUnsettled(const ScanList &scan, const CDateTime &horizon,
                           const std::function<HRESULT(int, std::uint32_t)> &visit);
    // Gives every item without a unique id one. The items whose reminder the scan at open must
    // look at (and those that could not be read) are appended to the list, so that the scan
    // need not walk them all again.
    // With runs (an open that has not written yet), the walk's reads give the check of the block
    // chain what they walked on the way.
    HRESULT FillMissingUniqueIds(ScanList &scan, CStorageFile::ChainRuns *runs = nullptr);
    // A writer's open, before it writes: the walk over the records (when it gives no item an id),
    // whose reads the check of the chain then takes, so that the file is read once. What it found
    // stands when the start of writing changes no item (m_openScan).
    void WalkBeforeWriting();
    // What the open's walk learns of one record, worked out on any thread.
    struct WalkVerdict
    {
        HRESULT result = S_OK; // of reading its summary
        bool mayRemind = false;
        bool idKnown = false;
        bool settled = false; // read whole: no reminder pending by the walk's horizon
        CEventReachIndex::Entry reach{};
        bool kept = false; // the record is kept, deciphered, at `keptAt`
        std::uint32_t keptAt = 0, keptSize = 0;
    };
    // FillMissingUniqueIds over the items of a kind.
    HRESULT WalkForOpen(int kind, const CDateTime &horizon, CWorkerGroup &workers,
                        CStorageFile::ChainRuns *runs, ScanList &scan, CEventReachIndex &reach);
    // The verdict on a record as stored: its summary, its reach, whether its id is there (taken
    // as there without checkIds, unless the record is read whole anyway) and, for an event whose
    // reminders its summary leaves open, whether one is pending by the horizon. Touches nothing
    // but its arguments.
    static void ExamineStored(int kind, std::uint32_t recordId, HRESULT readResult,
                              const CDataFile::StoredBytes &record, const CCipher &key,
                              const CDateTime &horizon, bool checkIds, WalkVerdict &verdict);
    // Puts a verdict into the lists and the reach, and gives the item its missing unique id.
    HRESULT ApplyVerdict(int kind, std::uint32_t recordId, const WalkVerdict &verdict, ScanList &scan,
                         CEventReachIndex &reach);
    // ScanReminders over the listed items only, or over every item whose summary may have a
    // pending reminder (null).
    HRESULT ScanRemindersOf(const ScanList *scan);
    // Whether an event may have a reminder pending by the horizon, told from its summary: true
    // for every event whose whole record has to decide (a series, a snoozed reminder).
    static bool MayHaveEventReminder(const CItemSummary &summary, const CDateTime &horizon);
    // Whether a task may have a reminder pending, told from its summary.
    static bool MayHaveTaskReminder(const CItemSummary &summary);
    // The item's next pending reminder no later than the horizon into its working fields.
    bool FindPendingReminder(CCalendarItem &item) const;
    HRESULT CompleteTask(CTaskItem &task, bool allowUndo);
    CDateTime EffectiveHorizon() const;
    void ClearQueue();
    void RemoveQueueEntry(std::uint64_t serial);
    // A record that cannot be read is passed over; the first time it is met it is reported.
    void NoteUnreadable(std::uint32_t recordId, HRESULT code);
    void ReportUnreadable();
    HRESULT ScanOneEvent(std::uint32_t recordId);
    HRESULT ScanOneTask(std::uint32_t recordId);

    // Reminder state.
    int m_scanTimer = 0;
    int m_dueTimer = 0;
    int m_timerBoxNesting = 0;
    bool m_dueBusy = false;
    bool m_creatingWindow = false;
    bool m_windowsEnabled = true;
    bool m_noWindowReported = false;
    CDateTime m_horizon{0.0};
    int m_bulkStores = 0; // BulkStore scopes open
    KeptMode m_keptMode = KeptMode::AsOpened;
    std::vector<std::unique_ptr<CReminderEntry>> m_queue;
    std::uint64_t m_nextSerial = 1;
    std::set<std::uint32_t> m_unreadableReported;
    HRESULT m_pendingUnreadable = S_OK;
    bool m_opening = false;         // the open reports what its scan could not read itself
    bool m_damagedReadOnly = false; // the open could only read the file
    // The open's walk made before it wrote (WalkBeforeWriting), while it stands.
    ScanList m_openScan;
    bool m_openScanned = false;
    bool m_quietDamage = false; // an open again of a file whose damage was told before
    bool m_holdOpenReport = false;
    std::optional<COpenDamageReport> m_heldOpenReport;
    QObject m_later; // the context of a report made once the program is idle
    bool m_reportWaiting = false;

    CDataFile m_file;
    bool m_open = false;
    bool m_askingWhereToSave = false; // a change made while the person is asked does not ask again
    CDateTime m_lostFileAsked{0.0};   // when the person was last told the file is gone
    CItemTypeList m_itemTypes;
    CMasterList m_masterList;
    CCategoryList m_locationList;
    // The lists the last open set back because they could not be read (fixed object ids; 0 for
    // the saved filters alone).
    std::vector<int> m_resetLists;

    IMainWindowSink *m_mainWindow = nullptr;
    IDateNavigatorSink *m_navigator = nullptr;
    IPasswordPrompt *m_passwordPrompt = nullptr;
    IDocumentShell *m_shell = nullptr;
    ITimerPort *m_timers = nullptr;
    IReminderWindowHost *m_windowHost = nullptr;
    ITipWindowSink *m_tipWindow = nullptr;
};

// The program's document (RegisterAsApplicationDocument) closes its file and reports the
// code; with no document the code is only reported.
HRESULT HandleSessionError(HRESULT code);

// Where the copy of an older data file is kept: the path without its extension, "_saved",
// and the extension of that format ("qv1" or "qv2").
QString ConvertedCopyPath(const QString &path, std::uint32_t formatVersion);
// Whether two paths name the same file: compared after making them canonical, case-sensitively.
bool IsSameDataFilePath(const QString &a, const QString &b);
