// CCalendarDocument: opening, converting and closing data files, and the item operations
// that keep reminders and views in step. The reminder queue lives in CalendarDocumentReminders.cpp.
#include "core/document/CalendarDocument.h"

#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/document/ArchiveRun.h"
#include "core/document/DateNavigatorSink.h"
#include "core/document/DocumentShell.h"
#include "core/document/MainWindowSink.h"
#include "core/document/OpenDamageReport.h"
#include "core/document/PasswordPrompt.h"
#include "core/document/ReminderWindowHost.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/ItemSummary.h"
#include "core/items/OldExceptionFill.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/lists/PrintStyleSet.h"
#include "core/storage/BulkWrite.h"
#include "core/storage/Cipher.h"
#include "core/storage/FileReplace.h"
#include "core/storage/FixedObjectStore.h"
#include "core/storage/VersionBlock.h"
#include "core/storage/WriterLock.h"
#include "core/system/ConstStrings.h"
#include "core/system/Messages.h"
#include "core/system/OpenErrorMessage.h"
#include "core/system/Profile.h"
#include "core/system/StringTable.h"
#include "core/system/SystemUtilities.h"
#include "core/system/WorkerGroup.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {
// The open walk hands records to the helpers a batch at a time, a piece to each at once. A
// piece's blocks are read in one go: a read costs far more than its bytes, so pieces are large,
// and each thread reads into a room the walk sets aside (a room a helper made itself would stay
// in that thread's heap after the open). Each batch wakes every helper, which costs the walk's
// thread more than a batch twice as large holds the helpers back.
constexpr std::size_t kWalkBatch = 8192;
constexpr std::size_t kWalkPiece = 256;
constexpr qsizetype kWalkRoom = 256 * 1024;
// Fewer events than this are walked on the caller's thread alone.
constexpr int kWalkHelpersFrom = 1024;
// At most this much of the records the first view reads is kept from the walk.
constexpr std::size_t kKeptBytes = 8 * 1024 * 1024;

constexpr std::uint32_t kFirstFormat = 0x00010001;
constexpr std::uint32_t kSecondFormat = 0x00010004;

constexpr int kReadOnlyTitle = 58015;
constexpr int kReadOnlyMessage = 58016;
constexpr int kFirstFormatExtension = 59218;
constexpr int kConvertQuestion = 59219;
constexpr int kSecondFormatExtension = 59258;
constexpr int kLockedAskReadOnly = 59368;
constexpr int kReadOnlyAskReadOnly = 59369;

CCalendarDocument *g_applicationDocument = nullptr;

// Runs the wait cursor for the life of the object.
class WaitCursor
{
  public:
    explicit WaitCursor(IDocumentShell *shell) : m_shell(shell)
    {
        if (m_shell)
            m_shell->SetWaitCursor(true);
    }
    ~WaitCursor()
    {
        if (m_shell)
            m_shell->SetWaitCursor(false);
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

  private:
    IDocumentShell *m_shell;
};

QString CanonicalPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool HasEndBefore(const CCalendarItem &item, const CDateTime &date)
{
    return (item.GetRecurrenceFlags() & 0x2000000u) != 0 && item.GetPatternEnd().IsValid() &&
           item.GetPatternEnd() < date;
}

} // namespace

QString ConvertedCopyPath(const QString &path, std::uint32_t formatVersion)
{
    const QFileInfo info(path);
    QString base = path;
    const QString suffix = info.suffix();
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    const int extension = formatVersion == kFirstFormat ? kFirstFormatExtension : kSecondFormatExtension;
    return base + QStringLiteral("_saved.") + LoadResString(extension);
}

bool IsSameDataFilePath(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return CanonicalPath(a) == CanonicalPath(b);
}

HRESULT HandleSessionError(HRESULT code)
{
    if (CCalendarDocument *document = CCalendarDocument::GetApplicationDocument())
        return document->HandleSessionError(code);
    return ReportError(code);
}

CCalendarDocument::CCalendarDocument()
{
    // A run of Archive keeps a note of the items it deletes until its deletes are done: a writer's
    // open takes the items of a run that was stopped as being deleted, not as damage.
    CDataFile::SetDeletesUnderWayReader([](CDataFile &file) { return CArchiveRun::NotedIds(file); });
}

CCalendarDocument::~CCalendarDocument()
{
    KillReminderTimers();
    ClearQueue();
    if (g_applicationDocument == this) {
        g_applicationDocument = nullptr;
        SetDataFileOpenQuery({});
        SetReminderWindowsEnabler({});
        SetWriteFailureReporter({});
        SetItemTypeCatalog(nullptr);
    }
}

void CCalendarDocument::RegisterAsApplicationDocument()
{
    g_applicationDocument = this;
    SetDataFileOpenQuery([this] { return IsOpen(); });
    SetWriteFailureReporter([this](QObject *owner, HRESULT code, const QString &lead) {
        return ReportWriteFailure(owner, code, lead);
    });
    SetReminderWindowsEnabler([this](bool enable) { EnableReminderWindows(enable); });
    SetItemTypeCatalog(&m_itemTypes);
}

