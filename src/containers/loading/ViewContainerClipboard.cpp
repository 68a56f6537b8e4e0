// The clipboard commands over the view's own transfer formats, and the details pane that shows
// the focused item of the active view or of the TaskPad.
#include "containers/base/ContainerDocument.h"
#include "containers/base/ViewContainer.h"
#include "containers/base/ViewKinds.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/system/Messages.h"
#include "views/base/CalendarViewCtrl.h"
#include "views/base/CustomWnd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <exception>
#include <new>

// Returns false when there is no view; otherwise the result is whatever CopyViewSelection reports
// for that view's selection.
bool CViewContainer::CopyToClipboard()
{
    const CCalendarViewCtrl *view = GetViewCtrl();
    return view && CopyViewSelection(*view);
}

// Puts the rendered text and the serialized items on the clipboard, each under its own format. A
// null array for one leaves that format out. An empty but non-null array is still set. The result
// is false only when both arrays are null or there is no clipboard.
bool CViewContainer::CopyViewSelection(const CCalendarViewCtrl &view)
{
    const QByteArray text = view.RenderSelectionText();
    const QByteArray items = view.SerializeSelection();
    if (text.isNull() && items.isNull())
        return false;
    // The unique_ptr frees the data if the function returns early because there is no clipboard.
    auto data = std::make_unique<QMimeData>();
    if (!text.isNull())
        data->setData(QString::fromLatin1(kTextMimeType), text);
    if (!items.isNull())
        data->setData(TransferFormatMimeType(), items);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    // The clipboard owns the data from here on.
    clipboard->setMimeData(data.release());
    return true;
}

void CViewContainer::CutToClipboard()
{
    try {
        // The entries stay held in owned until DeleteItems returns, because DeleteItems is given
        // only pointers to them.
        auto owned = SelectedEntries();
        if (owned.empty() || IsDataReadOnly())
            return;
        // Nothing is deleted unless the copy is on the clipboard.
        if (!CopyToClipboard())
            return;
        // Any exception below ends the cut quietly. If it is thrown after the copy, the clipboard
        // keeps the copy and the items stay in the file.
        DeleteItems(Pointers(owned), true, false, this);
    } catch (const std::exception &) {
    }
}

void CViewContainer::PasteFromClipboard()
{
    CCalendarViewCtrl *view = GetViewCtrl();
    if (!view || IsDataReadOnly())
        return;
    // Starting at QV_E_REFUSED lets the text format be tried both when there is no item format and
    // when the view refuses the items. The point (-1, -1) is passed the same way to both paste
    // calls.
    HRESULT hr = QV_E_REFUSED;
    try {
        const QClipboard *clipboard = QGuiApplication::clipboard();
        const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
        if (data) {
            if (data->hasFormat(TransferFormatMimeType()))
                hr = view->PasteItems(*data, QPoint(-1, -1));
            if (hr == QV_E_REFUSED && data->hasFormat(QString::fromLatin1(kTextMimeType)))
                hr = view->PasteText(*data, QPoint(-1, -1));
        }
    } catch (const std::bad_alloc &) {
        // Running out of memory becomes a code that is reported below. Other exceptions leave hr
        // at whatever the paste had set.
        hr = E_OUT_OF_MEMORY;
    } catch (const std::exception &) {
    }
    // The count is refreshed even after a failure, because items stored before it stay in the
    // view.
    UpdateCountPane();
    // A paste the file did not take is said (what was stored before the failure stays shown).
    if (Failed(hr))
        ReportError(hr, this);
}

// Looks only at whether the two formats used by PasteFromClipboard are present, not at whether
// their contents would paste.
bool CViewContainer::CanPaste() const
{
    if (!GetViewCtrl() || IsDataReadOnly())
        return false;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    return data &&
           (data->hasFormat(QString::fromLatin1(kTextMimeType)) || data->hasFormat(TransferFormatMimeType()));
}

// The TaskPad's focused entry is used only when the view kind has a TaskPad and the TaskPad's
// widget is the focused pane. Otherwise the view's focused entry is used. The force flag is passed
// on unchanged.
void CViewContainer::UpdateDetailsPane(bool force)
{
    const CContainerContext &ctx = Context();
    if (!ctx.details || !ctx.details->IsVisible())
        return;
    // The open zoom-day list keeps the pane up to date itself.
    if (ctx.zoomList && ctx.zoomList->IsOpen())
        return;
    const CDisplayItem *entry = nullptr;
    if (ViewKind::HasTaskPad(m_kind) && ctx.taskPad && m_focusedPane &&
        m_focusedPane == ctx.taskPad->GetWidget()) {
        entry = ctx.taskPad->GetFocusedEntry();
    } else if (const CCalendarViewCtrl *view = GetViewCtrl()) {
        entry = view->GetEntry(view->GetFocusedEntry());
    }
    ShowInDetailsPane(entry, force);
}

// Clears the pane when it is hidden or there is no entry. Each call that gets past the repeat test
// loads a fresh copy of the event or task by its record id. A load that does not return exactly
// S_OK, or a kind other than event or task, clears the pane but still passes the occurrence.
void CViewContainer::ShowInDetailsPane(const CDisplayItem *entry, bool force)
{
    IDetailsPanePort *pane = Context().details;
    if (!pane)
        return;
    if (!pane->IsVisible() || !entry) {
        pane->ShowItem(nullptr, CDateTime::Null());
        return;
    }
    const CDateTime occurrence = entry->GetOccurrenceDate();
    // Another occurrence of the same series has its own dates and exception texts.
    if (!force && pane->GetShownKind() == entry->GetKind() && pane->GetShownRecordId() == entry->GetItemRef() &&
        pane->GetShownOccurrence() == occurrence)
        return;
    if (!m_document) {
        pane->ShowItem(nullptr, occurrence);
        return;
    }
    if (entry->GetKind() == CDisplayItem::KindEvent) {
        CEventItem event(entry->GetItemRef());
        pane->ShowItem(m_document->LoadEvent(event) == S_OK ? &event : nullptr, occurrence);
    } else if (entry->GetKind() == CDisplayItem::KindTask) {
        CTaskItem task(entry->GetItemRef());
        pane->ShowItem(m_document->LoadTask(task) == S_OK ? &task : nullptr, occurrence);
    } else {
        pane->ShowItem(nullptr, occurrence);
    }
}
