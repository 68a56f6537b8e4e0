// The import and export wizard and the routines it runs.
#include "exchange/wizard/IESheet.h"

#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/lists/ActiveFilter.h"
#include "core/lists/CategoryList.h"
#include "core/system/AppSettings.h"
#include "core/system/Profile.h"
#include "editing/base/DialogSupport.h"
#include "editing/datafile/NewDataFileDlg.h"
#include "editing/filters/FilterListDlg.h"
#include "exchange/datafile/DataFileImport.h"
#include "exchange/datafile/ModuleImport.h"
#include "exchange/datafile/NewDataFileCopy.h"
#include "exchange/delimited/DelimitedFile.h"
#include "exchange/wizard/ChangeMappingDlg.h"
#include "exchange/wizard/IEBrowseFilePage.h"
#include "exchange/wizard/IEFieldsPage.h"
#include "exchange/wizard/IEFileTypePage.h"
#include "exchange/wizard/IEFileTypes.h"
#include "exchange/wizard/IEStartPage.h"

#include <QApplication>
#include <QFileDialog>
#include <libical/ical.h>

namespace {

// Builds the wizard from its four pages, holds the IEChoices they share, and runs the import or
// export they settle on. The constructor seeds the choices from the "ImpExp" and "Common" settings
// before the pages exist; the pages then read and write those choices and reach dialogs through
// the sheet's Asks. The routines dispatch on Engine(), the engine of the chosen type: iCalendar
// goes through the IEIcalEngines functions, delimited text through CDelimitedImport and
// CDelimitedExport, and data or module files through their own importers, with a wait cursor held
// while they run. SaveSettings writes back what the wizard remembers.
const QString kSection = QStringLiteral("ImpExp");

// The wait cursor for the length of a routine.
class CWaitCursor
{
  public:
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // The override is undone in the destructor, so every return path and any exception restores
    // the cursor; copying is deleted so each set is matched by exactly one restore.
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor &) = delete;
    CWaitCursor &operator=(const CWaitCursor &) = delete;
};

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
    // An empty filter name means no filter: the request then gets a null filter rather than an
    // unset one.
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

} // namespace

