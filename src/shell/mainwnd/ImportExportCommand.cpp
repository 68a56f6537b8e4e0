// The Import and Export command.
#include "shell/mainwnd/ImportExportCommand.h"

#include "shell/app/AppBusy.h"

#include "core/document/CalendarDocument.h"
#include "core/lists/ActiveFilter.h"
#include "core/system/Messages.h"
#include "editing/base/DialogSupport.h"
#include "editing/datafile/PasswordPromptPort.h"
#include "exchange/ical/IcalExport.h"
#include "exchange/ical/IcalImport.h"
#include "exchange/ical/IcalLimits.h"
#include "exchange/wizard/ExchangeProgressDlg.h"
#include "exchange/wizard/IEFileTypes.h"
#include "exchange/wizard/ImportLogDlg.h"
#include "shell/mainwnd/MainBaseArea.h"
#include "shell/mainwnd/MainWnd.h"

#include <QDialog>
#include <QDir>
#include <libical/ical.h>
#include <memory>

namespace {

// Problem lines the results box shows; the import log holds them all.
constexpr qsizetype kProblemsShown = 5;

std::function<CImportExportCommand::Asks(CCalendarDocument &, QWidget *)> &AsksProvider()
{
    static std::function<CImportExportCommand::Asks(CCalendarDocument &, QWidget *)> provider;
    return provider;
}

HRESULT ImportIcal(const IEChoices &c, CCalendarDocument &document, const IEProgress &progress,
                   const IECancelled &cancelled, CIcalImportResult &result)
{
    CIcalImportRequest request;
    request.path = c.importPath;
    request.duplicatesMode = c.duplicates;
    request.document = &document;
    request.progress = progress;
    request.cancelled = cancelled;
    // The reminders and the views are brought up to date once, after the import.
    const CCalendarDocument::BulkStore bulk(document);
    const HRESULT hr = ImportIcalFile(request, &result);
    // The library's temporary strings of this thread go now rather than with the program.
    icalmemory_free_ring();
    return hr;
}

HRESULT ExportIcal(const IEChoices &c, CCalendarDocument &document, const IEProgress &progress,
                   CIcalExportResult &result)
{
    CActiveFilter filter;
    if (!c.filterName.isEmpty())
        filter.SetByName(&document.GetItemTypes(), &document.GetMasterList(), CActiveFilter::KindSavedFilter,
                         c.filterName, CDateTime::Null(), QString());
    CIcalExportRequest request;
    request.path = c.exportPath;
    request.document = &document;
    request.includeHidden = c.includeHidden;
    request.filter = c.filterName.isEmpty() ? nullptr : &filter;
    request.limitToRange = c.range;
    request.rangeStart = c.rangeStart;
    request.rangeEnd = c.rangeEnd;
    request.progress = progress;
    const HRESULT hr = ExportIcalFile(request, &result);
    icalmemory_free_ring();
    return hr;
}

IEIcalEngines &IcalEngines()
{
    static IEIcalEngines engines{ImportIcal, ExportIcal};
    return engines;
}

// The result of the routine: 0 and a few codes go on to the results and the upkeep.
enum class AfterRun
{
    Results,
    Upkeep,
};

AfterRun HandleResult(HRESULT hr, QWidget *parent)
{
    if (hr == S_OK || hr == QV_E_ICAL_FORMAT2)
        return AfterRun::Results;
    ReportError(hr, parent);
    if (hr == QV_E_ICAL_FORMAT)
        return AfterRun::Results;
    // Also after a failure: the items stored before it are in the file and the views show them.
    return AfterRun::Upkeep;
}

// Whether the iCalendar import found anything in the file: items taken, left as duplicates or
// refused one by one. A file that gave none of these gets the fixed "not properly formatted".
bool IcalFileWasRead(const CIcalImportResult &r)
{
    return r.eventsImported + r.tasksImported + r.exceptionsImported + r.duplicatesSkipped + r.notImported +
               r.calendarsSkipped + r.othersNotImported >
           0;
}

// The results box as a question when there is a log to view, else as information.
void ShowResults(const QString &text, const QStringList &log, const CImportExportCommand::Asks &asks,
                 QWidget *parent)
{
    if (log.isEmpty()) {
        ShowMessageBox(parent, true, text, MessageIcon::Information);
        return;
    }
    if (ShowMessageBox(parent, true, text, MessageIcon::Question, MessageButtons::YesNo) ==
            MessageResult::Yes &&
        asks.showLog)
        asks.showLog(log, parent);
}

// The route the main window takes after View, Filter, Define Filters.
void RefreshViewFilters(QWidget *mainWindow)
{
    if (auto *window = qobject_cast<CMainWnd *>(mainWindow))
        if (auto *area = dynamic_cast<CMainBaseArea *>(&window->CentralArea()))
            area->FiltersChanged();
}

} // namespace

