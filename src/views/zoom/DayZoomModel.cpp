// The zoom-day list's rows, selection and commands.
#include "views/zoom/DayZoomModel.h"

#include "core/system/AppSettings.h"
#include "core/items/ConvertQuestion.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/system/Messages.h"
#include "core/system/PrintfText.h"
#include "core/system/StringTable.h"
#include "core/items/TaskItem.h"
#include "core/document/TransferFormat.h"
#include "core/document/TransferWriter.h"
#include "views/base/CalendarViewCtrl.h"
#include "views/base/CustomWnd.h"

#include <QMimeData>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace {
// String resource ids handed to LoadResString for the boxes below; the two delete texts take a
// quoted subject or a row count through PrintfText.
constexpr int kIdsCannotDelete = 61259;
constexpr int kIdsReadOnly = 58016;
constexpr int kIdsDeleteOne = 58002;
constexpr int kIdsDeleteSeveral = 58003;
constexpr int kIdsTaskToEvent = 58022;

// Sets the busy flag for the life of the object, so that losing the focus to a box or to the
// container's work does not close the list.
class BusyScope
{
  public:
    // Keeps the earlier value so nested scopes unwind correctly: an outer scope sees false and
    // sets true, an inner one sees true, its end leaves true, and only the outer end restores
    // false.
    explicit BusyScope(bool &flag) : m_flag(flag), m_before(flag) { m_flag = true; }
    ~BusyScope() { m_flag = m_before; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

  private:
    bool &m_flag;
    bool m_before;
};
// Holds the host's wait state for the life of the object.
class WaitState
{
  public:
    // A null host skips both calls, so the scope is harmless while the model has no window; the
    // wait state is switched on here and switched off by the destructor.
    explicit WaitState(IDayZoomHost *host) : m_host(host)
    {
        if (m_host)
            m_host->SetWaitState(true);
    }
    ~WaitState()
    {
        if (m_host)
            m_host->SetWaitState(false);
    }
    WaitState(const WaitState &) = delete;
    WaitState &operator=(const WaitState &) = delete;

  private:
    IDayZoomHost *m_host;
};
} // namespace

// m_host stays null until SetHost, and every host call below checks for null, so the model works
// without a window.
CDayZoomModel::CDayZoomModel(IViewContainer *owner, int dayKey, const CDateTime &day, bool gradient)
    : m_owner(owner), m_dayKey(dayKey), m_day(day), m_gradient(gradient)
{
}

CDayZoomModel::~CDayZoomModel() = default;

// ---- Rows ----

void CDayZoomModel::ClearRows()
{
    m_rows.clear();
}

// A null item inserts nothing and gives -1. The new row starts unselected whatever state it came
// with. It goes before the first existing row it precedes and after every row it does not; for
// example, with rows A and C and a B that precedes only C, B lands at index 1.
int CDayZoomModel::AddRow(std::unique_ptr<CDisplayItem> item)
{
    if (!item)
        return -1;
    item->SetState(item->GetState() & ~CDisplayItem::StateSelected);
    const auto at =
        std::find_if(m_rows.begin(), m_rows.end(), [&](const auto &r) { return item->Precedes(*r); });
    const int index = int(at - m_rows.begin());
    m_rows.insert(at, std::move(item));
    return index;
}

CDisplayItem *CDayZoomModel::GetRow(int row) const
{
    // Indexes outside 0 to count-1, including -1, give null, so callers such as IsSelected and
    // TipText need no bounds check of their own.
    return row >= 0 && row < GetRowCount() ? m_rows[std::size_t(row)].get() : nullptr;
}

// ---- Selection ----

void CDayZoomModel::SetSelected(int row, bool selected)
{
    // An out-of-range row is ignored.
    if (CDisplayItem *item = GetRow(row))
        item->SetStateBits(selected ? CDisplayItem::StateSelected : 0, CDisplayItem::StateSelected);
}

bool CDayZoomModel::IsSelected(int row) const
{
    const CDisplayItem *item = GetRow(row);
    return item && item->HasState(CDisplayItem::StateSelected);
}