CCalendarDocument *CCalendarDocument::GetApplicationDocument()
{
    return g_applicationDocument;
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

HRESULT CCalendarDocument::OpenCalendarFile(const QString &path, const QString &password, const CCipher *key,
                                            bool prompt, bool readOnly, bool silentConversion)
{
    if (m_open && IsSameDataFilePath(path, m_file.GetPath()))
        return QV_E_ALREADY_OPEN;
    CloseCalendarFile();
    // What the open finds damaged is told in one message at its end.
    m_damagedReadOnly = false;
    m_openScanned = false;
    m_opening = true;
    const auto opened = qScopeGuard([this] { m_opening = false; });

    QString filePath = path;
    if (filePath.isEmpty()) {
        filePath = GetProfileString(ConstName::Common, ConstName::L0);
        if (filePath.isEmpty() || !QFileInfo(filePath).isFile())
            return S_FALSE;
    }

    // The one check that needs no file comes first: a file the open refuses is not written.
    if (!path.isEmpty() && m_timers && ArmReminderTimer() == 0)
        return QV_E_NO_RESOURCES;
    HRESULT hr = OpenFileItself(filePath, password, key, prompt, readOnly, silentConversion);
    // One walk over the records finds both the items without a unique id and the events the
    // reminder scan has to load whole.
    ScanList scan;
    const bool listed = hr == S_OK && !m_file.IsReadOnly();
    // A reader has no reminders to scan and walks nothing, unless the open found damage already:
    // then it looks for the records it cannot read as well, so that one message tells it all.
    const bool checked = hr == S_OK && m_file.IsReadOnly() &&
                         (m_damagedReadOnly || !m_resetLists.empty() || m_file.GetOpenFindings().Any());
    if (listed && std::exchange(m_openScanned, false))
        scan = std::exchange(m_openScan, ScanList());
    else if (listed || checked)
        hr = FillMissingUniqueIds(scan);
    // A reader that walked also reads whole what a writer's reminder scan reads after the walk:
    // both opens name the same records that do not read.
    if (hr == S_OK && checked) {
        VisitUnsettled(scan, scan.settledBy, [this](int kind, std::uint32_t id) {
            HRESULT loaded = S_OK;
            if (kind == CCalendarItem::KindEvent) {
                CEventItem event(id);
                loaded = m_file.LoadEvent(event);
            } else {
                CTaskItem task(id);
                loaded = m_file.LoadTask(task);
            }
            if (IsUnreadableRecord(loaded))
                NoteUnreadable(id, loaded);
            return S_OK; // anything else is met again by the view that shows it
        });
    }
    if (hr != S_OK) {
        CloseCalendarFile();
        return hr;
    }

    m_open = true; // the scan only works on an open calendar
    m_horizon = CDateTime(0.0);
    hr = ScanRemindersOf(listed ? &scan : nullptr);
    if (hr != S_OK) {
        CloseCalendarFile();
        return hr;
    }
    // A run of Archive stopped before its deletes were done is finished once nothing can refuse
    // the file any more (its deletes take their items' reminders out of the queue). It says
    // itself what kept it from finishing; the calendar opens all the same.
    if (!m_file.IsReadOnly())
        CArchiveRun::FinishStopped(*this);
    // The way it was asked for: a file that fell back to read-only because another program
    // held it is tried read-write again next time.
    bool kept = readOnly;
    if (m_keptMode == KeptMode::ReadWrite)
        kept = false;
    else if (m_keptMode == KeptMode::Unchanged)
        kept = GetProfileInt(ConstName::Common, ConstName::LRO, 0) != 0 &&
               IsSameDataFilePath(filePath, GetProfileString(ConstName::Common, ConstName::L0));
    RememberLastFile(filePath, kept);
    ReportOpenDamage();
    return S_OK;
}

HRESULT CCalendarDocument::OpenLastCalendarFile(bool shiftHeld)
{
    const bool chosen = GetProfileInt(ConstName::Common, ConstName::LRO, 0) != 0;
    const bool readOnly = shiftHeld || GetProfileInt(ConstName::Common, ConstName::OROA, 0) != 0 || chosen;
    // A start with Shift held is read-only for that start alone: were it kept, every later
    // start would be read-only too, and a read-only calendar shows no reminders.
    const KeepLastMode keep(*this, KeptMode::Unchanged);
    return OpenCalendarFile(QString(), QString(), nullptr, true, readOnly, false);
}

void CCalendarDocument::RememberLastFile(const QString &path, bool readOnly)
{
    // Most opens are of the file the last one opened, in its mode: the settings file is then
    // left alone rather than written again at every start.
    if (GetProfileString(ConstName::Common, ConstName::L0) == path &&
        (GetProfileInt(ConstName::Common, ConstName::LRO, 0) != 0) == readOnly)
        return;
    WriteProfileString(ConstName::Common, ConstName::L0, path);
    WriteProfileInt(ConstName::Common, ConstName::LRO, readOnly ? 1 : 0);
    CProfile::Instance().Sync();
}

HRESULT CCalendarDocument::OpenFileItself(const QString &path, const QString &password, const CCipher *key,
                                          bool prompt, bool readOnly, bool silentConversion)
{
    // A read-write open writes nothing until the file is found to be one this program opens (its
    // version, backup mark, password, a conversion the person agreed to): a file it refuses is
    // left as it was, and a protected one is not touched without its key.
    HRESULT hr = m_file.Open(path, readOnly, true);
    const HRESULT sharing = HresultFromSystem(SystemError::SharingViolation);
    const HRESULT denied = HresultFromSystem(SystemError::AccessDenied);
    if ((hr == sharing || hr == denied) && !readOnly) {
        const QString question = LoadResString(hr == sharing ? kLockedAskReadOnly : kReadOnlyAskReadOnly)
                                     .replace(QStringLiteral("%s"), QDir::toNativeSeparators(path));
        const int answer = ShowMessageBox(nullptr, true, question, MessageIcon::Question,
                                          MessageButtons::YesNo, 0, m_mainWindow == nullptr);
        if (answer == MessageResult::Yes) {
            readOnly = true;
            hr = m_file.Open(path, true);
        }
    }
    if (hr == S_OK && !m_file.IsBackupCopy())
        hr = m_file.Validate();
    if (m_file.IsOpen() && m_file.IsBackupCopy())
        return QV_E_BACKUP_FILE;
    const std::uint32_t version = m_file.GetFormatVersion();
    const bool needsConversion =
        hr == QV_E_BAD_VERSION && (version == kFirstFormat || version == kSecondFormat);
    if (hr != S_OK && !needsConversion)
        return hr;

    if (m_file.GetPasswordState() == CDataFile::PasswordRequired) {
        if (prompt) {
            const int answer = m_passwordPrompt
                                   ? m_passwordPrompt->PromptPassword(m_file, path, m_file.GetTitle())
                                   : MessageResult::Cancel;
            if (answer != MessageResult::Ok)
                return QV_E_WRONG_PASSWORD;
        } else {
            hr = key ? m_file.CheckPassword(*key) : m_file.CheckPassword(password);
            if (hr != S_OK)
                return hr;
        }
    }

    if (needsConversion) {
        hr = ConvertOlderFile(path, silentConversion);
        if (hr != S_OK)
            return hr;
    } else if (!readOnly) {
        WalkBeforeWriting();
        hr = m_file.StartWriting();
        if (!m_file.StartChangedNothingRead())
            m_openScanned = false; // the start of writing changed what the walk read: it walks again
        if (hr == QV_E_DAMAGED && m_file.IsOpen() && m_file.IsReadOnly()) {
            // Damage wider than the open mends by what the file proves: it stays open for reading,
            // nothing written, and the open's message names the damage.
            m_damagedReadOnly = true;
            hr = S_OK;
        } else if (hr == QV_E_DAMAGED) {
            // A broken block chain allows reading only (nothing was written): the open's message
            // says so, not the first save, and the file opens that way, with the key just given.
            const std::unique_ptr<CCipher> known = m_file.GetKey();
            m_file.Close();
            m_damagedReadOnly = true;
            return OpenFileItself(path, password, known ? known.get() : key, prompt && !known, true,
                                  silentConversion);
        }
        if (hr != S_OK)
            return hr;
    }
    return LoadLists();
}

namespace {

// A list whose stored bytes say nothing readable (as against a failing disk or lack of memory,
// which leave the file as good as it was).
bool IsUnreadableList(HRESULT hr)
{
    return IsUnreadableObjectResult(hr);
}

} // namespace

bool CCalendarDocument::IsUnreadableListResult(HRESULT hr)
{
    return IsUnreadableList(hr);
}

HRESULT CCalendarDocument::LoadLists()
{
    // A reader finds no data in lists that no writer has stored yet: those start out as a
    // writer would make them, without being written.
    const bool reader = m_file.IsReadOnly();
    m_resetLists.clear();
    HRESULT hr = m_itemTypes.Load(m_file);
    if (hr == QV_E_ITEM_LOAD && reader)
        hr = m_itemTypes.CreatePredefinedTypes();
    else if (IsUnreadableList(hr))
        hr = ResetUnreadableList(kFixedItemTypes);
    else if (hr == S_OK && m_itemTypes.FiltersUnreadable())
        hr = ResetUnreadableList(0);
    if (hr == S_OK) {
        hr = m_masterList.Load(m_file);
        if (hr == QV_E_ITEM_LOAD && reader)
            hr = S_OK;
        else if (IsUnreadableList(hr))
            hr = ResetUnreadableList(kFixedMasterCategories);
    }
    if (hr == S_OK) {
        hr = m_locationList.Load(m_file);
        if (hr == QV_E_ITEM_LOAD && reader)
            hr = S_OK;
        else if (IsUnreadableList(hr))
            hr = ResetUnreadableList(kFixedLocations);
    }
    // The print styles' header and footer texts are read when a print needs them; stored bytes
    // that are not print styles are set aside and started afresh here, as the lists are, so
    // that every later print and Page Setup has a set to go on with. Anything else that keeps
    // them from being read (the disk, memory) is told by the print that meets it and does not
    // keep the calendar from opening.
    if (hr == S_OK && IsUnreadableList(CPrintStyleSet::CheckStored(m_file)) &&
        ResetUnreadableList(kFixedPrintStyles) != S_OK)
        m_resetLists.pop_back();
    return hr;
}

HRESULT CCalendarDocument::ResetUnreadableList(int objectId)
{
    m_resetLists.push_back(objectId);
    // A reader keeps the list's defaults in memory only. A writer first keeps the damaged bytes
    // elsewhere in the file (a backup takes them along), then stores the list anew, so that the
    // next open finds it whole.
    const int stored = objectId == 0 ? int(kFixedItemTypes) : objectId;
    HRESULT hr = m_file.IsReadOnly() ? S_FALSE : m_file.KeepUnreadableObject(stored);
    // Bytes that do not even read as a block stay where they are, and so does the list's
    // object: its defaults then live in memory only, as a reader's do.
    const bool writer = hr == S_OK;
    if (hr == S_FALSE || IsUnreadableList(hr))
        hr = S_OK;
    if (hr != S_OK)
        return hr;
    switch (objectId) {
    case 0: // the types read whole: only the saved filters are gone
        return writer ? m_itemTypes.Save(m_file) : S_OK;
    case kFixedItemTypes:
        hr = m_itemTypes.CreatePredefinedTypes();
        return hr == S_OK && writer ? m_itemTypes.Save(m_file) : hr;
    case kFixedMasterCategories:
        m_masterList.RemoveAll();
        return writer ? m_masterList.Save(m_file) : S_OK;
    case kFixedLocations:
        m_locationList.RemoveAll();
        return writer ? m_locationList.Save(m_file) : S_OK;
    case kFixedPrintStyles: {
        // A reader's prints start afresh in memory each time (CPrintStyleSet::LoadOrStartAfresh).
        CPrintStyleSet fresh;
        fresh.StartAfresh();
        return writer ? fresh.Save(m_file) : S_OK;
    }
    default:
        return S_OK;
    }
}

QString CCalendarDocument::DescribeRecord(const OpenFindings::Record &record)
{
    QString text = record.subject.isEmpty()
                       ? QStringLiteral("an %1 without a subject")
                             .arg(record.kind == CCalendarItem::KindTask ? "task" : "event")
                       : QStringLiteral("\"%1\"").arg(record.subject);
    if (record.when.IsValid() && record.when.Value() != 0.0) {
        QString when = FormatLongDate(record.when);
        if (record.kind == CCalendarItem::KindEvent && record.when.Value() != record.when.DatePart().Value())
            when += QLatin1Char(' ') + FormatTime(record.when);
        text += QStringLiteral(" (%1)").arg(when);
    }
    return text;
}

void CCalendarDocument::ReportOpenDamage()
{
    COpenDamageReport report;
    report.path = m_file.GetPath();
    report.resetLists = std::exchange(m_resetLists, {});
    report.unreadableItems = std::exchange(m_pendingUnreadable, S_OK) != S_OK;
    const OpenFindings &findings = m_file.GetOpenFindings();
    for (const std::uint32_t id : findings.lost)
        (id >= DataFileLayout::TaskCollection ? report.lostTasks : report.lostEvents) += 1;
    for (const std::uint32_t id : findings.hidden)
        (id >= DataFileLayout::TaskCollection ? report.hiddenTasks : report.hiddenEvents) += 1;
    for (const OpenFindings::Record &record : findings.hiddenRecords)
        report.hidden.append(DescribeRecord(record));
    for (const OpenFindings::Record &record : findings.unclaimed)
        report.unclaimed.append(DescribeRecord(record));
    // A list whose entry named what it cannot own was read as having none: set back.
    for (const int id : findings.clearedLists) {
        if (std::find(report.resetLists.begin(), report.resetLists.end(), id) == report.resetLists.end())
            report.resetLists.push_back(id);
    }
    // A reader tells damage that leaves the file for reading only as a writer's open would.
    report.readOnly = std::exchange(m_damagedReadOnly, false) || (m_file.IsReadOnly() && findings.readOnly);
    report.askedReadOnly = m_file.IsReadOnly() && !report.readOnly;
    if (m_quietDamage)
        return;
    if (m_holdOpenReport)
        m_heldOpenReport = std::move(report);
    else if (!report.IsEmpty())
        ShowWarningText(report.Text());
}

void CCalendarDocument::HoldOpenReport()
{
    m_holdOpenReport = true;
    m_heldOpenReport.reset();
}

void CCalendarDocument::ShowHeldOpenReport()
{
    std::optional<COpenDamageReport> report = std::exchange(m_heldOpenReport, std::nullopt);
    if (!m_open || !report) {
        // No open to tell of (a refused file left the calendar that was open): what its views
        // met while the report was held is told on its own.
        m_holdOpenReport = false;
        if (m_open && m_pendingUnreadable != S_OK)
            ReportUnreadableLater();
        return;
    }
    // What the window shows is read before the message, not by the paint under its box: a
    // list reads the rows in sight whole as it draws them.
    if (m_mainWindow)
        m_mainWindow->ReadShownItems();
    // What the first load of the window could not read is told in the same message.
    if (std::exchange(m_pendingUnreadable, S_OK) != S_OK)
        report->unreadableItems = true;
    // Still held while the box is up: a record met under it is not told in a box of its own
    // over this one, which says the calendar holds everything else.
    if (!report->IsEmpty())
        ShowWarningText(report->Text());
    m_holdOpenReport = false;
    if (m_pendingUnreadable == S_OK)
        return;
    if (report->unreadableItems)
        m_pendingUnreadable = S_OK; // the message said so already
    else
        ReportUnreadableLater();
}

HRESULT CCalendarDocument::ConvertOlderFile(const QString &path, bool silent)
{
    if (m_file.IsReadOnly() && !m_file.IsWritingDeferred())
        return QV_E_BAD_VERSION;
    const std::uint32_t version = m_file.GetFormatVersion();
    const QString copyPath = ConvertedCopyPath(path, version);
    if (!silent) {
        const QString question = LoadResString(kConvertQuestion).replace(QStringLiteral("%s"), copyPath);
        const int answer =
            ShowMessageBox(nullptr, true, question, MessageIcon::Question, MessageButtons::YesNo, 0, true);
        if (answer != MessageResult::Yes)
            return QV_E_BAD_VERSION;
    }
    // The copy is kept even when converting silently: an interrupted conversion leaves a file
    // that is refused, and the copy is then the only readable one.
    std::error_code error;
    std::filesystem::copy_file(path.toStdString(), copyPath.toStdString(),
                               std::filesystem::copy_options::none, error);
    if (error) {
        if (!silent)
            ShowErrorText(SystemErrorText(SystemCodeFromErrno(error.value())));
        return QV_E_QUIET_17;
    }
    // The kept copy holds the same calendar: as private, and of the same owner and group.
    CFileReplace::TakeAttributes(copyPath, path);

    // Only now, with the person's word and the copy made, is the file written.
    HRESULT hr = m_file.StartWriting();
    if (hr == S_OK)
        hr = m_file.SetConvertedFlag(true);
    if (hr != S_OK)
        return hr;
    // Every item is rewritten: one batch, durable at its end.
    std::optional<CBulkWrite> bulk(std::in_place, m_file);

    hr = m_file.EnumEvents([this, version](std::uint32_t id) {
        CEventItem event(id);
        HRESULT result = m_file.LoadEvent(event);
        if (result != S_OK)
            return result;
        // The first format left out of an occurrence change what it did not change; the
        // current one reads every field as given, so the gaps take the series' own values now.
        if (version == kFirstFormat)
            COldExceptionFill::Apply(event);
        if (event.GetUniqueId().isEmpty())
            event.SetUniqueId(MakeUniqueId());
        return m_file.SaveEvent(event);
    });
    if (hr == S_OK && version == kSecondFormat) {
        hr = m_file.EnumTasks([this](std::uint32_t id) {
            CTaskItem task(id);
            HRESULT result = m_file.LoadTask(task);
            if (result != S_OK)
                return result;
            if (task.GetUniqueId().isEmpty())
                task.SetUniqueId(MakeUniqueId());
            return m_file.SaveTask(task);
        });
    }
    const HRESULT committed = bulk->Finish();
    bulk.reset();
    if (hr == S_OK)
        hr = committed;
    if (hr == S_OK)
        hr = m_itemTypes.Load(m_file);
    if (hr == S_OK)
        hr = m_masterList.Convert(m_file);
    if (hr == S_OK)
        hr = m_locationList.Convert(m_file);
    if (hr == S_OK && version == kFirstFormat) {
        for (int i = 0; i < m_itemTypes.GetTypeCount(); ++i) {
            CItemType *type = m_itemTypes.GetType(i);
            type->SetFlags(type->GetFlags() | CItemType::kFlagConverted);
        }
        hr = m_itemTypes.Save(m_file);
    }
    if (hr == S_OK && m_shell)
        hr = m_shell->SavePublishOptions(m_file);
    if (hr == S_OK)
        hr = m_file.WriteFormatVersion(kCurrentFormatVersion);
    // Last step: from here on the file is whole again, so the mark no longer stands for a
    // conversion that was cut off.
    if (hr == S_OK)
        hr = m_file.SetConvertedFlag(false);
    if (hr == S_OK)
        hr = m_file.Flush();
    return hr;
}

void CCalendarDocument::WalkBeforeWriting()
{
    m_openScanned = false;
    if (!m_file.IsWritingDeferred() || !m_file.UniqueIdsComplete() ||
        m_file.GetFormatVersion() != kCurrentFormatVersion || m_file.GetStorageFile().NeedsKey())
        return;
    // Room for as many blocks as the used space can hold, and the few the reads' runs walk twice
    // where they overlap: only what the runs fill takes memory.
    const std::uint64_t used = m_file.GetStorageFile().GetBlockSource().usedEnd;
    CStorageFile::ChainRuns runs(std::size_t(used / StorageLayout::MinBlockSize) + 4096);
    m_openScan = ScanList();
    if (FillMissingUniqueIds(m_openScan, &runs) != S_OK)
        return; // walked again once writing, where what failed is told
    m_openScanned = true;
    m_file.TakeChainRuns(runs);
}

HRESULT CCalendarDocument::FillMissingUniqueIds(ScanList &scan, CStorageFile::ChainRuns *runs)
{
    // Items of files written by other tools may lack a unique id; they get one now, with the
    // horizon at now so that storing queues nothing for later today.
    const CDateTime savedHorizon = m_horizon;
    m_horizon = GetNow();
    const CDateTime scanHorizon(m_horizon.GetYear(), m_horizon.GetMonth(), m_horizon.GetDay(), 23, 59, 59);
    // What the views' loads may skip; an item stored here again is left out (unknown).
    CEventReachIndex reach;
    int eventCount = 0;
    if (m_file.CountItems(CCalendarItem::KindEvent, eventCount) == S_OK && eventCount > 0)
        reach.Reserve(std::size_t(eventCount));
    // The deciphering is most of the walk's work and each record's is its own: it is shared out
    // over the processors when there are records enough to pay for the threads.
    CWorkerGroup workers(eventCount > kWalkHelpersFrom ? CWorkerGroup::DefaultHelpers() : 0);
    // The user's own file: a batch keeps every item that was there safe from a power loss
    // without a sync per item.
    CBulkWrite bulk(m_file);
    // Once a walk found (or gave) every item its id, the file says so and later walks need not
    // look: what could store an item without one clears that first.
    scan.checkIds = !m_file.IsReadOnly() && !m_file.UniqueIdsComplete();
    scan.idsWhole = true;
    // The first view opens on today's month or days, with the months around it in the
    // navigator: their events are read from what the walk had in hand.
    {
        const int month = m_horizon.GetYear() * 12 + m_horizon.GetMonth() - 1;
        const auto firstOf = [](int m) { return CDateTime(m / 12, m % 12 + 1, 1); };
        scan.keepFirst = firstOf(month) - CDateSpan(14.0);
        scan.keepEnd = firstOf(month + 3) + CDateSpan(14.0);
    }
    HRESULT hr = WalkForOpen(CCalendarItem::KindEvent, scanHorizon, workers, runs, scan, reach);
    if (hr == QV_E_WALK_STOPPED) {
        scan.idsWhole = false;
        hr = S_OK;
    }
    if (hr == S_OK)
        hr = WalkForOpen(CCalendarItem::KindTask, scanHorizon, workers, runs, scan, reach);
    scan.settledBy = scanHorizon;
    m_horizon = savedHorizon;
    ClearQueue();
    const HRESULT committed = bulk.Finish();
    if (hr == S_OK && committed == S_OK)
        m_file.KeepEventReach(std::move(reach));
    // Only after the ids given are on the disk. Failing to say so costs the next open a check.
    if (hr == S_OK && committed == S_OK && scan.checkIds && scan.idsWhole)
        m_file.SetUniqueIdsComplete(true);
    return hr != S_OK ? hr : committed;
}

HRESULT CCalendarDocument::WalkForOpen(int kind, const CDateTime &horizon, CWorkerGroup &workers,
                                       CStorageFile::ChainRuns *runs, ScanList &scan, CEventReachIndex &reach)
{
    HRESULT hr = S_FALSE;
    if (const std::unique_ptr<CCipher> key = m_file.GetKey()) {
        // The helpers work on one batch while the next is read; its verdicts are put in before
        // the one after is handed over.
        std::vector<WalkVerdict> verdicts[2];
        int current = 0;
        // Only events are kept, and only by a walk that writes nothing: a walk that looks for
        // missing ids marks the file when it is done, and that write would let them go.
        CKeptRecords *kept = kind == CCalendarItem::KindEvent && !scan.checkIds
                                 ? m_file.BeginKeepingRecords(kKeptBytes)
                                 : nullptr;
        const CDataFile::StoredBatch *working = nullptr;
        std::vector<QByteArray> rooms(workers.GetHelperCount() + 1);
        for (QByteArray &room : rooms)
            room.reserve(workers.GetHelperCount() > 0 ? kWalkRoom : 0);
        std::function<void(std::size_t, std::size_t)> examine;
        const auto finish = [&]() -> HRESULT {
            if (!working)
                return S_OK;
            workers.Wait();
            const CDataFile::StoredBatch &batch = *working;
            working = nullptr;
            for (std::size_t i = 0; i < batch.count; ++i) {
                WalkVerdict &verdict = verdicts[current][i];
                const HRESULT result = ApplyVerdict(kind, batch.ids[i], verdict, scan, reach);
                if (result != S_OK)
                    return result;
                if (verdict.kept)
                    kept->Note(batch.ids[i], verdict.keptAt, verdict.keptSize);
            }
            return S_OK;
        };
        hr = m_file.EnumStoredBatches(kind, kWalkBatch, [&](CDataFile::StoredBatch &batch) {
            const HRESULT result = finish();
            if (result != S_OK || batch.count == 0)
                return result;
            current ^= 1;
            std::vector<WalkVerdict> &out = verdicts[current];
            out.assign(batch.count, WalkVerdict());
            const bool checkIds = scan.checkIds;
            const CDateTime keepFirst = scan.keepFirst, keepEnd = scan.keepEnd;
            examine = [&batch, &out, &key, &horizon, &rooms, &workers, kind, checkIds, kept, keepFirst,
                       keepEnd, runs](std::size_t begin, std::size_t end) {
                QByteArray &room = rooms[workers.ThreadSlot()];
                CDataFile::TakeStored(batch, begin, end, room, runs);
                for (std::size_t i = begin; i < end; ++i) {
                    WalkVerdict &verdict = out[i];
                    ExamineStored(kind, batch.ids[i], batch.results[i], batch.records[i], *key, horizon,
                                  checkIds, verdict);
                    // Copied here: the thread reads its next piece into the same room.
                    if (kept && verdict.result == S_OK && verdict.idKnown &&
                        CEventReachIndex::Touches(verdict.reach, keepFirst, keepEnd)) {
                        verdict.kept = CDataFile::KeepStored(*kept, batch.records[i], *key, verdict.keptAt,
                                                             verdict.keptSize);
                    }
                }
                if (room.capacity() > 1024 * 1024)
                    room = QByteArray(); // the room of a rare large record is not kept
            };
            working = &batch;
            workers.Start(batch.count, kWalkPiece, examine);
            return S_OK;
        });
        workers.Wait(); // nothing may work on a batch that is gone
    }
    if (hr != S_FALSE)
        return hr;
    // Records of the older layout (or a file without a key): summaries read one by one, and every
    // item loaded whole for its id.
    CItemSummary summary;
    const auto visit = [&](std::uint32_t id) {
        WalkVerdict verdict;
        verdict.idKnown = !scan.checkIds;
        verdict.result = m_file.LoadSummary(kind, id, summary);
        if (verdict.result == S_OK)
            verdict.mayRemind = kind == CCalendarItem::KindEvent ? MayHaveEventReminder(summary, horizon)
                                                                 : MayHaveTaskReminder(summary);
        return ApplyVerdict(kind, id, verdict, scan, reach);
    };
    return kind == CCalendarItem::KindEvent ? m_file.EnumEvents(visit) : m_file.EnumTasks(visit);
}

void CCalendarDocument::ExamineStored(int kind, std::uint32_t recordId, HRESULT readResult,
                                      const CDataFile::StoredBytes &record, const CCipher &key,
                                      const CDateTime &horizon, bool checkIds, WalkVerdict &verdict)
{
    try {
        CItemSummary summary;
        verdict.result =
            readResult == S_OK ? CDataFile::SummaryOfStored(kind, recordId, record, summary) : readResult;
        if (verdict.result != S_OK)
            return;
        // A record whose plain length took damage still gives its summary; whether it reads at
        // all only its whole read tells (rare: only such records are read whole for it).
        if (!CDataFile::StoredFramingUsual(record)) {
            thread_local QByteArray whole;
            verdict.result = CDataFile::WholeOfStored(kind, recordId, record, key, whole);
            if (whole.capacity() > 64 * 1024)
                whole = QByteArray();
            if (verdict.result != S_OK)
                return;
        }
        if (kind != CCalendarItem::KindEvent) {
            verdict.mayRemind = MayHaveTaskReminder(summary);
            verdict.idKnown = !checkIds || CDataFile::StoredTailShowsId(record, key);
            return;
        }
        verdict.mayRemind = MayHaveEventReminder(summary, horizon);
        verdict.reach = CEventReachIndex::ReachOf(summary);
        if (!verdict.mayRemind) {
            verdict.idKnown = !checkIds || CDataFile::StoredTailShowsId(record, key);
            return;
        }
        // Its reminders take the whole record, which tells the id for certain as well; but a
        // series' exceptions (most of what the walk reads whole) are read without the texts once
        // every id is known. A record that does not read is loaded again on the way, and the
        // scan reports it.
        const bool exceptionsOnly = !checkIds && summary.IsRecurring() && summary.GetExceptionCount() > 0;
        // A series without a reminder of its own (most of those with exceptions) reminds only
        // through an exception's: a few words of each exception tell whether one has it.
        if (exceptionsOnly && !summary.HasFlag(CCalendarItem::FlagReminder) &&
            !summary.HasFlag(CCalendarItem::FlagSnoozed)) {
            bool reminds = true;
            if (CDataFile::SeriesExceptionsRemindOfStored(record, key, summary.GetExceptionCount(),
                                                          reminds) == S_OK &&
                !reminds) {
                verdict.idKnown = true;
                verdict.settled = true;
                return;
            }
        }
        thread_local QByteArray room; // each helper deciphers in its own
        CEventItem event(recordId);
        HRESULT read = !exceptionsOnly ? S_FALSE
                                       : CDataFile::EventRemindersOfStored(
                                             recordId, record, key, summary.GetExceptionCount(), room, event);
        if (read == S_OK) {
            verdict.idKnown = true;
        } else {
            read = CDataFile::EventOfStored(recordId, record, key, room, event);
            verdict.idKnown = read == S_OK && !event.GetUniqueId().isEmpty();
        }
        if (room.capacity() > 64 * 1024)
            room = QByteArray(); // a rare large record's room is not kept
        if (read != S_OK)
            return;
        CDateTime due, occurrence;
        bool snoozed = false;
        verdict.settled = verdict.idKnown && !event.FindReminder(0, horizon, due, occurrence, snoozed);
    } catch (const std::bad_alloc &) {
        verdict.result = E_OUT_OF_MEMORY;
    }
}

HRESULT CCalendarDocument::ApplyVerdict(int kind, std::uint32_t recordId, const WalkVerdict &verdict,
                                        ScanList &scan, CEventReachIndex &reach)
{
    const bool event = kind == CCalendarItem::KindEvent;
    std::vector<std::uint32_t> &list = event ? scan.events : scan.tasks;
    if (IsUnreadableRecord(verdict.result)) {
        // The reminder scan reports it; a reader's open, which scans nothing, notes it here.
        list.push_back(recordId);
        scan.idsWhole = false;
        if (m_file.IsReadOnly() && !m_file.IsWritingDeferred())
            NoteUnreadable(recordId, verdict.result);
        return S_OK;
    }
    if (verdict.result != S_OK)
        return verdict.result;
    if (verdict.mayRemind)
        list.push_back(recordId);
    if (verdict.settled)
        scan.settled.push_back(recordId);
    if (verdict.idKnown) {
        if (event)
            reach.Add(verdict.reach);
        return S_OK;
    }
    bool unreadable = false;
    const auto give = [&](auto &item, HRESULT loaded, const auto &store) -> HRESULT {
        if ((unreadable = IsUnreadableRecord(loaded)))
            return S_OK;
        if (loaded != S_OK || !item.GetUniqueId().isEmpty())
            return loaded;
        item.SetUniqueId(MakeUniqueId());
        return store();
    };
    HRESULT hr = S_OK;
    if (event) {
        CEventItem item(recordId);
        hr = give(item, m_file.LoadEvent(item), [&] { return StoreEvent(item, false); });
    } else {
        CTaskItem item(recordId);
        hr = give(item, m_file.LoadTask(item), [&] { return StoreTask(item, false); });
    }
    if (unreadable && !verdict.mayRemind)
        list.push_back(recordId);
    if (unreadable)
        scan.idsWhole = false;
    return hr;
}

void CCalendarDocument::CloseCalendarFile()
{
    m_open = false;
    KillReminderTimers();
    while (IReminderWindow *window = FindReminderWindow())
        window->Close();
    ClearQueue();
    // Record ids name other records in the next file.
    m_unreadableReported.clear();
    m_pendingUnreadable = S_OK;
    m_horizon = CDateTime(0.0);
    m_resetLists.clear();
    m_itemTypes.RemoveAll();
    m_masterList.Clear();
    m_locationList.Clear();
    m_file.Close();
}

HRESULT CCalendarDocument::CreateFreshDataFile(const QString &path, const QString &title,
                                               const QString &password)
{
    // The new file is made beside its place and only then takes the name: a create that fails
    // leaves the file that was there as it was, a replaced file keeps its mode, owner and group,
    // and a link stays a link. A file another copy has open for writing is not taken from it.
    if (CWriterLock::IsHeld(path))
        return HresultFromSystem(SystemError::SharingViolation);
    const QString temporary = CFileReplace::TemporaryPathFor(path);
    QFile::remove(temporary); // left by a create that was stopped
    HRESULT hr = CDataFile().Create(temporary, title, password);
    if (hr != S_OK)
        return hr;
    hr = CFileReplace::Replace(temporary, path);
    if (hr != S_OK)
        QFile::remove(temporary);
    return hr;
}

void CCalendarDocument::ShowReadOnlyMessage()
{
    ShowWarning(kReadOnlyMessage);
}

QString CCalendarDocument::GetMainWindowTitle() const
{
    QString title;
    if (m_open)
        title = m_file.GetTitle();
    if (m_open && m_file.IsReadOnly())
        title += LoadResString(kReadOnlyTitle);
    return title + QStringLiteral(" - ") + GetConstString(ConstName::ProgramName);
}

void CCalendarDocument::CloseAfterError(HRESULT code)
{
    if (m_shell)
        m_shell->CloseSessionWindows();
    CloseCalendarFile();
    if (m_mainWindow) {
        m_mainWindow->UpdateTitle();
        m_mainWindow->RefreshViews(true, false);
        m_mainWindow->ClearItemCount();
        if (code != S_OK && code != S_FALSE && !IsQuietCode(code) && m_shell)
            m_shell->RunIdleOnce();
    }
}

HRESULT CCalendarDocument::HandleSessionError(HRESULT code)
{
    // A file that only refuses changes after a failed write is opened again, not closed.
    if (ReportWriteFailure(nullptr, code))
        return code;
    CloseAfterError(code);
    return ReportError(code);
}

bool CCalendarDocument::RefusesChangesAfterWriteFailure() const
{
    return m_open && !m_file.IsReadOnly() && m_file.GetStorageFile().GetStickyError() != S_OK;
}

bool CCalendarDocument::ReportWriteFailure(QObject *owner, HRESULT code, const QString &lead)
{
    // The refusal itself, or the failure of the disk that caused it (a system error, a failed sync);
    // never a close that is no failure, nor a lack of memory.
    if (code == S_OK || code == S_FALSE || code == E_OUT_OF_MEMORY || !RefusesChangesAfterWriteFailure() ||
        (code != QV_E_DAMAGED && IsOwnCode(code) && code != QV_E_2D))
        return false;
    QString reason = IsOwnCode(code) ? QString() : KnownCodeText(code);
    if (reason.isEmpty())
        reason = QStringLiteral("The disk may be full, removed or failing.");
    QString text =
        QStringLiteral("Tessivo could not finish writing to the data file \"%1\". %2 To keep what "
                       "the file holds whole, nothing more is saved to it until it is opened again.")
            .arg(QDir::toNativeSeparators(m_file.GetPath()), reason);
    if (!lead.isEmpty())
        text = lead + QStringLiteral("\n\n") + text;
    if (m_file.InBatch()) {
        // A command that writes many items is still under way: the file cannot open again under it.
        ShowErrorTextModal(text + QStringLiteral("\n\nThe command stops here. At your next change Tessivo "
                                                 "offers to open the data file again."),
                           owner);
        return true;
    }
    text += QStringLiteral("\n\nOpen the data file again now? What was saved before is kept; a change that "
                           "was not saved can then be made again.");
    if (ShowMessageBox(owner ? owner : GetMainActivePopup(), true, text, MessageIcon::Warning,
                       MessageButtons::YesNo) == MessageResult::Yes)
        ReopenAfterWriteFailure();
    return true;
}

HRESULT CCalendarDocument::ReopenAfterWriteFailure()
{
    const QString path = m_file.GetPath();
    const HRESULT hr = m_file.Reopen();
    if (hr != S_OK) {
        HandleOpenError(path, hr);
        return hr;
    }
    if (m_mainWindow)
        m_mainWindow->RefreshViews(true, false);
    return S_OK;
}

HRESULT CCalendarDocument::HandleOpenError(const QString &path, HRESULT code)
{
    CloseAfterError(code);
    return ReportOpenError(path, code);
}

HRESULT CCalendarDocument::OpenInstead(const QString &path, bool readOnly, bool chosen)
{
    // What is open now, to be opened again as it was (its key: nobody is asked again).
    const bool hadFile = m_open;
    const QString previous = m_file.GetPath();
    const bool previousReadOnly = m_file.IsReadOnly();
    const std::unique_ptr<CCipher> previousKey = hadFile ? m_file.GetKey() : nullptr;
    // The reminder windows go with the calendar that closes. Those up now come back with it
    // when it opens again, at once rather than with the timers' next round a minute later.
    std::vector<std::uint32_t> shownReminders;
    if (m_windowHost) {
        for (const IReminderWindow *window : m_windowHost->GetWindows())
            shownReminders.push_back(window->GetRecordId());
    }
    CloseAfterError(S_FALSE);
    // The same file in another mode opens with the key it has: nobody is asked for it again.
    const bool sameFile = hadFile && IsSameDataFilePath(path, previous);
    HRESULT hr = S_OK;
    {
        const KeepLastMode keep(*this, chosen ? KeptMode::AsOpened : KeptMode::ReadWrite);
        hr = OpenCalendarFile(path, QString(), sameFile ? previousKey.get() : nullptr,
                              !sameFile || previousKey == nullptr, readOnly);
    }
    if (hr == S_OK || !hadFile)
        return hr;
    const KeepLastMode keep(*this, KeptMode::Unchanged);
    // Refused: the calendar that was open stays the one the person works in. What its open
    // found damaged was told when it was first opened.
    m_quietDamage = true;
    const HRESULT back =
        OpenCalendarFile(previous, QString(), previousKey.get(), previousKey == nullptr, previousReadOnly);
    m_quietDamage = false;
    if (back != S_OK && back != S_FALSE && !IsQuietCode(back))
        ReportOpenError(previous, back);
    // One that does not show now shows with the timers' round, which tries again.
    if (back == S_OK && !shownReminders.empty())
        ShowDueReminders(&shownReminders);
    return hr;
}

// ---------------------------------------------------------------------------------------------
// Loading and storing

HRESULT CCalendarDocument::LoadEvent(CEventItem &event)
{
    return m_file.LoadEvent(event);
}

HRESULT CCalendarDocument::LoadTask(CTaskItem &task)
{
    return m_file.LoadTask(task);
}

CDateTime CCalendarDocument::EffectiveHorizon() const
{
    if (m_horizon.IsValid() && m_horizon.Value() != 0.0)
        return m_horizon;
    const CDateTime now = GetNow();
    return CDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 23, 59, 59);
}

