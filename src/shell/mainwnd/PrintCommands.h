// CPrintCommands: the main window's print commands: File, Print takes the shown view's print
// style and period into the print request and starts the job; a view's Actions, Print prints
// its selection in the Memo style without the dialog; File, Page Setup opens a style's options.
#pragma once

class CCalendarDocument;
struct CCmdUI;
class CMainFrame;
class ICentralArea;

class CPrintCommands
{
  public:
    CPrintCommands(CCalendarDocument &document, CMainFrame &frame, ICentralArea *const &central);

    bool Handles(int id) const;
    bool OnCommand(int id);
    bool OnUpdate(int id, CCmdUI &ui) const;

    void OnPrint();
    void OnPrintSelected();
    // The print style options of a style, modal over the main window.
    void OnPageSetup(int styleId);

  private:
    CCalendarDocument &m_document;
    CMainFrame &m_frame;
    ICentralArea *const &m_central;
};
