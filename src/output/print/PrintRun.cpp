// Gathering a print run's entries and page settings for the Table, Details and Memo styles.
#include "output/print/PrintRun.h"

#include "containers/base/ContainerDocument.h"
#include "containers/base/ViewContainer.h"
#include "containers/lists/TablePrintColumns.h"
#include "core/dates/DateRules.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"
#include "core/lists/LogFont.h"
#include "core/lists/PrintStyleSet.h"
#include "core/system/ConstStrings.h"
#include "core/system/Messages.h"
#include "core/system/Profile.h"
#include "editing/base/ItemKey.h"
#include "output/print/PrintFont.h"
#include "output/print/PrintJob.h"
#include "output/renderers/CalendarPrintPages.h"
#include "output/renderers/DayPrintPages.h"
#include "output/renderers/DetailsPrintCtrl.h"
#include "output/renderers/EntryPrintPages.h"
#include "output/renderers/TablePrintCtrl.h"
#include "output/renderers/TaskPadPrintColumn.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "toolkit/style/MenuLook.h"
#include "views/list/ItemListCtrl.h"

#include <QLocale>
#include <algorithm>
#include <cstdlib>

// A function-local static, made on first call and then the same object for the program's life,
// which is how choices outlast each job.
PrintRequest &CurrentPrintRequest()
{
    static PrintRequest request;
    return request;
}

namespace {
// Compared with the printed view's kind to choose the Tasks section and the task-list columns.
constexpr int kTasksKind = 7;

// The background of the list a Table prints, as the list takes it from its view's settings and
// the desktop's colours now (an on-screen list keeps the colours it took when it last loaded).
QColor ListBackground(int kind)
{
    // The section holding the colour: Tasks for kTasksKind, ListF for kind 8, List for every other
    // kind.
    const int sectionIndex = kind == kTasksKind ? ConstName::Tasks
                             : kind == 8        ? ConstName::ListF
                                                : ConstName::List;
    // An absent value reads as 0xFF000000.
    const auto stored =
        std::uint32_t(GetProfileInt(GetConstString(sectionIndex), QStringLiteral("CB3"), int(0xFF000000u)));
    // Either marker value (the absent default or 0xFFFFFFFF) gives the menu look's current view
    // background; any other stored value is used as it is.
    return ToQColor(stored == 0xFF000000u || stored == 0xFFFFFFFFu
                        ? CMenuLook::Instance().GetColors().viewBackground
                        : stored);
}

// A fixed sentence, then the system's text for hr after a blank line when it has one.
QString ReadFailure(HRESULT hr)
{
    QString text = QStringLiteral("The items to print could not be read from the data file.");
    const QString reason = ErrorCodeToText(hr);
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    return text;
}
} // namespace

CPrintRun::CPrintRun(IContainerDocument *document, CViewContainer *active)
    : m_document(document), m_active(active)
{
}

CPrintRun::~CPrintRun() = default;

// Empty for any unknown id. Prepare refuses such a style, and DocumentName leaves the style part
// off.
QString CPrintRun::StyleName(int styleId)
{
    switch (styleId) {
    case 257:
        return QStringLiteral("Day");
    case 258:
        return QStringLiteral("Multi-day");
    case 259:
        return QStringLiteral("Week");
    case 260:
        return QStringLiteral("Month");
    case 261:
        return QStringLiteral("Yearly");
    case kStyleTable:
        return QStringLiteral("Table");
    case kStyleDetails:
        return QStringLiteral("Details");
    case kStyleMemo:
        return QStringLiteral("Memo");
    default:
        return {};
    }
}

// The program name alone for an unknown style, else followed by " - " and the style, as in " -
// Memo".
QString CPrintRun::DocumentName(int styleId)
{
    const QString program = GetConstString(ConstName::ProgramName);
    const QString style = StyleName(styleId);
    return style.isEmpty() ? program : program + QStringLiteral(" - ") + style;
}

