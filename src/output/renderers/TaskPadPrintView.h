// CTaskPadPrintView: the TaskPad column printed beside Day, Multi-day, Week and Month pages: the
// tasks that pass the TaskPad's view for the printed days (and, when asked, the view's filter),
// printed as a table of subject and due date inside a double frame. Any page renderer draws it
// with PrintColumn into a rectangle of its page.
#pragma once

#include "containers/base/ViewContainer.h"
#include "containers/tasks/TaskPadFilter.h"
#include "views/print/PrintUnits.h"

#include <QFont>
#include <memory>
#include <vector>

class CActiveFilter;
class CDisplayItem;
class QPainter;

class CTaskPadPrintView
{
  public:
    static constexpr int kFrameGap = 8; // page units between the two frames
    static constexpr int kViewKind = 7;

    struct Settings
    {
        CTaskPadFilter filter; // view kind and include options
        bool useFilter = false; // "UF": the printed view's filter applies too
        // The order of the rows: a list column and its direction, "Due Date" first to last
        // unless the TaskPad on the screen is sorted otherwise.
        int sortId = 35;
        bool ascending = true;
    };
    // With "Printing"/"PTPS" on (the default) the on-screen TaskPad's settings, read as the
    // TaskPad reads them; otherwise Today's Tasks with every include option on. The rows are
    // sorted as the TaskPad on the screen sorts them, when there is one.
    static Settings LoadSettings();

    explicit CTaskPadPrintView(const Settings &settings);
    ~CTaskPadPrintView();

    const Settings &GetSettings() const { return m_settings; }
    int GetFilterKind() const { return m_settings.filter.view; }
    // The active filter of the printed view (used with "UF"); may be null.
    void SetActiveFilter(const CActiveFilter *filter) { m_activeFilter = filter; }
    void SetShowHidden(bool show) { m_showHidden = show; }
    // The printed days [first, first + days) and today, for the views that read them.
    void SetPeriod(const CDateTime &first, int days, const CDateTime &today);
    void SetFont(const QFont &font) { m_font = font; }
    void SetColour(bool colour) { m_colour = colour; }

    // Whether the task is printed: never hidden (unless hidden items show) or deleted, then by
    // the TaskPad view's rules.
    bool PassesTaskFilter(const CTaskItem &task) const;
    bool AddTaskIfPasses(const CTaskItem &task);
    void Clear();
    // In the settings' order, as the on-screen TaskPad orders its rows.
    void Sort();
    int GetRowCount() const { return int(m_rows.size()); }
    const CDisplayItem &GetRow(int index) const { return *m_rows[std::size_t(index)]; }

    // Draws the column into the box: two frames, the second kFrameGap units in from the left,
    // and the rows that fit as a table.
    void PrintColumn(QPainter &painter, const CPrintUnits &units, const PrintRect &box) const;

  private:
    Settings m_settings;
    const CActiveFilter *m_activeFilter = nullptr;
    bool m_showHidden = false;
    CDateTime m_first;
    CDateTime m_end;
    CDateTime m_today;
    QFont m_font;
    bool m_colour = true;
    std::vector<std::unique_ptr<CDisplayItem>> m_rows;
};