int CDayZoomModel::GetSelectedCount() const
{
    // The count comes from a full scan of the rows, not from a stored counter.
    return int(GetSelectedRows().size());
}

std::vector<int> CDayZoomModel::GetSelectedRows() const
{
    std::vector<int> rows;
    // Rows come out in ascending order. Copy relies on this, because RenderItems walks
    // SelectedItems in the same order, so each entry of its written list pairs with the entry of
    // rows at the same position.
    for (int i = 0; i < GetRowCount(); ++i)
        if (IsSelected(i))
            rows.push_back(i);
    return rows;
}

void CDayZoomModel::SelectAll()
{
    for (int i = 0; i < GetRowCount(); ++i)
        SetSelected(i, true);
}

void CDayZoomModel::ClearSelection()
{
    for (int i = 0; i < GetRowCount(); ++i)
        SetSelected(i, false);
}

bool CDayZoomModel::SelectByKey(std::uint32_t recordId, const CDateTime &occurrence)
{
    // The selection is cleared even when no row matches, so a failed search leaves nothing
    // selected; only the first matching row is selected.
    ClearSelection();
    for (int i = 0; i < GetRowCount(); ++i) {
        const CDisplayItem &item = *m_rows[std::size_t(i)];
        if (item.GetItemRef() == recordId && item.GetOccurrenceDate() == occurrence) {
            SetSelected(i, true);
            return true;
        }
    }
    return false;
}

std::vector<CDisplayItem *> CDayZoomModel::SelectedItems() const
{
    // The pointers belong to m_rows and stay valid only until ClearRows or RemoveMarkedRows drops
    // those rows.
    std::vector<CDisplayItem *> items;
    for (int row : GetSelectedRows())
        items.push_back(GetRow(row));
    return items;
}

// ---- Sizes ----

QPoint CDayZoomModel::KeyboardMenuPoint(const QRect &selectedRow, int rowHeight)
{
    // A null rectangle stands for no selected row.
    if (selectedRow.isNull())
        return QPoint(0, 0);
    // For example, with a row height of 20 the point is the row's top-left corner moved by (10,
    // 10).
    return selectedRow.topLeft() + QPoint(rowHeight / 2, rowHeight / 2);
}

QSize CDayZoomModel::FitWindowSize(int rowCount, int rowHeight, int headingHeight, int workAreaHeight)
{
    // The step is at least 1, so both loops end even when the row height is 0.
    const int step = std::max(1, rowHeight);
    // For example, 5 rows of 20 with a 24 heading give 100 + 24 + 16 = 140. This grows by 20 to
    // exactly 360. With a 300 work area it then shrinks through 340 and 320 to 300.
    int height = rowCount * step + headingHeight + 16;
    while (height < 360)
        height += step;
    // Shrinking also stops once the height is no more than one step, so the result stays above
    // zero even on a tiny work area.
    while (height > workAreaHeight && height > step)
        height -= step;
    return QSize(400, height);
}

CDayZoomModel::TimeColumns CDayZoomModel::MeasureTimeColumns(const TextWidthFn &measure) const
{
    TimeColumns columns;
    // The space width is measured even when every row is all-day.
    columns.space = measure(QStringLiteral(" "));
    for (const auto &row : m_rows) {
        // All-day rows add no widths; with all-day rows only, start and end stay 0.
        if (row->HasFlag(CDisplayItem::FlagAllDay))
            continue;
        columns.start = std::max(columns.start, measure(FormatCompactTime(row->GetStart())));
        columns.end = std::max(columns.end, measure(FormatCompactTime(row->GetEnd())));
    }
    return columns;
}

CDayZoomModel::RowIconSizes CDayZoomModel::IconSizes(int textHeight, int rowHeight)
{
    RowIconSizes sizes;
    // For example, text 15 high in rows 20 high gives a 16 type icon and a 14x11 status icon. Text
    // 26 high in rows 30 high gives a 26 type icon and a 25x20 status icon.
    sizes.type = rowHeight >= 16 && rowHeight <= 25 ? 16 : textHeight;
    if (textHeight <= 17)
        sizes.status = QSize(14, 11);
    else if (textHeight > 24)
        sizes.status = QSize(25, 20);
    else
        sizes.status = QSize(18, 15);
    return sizes;
}