CImportExportCommand::Asks CImportExportCommand::DialogAsks(CCalendarDocument &document, QWidget *parent)
{
    Asks asks;
    asks.runSheet = [](CIESheet &sheet) { return RunModalDialog(sheet); };
    asks.sheet = CIESheet::DialogAsks(document);
    static CPasswordPromptPort prompt; // parentless: the prompt is modal to the application
    Q_UNUSED(parent);
    asks.sheet.passwordPrompt = &prompt;
    asks.showLog = [](const QStringList &lines, QWidget *owner) {
        CImportLogDlg dialog(lines, owner);
        RunModalDialog(dialog);
    };
    return asks;
}

void CImportExportCommand::SetAsksProvider(std::function<Asks(CCalendarDocument &, QWidget *)> provider)
{
    AsksProvider() = std::move(provider);
}

void CImportExportCommand::SetIcalEngines(IEIcalEngines engines)
{
    IcalEngines() = std::move(engines);
}

CImportExportCommand::CImportExportCommand(CCalendarDocument &document, std::function<void()> refresh,
                                           QWidget *parent)
    : m_document(document), m_refresh(std::move(refresh)), m_parent(parent)
{
}

QString CImportExportCommand::ResultsText(long long read, int logged)
{
    if (logged == 0)
        return QStringLiteral(
                   "Import Results:\n\n%1 records successfully processed.\nNo records with errors.")
            .arg(read);
    return QStringLiteral(
               "Import Results:\n\n%1 records processed.\n%2 records with errors.\n\nDo you want to view "
               "import log?")
        .arg(read)
        .arg(logged);
}

QString CImportExportCommand::IcalResultsText(const CIcalImportResult &r)
{
    QString text = QStringLiteral("Import Results:\n\n%1 events and %2 tasks imported.")
                       .arg(r.eventsImported)
                       .arg(r.tasksImported);
    if (r.exceptionsImported > 0)
        text += QStringLiteral("\n%1 changed occurrences imported.").arg(r.exceptionsImported);
    if (r.duplicatesSkipped > 0)
        text += QStringLiteral("\n%1 duplicates not imported.").arg(r.duplicatesSkipped);
    if (r.calendarsSkipped > 0)
        text += QStringLiteral("\n%1 calendars of another iCalendar version not imported.")
                    .arg(r.calendarsSkipped);
    if (r.othersNotImported > 0)
        text += QStringLiteral("\n%1 journal entries and other components not imported.")
                    .arg(r.othersNotImported);
    const int withProblems = r.notImported + r.importedWithChanges;
    if (withProblems == 0 && r.zonesSetAside == 0 && r.unreadFrom.isEmpty())
        return text + QStringLiteral("\nNo items with errors.");
    if (r.notImported > 0)
        text += QStringLiteral("\n%1 items not imported.").arg(r.notImported);
    // Imported, but not quite as the file has them: a zone set aside, a property left out, ...
    if (r.importedWithChanges > 0)
        text += QStringLiteral("\n%1 items imported with changes.").arg(r.importedWithChanges);
    if (r.zonesSetAside > 0)
        text += QStringLiteral("\n%1 time zones set aside (more than one file may describe).")
                    .arg(r.zonesSetAside);
    if (!r.unreadFrom.isEmpty())
        text += QStringLiteral("\n") + r.unreadFrom;
    text += QStringLiteral("\n");
    const qsizetype shown = std::min<qsizetype>(r.problems.size(), kProblemsShown);
    for (qsizetype i = 0; i < shown; ++i)
        text += QStringLiteral("\n") + r.problems.at(i);
    if (withProblems > shown)
        text += QStringLiteral("\n...");
    return text + QStringLiteral("\n\nDo you want to view import log?");
}

QStringList CImportExportCommand::IcalLogLines(const CIcalImportResult &r)
{
    QStringList lines = r.problems;
    // The engine keeps a bounded number of lines: the rest is counted, not lost in silence.
    const int withProblems = r.notImported + r.importedWithChanges;
    if (withProblems > lines.size())
        lines << QStringLiteral("%1 more items not imported or imported with changes.")
                     .arg(withProblems - r.problems.size());
    if (!r.unreadFrom.isEmpty())
        lines.prepend(r.unreadFrom);
    if (r.zonesSetAside > 0)
        lines << QStringLiteral("%1 time zones of the file set aside: a file may describe at most %2 zones "
                                "with %3 changes of offset in all; the times of their items are read as "
                                "their lines say.")
                     .arg(r.zonesSetAside)
                     .arg(IcalLimits::kMaxZonesPerFile)
                     .arg(IcalLimits::kMaxZoneChangesPerFile);
    return lines;
}