// Each ask wraps a modal dialog; declining gives an empty path, false, or -1 for the mapping.
CIESheet::Asks CIESheet::DialogAsks(CCalendarDocument &document)
{
    Asks asks;
    asks.chooseFile = [](QWidget *parent, bool importing, const QString &start, const QString &filter,
                         const QString &extension) {
        QFileDialog dialog(parent, QStringLiteral("Browse"), start, filter);
        dialog.setAcceptMode(importing ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog.setFileMode(importing ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        // A name typed without an extension is given the type's extension by the dialog.
        dialog.setDefaultSuffix(extension);
        // The wizard asks before replacing a file itself.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // An empty string stands for a cancelled dialog or one with nothing selected.
        if (RunModalDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    asks.newDataFile = [](QWidget *parent, QString &name, QString &password) {
        CNewDataFileDlg dialog(parent);
        if (RunModalDialog(dialog) != QDialog::Accepted)
            return false;
        name = dialog.GetName();
        password = dialog.GetPassword();
        return true;
    };
    // The document is captured by reference, so these Asks must not be used after the document is
    // gone.
    asks.defineFilters = [&document](QWidget *parent, QString &chosen) {
        QStringList categories;
        for (int i = 0; i < document.GetMasterList().GetCount(); ++i)
            categories << document.GetMasterList().GetAt(i)->GetName();
        const std::uint64_t before = document.GetItemTypes().GetRevision();
        const int filtersBefore = document.GetItemTypes().GetFilterCount();
        CFilterListDlg dialog(document.GetDataFile(), document.GetItemTypes(), categories, parent,
                              document.IsReadOnly());
        const int result = RunModalDialog(dialog);
        chosen = dialog.GetResult();
        // True also when the dialog was not accepted but the item types' revision or filter count
        // changed, for example a filter added and then Cancel pressed.
        return result == QDialog::Accepted || document.GetItemTypes().GetRevision() != before ||
               document.GetItemTypes().GetFilterCount() != filtersBefore;
    };
    asks.changeMapping = [](QWidget *parent, int kind, int current, const QString &fileField) {
        CChangeMappingDlg dialog(kind, current, fileField, parent);
        return RunModalDialog(dialog) == QDialog::Accepted ? dialog.Field() : -1;
    };
    return asks;
}

IEIcalEngines IEIcalEngines::Libical()
{
    return IEIcalEngines{ImportIcal, ExportIcal};
}

CIESheet::CIESheet(CCalendarDocument &document, IEIcalEngines ical, Asks asks, QWidget *parent)
    : QWizard(parent), m_document(document), m_ical(std::move(ical)), m_asks(std::move(asks))
{
    setWindowTitle(QStringLiteral("Import and Export Wizard"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    // The pages' "&File to import:" and "&First line in file contains field names" take F; Finish
    // is the default button of the last page and needs no letter.
    setButtonText(QWizard::FinishButton, QStringLiteral("Finish"));
    // Until a person chooses one, dates are read in the order the locale writes them, as the
    // export writes them.
    m_choices.dateOrder = std::clamp(
        GetProfileInt(QStringLiteral("Common"), QStringLiteral("ILDF"), GetLocaleDateData().dateOrder), 0, 2);
    // Duplicates mode defaults to 2 and is clamped to 0..2; hidden items are included unless the
    // setting holds 0.
    m_choices.duplicates = std::clamp(GetProfileInt(kSection, QStringLiteral("MD"), 2), 0, 2);
    m_choices.includeHidden = GetProfileInt(kSection, QStringLiteral("SHE"), 1) != 0;
    m_start = new CIEStartPage(*this);
    m_fileType = new CIEFileTypePage(*this);
    m_browse = new CIEBrowseFilePage(*this);
    m_fields = new CIEFieldsPage(*this);
    setPage(StartPageId, m_start);
    setPage(FileTypePageId, m_fileType);
    setPage(BrowseFilePageId, m_browse);
    setPage(FieldsPageId, m_fields);
    // Pages are addressed by these ids, and nextId on the pages decides the order after the start
    // page.
    setStartId(StartPageId);
    resize(520, 440);
}

int CIESheet::Engine() const
{
    // At clamps typeIndex, so an out-of-range number still yields an engine.
    return CIEFileTypes::At(m_choices.typeIndex).engine;
}

void CIESheet::SaveSettings()
{
    const IEChoices &c = m_choices;
    // The key depends on type and direction, e.g. type 1 importing writes "csvi", shared with type
    // 2.
    WriteProfileString(kSection, CIEFileTypes::PathSetting(c.typeIndex, c.importing),
                       c.importing ? c.importPath : c.exportPath);
    WriteProfileInt(kSection, QStringLiteral("OP"), c.importing ? 1 : 0);
    WriteProfileInt(kSection, c.importing ? QStringLiteral("FI") : QStringLiteral("FE"), c.typeIndex);
    WriteProfileInt(kSection, QStringLiteral("SHE"), c.includeHidden ? 1 : 0);
    WriteProfileInt(kSection, QStringLiteral("MD"), c.duplicates);
}

HRESULT CIESheet::RunImport()
{
    CWaitCursor wait;
    m_counts = CDelimitedImport::Counts();
    m_log.Clear();
    m_icalResult = CIcalImportResult();
    const IEChoices &c = m_choices;
    if (Engine() == CIEFileTypes::ICalendar)
        return m_ical.importFile ? m_ical.importFile(c, m_document, m_progress, m_cancelled, m_icalResult)
                                 : QV_E_CANCELLED;
    // Data and module files run through ImportFromOtherFile, not here.
    if (Engine() != CIEFileTypes::Delimited)
        return QV_E_CANCELLED;
    // A kind other than 1 or 2 imports nothing and still returns S_OK.
    if (c.kind != 1 && c.kind != 2)
        return S_OK;
    // The chosen order is stored under "Common"/"ILDF", which the constructor reads as the default
    // next time.
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("ILDF"), c.dateOrder);
    const CIEFileTypes::Type &type = CIEFileTypes::At(c.typeIndex);
    CDelimitedImport::Request request;
    request.path = c.importPath;
    request.variant = type.dos ? CDelimitedFile::Variant::Dos : CDelimitedFile::Variant::Windows;
    request.delimiter = type.delimiter;
    request.header = c.header;
    request.dateOrder = c.dateOrder;
    request.duplicates = c.duplicates;
    request.kind = c.kind;
    request.mapping = c.mapping;
    request.now = GetNow();
    request.defaultDurationMinutes = ProgramSettings().defaultDurationMinutes;
    request.progress = m_progress;
    request.cancelled = m_cancelled;
    CDelimitedImport import;
    const HRESULT hr =
        import.Run(request, m_document.GetDataFile(), m_document.GetItemTypes(), GetLocaleDateData());
    // Counts and log are taken even when the run failed or was cancelled, so they show what
    // happened before it stopped.
    m_counts = import.GetCounts();
    m_log = import.GetLog();
    return hr;
}

CDelimitedExport::Request CIESheet::ExportRequest() const
{
    const IEChoices &c = m_choices;
    CDelimitedExport::Request request;
    request.kind = c.kind;
    // A range export and "all items" are exclusive: allItems is simply the opposite of the range
    // choice.
    request.allItems = !c.range;
    request.today = GetNow().DatePart();
    request.rangeStart = c.rangeStart;
    request.rangeEnd = c.rangeEnd;
    request.includeHidden = c.includeHidden;
    request.delimiter = CIEFileTypes::At(c.typeIndex).delimiter;
    request.filterName = c.filterName;
    return request;
}

HRESULT CIESheet::CountExportRows(long long &rows)
{
    CWaitCursor wait;
    CDelimitedExport counter;
    // The rows of what can be read: the export leaves the rest out and says so.
    CLeftOutItems unread;
    CDelimitedExport::Request request = ExportRequest();
    // The left-out items are collected locally and discarded; only the count is wanted here.
    request.leftOut = &unread;
    HRESULT hr;
    try {
        hr = counter.CountRows(request, m_document.GetDataFile(), m_document.GetItemTypes(),
                               &m_document.GetMasterList());
    } catch (const std::bad_alloc &) {
        // Running out of memory becomes an error result rather than an exception leaving the
        // wizard.
        hr = E_OUT_OF_MEMORY;
    }
    // Rows are reported even on failure, as far as the count got.
    rows = counter.RowsWritten();
    return hr;
}

HRESULT CIESheet::RunExport()
{
    CWaitCursor wait;
    m_icalExportResult = CIcalExportResult();
    m_leftOut.Clear();
    const IEChoices &c = m_choices;
    if (Engine() == CIEFileTypes::ICalendar)
        return m_ical.exportFile ? m_ical.exportFile(c, m_document, m_progress, m_icalExportResult) : S_OK;
    if (Engine() != CIEFileTypes::Delimited)
        return S_OK;
    const CIEFileTypes::Type &type = CIEFileTypes::At(c.typeIndex);
    CDelimitedFile out;
    HRESULT hr = out.OpenWrite(c.exportPath,
                               type.dos ? CDelimitedFile::Variant::Dos : CDelimitedFile::Variant::Windows);
    if (hr != S_OK)
        return hr;
    CDelimitedExport::Request request = ExportRequest();
    request.progress = m_progress;
    request.cancelled = m_cancelled;
    // What a damaged calendar still holds is written; what cannot be read is told.
    request.leftOut = &m_leftOut;
    CDelimitedExport exporter;
    try {
        hr = exporter.Run(request, out, m_document.GetDataFile(), m_document.GetItemTypes(),
                          &m_document.GetMasterList());
    } catch (const std::bad_alloc &) {
        hr = E_OUT_OF_MEMORY;
    }
    // Commit runs only after the exporter succeeded, and its own result becomes the return value.
    if (hr == S_OK)
        hr = out.Commit();
    return hr; // an export that failed or was cancelled never replaced the file, nor left one
}

HRESULT CIESheet::ImportFromOtherFile()
{
    CWaitCursor wait;
    const IEChoices &c = m_choices;
    switch (Engine()) {
    case CIEFileTypes::EventFile:
    case CIEFileTypes::HolidayFile:
        return CModuleImport::Run(Engine(), c.importPath, c.duplicates, m_document.GetDataFile(),
                                  m_document.GetItemTypes());
    case CIEFileTypes::DataFile: {
        CDataFileImport &import = m_dataFileImport;
        import.SetProgress(m_progress);
        import.SetCancelled(m_cancelled);
        const HRESULT hr =
            import.Run(c.importPath, c.duplicates, m_document.GetDataFile(), m_document.GetItemTypes(),
                       m_document.GetMasterList(), m_asks.passwordPrompt, GetNow());
        // Only these three counts are taken from the data file import; the other fields of
        // m_counts keep what they held.
        m_counts.added = import.GetCounts().added;
        m_counts.replaced = import.GetCounts().replaced;
        m_counts.skipped = import.GetCounts().skipped;
        return hr;
    }
    default:
        return QV_E_CANCELLED;
    }
}

HRESULT CIESheet::ExportToNewDataFile()
{
    // Only the data file engine can be exported this way; any other gives QV_E_CANCELLED.
    if (Engine() != CIEFileTypes::DataFile)
        return QV_E_CANCELLED;
    NewDataFileCopyOptions options;
    // Without a newDataFile ask, or when it is declined, nothing is done; the wait cursor starts
    // only afterwards, so the dialog shows the normal cursor.
    if (!m_asks.newDataFile || !m_asks.newDataFile(this, options.title, options.password))
        return QV_E_CANCELLED;
    CWaitCursor wait;
    const IEChoices &c = m_choices;
    options.prompt = m_asks.passwordPrompt;
    // The filter is applied to the copy; an empty filterName is passed as it stands.
    options.applyFilter = true;
    options.filterName = c.filterName;
    options.includeHidden = c.includeHidden;
    options.range = c.range;
    options.rangeStart = c.rangeStart;
    options.rangeEnd = c.rangeEnd;
    options.progress = m_progress;
    // What a damaged calendar still holds goes into the new file; what cannot be read is told.
    m_leftOut.Clear();
    options.leftOut = &m_leftOut;
    return CopyToNewDataFile(m_document.GetDataFile(), &m_document.GetItemTypes(),
                             &m_document.GetMasterList(), c.exportPath, options);
}
