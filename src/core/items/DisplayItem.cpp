// Display item: copying, identity and order, state bits, and the item-box, caption and tip texts.
#include "core/items/DisplayItem.h"
#include "core/items/DisplayItemPool.h"

#include <utility>

#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/system/AppSettings.h"
#include "core/system/LocaleCollator.h"
#include "core/system/PrintfText.h"
#include "core/system/StringTable.h"
#include "core/system/TextCut.h"

#include <utility>

namespace {
// Shown in place of the subject whenever IsPrivate holds, and the texts after the subject are then
// left out.
const QString kPrivateSubject = QStringLiteral("<private item>");
// Limit, in characters, on the notes a tooltip shows before CutWithMore adds its "..." line.
constexpr int kTipNotesLimit = 1024;

// The text cut to `limit` characters with "\r\n..." after it when it was longer.
QString CutWithMore(const QString &text, int limit)
{
    const QString cut = CutToCharacters(text, limit);
    // Compares sizes, not contents: 1500 characters of notes with a limit of 1024 come back
    // shorter, so the marker is added; text within the limit comes back unchanged.
    return cut.size() < text.size() ? cut + QStringLiteral("\r\n...") : text;
}

// Status first, then the value in time order.
int CompareDates(const CDateTime &a, const CDateTime &b)
{
    // Dates of different statuses order by their status values alone, whatever their times.
    if (a.GetStatus() != b.GetStatus())
        return a.GetStatus() < b.GetStatus() ? -1 : 1;
    if (a.Linear() != b.Linear())
        return a.Linear() < b.Linear() ? -1 : 1;
    return 0;
}

// Used to tell a single all-day day, which runs from one midnight to the next.
bool IsMidnight(const CDateTime &d)
{
    return d.GetHour() == 0 && d.GetMinute() == 0 && d.GetSecond() == 0;
}

QString TypeNameOrUndefined(const QString &name)
{
    // An empty type name is replaced by a resource text, so a caption never shows an empty type.
    return name.isEmpty() ? LoadResString(59311) : name;
}

QString YearsSuffix(int age)
{
    // Uses resource text 59316 whatever the program setting; a negative age, as the default -1,
    // gives nothing.
    return age >= 0 ? PrintfText(LoadResString(59316), {age}) : QString();
}
} // namespace

QString FormatAgeSuffix(int age)
{
    if (age < 0)
        return QString();
    // The program setting picks which of the two resource texts formats the age.
    return PrintfText(LoadResString(ProgramSettings().timeRangeTexts ? 59316 : 59380), {age});
}

CDateTime TodayForDisplay()
{
    return GetTodayOrNow();
}

void *CDisplayTexts::operator new(std::size_t size)
{
    // Text blocks come from the same pool as display items and go back to it through the matching
    // delete.
    return CDisplayItemPool::Allocate(size);
}

void CDisplayTexts::operator delete(void *block, std::size_t size) noexcept
{
    CDisplayItemPool::Release(block, size);
}

CDisplayItem::CDisplayItem(int kind, int itemTypeIndex, const QString &itemTypeName, const CDateTime &start,
                           const CDateSpan &duration)
    : m_itemTypeIndex(std::int16_t(itemTypeIndex)), m_kind(std::uint8_t(kind))
{
    SetStart(start);
    SetEnd(start + duration);
    // A duration of exactly one day already counts as all-day; the flag is set once here and never
    // cleared by the constructor.
    if (duration >= CDateSpan(1.0))
        m_flags |= FlagAllDay;
    // Only a null name skips OwnTexts; an empty but non-null name still makes a texts block.
    if (!itemTypeName.isNull())
        SetItemTypeName(itemTypeName);
}

// Member by member, as CopyFrom copies (the rectangle is left empty): a view copies one item for
// every occurrence of a series, and sharing the texts saves a copy of each.
CDisplayItem::CDisplayItem(const CDisplayItem &other)
    : m_flags(other.m_flags), m_state(other.m_state), m_firstCell(other.m_firstCell),
      m_lastCell(other.m_lastCell), m_start(other.m_start), m_end(other.m_end),
      m_dateStatus(other.m_dateStatus), m_texts(other.m_texts), m_recordId(other.m_recordId),
      m_itemTypeIndex(other.m_itemTypeIndex), m_age(other.m_age), m_kind(other.m_kind), m_form(other.m_form),
      m_taskStatus(other.m_taskStatus), m_percentComplete(other.m_percentComplete),
      m_priority(other.m_priority), m_occurrenceDate(other.m_occurrenceDate), m_stamp(other.m_stamp),
      m_created(other.m_created), m_newStart(other.m_newStart), m_formDate1(other.m_formDate1),
      m_formDate2(other.m_formDate2)
{
    // The copy is one more holder of the same block; a null block means no texts and nothing to
    // count.
    if (m_texts)
        ++m_texts->holders;
}