void CCalendarDocument::CheckFileAtItsPath()
{
    if (!m_open || m_askingWhereToSave || m_file.IsReadOnly() || m_file.GetStorageFile().InBatch() ||
        m_file.IsAtItsPath())
        return;
    // One question for the steps of one change (an edited occurrence is a store and a delete):
    // declined, it comes again with a change a minute later.
    const CDateTime now = GetNow();
    if (m_lostFileAsked.Value() != 0.0 && now >= m_lostFileAsked &&
        now - m_lostFileAsked < CDateSpan(0, 0, 1, 0))
        return;
    m_lostFileAsked = now;
    m_askingWhereToSave = true;
    const QString lostPath = m_file.GetPath();
    const QString question =
        QStringLiteral("The data file \"%1\" is no longer where Tessivo opened it: it was deleted, moved or "
                       "replaced by another program, or its drive was removed. What you change now is lost "
                       "when Tessivo ends.\n\nDo you want to save the calendar to another file now?")
            .arg(QDir::toNativeSeparators(lostPath));
    QString path;
    if (ShowMessageBox(nullptr, true, question, MessageIcon::Warning, MessageButtons::YesNo, 0, true) ==
            MessageResult::Yes &&
        m_shell && m_shell->ChooseSaveElsewherePath(lostPath, path) && !path.isEmpty()) {
        const HRESULT hr = m_file.MoveTo(path);
        if (hr == S_OK) {
            m_lostFileAsked = CDateTime(0.0);
            RememberLastFile(path, false);
            m_shell->DataFileMovedTo(path);
            if (m_mainWindow)
                m_mainWindow->UpdateTitle();
        } else {
            ReportError(hr);
        }
    }
    m_askingWhereToSave = false;
}

