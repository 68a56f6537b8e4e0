// CDisplayItem: one occurrence of an event, or one task, as a view shows it: which record and
// occurrence it is, its shown times and texts, its flags and selection state, and where the view
// placed it. Events and tasks build them; views own, sort, caption and hit-test them.
//
// A display item is a plain value: the views keep their entries side by side in the storage of
// a CDisplayItemList, not one heap object each. Its form says which of the kinds it is (a list
// row with the next occurrence, a row with the recurrence text, a task); the fields of the other
// forms stay unused. The texts live in one block shared by the entries of a record's unchanged
// occurrences, so that copying an entry for another occurrence takes no copy of its texts.
#pragma once

#include "core/dates/DateTime.h"

#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>

// The texts of a display item. Entries that share one count their holders; one that changes a
// text first takes a block of its own. Display items belong to the thread that made them, so
// the count is a plain one.
struct CDisplayTexts
{
    QString subject;
    QString location;
    QString notes;
    QString itemTypeName;
    QString categories;
    QString recurrenceText;
    int holders = 1;

    // Blocks are made and freed by the thousand; they come from the display items' pool.
    static void *operator new(std::size_t size);
    static void operator delete(void *block, std::size_t size) noexcept;
};

class CDisplayItem
{
  public:
    // Display flags, set by the item's factory (FlagAllDay by the constructor).
    static constexpr std::uint32_t FlagRecurring = 0x01; // occurrence of a series
    static constexpr std::uint32_t FlagChanged = 0x02;   // a changed occurrence (or a closed task series)
    static constexpr std::uint32_t FlagReminder = 0x04;  // the reminder is on
    static constexpr std::uint32_t FlagAllDay = 0x08;    // lasts one day or more: one bar across its days
    static constexpr std::uint32_t FlagCrossesMidnight =
        0x10;                                               // starts and ends on different days, under a day
    static constexpr std::uint32_t FlagBeginsBefore = 0x20; // begins before the shown range
    static constexpr std::uint32_t FlagEndsAfter = 0x40;    // ends after the shown range
    static constexpr std::uint32_t FlagKeepMark = 0x80;     // the item's keep-mark word is set
    static constexpr std::uint32_t FlagHasDue = 0x100;      // task with a due date
    static constexpr std::uint32_t FlagHasStart = 0x200;    // task shown from its start date
    static constexpr std::uint32_t FlagCompleted = 0x400;   // completed task
    static constexpr std::uint32_t FlagOverdue = 0x800;     // open task due before today
    static constexpr std::uint32_t FlagNotes = 0x1000;      // the item has notes
    static constexpr std::uint32_t FlagReminderTime =
        0x2000; // the Dated or Task form knows the reminder moment
    static constexpr std::uint32_t FlagLocked = 0x10000;
    static constexpr std::uint32_t FlagOwnItem = 0x20000; // always set by the factories
    static constexpr std::uint32_t FlagPrivate = 0x40000; // private unless FlagOwnItem is set too
    // Made from the record's summary: times, recurrence, reminder and the next dates are there,
    // the texts, item type and the flags only the whole record gives are not yet; the view
    // that holds it completes it from the whole record before anything reads them.
    static constexpr std::uint32_t FlagSummaryOnly = 0x80000;

    // State bits, changed by the views.
    static constexpr std::uint32_t StateFocus = 0x01;
    static constexpr std::uint32_t StateSelected = 0x02;
    static constexpr std::uint32_t StateDragged = 0x04; // a ghost left behind by a drag
    static constexpr std::uint32_t StateFocusSelected = StateFocus | StateSelected;
    static constexpr std::uint32_t StateRemoved = 0x08; // the container changed or deleted its item
    static constexpr std::uint32_t StateHidden = 0x10;

    static constexpr int KindEvent = 1;
    static constexpr int KindTask = 2;

    // Which kind of entry it is, and so which of the fields after the common ones it uses.
    enum class Form : std::uint8_t
    {
        Plain,   // an occurrence in a calendar view
        Dated,   // an event's row in a list or a print: next occurrence and reminder moment
        Pattern, // a row that shows its series' recurrence text
        Task     // a task: its status fields, completion date and reminder moment
    };

    CDisplayItem() = default;
    // Start and end = start + duration; FlagAllDay when the duration is one day or more.
    CDisplayItem(int kind, int itemTypeIndex, const QString &itemTypeName, const CDateTime &start,
                 const CDateSpan &duration);
    // Copies everything but the rectangle, which belongs to the view that placed the entry.
    CDisplayItem(const CDisplayItem &other);
    // Takes everything but the rectangle, as the copy does; never throws, so that containers
    // of entries move them instead of copying.
    CDisplayItem(CDisplayItem &&other) noexcept;
    // Take everything but the rectangle, which stays this entry's own; a copy shares the texts.
    CDisplayItem &operator=(const CDisplayItem &other);
    CDisplayItem &operator=(CDisplayItem &&other) noexcept;
    ~CDisplayItem();