// As the copy, taking over the other's hold on the shared texts instead of adding one.
CDisplayItem::CDisplayItem(CDisplayItem &&other) noexcept : CDisplayItem(std::as_const(other))
{
    // The delegated copy added a hold; it is taken back and the other entry loses its pointer, so
    // the count stays where it was. For example, holders goes from 1 to 2 and back to 1, now held
    // only by this entry.
    if (other.m_texts) {
        --m_texts->holders;
        other.m_texts = nullptr;
    }
}

// Leaves the rectangle and the texts pointer alone, so callers must settle the block's holders
// before or after calling it.
void CDisplayItem::TakeFields(const CDisplayItem &other)
{
    m_flags = other.m_flags;
    m_state = other.m_state;
    m_firstCell = other.m_firstCell;
    m_lastCell = other.m_lastCell;
    m_start = other.m_start;
    m_end = other.m_end;
    m_dateStatus = other.m_dateStatus;
    m_recordId = other.m_recordId;
    m_itemTypeIndex = other.m_itemTypeIndex;
    m_age = other.m_age;
    m_kind = other.m_kind;
    m_form = other.m_form;
    m_taskStatus = other.m_taskStatus;
    m_percentComplete = other.m_percentComplete;
    m_priority = other.m_priority;
    m_occurrenceDate = other.m_occurrenceDate;
    m_stamp = other.m_stamp;
    m_created = other.m_created;
    m_newStart = other.m_newStart;
    m_formDate1 = other.m_formDate1;
    m_formDate2 = other.m_formDate2;
}

CDisplayItem &CDisplayItem::operator=(const CDisplayItem &other)
{
    if (this == &other)
        return *this;
    // The other's block gains its hold before this entry drops its own; when both share one block,
    // the count goes up and then down and ends where it was.
    if (other.m_texts)
        ++other.m_texts->holders;
    ReleaseTexts();
    m_texts = other.m_texts;
    TakeFields(other);
    return *this;
}

CDisplayItem &CDisplayItem::operator=(CDisplayItem &&other) noexcept
{
    if (this == &other)
        return *this;
    ReleaseTexts();
    // The pointer moves without touching the count; the other keeps its other fields but no longer
    // has any texts.
    m_texts = std::exchange(other.m_texts, nullptr);
    TakeFields(other);
    return *this;
}

CDisplayItem::~CDisplayItem()
{
    ReleaseTexts();
}

void CDisplayItem::ReleaseTexts() noexcept
{
    // Only the last holder frees the block; the pointer is cleared either way, so a second release
    // does nothing.
    if (m_texts && --m_texts->holders == 0)
        delete m_texts;
    m_texts = nullptr;
}

const QString &CDisplayItem::NoText()
{
    // One empty string for every entry without a block, so the text getters can always return a
    // reference.
    static const QString none;
    return none;
}

CDisplayTexts &CDisplayItem::OwnTexts()
{
    if (!m_texts) {
        m_texts = new CDisplayTexts;
    } else if (m_texts->holders > 1) {
        auto *own = new CDisplayTexts(*m_texts);
        own->holders = 1;
        --m_texts->holders;
        m_texts = own;
    }
    return *m_texts;
}

// Fills subject, location, notes, type name and categories; the recurrence text already in the
// block stays.
void CDisplayItem::SetTexts(QString subject, QString location, QString notes, QString itemTypeName,
                            QString categories)
{
    // A row made from a summary has no texts yet: a block for it would be a large list's
    // biggest cost in memory.
    if (!m_texts && subject.isEmpty() && location.isEmpty() && notes.isEmpty() && itemTypeName.isEmpty() &&
        categories.isEmpty())
        return;
    CDisplayTexts &texts = OwnTexts();
    texts.subject = std::move(subject);
    texts.location = std::move(location);
    texts.notes = std::move(notes);
    texts.itemTypeName = std::move(itemTypeName);
    texts.categories = std::move(categories);
}

void *CDisplayItem::operator new(std::size_t size)
{
    return CDisplayItemPool::Allocate(size);
}

void CDisplayItem::operator delete(void *block, std::size_t size) noexcept
{
    CDisplayItemPool::Release(block, size);
}