QString CDayZoomModel::RowText(const CDisplayItem &item)
{
    // Only the last two arguments vary by row: whether the item begins before the day and whether
    // it ends after it.
    return item.GetTimeRangeText(false, false, false, false, item.HasFlag(CDisplayItem::FlagBeginsBefore),
                                 item.HasFlag(CDisplayItem::FlagEndsAfter));
}

QString CDayZoomModel::TipText(int row) const
{
    const CDisplayItem *item = GetRow(row);
    // Detailed captions come when the detailed-items setting is non-zero.
    return item ? item->FormatCaption(ProgramSettings().detailedItems != 0) : QString();
}

QString CDayZoomModel::QuotedSubject(const QString &subject)
{
    // For example, a 130-character subject becomes its first 124 characters plus "...", 127 in
    // all; a 127-character subject is kept whole.
    if (subject.size() >= 128)
        return subject.left(124) + QStringLiteral("...");
    return subject;
}

// ---- Commands ----

bool CDayZoomModel::IsCommandEnabled(int id) const
{
    const int selected = GetSelectedCount();
    // Without an owner the data counts as not writable, so every changing command is disabled.
    const bool writable = m_owner && !m_owner->IsDataReadOnly();
    switch (id) {
    case ZoomCommand::Open:
    case ZoomCommand::Properties:
        return selected == 1;
    case ZoomCommand::Print:
    case ZoomCommand::Copy:
        return selected > 0;
    case ZoomCommand::Cut:
    case ZoomCommand::Delete:
    case ZoomCommand::EventToTask:
    case ZoomCommand::TaskToEvent:
    case ZoomCommand::MarkComplete:
        return selected > 0 && writable;
    case ZoomCommand::Lock:
    case ZoomCommand::Unlock: {
        // Lock while an unlocked item is chosen, Unlock while a locked one is.
        int locked = 0;
        for (const CDisplayItem *item : SelectedItems())
            locked += item->HasFlag(CDisplayItem::FlagLocked) ? 1 : 0;
        // For example, with 3 rows selected and 1 locked, both Lock (1 < 3) and Unlock (1 > 0) are
        // on. With none selected both counts are 0, so both are off.
        return writable && (id == ZoomCommand::Lock ? locked < selected : locked > 0);
    }
    case ZoomCommand::SelectAll:
        return GetRowCount() > 0;
    case ZoomCommand::Close:
        return true;
    default:
        // The whole item-type range counts as changing commands, like Cut and Delete.
        if (id >= ZoomCommand::FirstType && id <= ZoomCommand::LastType)
            return selected > 0 && writable;
        return false;
    }
}

