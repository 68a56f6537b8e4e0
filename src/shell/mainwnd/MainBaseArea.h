// CMainBaseArea: the main window's client area: the main base window with its eight view
// containers, the Date Navigator bar with the TaskPad and the preview pane, or a hint while no
// data file is open. It hands the containers their ports (prompts, editors, the panes, the main
// window's bars) and passes the document's item changes to the active container.
#pragma once

#include "containers/base/ContainerPorts.h"
#include "containers/base/DialogContainerPrompts.h"
#include "containers/mainbase/MainBaseShell.h"
#include "containers/mainbase/NavigatorPort.h"
#include "containers/mainbase/PreviewPanePort.h"
#include "containers/mainbase/ZoomListPort.h"
#include "shell/mainwnd/CentralArea.h"

#include <QPointer>
#include <memory>
#include <optional>

class CDialogEditorOpener;
class CDocumentEventStore;
class CDocumentTaskStore;
class CMainBaseWnd;
class CTaskPad;
class CViewContainer;
class QLabel;
class QStackedLayout;
struct NavigatorNotification;

class CMainBaseArea : public QWidget, public ICentralArea, public IMainBaseShell, public IContainerMainWindow
{
  public:
    CMainBaseArea(CCalendarDocument &document, const CentralAreaParts &parts, QWidget *parent);
    ~CMainBaseArea() override;

    CMainBaseWnd *MainBase() const { return m_base; }
    CViewContainer *ActiveContainer() const;
    // The TaskPad beside the calendar views; null before the area is built.
    CTaskPad *TaskPad() const { return m_taskPad.get(); }
    // After the saved filters were edited elsewhere (publishing, the wizard): every view resolves
    // its filter again and the shown one reloads its items.
    void FiltersChanged();

    // ---- ICentralArea ----
    QWidget *Widget() override { return this; }
    bool AttachDataFile() override;
    void ShowView(int kind, int days, bool workWeek) override;
    int ActiveViewKind() const override;
    void TimeChanged() override;
    void SavePaneSizes() override;
    void RestorePaneSizes() override;
    void ItemStored(const CCalendarItem &item) override;
    void ItemRemoved(std::uint32_t recordId, const CDateTime &occurrence, bool oneOccurrence) override;
    void ItemRescheduled(const CCalendarItem &item, const CDateTime &occurrence) override;
    void Reload() override;
    void SelectSavedItem(std::uint32_t recordId, const CDateTime &day) override;
    void ReadShownItems() override;
    bool UpdateCountPane() override;
    CViewContainer *PrintContainer() const override { return ActiveContainer(); }
    QString PeriodCaption() const override;
    bool MultiDayState(int &days, bool &workWeek) const override;
    ICommandTarget *ActiveCommandTarget() const override;
    void ApplyFilter(int kind, int index) override;
    void DefineFilters() override;
    bool ActiveFilter(int &kind, QString &name) const override;
    bool CanShowInDayView() const override;
    void ShowInDayView() override;
    void SettingsChanged() override;
    void ReloadViewOptions() override;
    bool PaneState(int commandId, bool &checked) const override;
    void TogglePane(int commandId) override;
    void FocusSearchText() override;

    // ---- IMainBaseShell ----
    void SetInfoBarMode(int viewKind) override;
    void SetInfoBarTitle(const QString &title) override;
    void ShowInfoBarText(const QString &text) override;
    void ShowWarningText(const QString &text) override;
    void HandleSessionError(HRESULT code) override;
    bool IsLayoutSuspended() const override { return false; }

    // ---- IContainerMainWindow ----
    // The day picked in the Date Navigator, while the view still shows what the pick brought:
    // once the view moves on (its arrows, keys, Go To Date, Today, another view) new items take
    // what it shows instead.
    CDateTime GetCurrentDate() const override;
    void SetItemCounts(int viewCount, int taskPadCount) override;
    bool CountsFor(const QWidget *container) const override;
    void ShowDayView(const CDateTime &date) override;
    void PrintSelectedMemo() override
    {
        if (m_parts.printSelected)
            m_parts.printSelected();
    }
    void TaskChanged(const CTaskItem &task) override;
    bool CustomizeView(int sectionIndex, bool &reload) override;
    void CustomizeDateNavigator() override;
    bool OpenZoomList(int cell, const CDateTime &date) override;

  private:
    int OnNavigatorNotify(const NavigatorNotification &note);
    // The menu of a day right-clicked in the Date Navigator, the day framed and taken as the
    // program's current date while it is open and while its command runs. False when there is
    // none to show.
    bool ShowNavigatorDayMenu(const NavigatorNotification &note);
    void ShowHint();
    void ResolveOtherFilters();

    CCalendarDocument &m_document;
    CentralAreaParts m_parts;
    QStackedLayout *m_stack = nullptr;
    QLabel *m_hint = nullptr;
    CMainBaseWnd *m_base = nullptr;
    int m_kind = 1;
    CDateTime m_pickedDate = CDateTime::Null();
    // What the active view showed when the day was picked; none while the day menu holds it.
    struct PickedView
    {
        QPointer<CViewContainer> container;
        CDateTime first = CDateTime::Null();
        CDateTime last = CDateTime::Null();
    };
    std::optional<PickedView> m_pickedView;
    // The date the shown views last followed: a new one moves them on.
    CDateTime m_viewsDay = CDateTime::Null();

    std::unique_ptr<CDocumentEventStore> m_eventStore;
    std::unique_ptr<CDocumentTaskStore> m_taskStore;
    std::unique_ptr<CDialogEditorOpener> m_editors;
    std::unique_ptr<CTaskPad> m_taskPad;
    CDialogContainerPrompts m_prompts;
    CNavigatorPort m_navigator;
    CPreviewPanePort m_preview;
    CZoomListPort m_zoomList;
    CContainerContext m_context;
};