// Loads one item by record id for the Memo and Details pages: an event narrowed to the occurrence
// given, a task with its whole notes.
std::unique_ptr<CDisplayItem> CPrintRun::PrintItemFor(int kind, std::uint32_t recordId,
                                                      const CDateTime &occurrence, HRESULT &hr) const
{
    std::unique_ptr<CDisplayItem> entry;
    hr = S_OK;
    if (!m_document) {
        hr = QV_E_ITEM_LOAD;
        return entry;
    }
    // hr becomes QV_E_ITEM_LOAD with no document, for any other kind, or when the event has no
    // printable occurrence.
    if (kind == CDisplayItem::KindEvent) {
        CEventItem event(recordId);
        hr = m_document->LoadEvent(event);
        if (hr == S_OK && !CDetailsPrintCtrl::SelectPrintOccurrence(event, occurrence, entry))
            hr = QV_E_ITEM_LOAD;
    } else if (kind == CDisplayItem::KindTask) {
        CTaskItem task(recordId);
        hr = m_document->LoadTask(task);
        if (hr == S_OK)
            entry = task.MakeDisplayItem(CDetailsPrintCtrl::kPrintNotesMode);
        // Task notes are taken only when the task gave an entry.
        if (entry)
            CDetailsPrintCtrl::TakeWholeNotes(*entry, task);
    } else {
        hr = QV_E_ITEM_LOAD;
    }
    // A load that succeeded but gave no entry reports E_OUT_OF_MEMORY.
    if (hr == S_OK && !entry)
        hr = E_OUT_OF_MEMORY;
    return entry;
}

// Adds each key's item to m_view, which the caller must have made. Unreadable items are skipped
// and only the last failure is kept. The method fails only when nothing was added and some read
// failed; an empty key array succeeds with no entries.
bool CPrintRun::CollectFromKeys(const CItemKeyArray &keys, QString &error)
{
    HRESULT failure = S_OK;
    for (int i = 0; i < keys.GetSize(); ++i) {
        const CItemKey &key = keys.GetAt(i);
        std::unique_ptr<CDisplayItem> entry;
        HRESULT hr = S_OK;
        // An unsaved copy never touches the document.
        if (const CCalendarItem *unsaved = keys.GetUnsavedItem(i)) {
            // An editor's unsaved copy prints as it stands in the editor.
            if (unsaved->GetKind() == CCalendarItem::KindEvent) {
                CEventItem copy(*static_cast<const CEventItem *>(unsaved));
                CDetailsPrintCtrl::SelectPrintOccurrence(copy, key.occurrence, entry);
            } else if (unsaved->GetKind() == CCalendarItem::KindTask) {
                const auto *task = static_cast<const CTaskItem *>(unsaved);
                entry = task->MakeDisplayItem(CDetailsPrintCtrl::kPrintNotesMode);
                if (entry)
                    CDetailsPrintCtrl::TakeWholeNotes(*entry, *task);
            }
            // An unsaved item of neither kind, or an event with no entry for its occurrence,
            // counts as a read failure.
            hr = entry ? S_OK : QV_E_ITEM_LOAD;
        } else {
            entry = PrintItemFor(key.kind, key.itemId, key.occurrence, hr);
        }
        // An item that cannot be read (deleted meanwhile) is left out, never printed blank.
        if (hr != S_OK || !entry) {
            // The failure is kept only to explain an empty result.
            failure = hr;
            continue;
        }
        m_view->AddEntry(std::move(entry));
    }
    // Some items printed: the skipped ones pass silently.
    if (m_view->GetEntryCount() == 0 && failure != S_OK) {
        error = ReadFailure(failure);
        return false;
    }
    return true;
}

