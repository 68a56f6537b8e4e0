// A container for the main base window tests: a plain window that paints its view's name and
// records what the main base window asked of it.
#pragma once

#include "containers/mainbase/MainBaseContainer.h"
#include "core/system/Profile.h"
#include "views/base/NotifyTarget.h"

#include <QPainter>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

// Stands in for every view container the main base window creates. It holds no items and only
// counts or records the calls the window makes, so tests can check them. It paints its view name
// and shown date, so rendered images show which view is on top. The pane flags and the day count
// are read from the view's profile section when it is built, so a test must write profile keys
// before it makes the window.
class FakeContainer : public QWidget, public IMainBaseContainer, public INotifyTarget
{
  public:
    FakeContainer(int kind, QWidget *parent) : QWidget(parent), m_kind(kind)
    {
        // Both tables are indexed by kind - 1, so kind must be 1 to 8. For example, kind 3 reads
        // its keys from the "Week" section and paints "Week".
        static const char *const sections[] = {"Day", "MDay", "Week", "Month", "Year", "List", "Tasks", "ListF"};
        static const char *const names[] = {"Day", "Multi-day", "Week", "Month", "Year", "Event List", "Tasks",
                                            "Search Results"};
        m_section = QString::fromLatin1(sections[kind - 1]);
        m_name = QString::fromLatin1(names[kind - 1]);
        // When nothing is stored, the defaults are: navigator shown, details pane hidden, five
        // days for the multi-day view.
        m_showNavigator = GetProfileInt(m_section, QStringLiteral("SSP"), 1) != 0;
        m_showDetails = GetProfileInt(m_section, QStringLiteral("SDP"), 0) != 0;
        m_dayCount = GetProfileInt(m_section, QStringLiteral("MDN"), 5);
        setFocusPolicy(Qt::StrongFocus);
        setAutoFillBackground(true);
        setPalette(QPalette(Qt::white));
    }

    QWidget *Widget() override { return this; }
    int GetViewKind() const override { return m_kind; }
    QString GetSection() const override { return m_section; }
    void SetDocument(CCalendarDocument *document) override { this->document = document; }
    CDateTime GetShownStart() const override { return shown; }
    CDateTime GetShownDate() const override { return shown; }
    void FinishPendingWork() override { ++finished; }
    HRESULT ResolveFilter() override
    {
        ++filters;
        return filterResult;
    }
    HRESULT Reload(const CDateTime &date) override
    {
        // The date is recorded before anything else, so a failed or null-dated call still shows up
        // in reloads. The hook then runs before the log entry, so it sees the window as it is at
        // the moment of loading.
        reloads.push_back(date);
        if (onReload)
            onReload();
        if (log)
            log->push_back(QStringLiteral("reload %1").arg(m_name));
        // Only an exact S_OK with a valid date moves the shown date. Other codes the window counts
        // as success, and null dates, leave the previous date painted.
        if (reloadResult == S_OK && date.IsValid())
            shown = date;
        update();
        return reloadResult;
    }
    void DropTransientState() override { ++dropped; }
    void ReleaseItems() override
    {
        if (log)
            log->push_back(QStringLiteral("release %1").arg(m_name));
    }
    QString GetFilterText() const override { return QStringLiteral("All items"); }
    void UpdateCountPane() override {}
    void TakeFocus() override { setFocus(); }
    void FocusView() override { setFocus(); }
    void ApplyOptions() override { ++options; }
    void ReloadColors() override { ++colors; }
    void UpdateDetailsPane() override {}
    INotifyTarget *GetNotifyTarget() override { return this; }
    int OnNotify(const CNotifyRecord &) override { return 0; }
    bool GetShowNavigator() const override { return m_showNavigator; }
    void SetShowNavigator(bool on) override { m_showNavigator = on; }
    bool GetShowDetails() const override { return m_showDetails; }
    void SetShowDetails(bool on) override { m_showDetails = on; }
    QWidget *GetFocusChild() const override { return m_focusChild; }
    void SetFocusChild(QWidget *child) override { m_focusChild = child; }
    int GetDayCount() const override { return m_dayCount; }
    bool IsWorkWeek() const override { return m_workWeek; }
    void SetDayCount(int days, bool workWeek) override
    {
        m_dayCount = days;
        m_workWeek = workWeek;
    }
    void SelectTimeRange(const CDateTime &start, const CDateTime &) override { selectedStart = start; }
    void FocusAllDayBanner() override { bannerFocused = true; }
    HRESULT StartEmptySearch() override
    {
        ++searches;
        if (log)
            log->push_back(QStringLiteral("search %1").arg(m_name));
        return S_OK;
    }

    CCalendarDocument *document = nullptr;
    CDateTime shown = CDateTime::Null();
    CDateTime selectedStart = CDateTime::Null();
    bool bannerFocused = false;
    // Every date Reload received, in call order, including null ones.
    std::vector<CDateTime> reloads;
    HRESULT reloadResult = S_OK;
    std::function<void()> onReload;
    HRESULT filterResult = S_OK;
    // One counter per matching override; each counter only goes up, so tests compare against a
    // value taken earlier.
    int finished = 0, filters = 0, dropped = 0, options = 0, colors = 0, searches = 0;
    // When set, the loads and releases of the containers that share it, in order.
    QStringList *log = nullptr;

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        // Only kind 2 adds its day count. For example, 4 days with the work-week flag and a shown
        // date of 2024-06-12 paints "Multi-day (4 days, work week)" and, on a second line, the
        // first ten characters of the ISO string: "2024-06-12".
        p.drawText(rect(), Qt::AlignCenter,
                   m_name + (m_kind == 2 ? QStringLiteral(" (%1 days%2)").arg(m_dayCount).arg(m_workWeek ? QStringLiteral(", work week") : QString()) : QString()) +
                       (shown.IsValid() ? QStringLiteral("\n") + shown.ToIsoString().left(10) : QString()));
    }

  private:
    int m_kind;
    QString m_section, m_name;
    bool m_showNavigator = true, m_showDetails = false, m_workWeek = false;
    int m_dayCount = 5;
    QWidget *m_focusChild = nullptr;
};