void CDayZoomModel::OnCommand(int id)
{
    // A change asked of a read-only calendar by a key (its menu entry is grey) is refused at
    // once, as the views refuse it.
    const bool changes = id == ZoomCommand::Cut || id == ZoomCommand::Delete ||
                         id == ZoomCommand::EventToTask || id == ZoomCommand::TaskToEvent ||
                         id == ZoomCommand::Lock || id == ZoomCommand::Unlock ||
                         (id >= ZoomCommand::FirstType && id <= ZoomCommand::LastType);
    // Without this box IsCommandEnabled would drop the command silently. The busy scope keeps the
    // box's taking of the focus from closing the list.
    if (changes && GetSelectedCount() > 0 && m_owner && m_owner->IsDataReadOnly()) {
        BusyScope busy(m_busy);
        ShowMessageBox(m_host ? m_host->MessageOwner() : nullptr, true, LoadResString(kIdsReadOnly),
                       MessageIcon::Warning);
        return;
    }
    // Every command, from a key or a menu, passes the enable check; for example, Open with two
    // rows selected does nothing.
    if (!IsCommandEnabled(id))
        return;
    switch (id) {
    case ZoomCommand::Open:
        OpenSelected(false);
        break;
    case ZoomCommand::Properties:
        OpenSelected(true);
        break;
    case ZoomCommand::Print:
        Print();
        break;
    case ZoomCommand::Copy:
        Copy();
        break;
    case ZoomCommand::Cut:
        Cut();
        break;
    case ZoomCommand::Delete:
        Delete();
        break;
    case ZoomCommand::EventToTask:
        ConvertEventsToTasks();
        break;
    case ZoomCommand::TaskToEvent:
        ConvertTasksToEvents();
        break;
    case ZoomCommand::Lock:
    case ZoomCommand::Unlock:
        SetLocked(id == ZoomCommand::Lock);
        break;
    case ZoomCommand::MarkComplete:
        MarkComplete();
        break;
    case ZoomCommand::SelectAll:
        // The repaint shows the new selection. The details pane is then emptied, since it shows an
        // item only for a single selection.
        SelectAll();
        if (m_host)
            m_host->Repaint();
        UpdateDetailsPane(false);
        break;
    case ZoomCommand::Close:
        Close();
        break;
    default:
        // The type index is the offset into the command range; for example, FirstType + 2 gives
        // index 2.
        ChangeType(id - ZoomCommand::FirstType);
        break;
    }
}

bool CDayZoomModel::OnKey(int key, int modifiers)
{
    // Ctrl with any other key falls through to the plain keys, so Ctrl+Delete acts as Delete.
    if (modifiers & kModCtrl) {
        switch (key) {
        case Qt::Key_C:
        case Qt::Key_Insert:
            OnCommand(ZoomCommand::Copy);
            return true;
        case Qt::Key_X:
            OnCommand(ZoomCommand::Cut);
            return true;
        case Qt::Key_A:
            OnCommand(ZoomCommand::SelectAll);
            return true;
        default:
            break;
        }
    }
    switch (key) {
    // Open and Close are posted to run after the current event, not run inside the key handling.
    // The key counts as used even without a host.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_host)
            m_host->PostCommand(ZoomCommand::Open);
        return true;
    case Qt::Key_Escape:
        if (m_host)
            m_host->PostCommand(ZoomCommand::Close);
        return true;
    case Qt::Key_Delete:
        OnCommand(ZoomCommand::Delete);
        return true;
    default:
        return false;
    }
}

void CDayZoomModel::OnFocusLost()
{
    // m_busy is set while a box or container work runs, and it stays set after Close, so losing
    // the focus then posts no second Close.
    if (!m_busy && m_host)
        m_host->PostCommand(ZoomCommand::Close);
}

int CDayZoomModel::GetContextPopup() const
{
    const std::vector<int> rows = GetSelectedRows();
    // Only the first selected row chooses the menu, so a mixed selection that begins with a task
    // gets the task menu.
    const CDisplayItem *item = rows.empty() ? nullptr : GetRow(rows.front());
    if (!item)
        return ZoomPopup::CloseOnly;
    const bool typesFirst = ProgramSettings().itemTypeMenusFirst != 0;
    if (item->GetKind() == CDisplayItem::KindTask)
        return typesFirst ? ZoomPopup::TaskTypesFirst : ZoomPopup::Task;
    return typesFirst ? ZoomPopup::ItemTypesFirst : ZoomPopup::Item;
}

void CDayZoomModel::UpdateDetailsPane(bool force)
{
    if (!m_owner)
        return;
    if (!m_owner->IsDetailsPaneVisible()) {
        // A hidden pane is still told, with no item, so it shows nothing stale.
        m_owner->ShowDetails(nullptr, false);
        return;
    }
    const std::vector<int> rows = GetSelectedRows();
    // No selection or several selected rows show no item.
    m_owner->ShowDetails(rows.size() == 1 ? GetRow(rows.front()) : nullptr, force);
}

int CDayZoomModel::Ask(const QString &text, MessageButtons buttons)
{
    // The box takes the focus; the busy scope keeps that from closing the list while the question
    // is open.
    BusyScope busy(m_busy);
    return ShowMessageBox(m_host ? m_host->MessageOwner() : nullptr, true, text, MessageIcon::Warning,
                          buttons);
}

