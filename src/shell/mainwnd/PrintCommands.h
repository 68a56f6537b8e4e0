// CPrintCommands: the main window's print commands: File, Print takes the shown view's print
// style and period into the print request and starts the job; a view's Actions, Print prints
// its selection in the Memo style without the dialog; File, Page Setup opens a style's options;
// Print Preview (the toolbar's for the view's own style, the menu's per style) shows the
// request's pages in the window, whose preview bar commands come here while it runs.
#pragma once

class CCalendarDocument;
struct CCmdUI;
class CMainFrame;
class CPrintPreviewMode;
class ICentralArea;
struct PrintRequest;

class CPrintCommands
{
  public:
    CPrintCommands(CCalendarDocument &document, CMainFrame &frame, ICentralArea *const &central);

    // The window's preview mode; without one there is no preview. Print from the preview runs
    // the print job of what it showed.
    void SetPreviewMode(CPrintPreviewMode *preview);

    bool Handles(int id) const;
    bool OnCommand(int id);
    bool OnUpdate(int id, CCmdUI &ui) const;

    void OnPrint();
    void OnPrintSelected();
    // The print style options of a style, modal over the main window; its Print Preview button
    // shows the style's pages.
    void OnPageSetup(int styleId);
    // The preview of a style (0: the shown view's own) over the shown view's period.
    void OnPrintPreview(int styleId);

    // The style File, Print and the toolbar's Print Preview use for a view kind: a calendar
    // view's own style, Table for the lists, else Details.
    static int ViewPrintStyle(int viewKind);
    // The style of a Print Preview menu command; 0 for another id.
    static int PreviewStyle(int id);

  private:
    void StartPreview();
    // The shown view's period into the request: its default print range where it has one,
    // else the days it shows.
    void TakeViewRange(PrintRequest &request) const;

    CCalendarDocument &m_document;
    CMainFrame &m_frame;
    ICentralArea *const &m_central;
    CPrintPreviewMode *m_preview = nullptr;
};
