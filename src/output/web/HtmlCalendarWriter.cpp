// Publishing one page: the month from the hidden view, the page text, the file.
#include "output/web/HtmlCalendarWriter.h"

#include "containers/base/DocumentItemPort.h"
#include "containers/webmonth/WebMonthContainer.h"
#include "core/dates/DateRules.h"
#include "core/dates/WeekRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/CalendarItem.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/RecurrenceException.h"
#include "core/lists/ActiveFilter.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeList.h"
#include "core/lists/MasterList.h"
#include "core/storage/FileReplace.h"
#include "core/system/Messages.h"
#include "core/system/Profile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

CHtmlCalendarWriter::CHtmlCalendarWriter(CCalendarDocument &document) : m_document(document)
{
    // The settings take the locale date data as it is at construction.
    m_settings.locale = GetLocaleDateData();
}

CHtmlCalendarWriter::~CHtmlCalendarWriter()
{
    // The container is detached from the port before the writer's members go.
    if (m_container)
        m_container->SetDataSource(nullptr, nullptr);
}

void CHtmlCalendarWriter::SetItemPort(std::unique_ptr<CDocumentItemPort> port)
{
    m_port = std::move(port);
    // An existing container is pointed at the new port; otherwise LayOutMonth hands it over when
    // it creates the container.
    if (m_container)
        m_container->SetDataSource(m_port.get(), m_port.get());
}

HRESULT CHtmlCalendarWriter::LoadSettings(const CProfile &profile, const CWebPublishOptions *options)
{
    // Options passed in win. Otherwise they load from the document's data file, and a failure
    // returns its HRESULT before any setting is touched.
    if (options) {
        m_options = *options;
    } else if (const HRESULT hr = m_options.LoadFromDataFile(m_document.GetDataFile()); hr != S_OK) {
        return hr;
    }
    // A fixed width is clamped to kMinPageWidth..kMaxPageWidth; 0 means the page has no fixed
    // width.
    m_settings.pageWidth = m_options.useFixedWidth
                               ? std::clamp<int>(int(m_options.pageWidth), CWebPublishOptions::kMinPageWidth,
                                                 CWebPublishOptions::kMaxPageWidth)
                               : 0;
    m_settings.fontFamily = CHtmlPageGenerator::FontFamily(m_options.fontName);
    const QString web = QStringLiteral("Web");
    // Pages are UTF-8 unless the user names another charset.
    m_settings.charset =
        CHtmlPageGenerator::CharsetForCodePage(65001, profile.GetString(web, QStringLiteral("CS")));
    // Script (US) and locations (SLC) default to on.
    m_settings.useScript = profile.GetInt(web, QStringLiteral("US"), 1) != 0;
    m_settings.showLocation = profile.GetInt(web, QStringLiteral("SLC"), 1) != 0;
    m_settings.backgroundPicture = m_options.backgroundPicture;
    return S_OK;
}

HRESULT CHtmlCalendarWriter::LayOutMonth(const CDateTime &month, bool withNotes, WebMonthLayout &out)
{
    // The port and container are created on first use, with a document port when none was set.
    if (!m_container) {
        if (!m_port)
            m_port = std::make_unique<CDocumentItemPort>(m_document);
        m_container = std::make_unique<CWebMonthContainer>();
        m_container->SetDataSource(m_port.get(), m_port.get());
    }
    CWebMonthContainer &c = *m_container;
    c.SetShowHiddenItems(m_options.saveHiddenItems != 0);
    c.SetShowTasksWithDue(m_options.saveDueTasks != 0);
    // Completed tasks are kept only when tasks with a due date are saved too.
    c.SetShowCompletedTasks(m_options.saveDueTasks && m_options.saveCompletedTasks);
    CActiveFilter filter;
    // The filter is chosen by its saved name for this month.
    filter.SetByName(&m_document.GetItemTypes(), &m_document.GetMasterList(), CActiveFilter::KindSavedFilter,
                     m_options.filterName, month, QString());
    c.SetFilter(filter);
    const bool work = m_options.showWeekdays != 0, weekend = m_options.showWeekends != 0;
    CWebMonthViewCtrl &view = c.GetMonthView();
    // Work days alone or weekend days alone when only one is chosen; all seven otherwise.
    view.SetVisibleWeekdays(!(weekend && !work), !(work && !weekend), false, 5, false);
    const HRESULT hr = c.LoadPeriodItems(true, true, month);
    // On failure, out keeps whatever it held before.
    if (hr != S_OK)
        return hr;

    const CMonthGridModel &model = view.GetModel();
    // Reset, so nothing from an earlier month remains in out.
    out = WebMonthLayout();
    out.month = month;
    out.firstShown = model.GetGridStart();
    out.columns = model.GetColumns();
    out.weeks = model.GetRows();
    out.weekdayMode = model.GetWeekdayMode();
    CDateTime d = out.firstShown;
    // Seven consecutive days from the grid start cover each weekday once; each lands in slot
    // GetDayOfWeek() - 1.
    for (int i = 0; i < 7; ++i, AddDays(d, 1))
        out.workDays[std::size_t(d.GetDayOfWeek() - 1)] = IsWorkDate(d);
    out.caption = view.GetCaption();
    out.calendarTitle = m_document.GetDataFile().GetTitle();
    const CItemTypeList &types = m_document.GetItemTypes();
    // One entry for each type index, left at its defaults when the type is null, so itemTypeIndex
    // keeps matching positions in the list.
    for (int t = 0; t < types.GetTypeCount(); ++t) {
        const CItemType *type = types.GetType(t);
        WebItemType w;
        if (type) {
            w.name = type->GetName();
            w.customColours = type->HasFlag(CItemType::kFlagOwnColors);
            w.textColour = type->GetTextColor();
            w.backColour = type->GetFillColor();
        }
        out.itemTypes.push_back(w);
    }
    out.entries.reserve(view.GetEntries().size());
    for (const auto &e : view.GetEntries()) {
        WebLayoutEntry w;
        w.kind = e->GetKind();
        w.recordId = e->GetItemRef();
        // A single event carries no occurrence date; its start day names it in the anchors.
        w.occurrenceDate =
            e->GetOccurrenceDate().Value() != 0.0 ? e->GetOccurrenceDate() : DateOnly(e->GetStart());
        w.start = e->GetStart();
        w.end = e->GetEnd();
        w.flags = e->GetFlags();
        w.itemTypeIndex = e->GetItemTypeIndex();
        w.age = e->GetAge();
        w.subject = e->GetSubject();
        w.location = e->GetLocation();
        w.typeName = e->GetItemTypeName();
        w.cell = e->GetFirstCell();
        if (withNotes) {
            CItemRef holder;
            // Every kind other than an event is loaded as a task.
            const HRESULT load = w.kind == WebLayoutEntry::KindEvent ? m_port->LoadEvent(w.recordId, holder)
                                                                     : m_port->LoadTask(w.recordId, holder);
            if (load != S_OK) {
                // Only this item goes without its notes; the first such failure of the run is
                // reported, the pages go on.
                if (!m_notesFailureReported) {
                    // Once set, the flag silences later note failures from this writer.
                    m_notesFailureReported = true;
                    ReportError(load);
                }
            } else if (const CCalendarItem *item = holder.GetItem()) {
                w.notes = item->GetNotes();
                // For a changed occurrence, an exception that overrides the notes replaces the
                // event's own notes; the cast relies on the kind check before it.
                if (w.kind == WebLayoutEntry::KindEvent && e->HasFlag(CDisplayItem::FlagChanged)) {
                    const auto *event = static_cast<const CEventItem *>(item);
                    const int index = event->FindExceptionIndex(e->GetOccurrenceDate());
                    const CRecurrenceException *ex = index >= 0 ? event->GetExceptionAt(index) : nullptr;
                    if (ex && (ex->overrideFlags & CRecurrenceException::OverrideNotes))
                        w.notes = ex->notes;
                }
            }
        }
        out.entries.push_back(std::move(w));
    }
    // The generator walks the cells in order.
    std::stable_sort(out.entries.begin(), out.entries.end(),
                     [](const WebLayoutEntry &a, const WebLayoutEntry &b) { return a.cell < b.cell; });
    return S_OK;
}