void CDayZoomModel::OpenSelected(bool properties)
{
    const std::vector<int> rows = GetSelectedRows();
    if (rows.size() != 1 || !m_owner)
        return;
    // The item leaves its row: the list closes before the container opens it.
    const std::unique_ptr<CDisplayItem> item = GetRow(rows.front())->Clone();
    if (m_host)
        m_host->PostCommand(ZoomCommand::Close);
    if (properties)
        m_owner->ShowItemProperties(*item);
    else
        m_owner->OpenItem(*item);
}

void CDayZoomModel::Print()
{
    // The clones own the items the container prints, and list points into them. Both live until
    // the function returns, after the window is destroyed.
    std::vector<std::unique_ptr<CDisplayItem>> keys;
    std::vector<const CDisplayItem *> list;
    for (CDisplayItem *item : SelectedItems()) {
        keys.push_back(item->Clone());
        list.push_back(keys.back().get());
    }
    if (m_host)
        m_host->DestroyWindow();
    if (m_owner)
        m_owner->PrintItems(list);
}

QByteArray CDayZoomModel::RenderText() const
{
    QStringList subjects;
    for (const CDisplayItem *item : SelectedItems())
        subjects.append(item->GetSubject());
    return SelectionText(subjects).toUtf8();
}

QByteArray CDayZoomModel::RenderItems(std::vector<bool> *written) const
{
    IViewDocument *doc = m_owner ? m_owner->GetDocument() : nullptr;
    // Without a document the writer gets format version 0, and every row is written as an empty
    // record.
    CTransferWriter writer(doc ? doc->GetFormatVersion() : 0);
    for (const CDisplayItem *e : SelectedItems()) {
        bool wrote = false;
        CItemRef ref;
        if (doc && e->GetKind() == CDisplayItem::KindEvent) {
            const CEventItem *stored =
                doc->LoadEvent(e->GetItemRef(), ref) == S_OK ? ref.GetEvent() : nullptr;
            CEventItem copy;
            // PrepareEventForTransfer fills copy for this row's occurrence and times. A result of
            // TagEmpty, or an event that failed to load, means nothing is written for the row.
            const std::uint32_t tag = stored
                                          ? PrepareEventForTransfer(*stored, e->GetOccurrenceDate(),
                                                                    e->GetStart(), e->GetEnd(), false, copy)
                                          : Transfer::TagEmpty;
            if (tag != Transfer::TagEmpty) {
                writer.AddEvent(copy, tag);
                wrote = true;
            }
        } else if (doc && e->GetKind() == CDisplayItem::KindTask) {
            if (doc->LoadTask(e->GetItemRef(), ref) == S_OK && ref.GetTask()) {
                writer.AddTask(*ref.GetTask());
                wrote = true;
            }
        }
        // Every selected row writes exactly one record, empty when nothing could be written, so
        // positions in the data match the selection.
        if (!wrote)
            writer.AddEmpty();
        if (written)
            written->push_back(wrote);
    }
    return writer.GetBytes();
}

std::vector<int> CDayZoomModel::Copy()
{
    const std::vector<int> rows = GetSelectedRows();
    if (rows.empty() || !m_host)
        return {};
    std::vector<bool> written;
    auto data = std::make_unique<QMimeData>();
    // Two formats go on the clipboard together: the subjects as text and the items in the private
    // format.
    data->setData(QString::fromLatin1(kTextMimeType), RenderText());
    data->setData(TransferFormatMimeType(), RenderItems(&written));
    // A clipboard failure returns no rows, so Cut then deletes nothing.
    if (!m_host->SetClipboardData(std::move(data)))
        return {};
    std::vector<int> copied;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (written[i])
            copied.push_back(rows[i]);
    return copied;
}