HRESULT CCalendarDocument::StoreEvent(CEventItem &event, bool closeWindow)
{
    CheckFileAtItsPath();
    const std::uint32_t id = event.GetRecordId();
    if (closeWindow && id != 0)
        CloseReminderWindow(id);
    const bool upkeep = m_bulkStores == 0;
    if (upkeep)
        DequeueReminder(id);

    const CDateTime now = GetNow();
    const CDateTime handled = event.GetHandledUpTo();
    if (id == 0 || !handled.IsValid() || handled.Value() == 0.0) {
        event.SetCreatedTime(now);
        CDateTime handledUpTo = now;
        if (event.IsRecurring()) {
            // Reminders of occurrences from tomorrow on that fall due before tomorrow starts
            // must still come: handle only up to the reminder of the occurrence before.
            CDateTime tomorrow = EffectiveHorizon().DatePart();
            AddDays(tomorrow, 1);
            const CDateTime first = event.PatternDateOnOrAfter(tomorrow);
            if (first.IsValid() && first - event.GetReminderLead() <= tomorrow) {
                const CDateTime before = event.PrevPatternDate(first);
                if (before.IsValid())
                    handledUpTo = before - event.GetReminderLead();
            }
        }
        event.SetHandledUpTo(handledUpTo);
    }
    event.SetModified(now);

    const HRESULT hr = m_file.SaveEvent(event);
    if (hr != S_OK || !upkeep)
        return hr;
    if (!event.HasFlag(CCalendarItem::FlagDeleted) && m_horizon.Value() != 0.0 && FindPendingReminder(event))
        QueueReminder(event);
    if (m_navigator)
        m_navigator->UpdateItemDays(event, true);
    return S_OK;
}