    // Views make and free display items by the thousand; they come from a pool.
    static void *operator new(std::size_t size);
    static void operator delete(void *block, std::size_t size) noexcept;

    // Everything but the rectangle and the form; the fields of the form only from an entry of
    // the same form.
    void CopyFrom(const CDisplayItem &other);
    // A copy on the heap (rectangle left empty).
    std::unique_ptr<CDisplayItem> Clone() const;

    Form GetForm() const { return m_form; }
    bool IsDated() const { return m_form == Form::Dated; }
    bool IsPattern() const { return m_form == Form::Pattern; }
    bool IsTaskForm() const { return m_form == Form::Task; }

    // Same record and same occurrence date (value and status).
    bool IsSame(const CDisplayItem &other) const;
    // The display order; never true both ways, and false both ways only for entries alike in
    // every rule (std::sort may use it).
    bool Precedes(const CDisplayItem &other) const { return CompareOrder(other) < 0; }
    // The display order as -1, 0 or 1.
    int CompareOrder(const CDisplayItem &other) const;
    // The display order's rules after the times, for entries alike in drag mark, first cell,
    // all-day mark, start and end.
    int CompareTies(const CDisplayItem &other) const;
    // Bits of the mask take the value's bits; bits outside it are cleared where the value has
    // them. True when a bit other than the focus mark changed.
    bool SetStateBits(std::uint32_t value, std::uint32_t mask);

    bool IsPrivate() const { return (m_flags & FlagPrivate) != 0 && (m_flags & FlagOwnItem) == 0; }

    // The text of an item box: optional time range, subject, age, location, item type and
    // categories. `startsBefore` shows the start as 00:00, else `endsAfter` the end.
    QString GetTimeRangeText(bool showStart, bool showEnd, bool showItemType, bool showCategories,
                             bool startsBefore, bool endsAfter) const;
    // The one-line caption, or the tooltip text with times, type, categories and notes.
    QString FormatCaption(bool tipForm) const;