void CImportExportCommand::Run()
{
    if (!m_document.IsOpen())
        return;
    Asks asks = AsksProvider() ? AsksProvider()(m_document, m_parent) : DialogAsks(m_document, m_parent);
    // Filters changed inside the wizard are the views' filters too: they follow at once.
    if (asks.sheet.defineFilters) {
        asks.sheet.defineFilters = [define = asks.sheet.defineFilters, this](QWidget *parent,
                                                                             QString &chosen) {
            const bool changed = define(parent, chosen);
            if (changed)
                RefreshViewFilters(m_parent);
            return changed;
        };
    }
    auto sheet = std::make_unique<CIESheet>(m_document, IcalEngines(), asks.sheet, m_parent);
    if (asks.runSheet(*sheet) != QDialog::Accepted)
        return;
    // Nothing may close or reopen the file while the import or export works on it.
    const CAppBusy::Hold busy;
    const IEChoices &c = sheet->Choices();
    const int engine = sheet->Engine();
    const bool text = engine == CIEFileTypes::Delimited || engine == CIEFileTypes::ICalendar;
    CExchangeProgressDlg progress(c.importing, c.importing ? c.importPath : c.exportPath, m_parent);
    sheet->SetProgress([&progress](long long items) { progress.SetCount(items); });
    // The imports of text files and of another data file take back what they stored when
    // stopped: they may be cancelled.
    if (c.importing && (text || engine == CIEFileTypes::DataFile)) {
        progress.SetCancellable(true);
        sheet->SetCancelled([&progress] { return progress.IsCancelled(); });
    }
    HRESULT hr = S_OK;
    if (!c.importing) {
        hr = text ? sheet->RunExport() : sheet->ExportToNewDataFile();
        progress.Finish();
        if (hr != S_OK && hr != QV_E_ICAL_FORMAT2)
            ReportError(hr, m_parent);
        if (hr == S_OK && engine == CIEFileTypes::DataFile && sheet->GetUnreadableLeftOut() > 0)
            ShowMessageBox(
                m_parent, true,
                QStringLiteral("The new data file '%1' holds everything of the calendar that could be "
                               "read. %2 of its events and tasks could not be read and were left out.")
                    .arg(QDir::toNativeSeparators(c.exportPath))
                    .arg(sheet->GetUnreadableLeftOut()),
                MessageIcon::Warning);
        // Items an iCalendar file cannot hold are said, never dropped in silence.
        const CIcalExportResult &written = sheet->GetIcalExportResult();
        if (hr == S_OK && engine == CIEFileTypes::ICalendar && written.notWritten > 0)
            ShowMessageBox(m_parent, true,
                           QStringLiteral("%1 items could not be written to the iCalendar file:\n\n%2")
                               .arg(written.notWritten)
                               .arg(written.problems.mid(0, 20).join(QLatin1Char('\n'))),
                           MessageIcon::Warning);
        return;
    }
    hr = text ? sheet->RunImport() : sheet->ImportFromOtherFile();
    progress.Finish();
    if (engine == CIEFileTypes::ICalendar &&
        (hr == S_OK || hr == QV_E_ICAL_FORMAT || hr == QV_E_ICAL_FORMAT2) &&
        IcalFileWasRead(sheet->GetIcalResult())) {
        // What was taken and what was not, rather than a failure for the whole file.
        const CIcalImportResult &result = sheet->GetIcalResult();
        ShowResults(IcalResultsText(result),
                    result.notImported + result.importedWithChanges > 0 || result.zonesSetAside > 0 ||
                            !result.unreadFrom.isEmpty()
                        ? IcalLogLines(result)
                        : QStringList(),
                    asks, m_parent);
    } else if (engine == CIEFileTypes::ICalendar && hr == S_OK && sheet->GetIcalResult().calendarsRead > 0) {
        // A well-formed calendar with nothing in it is no fault of its format.
        ShowMessageBox(m_parent, true, QStringLiteral("The file holds no events or tasks."),
                       MessageIcon::Information);
    } else if (HandleResult(hr, m_parent) == AfterRun::Results && engine == CIEFileTypes::Delimited) {
        const CImportLog &log = sheet->GetLog();
        ShowResults(ResultsText(sheet->GetCounts().read, log.Count()), log.Lines(), asks, m_parent);
    }
    // An import may have added item types; the new items may have reminders.
    if (const HRESULT saved = m_document.SaveItemTypes(); saved != S_OK)
        ReportError(saved, m_parent);
    m_document.RescanReminders();
    if (m_refresh)
        m_refresh();
}
