// The Import and Export command.
#include "shell/mainwnd/ImportExportCommand.h"

#include "shell/app/AppBusy.h"

#include "core/document/CalendarDocument.h"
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
#include <algorithm>
#include <memory>

namespace {

// Problem lines the results box shows; the import log holds them all.
constexpr qsizetype kProblemsShown = 5;

std::function<CImportExportCommand::Asks(CCalendarDocument &, QWidget *)> &AsksProvider()
{
    static std::function<CImportExportCommand::Asks(CCalendarDocument &, QWidget *)> provider;
    return provider;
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
               r.calendarsSkipped + r.othersNotImported + r.calendarsNested >
           0;
}

// The lines on the zones an iCalendar import set aside, each with its reason.
QString ZonesSetAsideText(const CIcalImportResult &r)
{
    QString text;
    const int pastCount = r.zonesSetAside - r.zonesPastChanges;
    if (pastCount > 0)
        text += QStringLiteral("\n%1 time zones set aside: one file may describe at most %2.")
                    .arg(pastCount)
                    .arg(IcalLimits::kMaxZonesPerFile);
    if (r.zonesPastChanges > 0)
        text +=
            QStringLiteral("\n%1 time zones set aside: the zones of one file may change their offset at most "
                           "%2 times together.")
                .arg(r.zonesPastChanges)
                .arg(IcalLimits::kMaxZoneChangesPerFile);
    return text;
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

CImportExportCommand::CImportExportCommand(CCalendarDocument &document, std::function<void()> refresh,
                                           QWidget *parent)
    : m_document(document), m_refresh(std::move(refresh)), m_parent(parent)
{
}

QString CImportExportCommand::ResultsText(long long read, int logged, long long skipped)
{
    // A duplicate passed over on the person's choice is logged, but it is no error.
    const long long errors = std::max(0LL, logged - skipped);
    const QString duplicates =
        skipped > 0 ? QStringLiteral("\n%1 duplicates not imported.").arg(skipped) : QString();
    if (errors == 0)
        return QStringLiteral(
                   "Import Results:\n\n%1 records successfully processed.%2\nNo records with errors.")
            .arg(read)
            .arg(duplicates);
    return QStringLiteral(
               "Import Results:\n\n%1 records processed.%2\n%3 records with errors.\n\nDo you want "
               "to view import log?")
        .arg(read)
        .arg(duplicates)
        .arg(errors);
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
    if (r.calendarsNested > 0)
        text += QStringLiteral("\n%1 calendars inside a calendar not read.").arg(r.calendarsNested);
    const int withProblems = r.notImported + r.importedWithChanges;
    if (withProblems == 0 && r.zonesSetAside == 0 && r.unreadFrom.isEmpty())
        return text + QStringLiteral("\nNo items with errors.");
    if (r.notImported > 0)
        text += QStringLiteral("\n%1 items not imported.").arg(r.notImported);
    // Imported, but not quite as the file has them: a zone set aside, a property left out, ...
    if (r.importedWithChanges > 0)
        text += QStringLiteral("\n%1 items imported with changes.").arg(r.importedWithChanges);
    text += ZonesSetAsideText(r);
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
    // The items of those zones have their lines above, saying how their times were read.
    lines << ZonesSetAsideText(r).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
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
    auto sheet = std::make_unique<CIESheet>(m_document, IEIcalEngines::Libical(), asks.sheet, m_parent);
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
    // A delimited export knows its rows beforehand, and one cancelled leaves no file.
    if (!c.importing && engine == CIEFileTypes::Delimited) {
        if (c.rows >= 0)
            progress.SetTotal(c.rows, QStringLiteral("Rows"));
        progress.SetCancellable(true);
        sheet->SetCancelled([&progress] { return progress.IsCancelled(); });
    }
    HRESULT hr = S_OK;
    if (!c.importing) {
        hr = text ? sheet->RunExport() : sheet->ExportToNewDataFile();
        progress.Finish();
        if (hr != S_OK && hr != QV_E_ICAL_FORMAT2)
            ReportError(hr, m_parent);
        if (hr != S_OK)
            return;
        // What a damaged calendar could not give is named, and items an iCalendar file cannot
        // hold are said: never dropped in silence. One box tells both.
        const CIcalExportResult &written = sheet->GetIcalExportResult();
        const CLeftOutItems &leftOut =
            engine == CIEFileTypes::ICalendar ? written.leftOut : sheet->GetLeftOut();
        QStringList told;
        if (!leftOut.IsEmpty())
            told << leftOut.Report(engine == CIEFileTypes::DataFile ? QStringLiteral("The new data file")
                                                                    : QStringLiteral("The file"),
                                   c.exportPath);
        if (engine == CIEFileTypes::ICalendar && written.notWritten > 0)
            told << QStringLiteral("%1 items could not be written to the iCalendar file:\n\n%2")
                        .arg(written.notWritten)
                        .arg(written.problems.mid(0, 20).join(QLatin1Char('\n')));
        if (!told.isEmpty())
            ShowMessageBox(m_parent, true, told.join(QStringLiteral("\n\n")), MessageIcon::Warning);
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
    } else if (engine == CIEFileTypes::ICalendar && hr == QV_E_ICAL_FORMAT &&
               !sheet->GetIcalResult().unreadFrom.isEmpty()) {
        // Stopped by a limit before anything was read: the limit is the reason.
        ShowErrorTextModal(KnownCodeText(hr) + QStringLiteral("\n\n") + sheet->GetIcalResult().unreadFrom,
                           m_parent);
    } else if (engine == CIEFileTypes::ICalendar && hr == S_OK && sheet->GetIcalResult().calendarsRead > 0) {
        // A well-formed calendar with nothing in it is no fault of its format.
        ShowMessageBox(m_parent, true, QStringLiteral("The file holds no events or tasks."),
                       MessageIcon::Information);
    } else if (engine == CIEFileTypes::DataFile && hr == S_OK) {
        // What came from the file, and what of a damaged one could not be read, with its name.
        const CDataFileImport &done = sheet->GetDataFileImport();
        ShowMessageBox(m_parent, true, done.ResultsText(c.importPath),
                       done.IsDamaged() ? MessageIcon::Warning : MessageIcon::Information);
    } else if (HandleResult(hr, m_parent) == AfterRun::Results && engine == CIEFileTypes::Delimited) {
        const CImportLog &log = sheet->GetLog();
        const long long skipped = sheet->GetCounts().skipped;
        ShowResults(ResultsText(sheet->GetCounts().read, log.Count(), skipped),
                    log.Count() > skipped ? log.Lines() : QStringList(), asks, m_parent);
    }
    // An import may have added item types; the new items may have reminders.
    if (const HRESULT saved = m_document.SaveItemTypes(); saved != S_OK)
        ReportError(saved, m_parent);
    m_document.RescanReminders();
    if (m_refresh)
        m_refresh();
}