// Unlike assignment, it keeps this entry's form and rectangle, and it takes the form's fields only
// when both forms match.
void CDisplayItem::CopyFrom(const CDisplayItem &other)
{
    if (this == &other)
        return;
    m_kind = other.m_kind;
    m_recordId = other.m_recordId;
    m_stamp = other.m_stamp;
    m_created = other.m_created;
    m_newStart = other.m_newStart;
    m_occurrenceDate = other.m_occurrenceDate;
    m_itemTypeIndex = other.m_itemTypeIndex;
    m_age = other.m_age;
    m_flags = other.m_flags;
    m_state = other.m_state;
    if (m_texts != other.m_texts) {
        // The form's own text stays this entry's unless the other is of the same form.
        QString recurrence = m_form != other.m_form ? GetRecurrenceText() : QString();
        ReleaseTexts();
        m_texts = other.m_texts;
        if (m_texts)
            ++m_texts->holders;
        if (m_form != other.m_form && GetRecurrenceText() != recurrence)
            SetRecurrenceText(std::move(recurrence));
    }
    m_start = other.m_start;
    m_end = other.m_end;
    // Copies the status bytes of the six common dates; the two form-date slots follow only for a
    // matching form.
    for (int slot = SlotStart; slot <= SlotNewStart; ++slot)
        m_dateStatus[std::size_t(slot)] = other.m_dateStatus[std::size_t(slot)];
    m_firstCell = other.m_firstCell;
    m_lastCell = other.m_lastCell;
    if (m_form == other.m_form) {
        m_formDate1 = other.m_formDate1;
        m_formDate2 = other.m_formDate2;
        m_dateStatus[SlotFormDate1] = other.m_dateStatus[SlotFormDate1];
        m_dateStatus[SlotFormDate2] = other.m_dateStatus[SlotFormDate2];
        m_taskStatus = other.m_taskStatus;
        m_percentComplete = other.m_percentComplete;
        m_priority = other.m_priority;
    }
}

std::unique_ptr<CDisplayItem> CDisplayItem::Clone() const
{
    // Goes through the copy constructor, so the rectangle is empty and the texts are shared;
    // make_unique's new uses the class's pool operator new.
    return std::make_unique<CDisplayItem>(*this);
}

bool CDisplayItem::IsSame(const CDisplayItem &other) const
{
    return m_recordId == other.m_recordId && GetOccurrenceDate() == other.GetOccurrenceDate();
}

int CDisplayItem::CompareOrder(const CDisplayItem &other) const
{
    const auto order = [](bool first) { return first ? -1 : 1; };
    // Ghosts left by a drag go last.
    if (HasState(StateDragged) || other.HasState(StateDragged))
        return HasState(StateDragged) == other.HasState(StateDragged) ? 0 : order(!HasState(StateDragged));
    if (m_firstCell != other.m_firstCell)
        return order(m_firstCell < other.m_firstCell);
    if (HasFlag(FlagAllDay) != other.HasFlag(FlagAllDay))
        return order(HasFlag(FlagAllDay));
    if (const int c = CompareDates(GetStart(), other.GetStart()))
        return c;
    if (const int c = CompareDates(GetEnd(), other.GetEnd()))
        return -c;
    return CompareTies(other);
}

int CDisplayItem::CompareTies(const CDisplayItem &other) const
{
    const auto order = [](bool first) { return first ? -1 : 1; };
    // Occurrences of one series share their texts, or at least their subject's characters:
    // equal without collating.
    if (m_texts != other.m_texts) {
        const QString &a = GetSubject(), &b = other.GetSubject();
        // Strings sharing the same characters and length are equal without a locale comparison; a
        // shared block means the very same subject.
        if (a.constData() != b.constData() || a.size() != b.size())
            if (const int c = LocaleCompare(a, b))
                return c < 0 ? -1 : 1;
    }
    if (m_itemTypeIndex != other.m_itemTypeIndex)
        return order(m_itemTypeIndex < other.m_itemTypeIndex);
    // Then by type index, recurring before single, unchanged before changed, and finally lower
    // record id.
    if (HasFlag(FlagRecurring) != other.HasFlag(FlagRecurring))
        return order(HasFlag(FlagRecurring));
    if (HasFlag(FlagChanged) != other.HasFlag(FlagChanged))
        return order(!HasFlag(FlagChanged));
    if (m_recordId != other.m_recordId)
        return order(m_recordId < other.m_recordId);
    return 0;
}

bool CDisplayItem::SetStateBits(std::uint32_t value, std::uint32_t mask)
{
    const std::uint32_t old = m_state;
    // With old 0x03, value 0x04 and mask 0x04, the result is 0x07. With value 0x02 and mask 0, the
    // result is 0x01: bits outside the mask can only be cleared.
    m_state = (old & ~mask & ~value) | (value & mask);
    // A change only to StateFocus reports false, so a focus move alone reports no change.
    return ((old ^ m_state) & ~StateFocus) != 0;
}