// Without an active container or its first view, returns false with error left empty.
bool CPrintRun::CollectFromView(bool selectedOnly, bool fullNotes, QString &error)
{
    CCalendarViewCtrl *first = m_active ? m_active->GetFirstView() : nullptr;
    if (!first)
        return false;
    // The Day views keep their all-day items in a view of their own above the time grid: the
    // items of both print, whichever of the two had the focus.
    CCalendarViewCtrl *second = m_active->GetSecondView();
    CCalendarViewCtrl::EntryList shown;
    // When both views are the same view it is read once.
    for (CCalendarViewCtrl *view : {first, second != first ? second : nullptr}) {
        if (!view)
            continue;
        // A view holding no entries gives the entries of its chosen days instead.
        if (view->GetEntryCount() == 0) {
            // What such a view selects is its chosen days.
            CollectChosenDays(*view, shown);
            continue;
        }
        if (selectedOnly) {
            view->GetSelectedItems(shown);
        } else {
            // The rows print with their texts, which a list filled from summaries reads on demand.
            view->CompleteAllEntries();
            // Each row is cloned, so the printout keeps its own copy of the view's entries.
            for (const auto &e : view->GetEntries())
                shown.push_back(e->Clone());
        }
    }
    HRESULT failure = S_OK;
    // The calendar views show an item over several days as one entry a day; it prints once.
    std::vector<const CDisplayItem *> taken;
    // Each entry is compared with those already taken using IsSame, so the first one wins.
    for (auto &e : shown) {
        if (std::any_of(taken.begin(), taken.end(),
                        [&e](const CDisplayItem *had) { return had->IsSame(*e); }))
            continue;
        taken.push_back(e.get());
        // Table rows (fullNotes false) are copied to m_entries as shown. Memo entries are read
        // again from the document for their whole notes.
        if (!fullNotes) {
            m_entries.push_back(e->Clone());
            continue;
        }
        // Each Memo entry is read again from the document by PrintItemFor.
        HRESULT hr = S_OK;
        std::unique_ptr<CDisplayItem> entry =
            PrintItemFor(e->GetKind(), e->GetItemRef(), e->GetOccurrenceDate(), hr);
        if (hr != S_OK || !entry) {
            failure = hr;
            continue;
        }
        m_view->AddEntry(std::move(entry));
    }
    // Only the Memo path can fail here: the Table path reads nothing from the document.
    if (fullNotes && m_view->GetEntryCount() == 0 && failure != S_OK) {
        error = ReadFailure(failure);
        return false;
    }
    return true;
}

// Copies the entries of the cells between the anchor and the current cell, each item only once,
// skipping any already in out, including those from the other view.
void CPrintRun::CollectChosenDays(const CCalendarViewCtrl &view, CDisplayItemList &out)
{
    // A negative anchor means no range, only the current cell. Reversed ends are swapped, so
    // anchor 5 and current 2 cover cells 2..5.
    int first = view.GetAnchorCell(), last = view.GetCurrentCell();
    if (first < 0)
        first = last;
    if (first > last)
        std::swap(first, last);
    // A negative current cell leaves the loop empty.
    for (int cell = std::max(first, 0); cell <= last; ++cell) {
        CCalendarViewCtrl::EntryList day;
        view.CopyEntriesForCell(day, cell);
        for (const auto &e : day) {
            bool seen = false;
            for (const auto &had : out)
                seen = seen || had->IsSame(*e);
            if (!seen)
                out.push_back(e);
        }
    }
}

// The stored STDD and STC values win; their defaults are what the view shows, or true for both
// without a view.
void CPrintRun::TasksShown(bool &withTasks, bool &withCompleted) const
{
    // The style keeps its own choice only when one was stored for it; otherwise the printout
    // shows the tasks the printed view shows, and without a view all of them.
    const QString section = GetPrintingSection(m_styleId);
    const bool viewTasks = m_active ? m_active->IncludesTasksWithDue() : true;
    const bool viewCompleted = m_active ? m_active->IncludesCompletedTasks() : true;
    withTasks = GetProfileInt(section, QStringLiteral("STDD"), viewTasks ? 1 : 0) != 0;
    withCompleted = GetProfileInt(section, QStringLiteral("STC"), viewCompleted ? 1 : 0) != 0;
}