HRESULT CCalendarDocument::StoreTask(CTaskItem &task, bool closeWindow)
{
    CheckFileAtItsPath();
    const std::uint32_t id = task.GetRecordId();
    if (closeWindow && id != 0)
        CloseReminderWindow(id);
    const bool upkeep = m_bulkStores == 0;
    if (upkeep)
        DequeueReminder(id);

    const CDateTime now = GetNow();
    if (id == 0) {
        task.SetCreatedTime(now);
        task.SetHandledUpTo(now);
    }
    task.SetModified(now);

    const HRESULT hr = m_file.SaveTask(task);
    if (hr != S_OK || !upkeep)
        return hr;
    if (!task.HasFlag(CCalendarItem::FlagDeleted) && m_horizon.Value() != 0.0 && FindPendingReminder(task))
        QueueReminder(task);
    return S_OK;
}

bool CCalendarDocument::FindPendingReminder(CCalendarItem &item) const
{
    const CDateTime horizon = EffectiveHorizon();
    CDateTime occurrence;
    CDateTime due;
    if (item.GetKind() == CCalendarItem::KindEvent) {
        const auto &event = static_cast<const CEventItem &>(item);
        bool snoozed = false;
        if (!event.FindReminder(0, horizon, due, occurrence, snoozed))
            return false;
        // The series' latest reminder of the day is still to come, while an earlier one of it
        // came due and was not answered (its window was open when the program ended, or the
        // program was not running): that one shows now, as an unanswered reminder of a single
        // event does, and once answered the later one follows. A reminder exactly at the
        // handled-up-to time counts as handled (a new series' handled time is such a one).
        const CDateTime now = GetNow();
        CDateTime pastDue, pastOccurrence;
        bool pastSnoozed = false;
        if (!snoozed && event.IsRecurring() && now < due &&
            event.FindReminder(0, now, pastDue, pastOccurrence, pastSnoozed) && !pastSnoozed &&
            pastOccurrence < occurrence && event.GetHandledUpTo() < pastDue) {
            due = pastDue;
            occurrence = pastOccurrence;
        }
    } else if (item.GetKind() == CCalendarItem::KindTask) {
        if (!static_cast<CTaskItem &>(item).IsReminderDue(horizon, false, &occurrence, &due))
            return false;
    } else {
        return false;
    }
    item.SetNextReminderOccurrence(occurrence);
    item.SetNextReminderTime(due);
    return true;
}

