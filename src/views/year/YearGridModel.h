// CYearGridModel: the year grid without a window: twelve month panels of 6 x 7 day cells, the
// dates and week numbers they show, the item entries kept per day, the panel arrangement and the
// font size that fits a panel. CYearGridCtrl paints what it holds.
#pragma once

#include "core/dates/DateTime.h"
#include "toolkit/navigator/NavigatorMonth.h"
#include "views/year/YearDayCell.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class CDisplayItem;

// Sizes of the panel fonts at one point size: the normal font's character height and average
// character width and the bold font's character height.
struct YearFontSizes
{
    int height = 0;
    int averageWidth = 0;
    int boldHeight = 0;
};

// Makes the fonts at a point size and reports their sizes; false when a font cannot be made.
using YearFontProbe = std::function<bool(int points, YearFontSizes &out)>;

struct YearGridMetrics
{
    int captionHeight = 0;
    int weekdayRowHeight = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int sideMargin = 0;
    int bottomMargin = 2;
    int weekNumberWidth = 0;
    int contentWidth = 0;
    int contentHeight = 0;

    static YearGridMetrics From(const YearFontSizes &sizes, bool weekNumbers);
};

// Whether fonts of these sizes fit a panel of pw x ph.
bool YearFontFits(const YearFontSizes &sizes, bool weekNumbers, int pw, int ph);

class CYearGridModel
{
  public:
    static constexpr int kPanels = 12;
    static constexpr int kCells = kPanels * CNavigatorMonth::kCells;
    static constexpr int kMinPoints = 6;
    static constexpr int kAutoSizeLimit = 24;

    CYearGridModel() = default;
    // The cells hold the address of the model's pool.
    CYearGridModel(const CYearGridModel &) = delete;
    CYearGridModel &operator=(const CYearGridModel &) = delete;

    // ---- Panels and dates ----
    bool HasPanels() const { return m_panels != nullptr; }
    // Creates the twelve panels, all cells blank and empty.
    void CreatePanels();
    void DestroyPanels();
    // Empties the entries of every cell; their storage is freed unless a load follows that can
    // use it again.
    void ClearEntries(bool keepStorage = false);
    // Shows the year of `date`: dates, blanks and week numbers of every panel, the focus cell
    // (the cell of `date`) and the today cell. firstDayOfWeek counts 0 Monday .. 6 Sunday.
    void Fill(const CDateTime &date, int firstDayOfWeek, int weekRule, const CDateTime &today);

    int GetYear() const { return m_year; }
    const CDateTime &GetFirstDate() const { return m_firstDate; }
    const CDateTime &GetLastDate() const { return m_lastDate; }
    int GetDaysInYear() const { return m_daysInYear; }
    int GetFocusCell() const { return m_focusCell; }
    int GetTodayCell() const { return m_todayCell; }
    void SetTodayCell(int cell) { m_todayCell = cell; }

    const CNavigatorMonth &GetPanel(int panel) const { return (*m_panels)[std::size_t(panel)]; }
    // The cell, null for an index outside 0..503 or without panels.
    const CYearDayCell *GetCell(int cell) const;

    // The cell showing the date (clamped to the year, kCellClipped then), -1 without panels.
    // kCellAtMidnight when the time is 00:00.
    int CellFromDate(const CDateTime &date, int *flags = nullptr) const;
    // The date a cell stands for, blank cells included (the days of the neighbouring months at
    // their position); the first date for an index outside the grid.
    CDateTime GetDayDate(int cell) const;

    // ---- Entries ----
    // Marks every day of the year the item covers; false for a task or an item that falls
    // wholly outside the shown year.
    bool AddEntry(const CDisplayItem &item);
    // The same for an occurrence from start to end that the entry names: the year grid's load
    // makes its entries without a display item for each occurrence.
    bool AddEntry(const CYearDayEntry &entry, const CDateTime &start, const CDateTime &end);
    // An entry whose record was read only as far as its summary has this type until it is read.
    static constexpr int kTypeUnread = -2;
    // Reads a record whole for what its summary lacks: its item type and its subject (tabs as
    // spaces); false when it cannot be read.
    using RecordReader = std::function<bool(std::uint32_t recordId, int &typeIndex, QString &subject)>;
    // Entries with a null subject show their record's, kept once per record here: a text copied
    // into every day of a series cost a locked count on each copy.
    void SetRecordSubject(std::uint32_t recordId, const QString &subject);
    const QString &GetEntrySubject(const CYearDayEntry &entry) const;
    // Entries of kTypeUnread name a record to read later with the reader; the days they mark
    // have no settled colour until SettleTypes.
    void SetRecordReader(RecordReader read) { m_read = std::move(read); }
    void MarkUnread(std::uint32_t recordId)
    {
        m_unread.push_back(recordId);
        m_unreadSorted = false;
        m_unsettled = true;
    }
    bool HasUnreadEntries() const { return !m_unreadSorted || m_unreadLeft > 0; }
    // Whether entries were marked unread since the days were last settled.
    bool NeedsSettling() const { return m_unsettled; }
    // Gives every day its shared type, reading only the records it takes to tell it: an entry
    // without a type, or two of different types, settle a day whatever the others are. A day
    // whose entries are removed or retyped is settled again the same way.
    void SettleTypes();
    // Reads the unread records of a day's entries (for its tip), or of every day.
    void ReadCell(int cell);
    void ReadAll();
    bool RemoveEntriesOfRecord(std::uint32_t recordId);
    bool RemoveOccurrenceEntries(std::uint32_t recordId, const CDateTime &occurrence);
    void SetEntryTypeForItem(std::uint32_t recordId, int typeIndex);
    int GetEntryCount() const { return m_entryCount; }
    // The subjects of the cell's entries, one a line; empty for a blank or free cell.
    QString GetEntryTipText(int cell) const;

