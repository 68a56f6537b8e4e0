// The iCalendar import: the file is scanned line by line into its components, each of which
// libical parses on its own, so that memory stays near the file's size.
#include "exchange/ical/IcalImport.h"

#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemTypeList.h"
#include "core/storage/BulkWrite.h"
#include "core/storage/DataFile.h"
#include "core/system/CodePages.h"
#include "exchange/delimited/UnmarkedUtf16.h"
#include "exchange/ical/IcalConvert.h"
#include "exchange/ical/IcalLimits.h"
#include "exchange/ical/IcalZoneCheck.h"
#include "exchange/ical/KeyIndexArray.h"
#include "exchange/ical/RecordTable.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {
constexpr std::size_t kMaxProblems = 200;

struct Range
{
    qsizetype begin = 0;
    qsizetype end = 0;
    bool change = false; // has a RECURRENCE-ID of its own
    QByteArray uid;
};

// The value of a content line given as raw text with its folds.
QByteArray UnfoldedValue(const char *text, qsizetype begin, qsizetype end)
{
    QByteArray line(text + begin, end - begin);
    line.replace("\r\n ", "").replace("\r\n\t", "").replace("\n ", "").replace("\n\t", "");
    const qsizetype colon = line.indexOf(':');
    return colon < 0 ? QByteArray() : line.mid(colon + 1).trimmed();
}

// The start of a file looked at for UTF-16 without a byte-order mark.
constexpr qsizetype kUnmarkedUtf16Head = 64 * 1024;

// The data without the byte-order marks that start its lines: files joined one after the other,
// or a line taken from another file, bring them in front of a line that then names no property.
void DropMarksAtLineStarts(QByteArray &data)
{
    static const QByteArray mark("\xEF\xBB\xBF");
    if (!data.contains(mark))
        return;
    QByteArray kept;
    kept.reserve(data.size());
    const char *const text = data.constData();
    const qsizetype size = data.size();
    qsizetype at = 0;
    while (at < size) {
        while (size - at >= mark.size() && std::memcmp(text + at, mark.constData(), size_t(mark.size())) == 0)
            at += mark.size();
        const qsizetype eol = data.indexOf('\n', at);
        const qsizetype end = eol < 0 ? size : eol + 1;
        kept.append(text + at, end - at);
        at = end;
    }
    data = std::move(kept);
}

// What one imported component turned into.
struct Imported
{
    std::unique_ptr<CItemRef> holder;
    bool exception = false;
    IcalReadTime occurrence; // its RECURRENCE-ID
    bool reminderOn = false;
    CDateSpan lead;
    icalcomponent *comp = nullptr; // what it was read from, named in the lines a person reads
    QString why;                   // why it is refused, when it is
    QStringList notes;             // what was read otherwise than written, when it is imported
};

// How a series' dates were written: the occurrences its changes and deleted dates name.
struct SeriesFrame
{
    QByteArray zone;     // the zone key of its DTSTART (IcalReadTime::zone)
    bool isDate = false; // a series of dates: a RECURRENCE-ID names its own date
    long offset = 0;     // minutes from its start as written to its start here
    int wallMinutes = 0; // time of day of its start as written
};

// A value of a content line as the scan finds it, its escapes read: enough to name an item.
QString ScannedText(const QByteArray &value)
{
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            out += (next == 'n' || next == 'N') ? ' ' : next;
        } else {
            out += value[i];
        }
    }
    return IcalText(out.constData());
}

QString ComponentName(icalcomponent *comp)
{
    if (!comp)
        return QString();
    QString name = IcalText(icalcomponent_get_summary(comp));
    if (name.isEmpty())
        name = IcalText(icalcomponent_get_uid(comp));
    return name;
}

// The properties the import reads, with what a person calls them.
const char *UsedPropertyWhat(const QByteArray &name)
{
    static const struct
    {
        const char *name;
        const char *what;
    } used[] = {
        {"DTSTART", "start"},
        {"DTEND", "end"},
        {"DURATION", "duration"},
        {"DUE", "due date"},
        {"RRULE", "recurrence rule"},
        {"RDATE", "extra dates"},
        {"EXRULE", "exception rule"},
        {"EXDATE", "deleted occurrences"},
        {"RECURRENCE-ID", "occurrence date"},
        {"SUMMARY", "subject"},
        {"LOCATION", "location"},
        {"DESCRIPTION", "notes"},
        {"CATEGORIES", "categories"},
        {"CLASS", "privacy"},
        {"UID", "UID"},
        {"PRIORITY", "priority"},
        {"PERCENT-COMPLETE", "percent complete"},
        {"COMPLETED", "completion date"},
        {"STATUS", "status"},
        {"TRIGGER", "reminder"},
        {"X-ZEMBLARSOFT-ITEMTYPE", "item type"},
        {"X-ZEMBLARSOFT-TASKSTATUS", "task status"},
    };
    for (const auto &u : used)
        if (name == u.name)
            return u.what;
    return nullptr;
}

// What libical could not parse in the properties the import reads: it drops a property whose
// value it cannot read, and a parameter it cannot read, and leaves an X-LIC-ERROR in its place.
struct ParseLosses
{
    QString ruleLost;       // a lost recurrence property, for a person; the component is refused
    QStringList lost;       // "its end (DTEND)" of each property dropped
    QStringList marred;     // the same of each property read without a parameter or a value type
    QStringList datesLost;  // the values of extra dates (RDATE) dropped: the series goes on without
    bool emptyRule = false; // an RRULE without a value: there is no rule, and no date is lost

    // What a person is told of an item imported all the same.
    QStringList Notes() const
    {
        QStringList notes;
        for (const QString &l : lost)
            notes << l + QStringLiteral(" cannot be read and was left out");
        for (const QString &m : marred)
            notes << m + QStringLiteral(" is not properly formatted and may be read wrongly");
        for (const QString &d : datesLost)
            notes << QStringLiteral("its extra dates (RDATE) cannot be read and were left out") +
                         (d.isEmpty() ? QString() : QStringLiteral(": ") + d);
        return notes;
    }
    // Why an item whose dates could not be read is refused; empty when no property was lost.
    QString Unreadable() const
    {
        return lost.isEmpty() ? QString() : lost.first() + QStringLiteral(" cannot be read");
    }
};

// Properties whose empty value reads as their absence: texts, lists, and the dates and rules
// that add or take away occurrences (none of them given, none lost).
bool EmptyValueIsNothing(const QByteArray &name)
{
    static const char *const names[] = {"SUMMARY", "LOCATION", "DESCRIPTION", "CATEGORIES",       "CLASS",
                                        "UID",     "STATUS",   "PRIORITY",    "PERCENT-COMPLETE", "RDATE",
                                        "EXDATE",  "EXRULE"};
    for (const char *n : names)
        if (name == n)
            return true;
    return !UsedPropertyWhat(name);
}

QByteArray Between(const QByteArray &text, const char *before, const char *after)
{
    const qsizetype at = text.indexOf(before);
    if (at < 0)
        return QByteArray();
    const qsizetype from = at + qsizetype(qstrlen(before));
    const qsizetype to = text.indexOf(after, from);
    return to < 0 ? QByteArray() : text.mid(from, to - from).trimmed();
}

