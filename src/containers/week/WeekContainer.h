// CWeekContainer: the Week view's container: the week grid of seven day cells in a bordered
// frame. It loads the shown week's events and tasks, keeps the TaskPad and the Date Navigator on
// that week and offers the Week print style's range, whole weeks from Monday ("WE") or from the
// program's first day of the week.
#pragma once

#include "containers/month/FramedViewContainer.h"
#include "views/month/WeekGridCtrl.h"

class CWeekContainer : public CFramedViewContainer
{
  public:
    static constexpr int kFrameId = 880;
    static constexpr int kViewId = 780;
    static constexpr int kPrintStyle = 259;

    explicit CWeekContainer(QWidget *parent = nullptr);
    ~CWeekContainer() override;

    CWeekGridCtrl &GetWeekGrid() { return m_view; }
    const CWeekGridCtrl &GetWeekGrid() const { return m_view; }

    CDateTime GetCurrentDate() const override { return m_view.GetFocusDate(); }
    // An item over several days is one item, shown on each of them.
    int GetItemCount() const override { return m_view.CountDistinctItems(); }
    void GetDefaultPrintRange(int &styleId, CDateTime &start, CDateTime &end) const override;
    void GoToDate(int mode, const CDateTime &date) override;
    using CViewContainer::GoToDate;
    HRESULT LoadPeriodItems(bool keepStatus, bool dateGiven, const CDateTime &date) override;
    // The grid shows an event by its occurrences in the week's days, and nothing else of it.
    bool ShowsOnlyOccurrences() const override { return true; }

  private:
    CWeekGridCtrl m_view;
};