QByteArray CHtmlCalendarWriter::EncodePage(const QString &html, const QString &charset)
{
    // UTF-8 is recognised in either spelling, ignoring case and surrounding spaces.
    const QString cs = charset.trimmed().toLower();
    if (cs == QLatin1String("utf-8") || cs == QLatin1String("utf8"))
        return html.toUtf8();
    QByteArray out;
    out.reserve(html.size());
    for (qsizetype i = 0; i < html.size(); ++i) {
        const char32_t c = html.at(i).unicode();
        // ASCII characters are copied as bytes; everything else becomes a decimal character
        // reference, so the output is ASCII whatever charset the page names.
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        char32_t code = c;
        if (QChar::isHighSurrogate(c) && i + 1 < html.size() && html.at(i + 1).isLowSurrogate()) {
            // A surrogate pair becomes one code point: U+1F600 is written "&#128512;", and "é" is
            // written "&#233;".
            code = QChar::surrogateToUcs4(html.at(i), html.at(i + 1));
            ++i;
        } else if (QChar::isSurrogate(c))
            code = 0xFFFD;
        out += "&#" + QByteArray::number(quint32(code)) + ';';
    }
    return out;
}

bool CHtmlCalendarWriter::WriteFileAtomically(const QString &path, const QByteArray &bytes, QString &error)
{
    const HRESULT hr = CFileReplace::WriteWhole(path, bytes);
    if (hr != S_OK)
        error = ErrorCodeToText(hr);
    return hr == S_OK;
}

bool CHtmlCalendarWriter::WritePage(bool writeCalendar, bool writeDetails, const CDateTime &month,
                                    const QString &path, const CDateTime &initialMonth,
                                    const CDateTime &firstMonth, const CDateTime &lastMonth)
{
    WebMonthLayout layout;
    // Notes are loaded only for a details page when saving notes is on.
    const HRESULT hr = LayOutMonth(month, writeDetails && m_options.saveNotes, layout);
    if (hr != S_OK) {
        // Layout failures go through ReportError; a failed write is shown below with the native
        // path.
        ReportError(hr);
        return false;
    }
    WebPageRequest request;
    request.writeCalendar = writeCalendar;
    request.writeDetails = writeDetails;
    request.month = month;
    request.initialMonth = initialMonth;
    request.firstMonth = firstMonth;
    request.lastMonth = lastMonth;
    request.monthPageName = m_monthPageName;
    request.detailsPageName = m_detailsPageName;
    // A generator is built for each page from the current options and settings.
    CHtmlPageGenerator generator(m_options, m_settings);
    // The generated text is encoded for the charset set in LoadSettings.
    const QByteArray bytes = EncodePage(generator.Generate(layout, request), m_settings.charset);
    QString error;
    if (!WriteFileAtomically(path, bytes, error)) {
        ShowErrorText(QStringLiteral("The web page could not be saved:\n%1\n\n%2")
                          .arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    return true;
}