void ReadParseErrors(icalcomponent *comp, ParseLosses &out)
{
    const auto what = [](const QByteArray &name) {
        const char *w = UsedPropertyWhat(name);
        return w ? QStringLiteral("its %1 (%2)").arg(QString::fromLatin1(w), QString::fromLatin1(name))
                 : QString();
    };
    const auto add = [](QStringList &list, const QString &text) {
        if (!text.isEmpty() && !list.contains(text))
            list << text;
    };
    icalcomponent *alarm = icalcomponent_get_first_component(comp, ICAL_VALARM_COMPONENT);
    for (icalcomponent *c : {comp, alarm}) {
        if (!c)
            continue;
        QByteArray previous; // a parameter's error follows the property it was cut from
        for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
            if (icalproperty_isa(p) != ICAL_XLICERROR_PROPERTY) {
                const char *name = icalproperty_get_property_name(p);
                previous = name ? QByteArray(name).toUpper() : QByteArray();
                continue;
            }
            const QByteArray text(icalproperty_get_xlicerror(p) ? icalproperty_get_xlicerror(p) : "");
            icalparameter *type = icalproperty_get_first_parameter(p, ICAL_XLICERRORTYPE_PARAMETER);
            const icalparameter_xlicerrortype kind =
                type ? icalparameter_get_xlicerrortype(type) : ICAL_XLICERRORTYPE_NONE;
            if (kind == ICAL_XLICERRORTYPE_VALUEPARSEERROR) {
                QByteArray name = Between(text, "value in ", " property").toUpper();
                if (name.isEmpty()) {
                    // No value at all: many writers put out empty texts and rules. An empty
                    // text, list or rule says nothing; an empty date or duration is a loss.
                    name = Between(text, "No value for ", " property").toUpper();
                    if (name == "RRULE")
                        out.emptyRule = true;
                    else if (!EmptyValueIsNothing(name))
                        add(out.lost, what(name));
                    continue;
                }
                const qsizetype colon = text.indexOf("property: ");
                const QString value =
                    colon < 0 ? QString() : IcalText(text.mid(colon + 10).left(120).constData());
                if (name == "RDATE") {
                    // A date that cannot be read is one date lost, not the series.
                    out.datesLost << value;
                } else if (name == "RRULE" || name == "EXRULE") {
                    if (out.ruleLost.isEmpty())
                        out.ruleLost = what(name) + QStringLiteral(" cannot be read") +
                                       (value.isEmpty() ? QString() : QStringLiteral(": ") + value);
                } else {
                    add(out.lost, what(name));
                }
            } else if (kind == ICAL_XLICERRORTYPE_PARAMETERVALUEPARSEERROR) {
                const QByteArray name = Between(text, "for property ", ":");
                add(out.marred, what(name.isEmpty() ? previous : name.toUpper()));
            } else if (kind == ICAL_XLICERRORTYPE_PARAMETERNAMEPARSEERROR) {
                add(out.marred, what(previous));
            }
        }
    }
}

QString NotesFromIcal(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return out;
}