void CDayZoomModel::Cut()
{
    // Only what reached the clipboard may be deleted: a failed copy or an item that could not be
    // written keeps its row and its item.
    const std::vector<int> copied = Copy();
    if (copied.empty() || !m_owner)
        return;
    std::vector<CDisplayItem *> items;
    for (int row : copied)
        items.push_back(GetRow(row));
    {
        BusyScope busy(m_busy);
        // The busy scope spans the container's work, so a box it raises does not close the list.
        m_owner->DeleteItems(items, true);
    }
    // Only the rows the container marked as removed disappear; the others stay.
    RemoveMarkedRows();
    UpdateDetailsPane(false);
}

void CDayZoomModel::Delete()
{
    const std::vector<int> rows = GetSelectedRows();
    if (rows.empty() || !m_owner)
        return;
    // The locked-item box and both questions come only when this setting is on.
    if (ProgramSettings().confirmDelete) {
        QString question;
        if (rows.size() == 1) {
            const CDisplayItem &item = *GetRow(rows.front());
            if (item.HasFlag(CDisplayItem::FlagLocked)) {
                BusyScope busy(m_busy);
                ShowMessageBox(m_host ? m_host->MessageOwner() : nullptr, true,
                               PrintfText(LoadResString(kIdsCannotDelete), {item.GetSubject()}),
                               MessageIcon::Warning);
                return;
            }
            // The container asks about a whole series itself.
            if (!item.HasFlag(CDisplayItem::FlagRecurring) || item.HasFlag(CDisplayItem::FlagChanged))
                question = PrintfText(LoadResString(kIdsDeleteOne), {QuotedSubject(item.GetSubject())});
        } else {
            // Several rows are named only by their count.
            question = PrintfText(LoadResString(kIdsDeleteSeveral), {int(rows.size())});
        }
        // Any answer but Yes cancels the delete.
        if (!question.isEmpty() && Ask(question, MessageButtons::YesNo) != MessageResult::Yes)
            return;
    }
    {
        BusyScope busy(m_busy);
        m_owner->DeleteItems(SelectedItems(), false);
    }
    RemoveMarkedRows();
    UpdateDetailsPane(false);
}

void CDayZoomModel::ConvertEventsToTasks()
{
    std::vector<CDisplayItem *> events;
    for (CDisplayItem *item : SelectedItems())
        if (item->GetKind() == CDisplayItem::KindEvent)
            events.push_back(item);
    if (events.empty() || !m_owner)
        return;
    // Each series goes as a whole: the question names them, once each.
    QStringList series;
    // Occurrences of the same series share an item ref, so a series is named once however many of
    // its rows are selected.
    std::vector<std::uint32_t> seriesIds;
    for (const CDisplayItem *item : events)
        if ((item->GetFlags() & CDisplayItem::FlagRecurring) &&
            std::find(seriesIds.begin(), seriesIds.end(), item->GetItemRef()) == seriesIds.end()) {
            seriesIds.push_back(item->GetItemRef());
            series << item->GetSubject();
        }
    const QString question = ConvertQuestion::EventsToTasks(int(events.size()), series);
    bool withDueDates = true;
    // A single event asks Yes or No and always keeps due dates. Several events ask Yes for due
    // dates or No for none, and any other answer cancels.
    if (events.size() == 1) {
        if (Ask(question, MessageButtons::YesNo) != MessageResult::Yes)
            return;
    } else {
        const int answer = Ask(question, MessageButtons::YesNoCancel);
        if (answer != MessageResult::Yes && answer != MessageResult::No)
            return;
        withDueDates = answer == MessageResult::Yes;
    }
    {
        BusyScope busy(m_busy);
        m_owner->ConvertEventsToTasks(events, withDueDates);
    }
    // Close is posted once the conversion is done.
    if (m_host)
        m_host->PostCommand(ZoomCommand::Close);
}