    // ---- Geometry ----
    void SetWeekNumbers(bool on) { m_weekNumbers = on; }
    bool GetWeekNumbers() const { return m_weekNumbers; }
    void SetAutoSize(bool on) { m_autoSize = on; }
    bool GetAutoSize() const { return m_autoSize; }
    void SetFontProbe(YearFontProbe probe) { m_probe = std::move(probe); }
    // Makes the fonts at n points and takes their metrics; false (nothing changed) when they
    // cannot be made.
    bool SetFontPoints(int points);
    int GetFontPoints() const { return m_points; }
    const YearGridMetrics &GetMetrics() const { return m_metrics; }
    // The font search: the size chosen is applied and returned.
    int ShrinkFonts(int pw, int ph, int minimum);
    int GrowFonts(int pw, int ph, int limit);
    // Arranges the panels in the view rectangle and fits the fonts; `settingPoints` is the
    // growth limit while auto size is off.
    void Relayout(const QRect &view, int settingPoints);
    // Stretches the day cells, the weekday row and the week-number column so that every
    // panel's content fills its panel but for a gap of two average characters across and one
    // cell row down between neighbours; the fonts stay as chosen. For paper, where the months
    // should take the whole page.
    void StretchToPanels();
    int GetPanelColumns() const { return m_panelColumns; }
    int GetPanelRows() const { return m_panelRows; }

    // The panel's content block, centred in its rectangle.
    QRect ContentRect(int panel) const;
    // The 7 x 6 cells of a panel, right of the week-number column.
    QRect CellArea(int panel) const;
    QRect GetCellRect(int cell) const;
    // The cell under the point, -1 for none or for a blank cell.
    int CellFromPoint(const QPoint &point) const;

  private:
    CYearDayCell *CellAt(int cell);
    // Removes the entries that match from every cell; true if any went.
    bool RemoveEntriesWhere(const std::function<bool(const CYearDayEntry &)> &match);
    int CellOfDay(int dayOfYearIndex) const;
    // Reads an unread record once; its entries take the type as they are next looked at.
    void ReadRecord(std::uint32_t recordId);
    // Takes the record off the unread ones; false when it was not among them.
    bool TakeUnread(std::uint32_t recordId);
    // Puts the marks made since in order, once each, leaving out the records read meanwhile.
    void SortUnread();
    void SettleCell(CYearDayCell &cell);
    // The entry's type, taken from its record once read; kTypeUnread before.
    int ResolveType(CYearDayEntry &entry) const;
    void ForgetRecords();

    // The chunks of every day's entries; declared before the cells that take them.
    CNavigatorDayEntryArray::Pool m_pool;
    std::unique_ptr<std::array<CNavigatorMonth, kPanels>> m_panels;
    // The cell of each day of the shown year, worked out once by Fill.
    std::array<short, 366> m_dayCells{};
    std::unordered_map<std::uint32_t, QString> m_recordSubjects;
    // The records of unread entries: marked by the thousand as a year loads and looked up
    // later, so a sorted vector rather than a hash set, whose node for each cost a fair share
    // of the load. m_unreadRead flags, by place, the ones read since it was sorted.
    std::vector<std::uint32_t> m_unread;
    std::vector<bool> m_unreadRead;
    std::size_t m_unreadLeft = 0;
    bool m_unreadSorted = true;
    std::unordered_map<std::uint32_t, int> m_readTypes;
    RecordReader m_read;
    bool m_unsettled = false;
    int m_year = 0;
    CDateTime m_firstDate;
    long m_firstDay = 0; // its day number
    CDateTime m_lastDate;
    int m_daysInYear = 0;
    int m_focusCell = -1;
    int m_todayCell = -1;
    int m_entryCount = 0;

    bool m_weekNumbers = true;
    bool m_autoSize = true;
    YearFontProbe m_probe;
    int m_points = 0;
    YearGridMetrics m_metrics;
    int m_panelColumns = 4;
    int m_panelRows = 3;
};