// Fills m_view's Details control with every item of the range that passes the view's filter.
// Returns false with error empty when there is no document or the gathering is stopped.
bool CPrintRun::CollectRange(const PrintRequest &request, QString &error)
{
    if (!m_document)
        return false;
    CDateTime first = request.rangeStart;
    CDateTime last = request.rangeEnd;
    // An invalid or zero start becomes the active view's first date, or CDateTime(0.0) with no
    // view.
    if (first.GetStatus() != CDateTime::valid || first.Value() == 0.0)
        first =
            m_active && m_active->GetViewCtrl() ? m_active->GetViewCtrl()->GetFirstDate() : CDateTime(0.0);
    // An invalid end, or one before the start, gives a one-day range.
    if (last.GetStatus() != CDateTime::valid || last.Value() < first.Value())
        last = first;
    // Both callers make m_view a CDetailsPrintCtrl just before.
    auto *details = static_cast<CDetailsPrintCtrl *>(m_view.get());
    details->SetRange(first, last);
    const CActiveFilter *filter = m_active ? &m_active->GetActiveFilter() : nullptr;
    const bool showHidden = CViewContainer::IsShowingHiddenItems();
    // Items shown or hidden as the view would show them, under the view's filter.
    auto passes = [&](const CCalendarItem &item) {
        return CCalendarPrintPages::PrintsItem(item, filter, showHidden);
    };
    bool withTasks = true, withCompleted = true;
    TasksShown(withTasks, withCompleted);
    // withTasks is passed to the enumeration itself. Completed tasks are dropped here unless
    // withCompleted.
    const HRESULT hr = m_document->EnumWholeItems(withTasks, [&](std::unique_ptr<CItemRef> ref) {
        // A stop ends the enumeration, which Prepare then reports as a quiet failure with no error
        // text.
        if (m_stop && m_stop())
            return QV_E_CANCELLED;
        const CTaskItem *task = ref->GetTask();
        if (passes(*ref->GetItem()) && (withCompleted || !task || !task->IsCompleted()))
            details->AddItem(*ref);
        return S_OK;
    });
    if (hr == QV_E_CANCELLED)
        return false;
    // Any other failure is reported with ReadFailure.
    if (hr != S_OK) {
        // Half a list printed as if it were all would mislead: say so and print nothing.
        error = ReadFailure(hr);
        return false;
    }
    // Sorted once, after every item is in.
    details->SortByDay();
    return true;
}

// Chooses how the style gathers its content: Day and Multi-day pages, calendar pages, the Memo's
// items, the Details range, or the Table's rows. Unknown styles fail with error empty.
bool CPrintRun::Prepare(const PrintRequest &request, const CItemKeyArray *keys, QString &error)
{
    error.clear();
    m_styleId = request.style;
    m_flags = request.flags;
    if (StyleName(m_styleId).isEmpty())
        return false;
    m_session.styleId = m_styleId;
    // One entry per page applies only to Memo; other styles ignore the flag.
    m_session.flags = (m_flags & PrintRequest::FlagItemPerPage) && m_styleId == kStyleMemo
                          ? CPrintSession::FlagOneEntryPerPage
                          : 0;
    const bool selectedOnly = (m_flags & PrintRequest::FlagSelectedOnly) != 0;

    if (m_styleId == CDayPrintPages::kStyleDay || m_styleId == CDayPrintPages::kStyleMultiDay)
        return PrepareDayPages(request, error);

    if (CCalendarPrintPages::IsCalendarStyle(m_styleId))
        return PrepareCalendar(request, error);
    if (m_styleId == kStyleMemo) {
        m_view = std::make_unique<CDetailsPrintCtrl>();
        // Memo prints the given keys when there are any, else the view's (or only its selected)
        // items.
        const bool collected = keys && keys->GetSize() > 0 ? CollectFromKeys(*keys, error)
                                                           : CollectFromView(selectedOnly, true, error);
        // A memo of no item would be a page with its header and footer alone.
        if (collected && m_view->GetEntryCount() == 0) {
            error = CPrintJob::NothingToPrintText();
            return false;
        }
        return collected;
    }
    if (m_styleId == kStyleDetails) {
        m_view = std::make_unique<CDetailsPrintCtrl>();
        return CollectRange(request, error);
    }
    // Table: the rows of the printed list, or the items of a chosen range.
    if (m_flags & PrintRequest::FlagDateRange) {
        // A Table over a range gathers through a Details control, keeps clones of its entries as
        // rows, then drops the control.
        m_view = std::make_unique<CDetailsPrintCtrl>();
        if (!CollectRange(request, error))
            return false;
        for (const auto &e : m_view->GetEntries())
            m_entries.push_back(e->Clone());
        m_view.reset();
        return true;
    }
    // Table without a range: the view's rows, without reading the document.
    return CollectFromView(selectedOnly, false, error);
}