void CDayZoomModel::ConvertTasksToEvents()
{
    std::vector<CDisplayItem *> tasks;
    for (CDisplayItem *item : SelectedItems())
        if (item->GetKind() == CDisplayItem::KindTask)
            tasks.push_back(item);
    if (tasks.empty() || !m_owner)
        return;
    // Only a single task is asked about; several tasks are converted without a question.
    if (tasks.size() == 1 && Ask(LoadResString(kIdsTaskToEvent), MessageButtons::YesNo) != MessageResult::Yes)
        return;
    {
        BusyScope busy(m_busy);
        m_owner->ConvertTasksToEvents(tasks);
    }
    if (m_host)
        m_host->PostCommand(ZoomCommand::Close);
}

void CDayZoomModel::SetLocked(bool lock)
{
    if (!m_owner)
        return;
    {
        BusyScope busy(m_busy);
        // Locking removes no rows; the repaint after it shows the change.
        m_owner->SetItemsLocked(SelectedItems(), lock);
    }
    if (m_host)
        m_host->Repaint();
}

void CDayZoomModel::MarkComplete()
{
    if (!m_owner)
        return;
    const std::vector<int> rows = GetSelectedRows();
    bool any = false;
    {
        BusyScope busy(m_busy);
        // The wait state is created at the first task that needs work, so no busy cursor appears
        // when no selected row is an open task. It ends with the block, together with the busy
        // scope.
        std::optional<WaitState> wait;
        for (int row : rows) {
            const CDisplayItem &item = *GetRow(row);
            if (item.GetKind() != CDisplayItem::KindTask || item.HasFlag(CDisplayItem::FlagCompleted))
                continue;
            any = true;
            if (!wait)
                wait.emplace(m_host);
            IViewDocument *doc = m_owner->GetDocument();
            CItemRef ref;
            // With no document hr is S_FALSE, which skips the toggle below.
            HRESULT hr = doc ? doc->LoadTask(item.GetItemRef(), ref) : S_FALSE;
            // Completing only: a task completed since the list was filled stays completed.
            if (hr == S_OK && ref.GetTask() && !ref.GetTask()->IsCompleted())
                hr = doc->ToggleTaskCompleted(ref);
            // The first failure ends the loop, and the tasks before it stay completed.
            if (Failed(hr)) {
                // One report: the rows after it would fail alike.
                ReportError(hr, m_host ? m_host->MessageOwner() : nullptr);
                break;
            }
        }
    }
    // When no selected row was an open task, nothing changed and no refill is needed.
    if (!any)
        return;
    // The key of a single selection is read now, because ClearRows drops the rows it would come
    // from.
    std::uint32_t recordId = 0;
    CDateTime occurrence;
    const bool single = rows.size() == 1;
    if (single) {
        recordId = GetRow(rows.front())->GetItemRef();
        occurrence = GetRow(rows.front())->GetOccurrenceDate();
    }
    ClearRows();
    m_owner->RefillDayList(m_dayKey);
    // Only a single selection is found again, by record and occurrence; a selection of several
    // rows is not restored.
    if (single)
        SelectByKey(recordId, occurrence);
    if (m_host)
        m_host->Repaint();
}

void CDayZoomModel::ChangeType(int typeIndex)
{
    if (!m_owner)
        return;
    {
        BusyScope busy(m_busy);
        // The busy scope covers the container's work; the rows it marks as removed are dropped
        // afterwards.
        m_owner->ChangeItemsType(SelectedItems(), typeIndex);
    }
    RemoveMarkedRows();
    UpdateDetailsPane(false);
    if (m_host)
        m_host->Repaint();
}

void CDayZoomModel::Close()
{
    // m_busy is never reset here, so a focus loss while the window is being destroyed posts no
    // second Close.
    m_busy = true;
    if (m_owner)
        m_owner->UpdateDetailsPane();
    if (m_host)
        m_host->DestroyWindow();
}

void CDayZoomModel::RemoveMarkedRows()
{
    // The scan runs from the last row back, so an erase does not shift rows still to be checked;
    // with rows 1 and 2 marked, 2 goes first, then 1.
    for (int i = GetRowCount() - 1; i >= 0; --i)
        if (m_rows[std::size_t(i)]->HasState(CDisplayItem::StateRemoved))
            m_rows.erase(m_rows.begin() + i);
    if (m_host)
        m_host->Repaint();
}