QString CDisplayItem::GetTimeRangeText(bool showStart, bool showEnd, bool showItemType, bool showCategories,
                                       bool startsBefore, bool endsAfter) const
{
    QString text;
    // All-day entries never show times, even when showStart is set.
    if (!HasFlag(FlagAllDay) && showStart) {
        CDateTime start = GetStart();
        CDateTime end = GetEnd();
        // A piece that continues from the day before, or into the next, shows midnight there.
        if (startsBefore)
            start = CDateTime(0.0);
        else if (endsAfter)
            end = CDateTime(0.0);
        text = FormatCompactTime(start);
        // Compared after the midnight substitution, so a piece whose shown start equals its end
        // shows a single time.
        if (showEnd && start != end)
            text += QLatin1Char('-') + FormatCompactTime(end);
        text += QLatin1Char(' ');
    }
    const bool hidden = IsPrivate();
    text += hidden ? kPrivateSubject : GetSubject();
    // A private item's text stops at the placeholder subject: no age, location, type or
    // categories.
    if (hidden)
        return text;
    text += FormatAgeSuffix(m_age);
    if (!GetLocation().isEmpty())
        text += PrintfText(LoadResString(61264), {GetLocation()});
    if (showItemType)
        text += PrintfText(LoadResString(61272), {TypeNameOrUndefined(GetItemTypeName())});
    if (showCategories && !GetCategories().isEmpty())
        text += QStringLiteral(" <") + GetCategories() + QLatin1Char('>');
    return text;
}

QString CDisplayItem::FormatCaption(bool tipForm) const
{
    const bool hidden = IsPrivate();
    const bool task = m_kind == KindTask;
    const QString subject = hidden ? kPrivateSubject : GetSubject();
    QString text;

    if (!tipForm) {
        if (task) {
            // Tasks get no time range and no age; a private task still shows its prefix with the
            // placeholder subject.
            text = PrintfText(QStringLiteral("[Task] %s"), {subject});
        } else {
            if (HasFlag(FlagAllDay))
                text = PrintfText(QStringLiteral("[All Day] %s"), {subject});
            else if (GetStart() != GetEnd())
                text = PrintfText(QStringLiteral("[%s-%s] %s"),
                                  {FormatCompactTime(GetStart()), FormatCompactTime(GetEnd()), subject});
            else
                text = PrintfText(QStringLiteral("[%s] %s"), {FormatCompactTime(GetStart()), subject});
            if (!hidden)
                text += YearsSuffix(m_age);
        }
        if (hidden)
            return text;
        if (!task && !GetLocation().isEmpty())
            text += PrintfText(LoadResString(61264), {GetLocation()});
        if (!GetCategories().isEmpty())
            text += QStringLiteral("\n<") + GetCategories() + QLatin1Char('>');
        return text;
    }

    // The tooltip starts from the bare subject; the age and location are added only for a
    // non-private event.
    text = subject;
    if (!task && !hidden) {
        text += YearsSuffix(m_age);
        if (!GetLocation().isEmpty())
            text += PrintfText(LoadResString(61264), {GetLocation()});
    }
    // A private item shows the undefined-type text instead of its real type name.
    const QString type = TypeNameOrUndefined(hidden ? QString() : GetItemTypeName());
    if (task) {
        text += PrintfText(LoadResString(59261), {type});
    } else if (IsSameDate(GetStart(), GetEnd())) {
        if (GetStart() == GetEnd())
            text += PrintfText(LoadResString(59262), {FormatCompactTime(GetStart()), type});
        else
            text += PrintfText(LoadResString(59186),
                               {FormatCompactTime(GetStart()), FormatCompactTime(GetEnd()), type});
    } else if (HasFlag(FlagAllDay) && IsMidnight(GetStart()) && IsMidnight(GetEnd()) &&
               IsSameDate(GetEnd(), GetStart() + CDateSpan(1.0))) {
        text += PrintfText(LoadResString(59187), {type});
    } else if (HasFlag(FlagAllDay)) {
        // A bar continued from or into another range still names its real first and last day.
        const QString &format = GetLocaleFormats().weekdayDateTime;
        text += PrintfText(LoadResString(59186),
                           {FormatDateTime(GetStart(), format), FormatDateTime(GetEnd(), format), type});
    } else {
        // A timed entry cut by the shown range shows midnight on the side that continues.
        const CDateTime start = HasFlag(FlagBeginsBefore) ? CDateTime(0.0) : GetStart();
        const CDateTime end = HasFlag(FlagEndsAfter) ? CDateTime(0.0) : GetEnd();
        text += PrintfText(LoadResString(59186), {FormatCompactTime(start), FormatCompactTime(end), type});
    }
    if (hidden)
        return text;
    if (!GetCategories().isEmpty())
        text += QStringLiteral("\n<") + GetCategories() + QLatin1Char('>');
    if (!GetNotes().isEmpty()) {
        QString notes = GetNotes();
        // Tabs in the notes become spaces before the cut to kTipNotesLimit characters.
        notes.replace(QLatin1Char('\t'), QLatin1Char(' '));
        text += QLatin1Char('\n') + CutWithMore(notes, kTipNotesLimit);
    }
    return text;
}
