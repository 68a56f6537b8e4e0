// CWebPageCommand: File, Save as Web Page: the publishing dialog on the open calendar, then the
// pages, then the first page in the browser.
#pragma once

#include "core/dates/DateTime.h"

class CCalendarDocument;
class QWidget;

class CWebPageCommand
{
  public:
    CWebPageCommand(CCalendarDocument &document, QWidget *mainWindow);

    // The date the dialog starts from: the active view's, else today.
    static CDateTime StartDate(QWidget *centralArea);
    // Runs the command; true when pages were written.
    bool Run(const CDateTime &startDate);

  private:
    CCalendarDocument &m_document;
    QWidget *m_mainWindow;
};