HRESULT CCalendarDocument::SaveEventRef(CItemRef &holder)
{
    CEventItem *event = holder.GetEvent();
    if (!event)
        return QV_E_ALREADY_OPEN;
    if (holder.IsOneOccurrence() && event->GetRecordId() == 0 && holder.GetRecordId() != 0) {
        // An edited occurrence of a series: a new event of its own, gone from the series.
        const std::uint32_t seriesId = holder.GetRecordId();
        HRESULT hr = StoreEvent(*event, true);
        if (hr != S_OK)
            return hr;
        hr = DeleteOccurrence(seriesId, holder.GetOccurrenceDate(), true, false);
        holder.SetRecordId(event->GetRecordId());
        holder.SetOneOccurrence(false);
        return hr;
    }
    const HRESULT hr = StoreEvent(*event, true);
    if (hr == S_OK)
        holder.SetRecordId(event->GetRecordId());
    return hr;
}

HRESULT CCalendarDocument::SaveTaskRef(CItemRef &holder)
{
    CTaskItem *task = holder.GetTask();
    if (!task)
        return QV_E_ALREADY_OPEN;
    const HRESULT hr = StoreTask(*task, true);
    if (hr == S_OK)
        holder.SetRecordId(task->GetRecordId());
    return hr;
}

HRESULT CCalendarDocument::LoadItemRef(CItemRef &holder, const CDisplayItem &entry)
{
    return LoadItemRef(holder, entry.GetKind(), entry.GetItemRef());
}