QString XPropertyText(icalcomponent *comp, const char *name)
{
    QString last;
    for (icalproperty *p = icalcomponent_get_first_property(comp, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(comp, ICAL_X_PROPERTY)) {
        const char *n = icalproperty_get_x_name(p);
        if (n && qstrcmp(n, name) == 0) {
            const QString v = IcalText(icalproperty_get_x(p));
            if (!v.isEmpty())
                last = v;
        }
    }
    return last;
}

class CImporter
{
  public:
    CImporter(const CIcalImportRequest &request, CIcalImportResult &result, CDataFile &file,
              const CItemTypeList *types)
        : m_request(request), m_result(result), m_file(file), m_types(types)
    {
        m_ctx.settings = request.settings ? *request.settings : IcalSettings();
        if (!request.settings)
            LoadIcalSettings(m_ctx.settings);
    }

    HRESULT Run(const QByteArray &data);

  private:
    HRESULT FillRecordTable();
    // The scan: calendars, their zones and items, handed to ImportCalendar as each one ends.
    HRESULT Scan(const QByteArray &data);
    HRESULT ImportCalendar(const QByteArray &data, const QByteArray &version, bool hasVersion,
                           const std::vector<Range> &zones, const std::vector<Range> &items, int others);
    // A component of the file on its own, with the VTIMEZONEs libical must not use taken out.
    ComponentPtr Parse(const QByteArray &data, const Range &range);
    // Takes out (and frees) the VTIMEZONEs anywhere under the component that cannot be
    // trusted, and sets their TZIDs aside.
    void ScreenZones(icalcomponent *comp);
    // Whether a VTIMEZONE can be used; a zone that cannot, or one past the zone work one file
    // may have (IcalLimits), is set aside.
    bool KeepZone(icalcomponent *vtimezone);
    IcalZoneVerdict ZoneVerdict(icalcomponent *vtimezone, IcalZoneRules *rules = nullptr);
    // The calendar's VTIMEZONEs, each distinct text read once for the whole file.
    HRESULT ReadCalendarZones(const QByteArray &data, const std::vector<Range> &zones);
    // A limit of the whole file reached at `at`: what was read before stays, the rest of the
    // file is left unread, and the result says where and why.
    HRESULT StopReading(const char *text, qsizetype at, const QString &why)
    {
        const qsizetype line = std::count(text, text + at, '\n') + 1;
        m_result.unreadFrom =
            QStringLiteral("The file was read up to its line %1 only: %2.").arg(line).arg(why);
        return QV_E_ICAL_FORMAT;
    }
    // Tells the progress and asks whether the person stopped the import.
    bool Cancelled();
    // Takes out what this run stored: the items it made are deleted, those it replaced or
    // changed get their records as they were back.
    HRESULT Undo();
    HRESULT ImportComponent(icalcomponent *comp, icalcomponent *zones);
    // Starts reading a component into a new item of the kind (1 event, 2 task): what libical
    // could not parse in it; `out.why` is set when that refuses the component already.
    ParseLosses Begin(icalcomponent *comp, std::uint32_t kind, Imported &out);
    HRESULT MapEvent(icalcomponent *comp, icalcomponent *zones, Imported &out);
    HRESULT MapTask(icalcomponent *comp, icalcomponent *zones, Imported &out);
    HRESULT StoreNew(Imported &item, const QString &uid, std::uint32_t kind);
    HRESULT StoreException(Imported &item, const CRecordTable::Entry &entry);
    // Puts a changed occurrence into its series held in memory; false when it is refused
    // (reported).
    bool ApplyException(CEventItem &master, Imported &item);
    // The changes of this calendar for a series about to be saved go in before its one save.
    void ApplyPendingChanges(CEventItem &master, icalcomponent *zones);
    HRESULT Save(CItemRef &holder);
    void Fail(HRESULT code, icalcomponent *comp, const char *why);
    void Fail(HRESULT code, const QString &name, const QString &why);
    // An item imported otherwise than the file wrote it: one line with everything that changed.
    void Changed(icalcomponent *comp, const QStringList &notes);
    // The day of the series' occurrence a RECURRENCE-ID or EXDATE names.
    CDateTime OccurrenceDay(const QByteArray &uid, const IcalReadTime &named, const CEventItem &series) const;
    bool ReminderCounts(const CDateTime &end) const
    {
        CDateTime weekAgo = GetToday();
        if (!weekAgo.IsValid() || weekAgo.Value() == 0.0)
            weekAgo = GetNow().DatePart();
        AddDays(weekAgo, -7);
        return end >= weekAgo;
    }
    CDateTime WeekAgo() const
    {
        CDateTime d = GetNow().DatePart();
        AddDays(d, -7);
        return d;
    }

    const CIcalImportRequest &m_request;
    CIcalImportResult &m_result;
    CDataFile &m_file;
    const CItemTypeList *m_types;
    CIcalContext m_ctx;
    CRecordTable m_table;
    CKeyIndexArray m_redirects;
    // Series this run created or replaced: only they take changed occurrences from the file.
    QSet<std::uint32_t> m_touched;
    QSet<std::uint32_t> m_skippedSeries;
    QHash<QByteArray, SeriesFrame> m_frames; // the series read in this run, by the file's UID
    HRESULT m_last = S_OK;
    // While ImportCalendar runs: the file and the changes of each UID not yet applied.
    const QByteArray *m_data = nullptr;
    QHash<QByteArray, std::vector<const Range *>> m_changes;
    QSet<const Range *> m_applied;
    icalcomponent *m_pendingZones = nullptr;
    QByteArray m_pendingUid; // the UID as the file gives it (a duplicate's copy loses its own)
    int m_components = 0;
    int m_done = 0;         // items gone through, for the progress
    int m_refusalLines = 0; // the lines of refused items, ahead of the others in the problems
    int m_changeLines = 0;
    // The file's zones read so far, by their text: the holder calendar of a zone kept (null for
    // one set aside) and the verdict.
    struct FileZone
    {
        ComponentPtr holder;
        icaltimezone *zone = nullptr;
        QByteArray tzid;
        IcalZoneVerdict verdict = IcalZoneVerdict::NoObservance;
    };
    std::unordered_map<QByteArray, FileZone> m_fileZones;
    int m_zonesKept = 0;
    // What this run stored, for a cancel: items made, in order, and the records it overwrote
    // as they were before.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_created; // kind, record id
    QSet<std::uint32_t> m_createdIds;
    QHash<std::uint32_t, QByteArray> m_originals;
};

void CImporter::Fail(HRESULT code, icalcomponent *comp, const char *why)
{
    Fail(code, ComponentName(comp), QString::fromLatin1(why));
}

void CImporter::Fail(HRESULT code, const QString &name, const QString &why)
{
    ++m_result.notImported;
    m_last = code;
    // Every refusal keeps its line, ahead of the notes on items imported with changes, which
    // may run to thousands in a file where every item has one.
    if (m_refusalLines < IcalLimits::kMaxRefusalLines)
        m_result.problems.insert(m_refusalLines++, IcalLogLine(name, why));
}

void CImporter::Changed(icalcomponent *comp, const QStringList &notes)
{
    if (notes.isEmpty())
        return;
    ++m_result.importedWithChanges;
    if (m_changeLines < int(kMaxProblems)) {
        m_result.problems << IcalLogLine(ComponentName(comp), notes.join(QStringLiteral("; ")));
        ++m_changeLines;
    }
}

bool CImporter::Cancelled()
{
    if (m_request.progress)
        m_request.progress(m_done);
    return m_request.cancelled && m_request.cancelled();
}

HRESULT CImporter::Undo()
{
    for (auto it = m_created.rbegin(); it != m_created.rend(); ++it) {
        const auto [kind, id] = *it;
        HRESULT hr;
        if (m_request.document)
            hr = kind == 1 ? m_request.document->DeleteEvent(id, false, false)
                           : m_request.document->DeleteTask(id, false, false);
        else
            hr = kind == 1 ? m_file.DeleteEvent(id) : m_file.DeleteTask(id);
        if (hr != S_OK)
            return hr;
    }
    for (auto it = m_originals.constBegin(); it != m_originals.constEnd(); ++it)
        if (const HRESULT hr = m_file.WriteRecord(it.key(), it.value()); hr != S_OK)
            return hr;
    return S_OK;
}

HRESULT CImporter::FillRecordTable()
{
    std::vector<ItemListEntry> events, tasks;
    HRESULT hr = m_file.EnumItemsOfKind(1, events);
    if (hr == S_OK)
        hr = m_file.EnumItemsOfKind(2, tasks);
    if (hr != S_OK)
        return hr;
    m_table.Reserve(events.size() + tasks.size());
    for (const auto *list : {&events, &tasks})
        for (const ItemListEntry &e : *list)
            m_table.Append(e.kind, e.recurring ? CRecordTable::StoredRecurring : CRecordTable::StoredSingle,
                           e.recordId, e.uniqueId);
    return S_OK;
}

HRESULT CImporter::Run(const QByteArray &data)
{
    HRESULT hr = FillRecordTable();
    if (hr != S_OK)
        return hr;
    CBulkWrite batch(m_file);
    hr = Scan(data);
    m_result.zonesSetAside += m_ctx.ZonesPastChanges();
    m_result.zonesPastChanges = m_ctx.ZonesPastChanges();
    if (hr == QV_E_CANCELLED) {
        // Nothing half-stored: the calendar goes back to what it was.
        const HRESULT undone = Undo();
        const HRESULT committed = batch.Commit();
        if (undone != S_OK)
            return undone;
        if (committed != S_OK)
            return committed;
        m_result = CIcalImportResult();
        return QV_E_CANCELLED;
    }
    const HRESULT committed = batch.Commit();
    if (hr != S_OK && !(hr == QV_E_ICAL_FORMAT || hr == QV_E_ICAL_FORMAT2))
        return hr;
    if (committed != S_OK)
        return committed;
    if (hr != S_OK)
        return hr;
    if (m_result.calendarsRead == 0)
        return QV_E_ICAL_FORMAT; // no calendar this import reads
    return m_last;
}

HRESULT CImporter::Scan(const QByteArray &data)
{
    const char *const text = data.constData();
    const qsizetype size = data.size();
    std::vector<QByteArray> stack;
    QByteArray version;
    bool hasVersion = false;
    bool inCalendar = false;
    std::vector<Range> zones, items;
    Range current;
    int properties = 0;
    bool broken = false;
    int others = 0; // components of the calendar that are neither items nor zones
    // The line of each BEGIN on the stack, to say where a component stands.
    std::vector<qsizetype> beginLines;
    qsizetype physicalLines = 0;
    // An item that no calendar of the file reads, outside any calendar or in one nested inside
    // another: its depth on the stack (0 for none), why, and its summary and UID to name it.
    int strayDepth = 0;
    QString strayWhy;
    QByteArray straySummary, strayUid;

    qsizetype pos = 0;
    while (pos < size) {
        // One content line with its folded continuations.
        const qsizetype lineStart = pos;
        const qsizetype lineNumber = physicalLines + 1;
        qsizetype length = 0;
        QByteArray head; // the first physical line, CR removed
        bool first = true;
        while (true) {
            qsizetype eol = pos;
            while (eol < size && text[eol] != '\n')
                ++eol;
            qsizetype contentEnd = eol;
            if (contentEnd > pos && text[contentEnd - 1] == '\r')
                --contentEnd;
            const qsizetype partStart = first ? pos : pos + 1; // a continuation drops its blank
            length += contentEnd - partStart;
            if (first)
                head = QByteArray(text + pos, qMin<qsizetype>(contentEnd - pos, 256));
            else if (head.size() < 256)
                head +=
                    QByteArray(text + partStart, qMin<qsizetype>(contentEnd - partStart, 256 - head.size()));
            pos = eol < size ? eol + 1 : size;
            ++physicalLines;
            first = false;
            if (length > IcalLimits::kMaxLineLength)
                return StopReading(
                    text, lineStart,
                    QStringLiteral("a line is longer than %1 bytes").arg(IcalLimits::kMaxLineLength));
            if (pos >= size || (text[pos] != ' ' && text[pos] != '\t'))
                break;
        }
        const qsizetype lineEnd = pos;
        if (head.isEmpty())
            continue;
        const qsizetype colon = head.indexOf(':');
        qsizetype nameEnd = colon < 0 ? head.size() : colon;
        const qsizetype semi = head.indexOf(';');
        if (semi >= 0 && semi < nameEnd)
            nameEnd = semi;
        const QByteArray name = head.left(nameEnd).trimmed().toUpper();
        const QByteArray value = colon < 0 ? QByteArray() : head.mid(colon + 1).trimmed();

        if (name == "BEGIN") {
            const QByteArray kind = value.toUpper();
            if (++m_components > IcalLimits::kMaxComponentsPerFile)
                return StopReading(
                    text, lineStart,
                    QStringLiteral("it has more than %1 components").arg(IcalLimits::kMaxComponentsPerFile));
            if (int(stack.size()) >= IcalLimits::kMaxNestingDepth)
                return StopReading(text, lineStart,
                                   QStringLiteral("its components nest more than %1 deep")
                                       .arg(IcalLimits::kMaxNestingDepth));
            if (stack.empty()) {
                if (kind == "VCALENDAR") {
                    inCalendar = true;
                    others = 0;
                    version.clear();
                    hasVersion = false;
                    zones.clear();
                    items.clear();
                }
            } else if (stack.size() == 1 && inCalendar) {
                current = Range{lineStart, lineStart, false, QByteArray()};
                properties = 0;
                broken = false;
            }
            if (kind == "VEVENT" || kind == "VTODO") {
                // No calendar holds it: it has no VERSION to be read by, and is not imported. A
                // calendar is no part of a calendar: one nested in another is not read.
                QString why;
                if (stack.empty())
                    why = QStringLiteral("it stands outside any calendar (VCALENDAR)");
                else if (stack.size() >= 2 && stack.back() == "VCALENDAR")
                    why =
                        QStringLiteral("it stands in a calendar (VCALENDAR) nested in another at line %1; a "
                                       "calendar inside a calendar is not read")
                            .arg(beginLines.back());
                if (!why.isEmpty()) {
                    strayDepth = int(stack.size()) + 1;
                    strayWhy = why;
                    straySummary.clear();
                    strayUid.clear();
                }
            }
            stack.push_back(kind);
            beginLines.push_back(lineNumber);
            continue;
        }
        if (name == "END") {
            const QByteArray kind = value.toUpper();
            if (stack.empty()) {
                m_last = QV_E_ICAL_FORMAT; // an END that closes nothing
                continue;
            }
            if (stack.back() != kind)
                broken = true;
            const QByteArray closed = stack.back();
            stack.pop_back();
            beginLines.pop_back();
            if (strayDepth == int(stack.size()) + 1 && (closed == "VEVENT" || closed == "VTODO")) {
                Fail(QV_E_ICAL_FORMAT,
                     !straySummary.isEmpty() ? ScannedText(straySummary) : ScannedText(strayUid), strayWhy);
                strayDepth = 0;
            } else if (stack.size() == 1 && inCalendar) {
                current.end = lineEnd;
                if (broken || properties > IcalLimits::kMaxPropertiesPerComponent) {
                    if (closed == "VEVENT" || closed == "VTODO" || closed == "VTIMEZONE")
                        Fail(QV_E_ICAL_FORMAT, nullptr, "the component is broken or too large");
                } else if (closed == "VTIMEZONE") {
                    zones.push_back(current);
                } else if (closed == "VEVENT" || closed == "VTODO") {
                    items.push_back(current);
                } else if (closed == "VCALENDAR") {
                    ++m_result.calendarsNested; // its items are named, one by one
                } else {
                    ++others; // a journal entry, free/busy time, ...: nothing the calendar holds
                }
            } else if (stack.empty() && inCalendar) {
                inCalendar = false;
                if (broken)
                    m_last = QV_E_ICAL_FORMAT;
                const HRESULT hr = ImportCalendar(data, version, hasVersion, zones, items, others);
                if (hr != S_OK)
                    return hr;
            } else if (stack.empty() && closed != "VCALENDAR") {
                ++m_result.othersNotImported;
            }
            continue;
        }
        if (strayDepth > 0 && int(stack.size()) == strayDepth) {
            if (name == "SUMMARY" && straySummary.isEmpty())
                straySummary = UnfoldedValue(text, lineStart, lineEnd).left(200);
            else if (name == "UID" && strayUid.isEmpty())
                strayUid = UnfoldedValue(text, lineStart, lineEnd).left(200);
        }
        if (inCalendar && stack.size() == 1 && name == "VERSION") {
            version = value;
            hasVersion = true;
        } else if (stack.size() >= 2) {
            ++properties;
            if (stack.size() == 2 && name == "RECURRENCE-ID")
                current.change = true;
            else if (stack.size() == 2 && name == "UID")
                current.uid = UnfoldedValue(text, lineStart, lineEnd);
        }
    }
    if (!stack.empty()) {
        // The file ends inside a calendar: what was complete is imported, the file is reported.
        if (inCalendar) {
            const HRESULT hr = ImportCalendar(data, version, hasVersion, zones, items, others);
            if (hr != S_OK)
                return hr;
        }
        Fail(QV_E_ICAL_FORMAT, nullptr, "the file ends inside a component");
    }
    return S_OK;
}

ComponentPtr CImporter::Parse(const QByteArray &data, const Range &range)
{
    const QByteArray slice(data.constData() + range.begin, range.end - range.begin);
    ComponentPtr comp(icalparser_parse_string(slice.constData()));
    if (comp)
        ScreenZones(comp.get());
    return comp;
}

IcalZoneVerdict CImporter::ZoneVerdict(icalcomponent *vtimezone, IcalZoneRules *rules)
{
    IcalZoneVerdict verdict = CheckIcalTimeZone(vtimezone, rules);
    // A zone described only in part gives way to the system's zone of its name.
    if (verdict == IcalZoneVerdict::Incomplete)
        verdict = m_ctx.FindSystemZone(IcalZoneId(vtimezone)) ? IcalZoneVerdict::NoObservance
                                                              : IcalZoneVerdict::Usable;
    if (verdict == IcalZoneVerdict::Usable) {
        // Each zone is limited, and so is the file: many zones just under their own limits
        // would take minutes and gigabytes together. Their changes are counted as libical
        // works them out (CIcalContext::UseZone).
        if (m_zonesKept >= IcalLimits::kMaxZonesPerFile) {
            verdict = IcalZoneVerdict::PastFileZones;
            ++m_result.zonesSetAside;
        } else {
            ++m_zonesKept;
        }
    }
    return verdict;
}

bool CImporter::KeepZone(icalcomponent *vtimezone)
{
    const IcalZoneVerdict verdict = ZoneVerdict(vtimezone);
    if (verdict == IcalZoneVerdict::Usable)
        return true;
    m_ctx.SetAsideZone(IcalZoneId(vtimezone), verdict);
    return false;
}

HRESULT CImporter::ReadCalendarZones(const QByteArray &data, const std::vector<Range> &zones)
{
    QHash<QByteArray, icaltimezone *> kept;
    for (const Range &r : zones) {
        if (Cancelled())
            return QV_E_CANCELLED;
        const QByteArray text(data.constData() + r.begin, r.end - r.begin);
        auto it = m_fileZones.find(text);
        if (it == m_fileZones.end()) {
            // A zone text not met before in the file: read and judged once, and shared by every
            // calendar that repeats it, so that libical works out its changes once.
            FileZone entry;
            ComponentPtr zone(icalparser_parse_string(text.constData()));
            if (zone && icalcomponent_isa(zone.get()) == ICAL_VTIMEZONE_COMPONENT) {
                entry.tzid = IcalZoneId(zone.get());
                IcalZoneRules rules;
                entry.verdict = ZoneVerdict(zone.get(), &rules);
                if (entry.verdict == IcalZoneVerdict::Usable && !entry.tzid.isEmpty()) {
                    entry.holder.reset(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
                    icalcomponent_add_component(entry.holder.get(), zone.release());
                    entry.zone = icalcomponent_get_timezone(entry.holder.get(), entry.tzid.constData());
                    if (entry.zone)
                        m_ctx.KeepFileZone(entry.zone, std::move(rules));
                }
            }
            it = m_fileZones.emplace(text, std::move(entry)).first;
        }
        const FileZone &z = it->second;
        if (z.tzid.isEmpty())
            continue;
        if (z.zone)
            kept.insert(z.tzid, z.zone);
        else
            m_ctx.SetAsideZone(z.tzid, z.verdict);
    }
    m_ctx.SetCalendarZones(kept);
    return S_OK;
}

void CImporter::ScreenZones(icalcomponent *comp)
{
    std::vector<icalcomponent *> unusable;
    for (icalcomponent *c = icalcomponent_get_first_component(comp, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(comp, ICAL_ANY_COMPONENT)) {
        if (icalcomponent_isa(c) != ICAL_VTIMEZONE_COMPONENT) {
            ScreenZones(c);
            continue;
        }
        if (!KeepZone(c))
            unusable.push_back(c);
    }
    for (icalcomponent *c : unusable) {
        icalcomponent_remove_component(comp, c);
        icalcomponent_free(c);
    }
}

HRESULT CImporter::ImportCalendar(const QByteArray &data, const QByteArray &version, bool hasVersion,
                                  const std::vector<Range> &zones, const std::vector<Range> &items,
                                  int others)
{
    if (hasVersion && version != "2.0") {
        ++m_result.calendarsSkipped;
        return S_OK;
    }
    ++m_result.calendarsRead;
    m_result.othersNotImported += others;
    // The calendar's zones are the file's shared ones (CIcalContext::CalendarZone); this one
    // stays empty.
    ComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    m_ctx.ClearSetAsideZones();
    if (const HRESULT hr = ReadCalendarZones(data, zones); hr != S_OK)
        return hr;
    // Masters first, then their changed occurrences, wherever they stand in the file. A series
    // takes the changes of this calendar before its one save; the others come after.
    m_data = &data;
    m_changes.clear();
    m_applied.clear();
    for (const Range &r : items)
        if (r.change && !r.uid.isEmpty())
            m_changes[r.uid].push_back(&r);
    std::vector<const Range *> exceptions;
    for (const Range &r : items) {
        if (r.change) {
            exceptions.push_back(&r);
            continue;
        }
        ComponentPtr comp = Parse(data, r);
        if (!comp || (icalcomponent_isa(comp.get()) != ICAL_VEVENT_COMPONENT &&
                      icalcomponent_isa(comp.get()) != ICAL_VTODO_COMPONENT)) {
            Fail(QV_E_ICAL_FORMAT, comp.get(), "the component could not be read");
            continue;
        }
        const HRESULT hr = ImportComponent(comp.get(), calendar.get());
        if (hr != S_OK)
            return hr;
        ++m_done;
        if (Cancelled())
            return QV_E_CANCELLED;
    }
    for (const Range *r : exceptions) {
        if (m_applied.contains(r))
            continue;
        ComponentPtr comp = Parse(data, *r);
        if (!comp || (icalcomponent_isa(comp.get()) != ICAL_VEVENT_COMPONENT &&
                      icalcomponent_isa(comp.get()) != ICAL_VTODO_COMPONENT)) {
            Fail(QV_E_ICAL_FORMAT, comp.get(), "the component could not be read");
            continue;
        }
        const HRESULT hr = ImportComponent(comp.get(), calendar.get());
        if (hr != S_OK)
            return hr;
        ++m_done;
        if (Cancelled())
            return QV_E_CANCELLED;
    }
    m_changes.clear();
    return S_OK;
}

// The pattern's end as the items keep it: the end day's last second.
CDateTime PatternEndDay(const CDateTime &end)
{
    return end.IsValid() && end.Value() != 0.0
               ? CDateTime(end.GetYear(), end.GetMonth(), end.GetDay(), 23, 59, 59)
               : CDateTime();
}

// A series whose end lies before its first date has no occurrence at all: what the reader is told.
const char *const kEndsBeforeItStarts =
    "its recurrence ends before its first date; only its start was imported";

ParseLosses CImporter::Begin(icalcomponent *comp, std::uint32_t kind, Imported &out)
{
    out.holder = std::make_unique<CItemRef>(kind);
    out.comp = comp;
    m_ctx.TakeNotes();
    ParseLosses losses;
    ReadParseErrors(comp, losses);
    // A rule libical dropped would leave a series of one: refuse it rather.
    out.why = losses.ruleLost;
    return losses;
}

HRESULT CImporter::MapEvent(icalcomponent *comp, icalcomponent *zones, Imported &out)
{
    const ParseLosses losses = Begin(comp, 1, out);
    if (!out.why.isEmpty())
        return QV_E_ICAL_FORMAT;
    CEventItem &event = *out.holder->GetEvent();
    const auto refuse = [&](HRESULT code, const QString &why) {
        out.why = why;
        return code;
    };
    const QString unreadable = losses.Unreadable();

    if (m_types)
        event.SetItemType(m_types->GetDefaultEventType());
    event.SetUniqueId(IcalText(icalcomponent_get_uid(comp)));
    const QString subject = IcalText(icalcomponent_get_summary(comp));
    if (!subject.isEmpty())
        event.SetSubject(subject);
    const QString location = IcalText(icalcomponent_get_location(comp));
    if (!location.isEmpty())
        event.SetLocation(location);
    const QString notes = IcalText(icalcomponent_get_description(comp));
    if (!notes.isEmpty())
        event.SetNotes(NotesFromIcal(notes));
    const QString categories = GetIcalCategories(comp);
    if (!categories.isEmpty())
        event.SetCategories(categories);
    if (icalproperty *c = icalcomponent_get_first_property(comp, ICAL_CLASS_PROPERTY)) {
        const icalproperty_class cls = icalproperty_get_class(c);
        event.SetFlag(CCalendarItem::FlagPrivate,
                      cls == ICAL_CLASS_PRIVATE || cls == ICAL_CLASS_CONFIDENTIAL);
    }

    IcalReadTime start;
    if (ReadComponentTime(m_ctx, comp, ICAL_DTSTART_PROPERTY, zones, start) != 1)
        return refuse(QV_E_ICAL_FORMAT, unreadable);
    event.SetStart(start.local);

    CDateSpan duration(0.0);
    if (icalproperty *d = icalcomponent_get_first_property(comp, ICAL_DURATION_PROPERTY)) {
        const icaldurationtype dur = icalproperty_get_duration(d);
        if (dur.is_neg || icaldurationtype_is_bad_duration(dur) ||
            IcalDurationToSpan(dur, duration, false) != 1)
            return refuse(QV_E_ICAL_FORMAT, unreadable);
    } else {
        CDateTime end;
        if (ComponentTimeToLocal(m_ctx, comp, ICAL_DTEND_PROPERTY, zones, end) == 1) {
            if (end < start.local)
                return refuse(QV_E_ICAL_FORMAT, unreadable);
            duration = end - start.local;
        } else if (start.isDate) {
            duration = CDateSpan(1.0); // a date without an end lasts its day
        }
    }
    event.SetDuration(duration);

    CDateTime patternStart = start.local;
    CDateTime patternEnd;
    std::uint32_t word = 0;
    std::uint16_t interval = 0, day = 0;
    QString why;
    const int rule = RuleToRecurrence(m_ctx, comp, patternStart, patternEnd, word, interval, day,
                                      start.isDate ? CDateTime() : start.wall, &why);
    if (rule == -2)
        return refuse(QV_E_ICAL_FORMAT2, why);
    if (rule == -1)
        return refuse(QV_E_ICAL_FORMAT, QStringLiteral("its recurrence rule is not valid"));
    if (rule == 1) {
        // The first date of the pattern on or after its start is the series' start; a series
        // whose end comes first keeps the one date its DTSTART names.
        const CRecurrencePattern pattern(word, interval, day, patternStart, PatternEndDay(patternEnd));
        const CDateTime first = pattern.DateOnOrAfter(patternStart);
        if (pattern.HasEndDate() && (!first.IsValid() || first > pattern.GetEnd())) {
            out.notes << QString::fromLatin1(kEndsBeforeItStarts);
        } else {
            const CDateTime begin = first.IsValid() && !(first < patternStart) ? first : patternStart;
            // The standard counts DTSTART as an occurrence even off the rule; a pattern cannot.
            if (!IsSameDate(begin, start.local))
                out.notes << QStringLiteral(
                    "its start is not a date of its recurrence and was left out of the series");
            event.SetStart(begin);
            event.SetRecurrence(word, interval, day, begin, patternEnd);
            const QByteArray uid = event.GetUniqueId().toUtf8();
            SeriesFrame frame;
            frame.zone = start.zone;
            frame.isDate = start.isDate;
            frame.offset = long(std::llround((start.local - start.wall).GetTotalMinutes()));
            frame.wallMinutes = start.wall.GetHour() * 60 + start.wall.GetMinute();
            m_frames.insert(uid, frame);
        }
    }

    // An empty RRULE names no date: the event is the one its DTSTART gives.
    if (losses.emptyRule && rule == 0)
        out.notes << QStringLiteral(
            "its recurrence rule (RRULE) is empty; it was imported as a single event");

    if (!event.IsRecurring()) {
        icalproperty *rid = icalcomponent_get_first_property(comp, ICAL_RECURRENCEID_PROPERTY);
        if (rid) {
            if (ReadPropertyTime(m_ctx, rid, icalproperty_get_recurrenceid(rid), zones, out.occurrence) != 1)
                return refuse(QV_E_ICAL_FORMAT, unreadable);
            out.exception = true;
        }
    } else {
        const QByteArray uid = event.GetUniqueId().toUtf8();
        for (icalproperty *p = icalcomponent_get_first_property(comp, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(comp, ICAL_EXDATE_PROPERTY)) {
            IcalReadTime date;
            if (ReadPropertyTime(m_ctx, p, icalproperty_get_exdate(p), zones, date) != 1)
                return refuse(QV_E_ICAL_FORMAT, unreadable);
            const CDateTime named = OccurrenceDay(uid, date, event);
            const CDateTime key = event.PatternDateOnOrAfter(named);
            if (!key.IsValid() || !IsSameDate(key, named) || !event.IsOccurrenceDate(key))
                continue; // not an occurrence: nothing to delete
            if (CRecurrenceException *ex = event.GetException(key, true))
                ex->SetDeleted(true);
        }
    }

    const QString type = XPropertyText(comp, kItemTypeProperty);
    if (!type.isEmpty()) {
        event.SetItemTypeName(type);
        if (m_types)
            event.SetItemTypeIndex(m_types->FindType(event.GetItemTypeName()));
    }
    // A series' own: a single event keeps no age, as one whose recurrence is removed does not.
    if (event.IsRecurring() && XPropertyText(comp, kCalculateAgeProperty) == QLatin1String("1"))
        event.SetFlag(CCalendarItem::FlagCalculateAge, true);

    CDateSpan lead;
    if (GetAlarmLeadTime(m_ctx, comp, zones, event.GetStart(), duration, lead) == 1) {
        out.lead = lead;
        out.reminderOn = event.IsRecurring() || ReminderCounts(event.GetStart() + duration);
        event.SetReminder(out.reminderOn, lead);
        if (out.reminderOn) {
            event.ClearSnooze();
            event.SetHandledUpTo(WeekAgo());
        }
    }
    out.notes = m_ctx.TakeNotes() + out.notes + losses.Notes();
    return S_OK;
}

HRESULT CImporter::MapTask(icalcomponent *comp, icalcomponent *zones, Imported &out)
{
    const ParseLosses losses = Begin(comp, 2, out);
    if (!out.why.isEmpty())
        return QV_E_ICAL_FORMAT;
    CTaskItem &task = *out.holder->GetTask();
    const auto refuse = [&](HRESULT code, const QString &why) {
        out.why = why;
        return code;
    };
    const QString unreadable = losses.Unreadable();
    if (m_types)
        task.SetItemType(m_types->GetDefaultTaskType());
    task.SetUniqueId(IcalText(icalcomponent_get_uid(comp)));
    const QString subject = IcalText(icalcomponent_get_summary(comp));
    if (!subject.isEmpty())
        task.SetSubject(subject);
    const QString notes = IcalText(icalcomponent_get_description(comp));
    if (!notes.isEmpty())
        task.SetNotes(NotesFromIcal(notes));
    const QString categories = GetIcalCategories(comp);
    if (!categories.isEmpty())
        task.SetCategories(categories);
    if (icalproperty *c = icalcomponent_get_first_property(comp, ICAL_CLASS_PROPERTY)) {
        const icalproperty_class cls = icalproperty_get_class(c);
        task.SetFlag(CCalendarItem::FlagPrivate, cls == ICAL_CLASS_PRIVATE || cls == ICAL_CLASS_CONFIDENTIAL);
    }
    const int priority = TaskPriorityFromIcal(GetIcalPriority(comp));
    if (priority >= 0)
        task.SetPriority(priority);

    // Status: COMPLETED marks it done on that date; a task said to be complete without the
    // date is done today rather than reset to nothing done.
    const CDateTime completed = GetIcalCompleted(m_ctx, comp, zones);
    icalproperty *statusProp = icalcomponent_get_first_property(comp, ICAL_STATUS_PROPERTY);
    const icalproperty_status status = statusProp ? icalproperty_get_status(statusProp) : ICAL_STATUS_NONE;
    const int percent = GetIcalPercentComplete(comp);
    if (completed.IsValid() && completed.Value() != 0.0) {
        task.MarkCompleted(completed);
    } else if (status == ICAL_STATUS_COMPLETED || percent == 100) {
        task.MarkCompleted(GetNow().DatePart());
    } else {
        task.SetPercentComplete(percent);
        if (status == ICAL_STATUS_INPROCESS)
            task.SetStatus(CTaskItem::StatusInProgress);
    }
    const QString ownStatus = XPropertyText(comp, kTaskStatusProperty);
    if (!task.IsCompleted() && (ownStatus == QLatin1String("3") || ownStatus == QLatin1String("4")))
        task.SetStatus(ownStatus.toInt());

    CDateTime start;
    IcalReadTime due; // the due date and time as written, and here
    bool hasStart = false, hasDue = false;
    if (icalcomponent_get_first_property(comp, ICAL_DTSTART_PROPERTY)) {
        if (ComponentTimeToLocal(m_ctx, comp, ICAL_DTSTART_PROPERTY, zones, start) != 1)
            return refuse(QV_E_ICAL_FORMAT, unreadable);
        hasStart = true;
    }
    if (icalcomponent_get_first_property(comp, ICAL_DUE_PROPERTY)) {
        if (ReadComponentTime(m_ctx, comp, ICAL_DUE_PROPERTY, zones, due) != 1)
            return refuse(QV_E_ICAL_FORMAT, unreadable);
        hasDue = true;
    } else if (hasStart) {
        if (icalproperty *d = icalcomponent_get_first_property(comp, ICAL_DURATION_PROPERTY)) {
            const icaldurationtype dur = icalproperty_get_duration(d);
            CDateSpan span;
            if (dur.is_neg || icaldurationtype_is_bad_duration(dur) ||
                IcalDurationToSpan(dur, span, false) != 1)
                return refuse(QV_E_ICAL_FORMAT, unreadable);
            due.local = due.wall = start + span;
            hasDue = due.local.IsValid();
        }
    }
    if (hasDue) {
        task.SetDueDate(due.local);
        if (hasStart)
            task.SetStartDate(start);
    }

    if (hasDue) {
        CDateTime patternStart = due.local;
        CDateTime patternEnd;
        std::uint32_t word = 0;
        std::uint16_t interval = 0, day = 0;
        QString why;
        const int rule = RuleToRecurrence(m_ctx, comp, patternStart, patternEnd, word, interval, day,
                                          due.isDate ? CDateTime() : due.wall, &why);
        if (rule == -2)
            return refuse(QV_E_ICAL_FORMAT2, why);
        if (rule == -1)
            return refuse(QV_E_ICAL_FORMAT, QStringLiteral("its recurrence rule is not valid"));
        if (rule == 1) {
            // A task's pattern steps over days.
            patternStart = patternStart.DatePart();
            const CRecurrencePattern pattern(word, interval, day, patternStart, PatternEndDay(patternEnd));
            const CDateTime first = pattern.DateOnOrAfter(patternStart);
            if (pattern.HasEndDate() && (!first.IsValid() || first > pattern.GetEnd())) {
                out.notes << QString::fromLatin1(kEndsBeforeItStarts);
            } else {
                if (task.IsCompleted())
                    task.ClearCompleted();
                task.SetRecurrence(word, interval, day, patternStart, patternEnd);
            }
        }
    } else if (icalcomponent_get_first_property(comp, ICAL_RRULE_PROPERTY)) {
        return refuse(QV_E_ICAL_FORMAT2,
                      QStringLiteral("its recurrence cannot be represented (it has no due date)"));
    }
    if (losses.emptyRule && !task.IsRecurring() &&
        !icalcomponent_get_first_property(comp, ICAL_RRULE_PROPERTY))
        out.notes << QStringLiteral("its recurrence rule (RRULE) is empty; it was imported as a single task");
    if (!task.IsRecurring() && icalcomponent_get_first_property(comp, ICAL_RECURRENCEID_PROPERTY))
        task.SetUniqueId(QString());

    const QString type = XPropertyText(comp, kItemTypeProperty);
    if (!type.isEmpty()) {
        task.SetItemTypeName(type);
        if (m_types)
            task.SetItemTypeIndex(m_types->FindType(task.GetItemTypeName()));
    }

    if (!task.IsCompleted()) {
        CDateTime when;
        bool have = false;
        CDateSpan lead;
        icalcomponent *alarm = icalcomponent_get_first_component(comp, ICAL_VALARM_COMPONENT);
        icalproperty *trigger =
            alarm ? icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY) : nullptr;
        const bool relative = trigger && icaltime_is_null_time(icalproperty_get_trigger(trigger).time);
        // The lead counts from the due date and time as written, not from the day's start.
        if (hasDue && relative &&
            GetAlarmLeadTime(m_ctx, comp, zones, due.local, CDateSpan(0.0), lead) == 1) {
            when = due.local - lead;
            have = true;
        } else if (GetAlarmTriggerTime(m_ctx, comp, zones, when) == 1) {
            have = true;
        }
        if (have) {
            const bool on = task.IsRecurring() || when >= WeekAgo();
            task.SetReminderTime(when);
            task.SetFlag(CCalendarItem::FlagReminder, on);
            if (on) {
                task.ClearSnooze();
                task.SetHandledUpTo(WeekAgo());
            }
        }
    }
    out.notes = m_ctx.TakeNotes() + out.notes + losses.Notes();
    return S_OK;
}

HRESULT CImporter::Save(CItemRef &holder)
{
    if (CEventItem *e = holder.GetEvent(); e && e->IsRecurring() && !m_changes.isEmpty())
        ApplyPendingChanges(*e, m_pendingZones);
    const std::uint32_t kind = holder.GetEvent() ? 1 : 2;
    const std::uint32_t id = holder.GetItem()->GetRecordId();
    if (id != 0 && !m_createdIds.contains(id) && !m_originals.contains(id)) {
        // A record there before this run: kept as it was, for a cancel.
        QByteArray before;
        if (const HRESULT hr = m_file.ReadRecord(id, -1, before); hr != S_OK)
            return hr;
        m_originals.insert(id, before);
    }
    HRESULT hr;
    if (m_request.document) {
        hr = kind == 1 ? m_request.document->SaveEventRef(holder) : m_request.document->SaveTaskRef(holder);
    } else if (CEventItem *e = holder.GetEvent()) {
        hr = m_file.SaveEvent(*e);
        holder.SetRecordId(e->GetRecordId());
    } else {
        CTaskItem *t = holder.GetTask();
        hr = m_file.SaveTask(*t);
        holder.SetRecordId(t->GetRecordId());
    }
    if (hr == S_OK && id == 0) {
        const std::uint32_t made = holder.GetItem()->GetRecordId();
        m_created.emplace_back(kind, made);
        m_createdIds.insert(made);
    }
    return hr;
}

HRESULT CImporter::ImportComponent(icalcomponent *comp, icalcomponent *zones)
{
    const icalcomponent_kind kind = icalcomponent_isa(comp);
    Imported item;
    const HRESULT mapped =
        kind == ICAL_VEVENT_COMPONENT ? MapEvent(comp, zones, item) : MapTask(comp, zones, item);
    m_pendingZones = zones;
    if (mapped == QV_E_ICAL_FORMAT || mapped == QV_E_ICAL_FORMAT2) {
        QString why = item.why;
        if (why.isEmpty())
            why = mapped == QV_E_ICAL_FORMAT2
                      ? QStringLiteral("its recurrence cannot be represented")
                      : QStringLiteral("a date, time or duration is missing or invalid");
        Fail(mapped, ComponentName(comp), why);
        return S_OK;
    }
    if (mapped != S_OK)
        return mapped;
    CCalendarItem &calItem = *item.holder->GetItem();
    const std::uint32_t itemKind = kind == ICAL_VEVENT_COMPONENT ? 1 : 2;
    const QString uid = calItem.GetUniqueId();
    m_pendingUid = uid.toUtf8();
    const CRecordTable::Entry *entry = m_table.Find(uid);

    if (item.exception) {
        if (!entry || entry->kind != 1) {
            Fail(QV_E_ICAL_FORMAT2, comp, "a changed occurrence without its series");
            return S_OK;
        }
        return StoreException(item, *entry);
    }
    if (!entry)
        return StoreNew(item, uid, itemKind);
    if (entry->kind != itemKind) {
        Fail(QV_E_ICAL_FORMAT, comp, "its UID belongs to an item of the other kind");
        return S_OK;
    }
    if (entry->state == CRecordTable::CreatedSingle || entry->state == CRecordTable::CreatedRecurring) {
        Fail(QV_E_ICAL_FORMAT, comp, "a second item with the same UID");
        return S_OK;
    }
    switch (m_request.duplicatesMode) {
    case CIcalImportRequest::ReplaceDuplicates: {
        std::unique_ptr<CCalendarItem> existing;
        HRESULT hr;
        if (itemKind == 1) {
            auto e = std::make_unique<CEventItem>(entry->recordId);
            hr = m_file.LoadEvent(*e);
            existing = std::move(e);
        } else {
            auto t = std::make_unique<CTaskItem>(entry->recordId);
            hr = m_file.LoadTask(*t);
            existing = std::move(t);
        }
        if (hr != S_OK)
            return hr;
        calItem.SetRecordId(entry->recordId);
        calItem.SetCreatedTime(existing->GetCreatedTime());
        item.holder->SetRecordId(entry->recordId);
        hr = Save(*item.holder);
        if (hr != S_OK)
            return hr;
        m_touched.insert(entry->recordId);
        (itemKind == 1 ? m_result.eventsImported : m_result.tasksImported)++;
        Changed(item.comp, item.notes);
        return S_OK;
    }
    case CIcalImportRequest::AllowDuplicates: {
        const std::uint32_t redirected = m_redirects.Lookup(entry->recordId);
        if (redirected != 0) {
            // A second import with duplicates allowed: replace the copy the first one made.
            calItem.SetRecordId(redirected);
            item.holder->SetRecordId(redirected);
            HRESULT hr = Save(*item.holder);
            if (hr != S_OK)
                return hr;
            m_touched.insert(redirected);
            (itemKind == 1 ? m_result.eventsImported : m_result.tasksImported)++;
            Changed(item.comp, item.notes);
            return S_OK;
        }
        calItem.SetUniqueId(QString());
        const std::uint32_t oldId = entry->recordId;
        HRESULT hr = Save(*item.holder);
        if (hr != S_OK)
            return hr;
        m_redirects.Add(oldId, calItem.GetRecordId());
        m_touched.insert(calItem.GetRecordId());
        (itemKind == 1 ? m_result.eventsImported : m_result.tasksImported)++;
        Changed(item.comp, item.notes);
        return S_OK;
    }
    default:
        ++m_result.duplicatesSkipped;
        m_skippedSeries.insert(entry->recordId);
        return S_OK;
    }
}

HRESULT CImporter::StoreNew(Imported &item, const QString &uid, std::uint32_t kind)
{
    CCalendarItem &calItem = *item.holder->GetItem();
    const HRESULT hr = Save(*item.holder);
    if (hr != S_OK)
        return hr;
    const bool recurring = calItem.IsRecurring();
    m_table.Append(kind, recurring ? CRecordTable::CreatedRecurring : CRecordTable::CreatedSingle,
                   calItem.GetRecordId(), uid.isEmpty() ? calItem.GetUniqueId() : uid);
    m_touched.insert(calItem.GetRecordId());
    (kind == 1 ? m_result.eventsImported : m_result.tasksImported)++;
    Changed(item.comp, item.notes);
    return S_OK;
}

HRESULT CImporter::StoreException(Imported &item, const CRecordTable::Entry &entry)
{
    CEventItem &imported = *item.holder->GetEvent();
    std::uint32_t masterId = entry.recordId;
    if (const std::uint32_t redirected = m_redirects.Lookup(masterId))
        masterId = redirected; // the series this run made of that UID
    if (!m_touched.contains(masterId)) {
        // Its series was left as it stands (a duplicate not to be imported).
        ++m_result.duplicatesSkipped;
        return S_OK;
    }
    CItemRef holder(1);
    CEventItem &master = *holder.GetEvent();
    master.SetRecordId(masterId);
    HRESULT hr = m_file.LoadEvent(master);
    if (hr != S_OK)
        return hr;
    holder.SetRecordId(masterId);
    if (!master.IsRecurring()) {
        imported.SetRecordId(masterId);
        imported.SetCreatedTime(master.GetCreatedTime());
        imported.SetUniqueId(master.GetUniqueId());
        item.holder->SetRecordId(masterId);
        hr = Save(*item.holder);
        if (hr == S_OK) {
            ++m_result.exceptionsImported;
            Changed(item.comp, item.notes);
        }
        return hr;
    }
    if (!ApplyException(master, item))
        return S_OK;
    auto changes = std::move(m_changes); // the series is saved with this change alone
    m_changes.clear();
    hr = Save(holder);
    m_changes = std::move(changes);
    if (hr == S_OK) {
        ++m_result.exceptionsImported;
        Changed(item.comp, item.notes);
    }
    return hr;
}

CDateTime CImporter::OccurrenceDay(const QByteArray &uid, const IcalReadTime &named,
                                   const CEventItem &series) const
{
    const auto it = m_frames.constFind(uid);
    if (it == m_frames.constEnd())
        return named.local.DatePart();
    const SeriesFrame &frame = *it;
    // A series of dates: the date named is the occurrence, whatever zone the time names it in.
    if (frame.isDate)
        return named.wall.DatePart();
    // Named in the series' own zone (or as a date of it): its occurrence that day, moved here
    // as the series' start was.
    if (named.isDate)
        return (named.wall + CDateSpan::FromMinutes(double(frame.wallMinutes + frame.offset))).DatePart();
    if (named.zone == frame.zone)
        return (named.wall + CDateSpan::FromMinutes(double(frame.offset))).DatePart();
    // Named in another zone: the occurrence nearest the instant it names.
    const CDateTime &start = series.GetPatternStart();
    const double timeOfDay = start.GetHour() * 60.0 + start.GetMinute();
    return (named.local - CDateSpan::FromMinutes(timeOfDay - 12 * 60)).DatePart();
}

bool CImporter::ApplyException(CEventItem &master, Imported &item)
{
    const CEventItem &imported = *item.holder->GetEvent();
    const CDateTime day = OccurrenceDay(imported.GetUniqueId().toUtf8(), item.occurrence, master);
    const CDateTime key = master.PatternDateOnOrAfter(day);
    if (!key.IsValid() || !IsSameDate(key, day) || !master.IsOccurrenceDate(key)) {
        Fail(QV_E_ICAL_FORMAT, ComponentName(item.comp),
             QStringLiteral("a changed occurrence that is not an occurrence of its series"));
        return false;
    }
    CRecurrenceException ex;
    if (const CRecurrenceException *existing = master.GetException(key, false))
        ex = *existing;
    ex.keyDate = key;
    ex.SetDeleted(false);
    ex.newStart = imported.GetStart();
    ex.duration = imported.GetDuration();
    // A file gives every occurrence its texts in full: only a text other than the series' own
    // is the occurrence's, so that one that says what its series says goes on following it.
    ex.SetSubject(imported.GetSubject() != master.GetSubject(), imported.GetSubject());
    ex.SetLocation(imported.GetLocation() != master.GetLocation(), imported.GetLocation());
    ex.SetNotes(imported.GetNotes() != master.GetNotes(), imported.GetNotes());
    ex.SetReminder(item.reminderOn, item.lead);
    ex.SetModifiedTime(GetNow());
    if (master.ValidateMovedOccurrence(ex, false) != 0) {
        Fail(QV_E_ICAL_FORMAT, ComponentName(item.comp),
             QStringLiteral("a changed occurrence that overlaps its neighbours"));
        return false;
    }
    CRecurrenceException *slot = master.GetException(key, true);
    if (!slot)
        throw std::bad_alloc();
    *slot = ex;
    return true;
}

void CImporter::ApplyPendingChanges(CEventItem &master, icalcomponent *zones)
{
    const auto it = m_changes.constFind(m_pendingUid);
    if (it == m_changes.constEnd() || !m_data)
        return;
    for (const Range *r : *it) {
        if (m_applied.contains(r))
            continue;
        ComponentPtr comp = Parse(*m_data, *r);
        if (!comp || icalcomponent_isa(comp.get()) != ICAL_VEVENT_COMPONENT)
            continue; // reported when its turn comes
        Imported change;
        if (MapEvent(comp.get(), zones, change) != S_OK || !change.exception)
            continue;
        m_applied.insert(r);
        if (ApplyException(master, change)) {
            ++m_result.exceptionsImported;
            Changed(change.comp, change.notes);
        }
    }
}
} // namespace

HRESULT ImportIcalFile(const CIcalImportRequest &request, CIcalImportResult *result)
{
    CIcalImportResult local;
    CIcalImportResult &out = result ? *result : local;
    out = CIcalImportResult();
    HRESULT hr = CheckIcalLibrary();
    if (hr != S_OK)
        return hr;
    CDataFile *file =
        request.dataFile ? request.dataFile : (request.document ? &request.document->GetDataFile() : nullptr);
    if (!file || !file->IsOpen())
        return QV_E_ICAL_FORMAT;
    const CItemTypeList *types = request.itemTypes
                                     ? request.itemTypes
                                     : (request.document ? &request.document->GetItemTypes() : nullptr);

    QFile input(request.path);
    errno = 0;
    if (!input.open(QIODevice::ReadOnly))
        return HresultFromErrno(errno ? errno : ENOENT);
    if (input.size() > IcalLimits::kMaxFileSize) {
        out.unreadFrom =
            QStringLiteral("The file was not read: it is larger than the %1 MB one file may have.")
                .arg(IcalLimits::kMaxFileSize / (1024 * 1024));
        return QV_E_ICAL_FORMAT;
    }
    QByteArray data;
    try {
        data = input.readAll();
    } catch (const std::bad_alloc &) {
        return E_OUT_OF_MEMORY;
    }
    if (input.error() != QFileDevice::NoError)
        return HresultFromSystem(SystemError::IoDevice);
    input.close();
    // Many programs start the file with a byte-order mark: it tells the encoding and is no part
    // of the first line. UTF-16 may also come without one.
    qsizetype mark = 0;
    ByteOrderMark encoding = FindByteOrderMark(data, &mark);
    if (encoding == ByteOrderMark::None)
        encoding = FindUnmarkedUtf16(data.left(kUnmarkedUtf16Head));
    if (encoding == ByteOrderMark::Utf16LE || encoding == ByteOrderMark::Utf16BE) {
        QStringDecoder decode(encoding == ByteOrderMark::Utf16LE ? QStringDecoder::Utf16LE
                                                                 : QStringDecoder::Utf16BE);
        data = QString(decode(QByteArrayView(data).sliced(mark))).toUtf8();
    }
    DropMarksAtLineStarts(data);

    icalerror_set_errors_are_fatal(0);
    CImporter importer(request, out, *file, types);
    try {
        return importer.Run(data);
    } catch (const std::bad_alloc &) {
        return E_OUT_OF_MEMORY;
    }
}
