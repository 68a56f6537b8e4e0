// CImportExportCommand: File, Import and Export: runs the wizard, then what it chose, reports
// the result, offers the import log, and brings the views and reminders up to date.
#pragma once

#include "exchange/wizard/IESheet.h"

#include <functional>

class CCalendarDocument;
class QWidget;

class CImportExportCommand
{
  public:
    struct Asks
    {
        // Runs the wizard; QDialog::Accepted on Finish.
        std::function<int(CIESheet &sheet)> runSheet;
        CIESheet::Asks sheet;
        // Shows the import log, one line per record or item not imported.
        std::function<void(const QStringList &lines, QWidget *parent)> showLog;
    };
    static Asks DialogAsks(CCalendarDocument &document, QWidget *parent);
    // Replaces the dialogs for every later run (tests); an empty function restores them.
    static void SetAsksProvider(std::function<Asks(CCalendarDocument &, QWidget *)> provider);

    // `refresh` redraws every view after an import.
    CImportExportCommand(CCalendarDocument &document, std::function<void()> refresh, QWidget *parent);
    void Run();

    // "Import Results: ..." for the records read, the records in the log and the duplicates among
    // them that were passed over.
    static QString ResultsText(long long read, int logged, long long skipped);
    // The same for an iCalendar import: the items taken, those not taken and the first reasons.
    static QString IcalResultsText(const CIcalImportResult &result);
    // The import log of an iCalendar import: every item not taken, with its summary and why.
    static QStringList IcalLogLines(const CIcalImportResult &result);

  private:
    CCalendarDocument &m_document;
    std::function<void()> m_refresh;
    QWidget *m_parent;
};
