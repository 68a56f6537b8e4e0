// The view's clipboard and drag formats, paste, new-item factories and the mouse wheel.
#include "core/items/CalendarItem.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/system/AppSettings.h"
#include "core/items/TaskItem.h"
#include "core/document/TransferFormat.h"
#include "core/document/TransferWriter.h"
#include "views/base/CalendarViewCtrl.h"

#include "core/dates/DateRules.h"
#include "views/base/CustomWnd.h"
#include "views/base/NewEventTimes.h"

#include <QMimeData>
#include <new>

namespace {

// IsListView counts both of these kinds as lists, but SerializeSelection passes its list flag to
// PrepareEventForTransfer only for this first kind.
constexpr int kListViewKind = 6;
constexpr int kTaskListViewKind = 7;
// NewEvent and NewTask hand this code to the host's ReportError when an allocation throws
// std::bad_alloc.
constexpr HRESULT kOutOfMemoryError = 14;

bool IsListView(int viewKind)
{
    return viewKind == kListViewKind || viewKind == kTaskListViewKind;
}

// The index is -1 when there is no catalog; otherwise it is whatever FindType answers for the
// name.
void SetTypeByName(CCalendarItem &item, const QString &name, const IItemTypeCatalog *types)
{
    item.SetItemTypeName(name);
    item.SetItemTypeIndex(types ? types->FindType(name) : -1);
}

// New items come with a reminder unless the options say "no notify" for them.
void SetNewItemReminder(CCalendarItem &item)
{
    if (!ProgramSettings().newItemsWithoutReminder)
        item.SetFlag(CCalendarItem::FlagReminder, true);
}

// Stores pasted items through the view's document and shows them through its container.
class ViewPasteSink final : public IPasteSink
{
  public:
    // The sink holds references only, so it must not outlive the view, document and container;
    // PasteItems keeps it on the stack for the length of one paste.
    ViewPasteSink(const CCalendarViewCtrl &view, IViewDocument &doc, IViewContainer &container)
        : m_view(view), m_doc(doc), m_container(container)
    {
    }

    // The document saves a heap copy, not the caller's event; the stored record id is written back
    // only on S_OK with a non-zero id, and AddItemToView later reads that id from the same item.
    HRESULT StoreEvent(CEventItem &event) override
    {
        CItemRef ref;
        ref.SetItem(std::make_unique<CEventItem>(event));
        const HRESULT hr = m_doc.SaveEventRef(ref);
        if (hr == S_OK && ref.GetRecordId() != 0)
            event.SetRecordId(ref.GetRecordId());
        return hr;
    }
    HRESULT StoreTask(CTaskItem &task) override
    {
        CItemRef ref;
        ref.SetItem(std::make_unique<CTaskItem>(task));
        const HRESULT hr = m_doc.SaveTaskRef(ref);
        if (hr == S_OK && ref.GetRecordId() != 0)
            task.SetRecordId(ref.GetRecordId());
        return hr;
    }
    // A null start leaves the times to the view's selected cells, and the type is the document's
    // default event type.
    void InitNewEventTimes(CEventItem &event) override
    {
        m_view.InitNewEventTimes(event, NewItemTypeName(m_doc.GetItemTypes(), false), CDateTime::Null());
    }
    // Only events and tasks reach the container; any other item kind returns without being shown
    // or offered to the task pad.
    void AddItemToView(CCalendarItem &item, bool offerToTaskPad) override
    {
        CItemRef ref;
        if (auto *event = dynamic_cast<CEventItem *>(&item))
            ref.SetItem(std::make_unique<CEventItem>(*event));
        else if (auto *task = dynamic_cast<CTaskItem *>(&item))
            ref.SetItem(std::make_unique<CTaskItem>(*task));
        else
            return;
        ref.SetRecordId(item.GetRecordId());
        m_container.AddItemToView(ref, 1);
        if (offerToTaskPad)
            m_container.OfferTaskToTaskPad(ref);
    }