    const QRect &GetRect() const { return m_rect; }
    void SetRect(const QRect &rect) { m_rect = rect; }
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = std::uint8_t(kind); }
    std::uint32_t GetItemRef() const { return m_recordId; }
    void SetItemRef(std::uint32_t recordId) { m_recordId = recordId; }
    // The item's modification stamp as the view knew it.
    CDateTime GetStamp() const { return DateAt(m_stamp, SlotStamp); }
    void SetStamp(const CDateTime &t) { KeepDate(m_stamp, SlotStamp, t); }
    CDateTime GetCreated() const { return DateAt(m_created, SlotCreated); }
    void SetCreated(const CDateTime &t) { KeepDate(m_created, SlotCreated, t); }
    CDateTime GetNewStart() const { return DateAt(m_newStart, SlotNewStart); }
    void SetNewStart(const CDateTime &t) { KeepDate(m_newStart, SlotNewStart, t); }
    CDateTime GetOccurrenceDate() const { return DateAt(m_occurrenceDate, SlotOccurrence); }
    void SetOccurrenceDate(const CDateTime &t) { KeepDate(m_occurrenceDate, SlotOccurrence, t); }
    int GetItemTypeIndex() const { return m_itemTypeIndex; }
    void SetItemTypeIndex(int index) { m_itemTypeIndex = std::int16_t(index); }
    int GetAge() const { return m_age; }
    void SetAge(int age) { m_age = std::int16_t(age); }
    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    bool HasFlag(std::uint32_t bit) const { return (m_flags & bit) != 0; }
    void SetFlag(std::uint32_t bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }
    std::uint32_t GetState() const { return m_state; }
    void SetState(std::uint32_t state) { m_state = state; }
    bool HasState(std::uint32_t bit) const { return (m_state & bit) != 0; }

    // The texts are taken by value and moved in: a view sets them on thousands of new entries,
    // and a copy made at the call is cheaper than a copy assignment.
    const QString &GetSubject() const { return m_texts ? m_texts->subject : NoText(); }
    void SetSubject(QString text) { OwnTexts().subject = std::move(text); }
    const QString &GetLocation() const { return m_texts ? m_texts->location : NoText(); }
    void SetLocation(QString text) { OwnTexts().location = std::move(text); }
    const QString &GetNotes() const { return m_texts ? m_texts->notes : NoText(); }
    void SetNotes(QString text) { OwnTexts().notes = std::move(text); }
    const QString &GetItemTypeName() const { return m_texts ? m_texts->itemTypeName : NoText(); }
    void SetItemTypeName(QString text) { OwnTexts().itemTypeName = std::move(text); }
    const QString &GetCategories() const { return m_texts ? m_texts->categories : NoText(); }
    void SetCategories(QString text) { OwnTexts().categories = std::move(text); }
    // The whole block at once, as a factory fills a new entry.
    void SetTexts(QString subject, QString location, QString notes, QString itemTypeName, QString categories);

    CDateTime GetStart() const { return DateAt(m_start, SlotStart); }
    void SetStart(const CDateTime &t) { KeepDate(m_start, SlotStart, t); }
    CDateTime GetEnd() const { return DateAt(m_end, SlotEnd); }
    void SetEnd(const CDateTime &t) { KeepDate(m_end, SlotEnd, t); }
    int GetFirstCell() const { return m_firstCell; }
    int GetLastCell() const { return m_lastCell; }
    void SetCells(int first, int last)
    {
        m_firstCell = first;
        m_lastCell = last;
    }

    // ---- The fields of the forms ----
    // Dated: start of the occurrence to show for the event: the next one from today, else the
    // last one.
    CDateTime GetNextDate() const { return DateAt(m_formDate1, SlotFormDate1); }
    void SetNextDate(const CDateTime &t) { KeepDate(m_formDate1, SlotFormDate1, t); }
    // Dated and Task: meaningful with FlagReminderTime.
    CDateTime GetReminderTime() const { return DateAt(m_formDate2, SlotFormDate2); }
    void SetReminderTime(const CDateTime &t) { KeepDate(m_formDate2, SlotFormDate2, t); }
    // Pattern: the series' recurrence text.
    const QString &GetRecurrenceText() const { return m_texts ? m_texts->recurrenceText : NoText(); }
    void SetRecurrenceText(QString text) { OwnTexts().recurrenceText = std::move(text); }
    // Task: its status fields and, meaningful with FlagCompleted, its completion date.
    int GetStatus() const { return m_taskStatus; }
    void SetStatus(int status) { m_taskStatus = std::int16_t(status); }
    int GetPercentComplete() const { return m_percentComplete; }
    void SetPercentComplete(int percent) { m_percentComplete = std::int16_t(percent); }
    int GetPriority() const { return m_priority; }
    void SetPriority(int priority) { m_priority = std::int16_t(priority); }
    CDateTime GetCompletedDate() const { return DateAt(m_formDate1, SlotFormDate1); }
    void SetCompletedDate(const CDateTime &t) { KeepDate(m_formDate1, SlotFormDate1, t); }

  protected:
    void SetForm(Form form) { m_form = form; }

  private:
    // An entry keeps each date as its value, with the date's status in a byte of its own apart
    // from it: eight bytes a date where a CDateTime takes sixteen, and a list of a large
    // calendar holds 100,000 entries of eight dates each.
    enum DateSlot
    {
        SlotStart,
        SlotEnd,
        SlotOccurrence,
        SlotStamp,
        SlotCreated,
        SlotNewStart,
        SlotFormDate1, // Dated: the next date; Task: the completion date
        SlotFormDate2  // Dated and Task: the reminder moment
    };
    CDateTime DateAt(double value, int slot) const
    {
        CDateTime date(value);
        date.SetStatus(CDateTime::Status(m_dateStatus[std::size_t(slot)]));
        return date;
    }
    void KeepDate(double &value, int slot, const CDateTime &date)
    {
        value = date.Value();
        m_dateStatus[std::size_t(slot)] = std::uint8_t(date.GetStatus());
    }
    static const QString &NoText();
    // The texts block this entry may change: its own, made or copied when it has none or shares one.
    CDisplayTexts &OwnTexts();
    void ReleaseTexts() noexcept;
    // Every field but the rectangle and the texts.
    void TakeFields(const CDisplayItem &other);

    // What laying out, sorting and painting read of every entry comes first, in the first 64
    // bytes, then what breaks ties in the display order and the rest: an entry is 128 bytes,
    // two cache lines, and a pass over thousands of entries touches as few of them as it can.
    QRect m_rect;
    std::uint32_t m_flags = 0;
    std::uint32_t m_state = 0;
    int m_firstCell = -1;
    int m_lastCell = -1;
    double m_start = 0.0;
    double m_end = 0.0;
    std::array<std::uint8_t, 8> m_dateStatus{}; // CDateTime::Status by DateSlot; 0 is valid
    CDisplayTexts *m_texts = nullptr;
    std::uint32_t m_recordId = 0;
    std::int16_t m_itemTypeIndex = -1;
    std::int16_t m_age = -1;
    std::uint8_t m_kind = 0;
    Form m_form = Form::Plain;
    std::int16_t m_taskStatus = 0;
    std::int16_t m_percentComplete = 0;
    std::int16_t m_priority = 2;
    double m_occurrenceDate = 0.0;
    double m_stamp = 0.0;
    double m_created = 0.0;
    double m_newStart = 0.0;
    double m_formDate1 = 0.0;
    double m_formDate2 = 0.0;
};

// The age after a subject, " (%d years)" or " (%d)" as the program's setting chooses; empty
// for a negative age.
QString FormatAgeSuffix(int age);

// Today at midnight: the cached today, or the clock's date while none is cached.
CDateTime TodayForDisplay();
