// CMainWnd: the visible main window on the toolkit's frame: the program's menu bar with menus
// rebuilt for the active view kind, the toolbar and link bar in a rebar, the information bar,
// the status bar and the client area; every command goes through the one command table and
// route. The File menu's data-file commands; layout saved in "Common"; full screen; closing or
// (with "MWHM") minimising it leaves the program in the tray.
#pragma once

#include "core/document/MainWindowSink.h"
#include "shell/datafile/RecentFileList.h"
#include "toolkit/bars/FrameWndEx.h"
#include "toolkit/commands/CommandTarget.h"

#include <QByteArray>
#include <QPointer>
#include <memory>

class CBackupCommands;
class CCalendarDocument;
class CCaptionBar;
class CDataFileCommands;
class CFlatReBar;
class CItemsStatusBar;
class CLinkBar;
class CMainFrame;
class CMenuEx;
class CToolBarEx;
class CPrintCommands;
class CPrintPreviewMode;
class CViewContainer;
class ICentralArea;

class CMainWnd : public CFrameWndEx, public IMainWindowSink, public ICommandTarget
{
    Q_OBJECT

  public:
    CMainWnd(CCalendarDocument &document, CMainFrame &frame);
    ~CMainWnd() override;

    // The live main window; null while the program runs in the tray alone.
    static CMainWnd *Instance();

    // Applies the stored geometry ("Data1") and shows the window, filling the screen when asked.
    void ShowFromLayout(bool fullScreen = false);
    // Shows the window as it was before it was minimised, in front, with the modal window that
    // holds the program over it.
    void BringToFront();
    // Saves the layout and goes without the close-to-tray steps (the program ends).
    void CloseForExit();
    void SaveLayout();

    void OnHourChanged();
    void OnTimeChange();
    void AddRecentFile(const QString &path);
    CRecentFileListEx &RecentFiles() { return m_recent; }
    CDataFileCommands &FileCommands() { return *m_fileCommands; }
    CBackupCommands &BackupCommands() { return *m_backupCommands; }
    ICentralArea &CentralArea() { return *m_central; }
    // The shown view's container, which File, Print prints from.
    CViewContainer *PrintContainer() const;
    // The print preview mode; IsActive while the preview shows in place of the panes.
    CPrintPreviewMode &PreviewMode() const { return *m_printPreview; }

    bool IsFullScreenOn() const { return m_fullScreen; }
    void SetFullScreen(bool on);

    // Runs a command through the route from this window: the window, the frame, the application.
    bool RunCommand(int id);
    CCmdUI CommandState(int id);

    // The top-level menu with this title ("&File"), null when there is none.
    CMenuEx *TopMenu(const QString &title) const;
    // Prepares a menu as it does when the menu opens (the rebuild for the active view kind).
    void PrepareMenu(CMenuEx *menu);
    CToolBarEx *ToolBar() const { return m_toolBar; }
    CCaptionBar *InfoBar() const { return m_infoBar; }
    CItemsStatusBar *StatusBar() const { return m_statusBar; }
    // The look's colours changed (the pane colours of Options, the desktop's palette): every
    // part of the window that keeps colours of its own takes them again, and all is repainted.
    void RefreshLook();

    // IMainWindowSink
    void RefreshItemInView(const CCalendarItem &item) override;
    void NotifyItemRescheduled(const CCalendarItem &item, const CDateTime &occurrence) override;
    void NotifyItemChanged(std::uint32_t recordId, const CDateTime &occurrence, bool oneOccurrence,
                           bool redraw) override;
    void UpdateTitle() override;
    void RefreshViews(bool rebind, bool keepDate) override;
    void SelectSavedItem(std::uint32_t recordId, const CDateTime &day) override;
    void ClearItemCount() override;
    void ReadShownItems() override;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CCmdUI &ui) override;

  protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

  private:
    // The saved size and place, or the first-run size.
    void RestoreSize();
    void BuildMenus();
    void BuildBars();
    void PrepareFileMenu();
    void PrepareEditMenu();
    void PrepareViewMenu();
    void PrepareToolsMenu();
    // Refills a filter menu: item types, categories, saved filters, "Include Past Items".
    void FillFilterMenu(CMenuEx *menu);
    // Refills a sub-menu with one command per name, from `firstId`.
    void FillNamedCommands(CMenuEx *menu, int firstId, const QStringList &names, const QString &prompt,
                           int boldIndex = -1);
    // The item types' icons on the entries of a menu of the types from `firstId` on.
    void ShowTypeIcons(int firstId, int count);
    void ShowView(int kind, int days = 0, bool workWeek = false);
    // Takes the Multi-day view's days as they are now: the banner's days menu and the view
    // commands that reach the view first change them without passing through here.
    void FollowMultiDayView();
    void UpdateInfoBar();
    void UpdateItemCount();
    void DataFileChanged();
    // Whether a bar shows, or shows again once a print preview ends; and showing or hiding it so.
    bool BarShown(QWidget *bar) const;
    void ShowBar(QWidget *bar, bool on);
    bool ToolbarShown() const;
    void SetToolbarShown(bool on);
    void CreateFullScreenBar();
    void DestroyFullScreenBar();
    // Leaves room at the top for the full-screen bar while it shows there.
    void UpdateFullScreenRoom();

    CCalendarDocument &m_document;
    CMainFrame &m_frame;
    CRecentFileListEx m_recent;
    std::unique_ptr<CDataFileCommands> m_fileCommands;
    std::unique_ptr<CBackupCommands> m_backupCommands;
    ICentralArea *m_central = nullptr;
    std::unique_ptr<CPrintCommands> m_printCommands;
    std::unique_ptr<CPrintPreviewMode> m_printPreview;
    CFlatReBar *m_rebar = nullptr;
    CToolBarEx *m_toolBar = nullptr;
    CLinkBar *m_linkBar = nullptr;
    CCaptionBar *m_infoBar = nullptr;
    CItemsStatusBar *m_statusBar = nullptr;
    CMenuEx *m_fileMenu = nullptr;
    CMenuEx *m_editMenu = nullptr;
    CMenuEx *m_viewMenu = nullptr;
    CMenuEx *m_toolsMenu = nullptr;
    CMenuEx *m_previewMenu = nullptr;
    CMenuEx *m_recentMenu = nullptr;
    CMenuEx *m_newEventMenu = nullptr;
    CMenuEx *m_newRecurringMenu = nullptr;
    CMenuEx *m_changeTypeMenu = nullptr;
    CMenuEx *m_currentViewMenu = nullptr;
    CMenuEx *m_filterMenu = nullptr;
    CMenuEx *m_soundMenu = nullptr;
    int m_multiDays = 5;
    bool m_workWeek = false;
    int m_kindBeforeSearch = 1;
    bool m_fullScreen = false;
    int m_fullScreenState = 0;
    QRect m_savedGeometry;
    QByteArray m_geometryBeforeFullScreen;
    QPointer<CToolBarEx> m_fullScreenBar;
    bool m_closedByMinimise = false;
    // Minimised with "MWHM" while a modal window held the program: in the tray, not yet closed.
    bool m_inTrayUnderDialog = false;
    bool m_barUpdatePending = false;
    QMetaObject::Connection m_focusWatch;
    bool m_exiting = false;
};

// The live main window as the document's and the editors' sink; null while there is none.
IMainWindowSink *MainWindowSink();

// Before a modal editor opens, and on a click on the tray icon or a later start: the main window
// (else the modal window that holds the program, the dialog that runs without the main window,
// or `window`) comes back as it was before it was minimised and comes to the front, with the
// modal window over it.
void BringProgramToFront(QWidget *window);