  private:
    const CCalendarViewCtrl &m_view;
    IViewDocument &m_doc;
    IViewContainer &m_container;
};

} // namespace

// ---- Writing ----

QByteArray CCalendarViewCtrl::RenderSelectionText() const
{
    // An empty array means nothing is selected; otherwise the subjects go in selection order to
    // SelectionText and come out as UTF-8.
    EntryList selected;
    if (GetSelectedItems(selected) == 0)
        return {};
    QStringList subjects;
    for (const auto &e : selected)
        subjects.append(e->GetSubject());
    return SelectionText(subjects).toUtf8();
}

QByteArray CCalendarViewCtrl::SerializeSelection() const
{
    EntryList selected;
    if (GetSelectedItems(selected) == 0)
        return {};
    // Each selected entry writes exactly one record, so positions in the data match the selection;
    // without a document every record is empty and the writer gets format version 0.
    IViewDocument *doc = m_container ? m_container->GetDocument() : nullptr;
    CTransferWriter writer(doc ? doc->GetFormatVersion() : 0);
    for (const auto &e : selected) {
        CItemRef ref;
        if (!doc) {
            writer.AddEmpty();
        } else if (e->GetKind() == CDisplayItem::KindEvent) {
            const CEventItem *stored =
                doc->LoadEvent(e->GetItemRef(), ref) == S_OK ? ref.GetEvent() : nullptr;
            if (!stored) {
                writer.AddEmpty();
                continue;
            }
            CEventItem copy;
            // The stored event is copied and fitted to this occurrence's date and its shown start
            // and end; a TagEmpty answer still keeps the entry's slot, as an empty record.
            const std::uint32_t tag = PrepareEventForTransfer(*stored, e->GetOccurrenceDate(), e->GetStart(),
                                                              e->GetEnd(), m_viewKind == kListViewKind, copy);
            if (tag == Transfer::TagEmpty)
                writer.AddEmpty();
            else
                writer.AddEvent(copy, tag);
        } else if (e->GetKind() == CDisplayItem::KindTask) {
            const CTaskItem *task = doc->LoadTask(e->GetItemRef(), ref) == S_OK ? ref.GetTask() : nullptr;
            if (task)
                writer.AddTask(*task);
            else
                writer.AddEmpty();
        } else {
            writer.AddEmpty();
        }
    }
    return writer.GetBytes();
}

// Only the count of selected entries goes into this format, as marker bytes; no item data is
// written.
QByteArray CCalendarViewCtrl::RenderInternalFormat() const
{
    const int count = GetSelectedCount();
    if (count == 0)
        return {};
    return MarkerBytes(std::uint32_t(count));
}

// ---- Pasting ----

PasteTarget CCalendarViewCtrl::MakePasteTarget() const
{
    // A snapshot of where pasted items land, taken from the current state of the view; it works
    // without a container or document, leaving kinds and version at 0 and the catalog null.
    PasteTarget target;
    IViewDocument *doc = m_container ? m_container->GetDocument() : nullptr;
    target.containerKind = m_container ? m_container->GetContainerKind() : 0;
    target.viewKind = m_viewKind;
    target.formatVersion = doc ? doc->GetFormatVersion() : 0;
    target.types = doc ? doc->GetItemTypes() : nullptr;
    // After OrderPair the first cell gives the date, so the date is the same whichever end of the
    // selection the anchor sits on.
    int first = m_currentCell;
    int last = m_anchorCell;
    OrderPair(first, last);
    target.firstCellDate = GetDayDate(first);
    if (m_container)
        target.navigatorDay = m_container->GetNavigatorDay();
    if (const CDisplayItem *e = GetEntry(GetFirstSelectedEntry())) {
        target.hasSelectedEntry = true;
        target.selectedEntryStart = e->GetStart();
    }
    target.shownSpan = GetShownSpan();
    return target;
}