// Loads the Day or Multi-day pages. They wait in m_dayPages until LoadPageSetup makes them the
// run's pages.
bool CPrintRun::PrepareDayPages(const PrintRequest &request, QString &error)
{
    auto pages = std::make_unique<CDayPrintPages>(m_styleId, m_document, m_active);
    // The stop is handed over before loading so it can end LoadItems.
    pages->SetStop(m_stop);
    pages->LoadPrintOptions();
    pages->CreatePrintViews();
    CDateTime first = request.rangeStart;
    // An invalid or zero start becomes the first shown date, or today with no view; the end is
    // passed as it is.
    if (first.GetStatus() != CDateTime::valid || first.Value() == 0.0)
        first = m_active ? m_active->GetFirstShownDate() : GetToday();
    pages->SetRange(first, request.rangeEnd);
    if (!pages->LoadItems(error))
        return false;
    m_dayPages = std::move(pages);
    return true;
}

// Builds, configures and loads the calendar pages, failing with error empty when there is no
// document or the load is stopped.
bool CPrintRun::PrepareCalendar(const PrintRequest &request, QString &error)
{
    if (!m_document)
        return false;
    const QString section = GetPrintingSection(m_styleId);
    // Options are read from the style's own profile section.
    auto pages =
        std::make_unique<CCalendarPrintPages>(m_styleId, CCalendarPrintPages::MakePrinter(m_styleId));
    pages->SetStop(m_stop);
    const QFont font = PrintFontOf(LoadFontSettingPoints(section, QStringLiteral("Font"), 8));
    // The TaskPad column, when the style asks for it, lists the open calendar's tasks; the maker
    // holds this run's document only while the pages take their options.
    IContainerDocument *document = m_document;
    CViewContainer *active = m_active;
    const bool colour = GetProfileInt(section, QStringLiteral("C"), 1) != 0;
    // The factory captures copies of the pointers, font and colour. It is installed only while the
    // pages take their options, then cleared.
    CCalendarPrintPages::SetTaskPadColumnFactory([=](int) -> std::unique_ptr<ITaskPadPrintColumn> {
        return std::make_unique<CTaskPadPrintColumn>(*document, active ? &active->GetActiveFilter() : nullptr,
                                                     font, colour);
    });
    pages->LoadOptions(
        [&section](const QString &name, int value) { return GetProfileInt(section, name, value); }, font);
    pages->SetTitleFont(PrintFontOf(LoadFontSettingPoints(section, QStringLiteral("FontB"), 20)));
    pages->SetMiniFont(CDayPageHeader::StoredMiniFont());
    CCalendarPrintPages::SetTaskPadColumnFactory(nullptr);
    // Item types, range and items are set after the options.
    pages->SetItemTypes(m_document->GetItemTypes());
    // The fallback is passed for an unset range: the container's print start date, or today with
    // no view.
    const CDateTime fallback = m_active ? m_active->GetPrintStartDate() : GetToday();
    pages->SetRange(request.rangeStart, request.rangeEnd, fallback);
    bool withTasks = true, withCompleted = true;
    TasksShown(withTasks, withCompleted);
    const HRESULT hr = pages->LoadItems(*m_document, m_active ? &m_active->GetActiveFilter() : nullptr,
                                        CViewContainer::IsShowingHiddenItems(), withTasks, withCompleted);
    if (hr == QV_E_CANCELLED)
        return false;
    if (hr != S_OK) {
        // A calendar missing some of its items would look complete: say so and print nothing.
        error = ReadFailure(hr);
        return false;
    }
    // m_calendarPages stays a plain pointer to pages m_pages owns, for LoadPageSetup's two-page
    // check and its choice of branch.
    m_calendarPages = pages.get();
    m_pages = std::move(pages);
    return true;
}