HRESULT CCalendarDocument::LoadItemRef(CItemRef &holder, int kind, std::uint32_t recordId)
{
    if (kind == CCalendarItem::KindEvent) {
        CEventItem *event = holder.NewEvent();
        event->SetRecordId(recordId);
        holder.SetRecordId(recordId);
        return LoadEvent(*event);
    }
    if (kind == CCalendarItem::KindTask) {
        CTaskItem *task = holder.NewTask();
        task->SetRecordId(recordId);
        holder.SetRecordId(recordId);
        return LoadTask(*task);
    }
    return QV_E_16;
}

// ---------------------------------------------------------------------------------------------
// Deleting

HRESULT CCalendarDocument::DeleteEvent(std::uint32_t recordId, bool keepMark, bool closeWindow)
{
    CheckFileAtItsPath();
    if (closeWindow)
        CloseReminderWindow(recordId);
    DequeueReminder(recordId);
    if (keepMark) {
        CEventItem event(recordId);
        HRESULT hr = LoadEvent(event);
        if (hr != S_OK)
            return hr;
        event.SetFlag(CCalendarItem::FlagDeleted, true);
        if (m_navigator)
            m_navigator->RemoveItemDays(recordId, true);
        return StoreEvent(event, closeWindow);
    }
    const HRESULT hr = m_file.DeleteEvent(recordId);
    if (m_navigator)
        m_navigator->RemoveItemDays(recordId, true);
    return hr;
}

HRESULT CCalendarDocument::DeleteTask(std::uint32_t recordId, bool keepMark, bool closeWindow)
{
    CheckFileAtItsPath();
    if (closeWindow)
        CloseReminderWindow(recordId);
    DequeueReminder(recordId);
    if (keepMark) {
        CTaskItem task(recordId);
        HRESULT hr = LoadTask(task);
        if (hr != S_OK)
            return hr;
        task.SetFlag(CCalendarItem::FlagDeleted, true);
        if (m_navigator)
            m_navigator->RemoveItemDays(recordId, true);
        return StoreTask(task, closeWindow);
    }
    const HRESULT hr = m_file.DeleteTask(recordId);
    if (m_navigator)
        m_navigator->RemoveItemDays(recordId, true);
    return hr;
}