HRESULT CCalendarViewCtrl::PasteItems(const QMimeData &data, const QPoint &)
{
    if (!data.hasFormat(TransferFormatMimeType()))
        return QV_E_REFUSED;
    // A non-null document implies a non-null container, because the document came from it; the
    // later *m_container and m_container-> calls rely on this.
    IViewDocument *doc = m_container ? m_container->GetDocument() : nullptr;
    if (!doc)
        return QV_E_REFUSED;
    const QByteArray bytes = data.data(TransferFormatMimeType());

    // A list view keeps its current row across the reload.
    std::uint32_t focusRecord = 0;
    CDateTime focusOccurrence;
    const bool list = IsListView(m_viewKind);
    if (list) {
        // A list's current row is its focused entry.
        if (const CDisplayItem *e = GetEntry(m_focusedEntry)) {
            focusRecord = e->GetItemRef();
            focusOccurrence = e->GetOccurrenceDate();
        }
    }

    ViewPasteSink sink(*this, *doc, *m_container);
    CTransferPaste paste(MakePasteTarget(), sink);
    const HRESULT hr = paste.Paste(bytes);

    // The refresh and the selection notice run whatever the paste returned; the caller receives hr
    // unchanged.
    m_container->Refresh();
    if (paste.OfferedToTaskPad())
        m_container->RefreshTaskPad();
    if (list && focusRecord != 0) {
        // A negative row means the entry is no longer shown after the reload, and the selection
        // stays as the reload left it.
        const int row = FindEntry(focusRecord, focusOccurrence);
        if (row >= 0) {
            // The reload chose no row: the row is the chosen one again, and the keys go on from it.
            SetCurrentCell(row);
            SelectOnly(row);
            EnsureCellVisible(row);
        }
    }
    NotifyContainer(kNotifySelectionChanged);
    return hr;
}

HRESULT CCalendarViewCtrl::PasteText(const QMimeData &data, const QPoint &dropPoint)
{
    if (!data.hasFormat(QString::fromLatin1(kTextMimeType)))
        return QV_E_REFUSED;
    const QString text = QString::fromUtf8(data.data(QString::fromLatin1(kTextMimeType)));
    CDateTime date = CDateTime::Null();
    // A paste from the clipboard has no drop point and comes with one outside the view: every
    // view answers the nearest cell for any point, so only a point on the view is a drop there.
    // Without one the selected cells give the times.
    if (m_host && m_host->ClientRect().contains(dropPoint))
        if (const int cell = CellFromPoint(dropPoint); cell >= 0)
            date = GetDayDate(cell);
    // On a failed allocation NewEvent has already reported the error, so the paste still answers
    // S_OK.
    std::unique_ptr<CItemRef> ref = NewEvent(date);
    if (!ref)
        return S_OK;
    // Clipboard text from other programs often ends in a NUL.
    QString body = text;
    // For example, "Lunch" followed by two NULs becomes "Lunch" before it is placed.
    while (body.endsWith(QChar(0)))
        body.chop(1);
    // The text goes either to the notes or to the subject, never to both; the event is handed to
    // the editor and is not saved here.
    if (PastedTextGoesToNotes(body))
        ref->GetEvent()->SetNotes(body);
    else
        ref->GetEvent()->SetSubject(body);
    if (m_host)
        m_host->TakeFocus();
    if (m_container)
        m_container->OpenNewEventEditor(*ref, IsReadOnly());
    return S_OK;
}

// ---- New items ----

CDateTime CCalendarViewCtrl::CurrentTime() const
{
    return GetNow(); // the program's clock, which tests set
}