// Must follow a successful Prepare. It reads the header and footer fonts, margins, paper and
// orientation, then turns what Prepare gathered into m_pages.
bool CPrintRun::LoadPageSetup(IFixedObjectStore *file, bool readOnly, const HeaderFooterFields &fields,
                              QString &warning)
{
    warning.clear();
    const QString section = GetPrintingSection(m_styleId);
    // Each font defaults to 8 points when none is stored.
    const QFont header = PrintFontOf(LoadFontSettingPoints(section, QStringLiteral("FontH"), 8));
    const QFont footer = PrintFontOf(LoadFontSettingPoints(section, QStringLiteral("FontF"), 8));
    const QFont text = PrintFontOf(LoadFontSettingPoints(section, QStringLiteral("Font"), 8));
    m_headerFooter.SetFonts(header, footer);
    m_headerFooter.SetFields(fields);
    // Two-page header and footer only for calendar pages that print as two.
    m_headerFooter.SetTwoPage(m_calendarPages && m_calendarPages->IsTwoPage());

    QByteArray margins;
    GetProfileBinary(section, QStringLiteral("Margins"), margins);
    // The margin setting is read as metric or as inches according to the locale.
    m_margins =
        CPrintJob::MarginsFromSetting(margins, QLocale().measurementSystem() == QLocale::MetricSystem);
    // -1 when no paper or orientation is stored.
    m_paper = GetProfileInt(section, QStringLiteral("Paper"), -1);
    m_orientation = GetProfileInt(section, QStringLiteral("Orient"), -1);

    bool textsRead = true;
    CPrintStyleSet set;
    // With no file the fresh set is asked as it starts.
    if (file) {
        // Stored texts that are not print styles were set aside and told about when the
        // calendar opened; the pages go on with a fresh set.
        const HRESULT hr = set.LoadOrStartAfresh(*file, readOnly);
        if (hr != S_OK) {
            textsRead = false;
            warning = QStringLiteral("The header and footer texts of the print styles could not be read from "
                                     "the data file; the pages print without them.");
            const QString reason = ErrorCodeToText(hr);
            if (!reason.isEmpty())
                warning += QStringLiteral("\n\n") + reason;
        }
    }
    CPrintStyle texts;
    // Unread texts leave the default texts; the pages still build, and false with a warning
    // reports it.
    if (textsRead)
        if (const CPrintStyle *style = set.GetStyle(m_styleId))
            texts = *style;
    m_headerFooter.SetTexts(texts);

    // Day pages move into m_pages here; calendar pages are already there.
    if (m_dayPages) {
        m_pages = std::move(m_dayPages);
    } else if (m_calendarPages) {
        // The calendar pages took their options and items when the run was prepared.
    } else if (m_styleId == kStyleTable) {
        // The rows point into m_entries, which must outlive the table.
        std::vector<const CDisplayItem *> rows;
        rows.reserve(m_entries.size());
        for (const auto &e : m_entries)
            rows.push_back(e.get());
        // Kind 6 stands in when there is no active container.
        const int kind = m_active ? m_active->GetViewKind() : 6;
        auto table = std::make_unique<CTablePrintCtrl>(std::move(rows), kind);
        const bool images = GetProfileInt(section, QStringLiteral("PI"), 1) != 0;
        // Columns come from the on-screen list when the active view is one. A task list uses its
        // own selection; anything else selects by kind, with the list's columns or none.
        const auto *list = m_active ? dynamic_cast<const CItemListCtrl *>(m_active->GetViewCtrl()) : nullptr;
        if (list && kind == kTasksKind)
            table->SetPrintColumns(CTablePrintColumns::ForTaskList(list->Columns(), images));
        else
            table->SetPrintColumns(
                CTablePrintColumns::Select(kind, list ? &list->Columns() : nullptr, nullptr, images));
        // Columns are dropped only after the final column set is chosen.
        table->DropUnprintedColumns(images);
        table->SetFont(text);
        const bool colour = GetProfileInt(section, QStringLiteral("C"), 1) != 0;
        table->SetColour(colour);
        // "Print background": the table takes the list's background, as on screen, unless that
        // is white.
        if (colour && GetProfileInt(section, QStringLiteral("B"), 1) != 0)
            table->SetBackground(ListBackground(kind));
        m_pages = std::move(table);
    } else {
        // Memo and Details: the session's options are loaded into m_view before the entry pages
        // take it.
        m_view->LoadPrintOptions(m_session);
        m_pages = std::make_unique<CEntryPrintPages>(*m_view, m_session);
    }
    // False only when the header and footer texts could not be read; the pages exist either way.
    return textsRead;
}