HRESULT CCalendarDocument::DeleteOccurrence(std::uint32_t recordId, const CDateTime &occurrence, bool stamp,
                                            bool closeWindow)
{
    CEventItem event(recordId);
    HRESULT hr = LoadEvent(event);
    if (hr != S_OK)
        return hr;
    CRecurrenceException *exception = event.GetException(occurrence, true);
    if (!exception)
        return E_OUT_OF_MEMORY;
    exception->newStart = occurrence;
    exception->SetDeleted(true);
    if (event.HasFlag(CCalendarItem::FlagSnoozed) && event.GetSnoozedOccurrence() == occurrence)
        event.ClearSnooze();
    if (stamp)
        exception->SetModifiedTime(GetNow());
    if (m_navigator)
        m_navigator->RemoveItemDays(recordId, true);
    return StoreEvent(event, closeWindow);
}

HRESULT CCalendarDocument::DeleteTaskOccurrence(std::uint32_t recordId, bool closeWindow)
{
    if (closeWindow)
        CloseReminderWindow(recordId);
    DequeueReminder(recordId);
    CTaskItem task(recordId);
    HRESULT hr = LoadTask(task);
    if (hr != S_OK)
        return hr;
    const bool keep = task.GetKeepMark() != 0;
    if (!task.IsRecurring() || task.HasFlag(CTaskItem::TF_SERIES_CLOSED))
        return DeleteTask(recordId, keep, closeWindow);
    CDateTime next;
    if (!task.GetNextDueDate(GetTodayOrNow(), next) || HasEndBefore(task, next))
        return DeleteTask(recordId, keep, closeWindow);
    task.MoveToDueDate(next);
    hr = StoreTask(task, closeWindow);
    if (hr == S_OK && m_mainWindow)
        m_mainWindow->RefreshItemInView(task);
    return hr;
}

HRESULT CCalendarDocument::DeleteEventAndNotify(std::uint32_t recordId, const CDateTime &occurrence,
                                                bool keepMark, bool oneOccurrence)
{
    const HRESULT hr = oneOccurrence ? DeleteOccurrence(recordId, occurrence, true, false)
                                     : DeleteEvent(recordId, keepMark, true);
    if (hr == S_OK && m_mainWindow)
        m_mainWindow->NotifyItemChanged(recordId, occurrence, oneOccurrence, true);
    return hr;
}

HRESULT CCalendarDocument::DeleteTaskAndNotify(std::uint32_t recordId, const CDateTime &occurrence,
                                               bool keepMark, bool oneOccurrence)
{
    const HRESULT hr =
        oneOccurrence ? DeleteTaskOccurrence(recordId, true) : DeleteTask(recordId, keepMark, true);
    if (hr == S_OK && m_mainWindow)
        m_mainWindow->NotifyItemChanged(recordId, occurrence, oneOccurrence, true);
    return hr;
}

// ---------------------------------------------------------------------------------------------
// Completing and converting

HRESULT CCalendarDocument::ToggleTaskCompleted(CItemRef &holder, bool allowUndo)
{
    if (IsReadOnly()) {
        if (IMessagePort *port = GetMessagePort())
            port->Beep();
        return S_OK;
    }
    CTaskItem *task = holder.GetTask();
    if (!task)
        return QV_E_16;
    if (holder.GetRecordId() != 0)
        task->SetRecordId(holder.GetRecordId());
    const HRESULT hr = LoadTask(*task);
    if (hr != S_OK)
        return hr;
    return CompleteTask(*task, allowUndo);
}

HRESULT CCalendarDocument::CompleteTask(CTaskItem &task, bool allowUndo)
{
    const CDateTime today = GetNow().DatePart();
    if (!task.IsRecurring() || task.HasFlag(CTaskItem::TF_SERIES_CLOSED)) {
        if (task.IsCompleted()) {
            if (!allowUndo)
                return S_OK;
            task.ClearCompleted();
        } else {
            task.MarkCompleted(today);
        }
    } else {
        CDateTime next;
        if (!task.GetNextDueDate(today, next))
            return S_OK;
        if (HasEndBefore(task, next)) {
            task.SetFlag(CTaskItem::TF_SERIES_CLOSED, true);
            task.MarkCompleted(today);
        } else {
            // The finished instance stays as a completed copy; the series moves on.
            CTaskItem done;
            done.Copy(task);
            done.SetRecordId(0);
            done.SetUniqueId(QString());
            done.SetDataFileStamp(0);
            done.SetFlag(CTaskItem::TF_SERIES_CLOSED, true);
            done.MarkCompleted(today);
            task.SetKeepMark(0);
            HRESULT hr = StoreTask(done, false);
            if (hr != S_OK)
                return hr;
            if (m_mainWindow)
                m_mainWindow->RefreshItemInView(done);
            task.MoveToDueDate(next);
        }
    }
    const HRESULT hr = StoreTask(task, true);
    if (hr == S_OK && m_mainWindow)
        m_mainWindow->RefreshItemInView(task);
    return hr;
}

HRESULT CCalendarDocument::ConvertEventToTask(CItemRef &holder, bool openEditor)
{
    if (IsReadOnly())
        return S_OK;
    WaitCursor wait(m_shell);
    const std::uint32_t id = holder.GetRecordId();
    CEventItem event(id);
    HRESULT hr = LoadEvent(event);
    if (hr != S_OK)
        return hr;
    auto task = std::make_unique<CTaskItem>();
    task->CopyFromItem(event, holder.GetOccurrenceDate());
    hr = StoreTask(*task, false);
    if (hr != S_OK)
        return hr;
    hr = DeleteEventAndNotify(id, holder.GetOccurrenceDate(), event.GetKeepMark() != 0, false);
    if (hr != S_OK)
        return hr;
    if (m_mainWindow)
        m_mainWindow->RefreshItemInView(*task);
    holder.SetRecordId(task->GetRecordId());
    holder.SetOneOccurrence(false);
    holder.SetItem(std::move(task));
    if (openEditor && m_shell)
        m_shell->OpenItemEditor(holder, false);
    return S_OK;
}

HRESULT CCalendarDocument::ConvertTaskToEvent(CItemRef &holder, bool openEditor)
{
    if (IsReadOnly())
        return S_OK;
    WaitCursor wait(m_shell);
    const std::uint32_t id = holder.GetRecordId();
    CTaskItem task(id);
    HRESULT hr = LoadTask(task);
    if (hr != S_OK)
        return hr;
    auto event = std::make_unique<CEventItem>();
    event->CopyFromItem(task);
    hr = StoreEvent(*event, false);
    if (hr != S_OK)
        return hr;
    hr = DeleteTaskAndNotify(id, CDateTime(), task.GetKeepMark() != 0, false);
    if (hr != S_OK)
        return hr;
    if (m_mainWindow)
        m_mainWindow->RefreshItemInView(*event);
    holder.SetRecordId(event->GetRecordId());
    holder.SetItem(std::move(event));
    if (openEditor && m_shell)
        m_shell->OpenItemEditor(holder, false);
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Enumerations

HRESULT CCalendarDocument::EnumAllEvents(const RecordCallback &callback)
{
    return m_file.EnumEvents(callback);
}

HRESULT CCalendarDocument::EnumAllTasks(const RecordCallback &callback)
{
    return m_file.EnumTasks(callback);
}

HRESULT CCalendarDocument::CountItemsOfKind(int kind, int &count)
{
    return m_file.CountItems(kind, count);
}