// An empty type name falls back to the catalog's default event type for the item, while the
// request still carries the name as given, possibly empty.
void CCalendarViewCtrl::InitNewEventTimes(CEventItem &event, const QString &itemTypeName,
                                          const CDateTime &start) const
{
    IViewDocument *doc = m_container ? m_container->GetDocument() : nullptr;
    const IItemTypeCatalog *types = doc ? doc->GetItemTypes() : nullptr;
    SetTypeByName(event, itemTypeName.isEmpty() ? NewItemTypeName(types, false) : itemTypeName, types);
    SetNewItemReminder(event);
    int first = m_currentCell;
    int last = m_anchorCell;
    OrderPair(first, last);
    NewEventRequest request;
    request.viewKind = m_viewKind;
    request.itemTypeName = itemTypeName;
    request.givenStart = start;
    request.rangeStart = GetDayDate(first);
    // The range ends where the last cell's span ends, so a single selected cell still yields a
    // range with its full length.
    request.rangeEnd = GetDayDate(last) + GetCellSpan(last);
    // Only a selection whose anchor and current cell differ counts as several cells.
    request.severalCells = first < last;
    // The Options' "DD" and "NEAD", as the tray's new events take them.
    const AppSettings &settings = ProgramSettings();
    request.defaultMinutes = settings.defaultDurationMinutes;
    request.newEventsAllDay = settings.newEventsAllDay != 0;
    request.now = CurrentTime();
    const NewEventTimes times = ComputeNewEventTimes(request);
    event.SetStart(times.start);
    event.SetDuration(times.duration);
}

std::unique_ptr<CItemRef> CCalendarViewCtrl::NewEvent(const CDateTime &start) const
{
    try {
        // Any allocation failure in here, including inside InitNewEventTimes, ends in one error
        // report and a null result that callers must check.
        auto ref = std::make_unique<CItemRef>(CDisplayItem::KindEvent);
        IViewDocument *doc = m_container ? m_container->GetDocument() : nullptr;
        InitNewEventTimes(*ref->GetEvent(),
                          NewItemTypeName(doc ? doc->GetItemTypes() : nullptr, false),
                          start);
        return ref;
    } catch (const std::bad_alloc &) {
        if (m_host)
            m_host->ReportError(kOutOfMemoryError);
        return nullptr;
    }
}

// Same as NewEvent, but the default type comes from the task list (true), and no times are set.
std::unique_ptr<CItemRef> CCalendarViewCtrl::NewTask(const QString &itemTypeName) const
{
    try {
        auto ref = std::make_unique<CItemRef>(CDisplayItem::KindTask);
        IViewDocument *doc = m_container ? m_container->GetDocument() : nullptr;
        const IItemTypeCatalog *types = doc ? doc->GetItemTypes() : nullptr;
        SetTypeByName(*ref->GetItem(), itemTypeName.isEmpty() ? NewItemTypeName(types, true) : itemTypeName, types);
        SetNewItemReminder(*ref->GetItem());
        return ref;
    } catch (const std::bad_alloc &) {
        if (m_host)
            m_host->ReportError(kOutOfMemoryError);
        return nullptr;
    }
}

// ---- Mouse wheel ----

bool CCalendarViewCtrl::OnScroll(std::uint16_t)
{
    return false;
}

bool CCalendarViewCtrl::OnMouseWheel(int delta)
{
    // AddDelta gathers wheel deltas until they make whole lines; with none yet the call answers
    // false, and the window then ignores the event.
    const int lines = m_wheel.AddDelta(delta);
    if (lines == 0)
        return false;
    const WheelAction action =
        WheelActionFor(m_viewKind, lines, CanScrollVertically(), CanScrollHorizontally());
    // A non-zero command means this view kind turns the wheel into a command instead of scrolling;
    // the wheel counts as handled even when there is no container to send it to.
    if (action.command != 0) {
        if (m_container)
            m_container->SendCommand(action.command);
        return true;
    }
    bool scrolled = false;
    for (int i = 0; i < action.steps; ++i)
        scrolled = OnScroll(action.scrollCode) || scrolled;
    // Repainting at once only follows an actual scroll, so the moved contents show before further
    // wheel input.
    if (scrolled && m_host)
        m_host->UpdateWindow();
    return scrolled;
}
