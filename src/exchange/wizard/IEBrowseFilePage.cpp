// The wizard's file page.
#include "exchange/wizard/IEBrowseFilePage.h"

#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/lists/ItemFilter.h"
#include "core/lists/ItemTypeList.h"
#include "core/storage/SameFile.h"
#include "core/system/Messages.h"
#include "core/system/Profile.h"
#include "core/system/ProgramPaths.h"
#include "exchange/backup/dialogs/BackupDlg.h"
#include "exchange/delimited/DelimitedExport.h"
#include "exchange/delimited/ImportFields.h"
#include "exchange/wizard/IEFileTypes.h"
#include "exchange/wizard/IESheet.h"
#include "toolkit/navigator/DatePickerCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The last entry of the filter list, meaning no filter. FinishExport recognises it by its
// position, not by its text.
const QString kAll = QStringLiteral("ALL");

// Whether the file opens for reading; else why not, as the system tells it (a missing file is
// not there, a file of another user is denied).
HRESULT ProbeRead(const QString &path)
{
    // An empty path or a folder is reported as not found before open is tried, since opening a
    // directory read-only can succeed on POSIX systems.
    if (path.isEmpty() || QFileInfo(path).isDir())
        return HresultFromSystem(SystemError::FileNotFound);
    // The file is only opened and closed to learn the errno. O_CLOEXEC keeps the short-lived
    // descriptor out of any child process.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return HresultFromErrno(errno);
    ::close(fd);
    return S_OK;
}

} // namespace

// Every group is built once. initializePage shows or hides each group for the current type and
// direction, and sets its controls from the sheet's choices.
CIEBrowseFilePage::CIEBrowseFilePage(CIESheet &sheet) : m_sheet(sheet)
{
    auto *layout = new QVBoxLayout(this);
    m_pathLabel = new QLabel(this);
    layout->addWidget(m_pathLabel);
    auto *pathRow = new QHBoxLayout;
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("path"));
    m_pathLabel->setBuddy(m_path);
    m_browse = new QPushButton(QStringLiteral("Bro&wse..."), this);
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_browse);
    layout->addLayout(pathRow);

    m_options = new QGroupBox(QStringLiteral("Options"), this);
    auto *options = new QVBoxLayout(m_options);
    m_replace = new QRadioButton(QStringLiteral("&Replace duplicates with items imported"), m_options);
    m_allow = new QRadioButton(QStringLiteral("A&llow duplicates to be created"), m_options);
    m_skip = new QRadioButton(QStringLiteral("&Do not import duplicates"), m_options);
    options->addWidget(m_replace);
    options->addWidget(m_allow);
    options->addWidget(m_skip);
    layout->addWidget(m_options);

    m_kindBox = new QGroupBox(this);
    auto *kinds = new QHBoxLayout(m_kindBox);
    m_events = new QRadioButton(QStringLiteral("&Events"), m_kindBox);
    m_tasks = new QRadioButton(QStringLiteral("&Tasks"), m_kindBox);
    kinds->addWidget(m_events);
    kinds->addWidget(m_tasks);
    kinds->addStretch();
    layout->addWidget(m_kindBox);

    m_exportBox = new QGroupBox(this);
    auto *grid = new QGridLayout(m_exportBox);
    m_all = new QRadioButton(QStringLiteral("Export &all items"), m_exportBox);
    m_range = new QRadioButton(QStringLiteral("Export items that occur between:"), m_exportBox);
    m_from = new CDatePickerCtrl(m_exportBox);
    m_to = new CDatePickerCtrl(m_exportBox);
    m_from->ApplyLocaleFormat();
    m_to->ApplyLocaleFormat();
    m_dash = new QLabel(QStringLiteral(" -"), m_exportBox);
    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(m_from);
    rangeRow->addWidget(m_dash);
    rangeRow->addWidget(m_to);
    rangeRow->addStretch();
    m_allReach = new QLabel(m_exportBox);
    m_allReach->setObjectName(QStringLiteral("allItemsReach"));
    m_allReach->setWordWrap(true);
    m_allReach->setIndent(20);
    grid->addWidget(m_all, 0, 0, 1, 3);
    grid->addWidget(m_allReach, 1, 0, 1, 3);
    grid->addWidget(m_range, 2, 0, 1, 3);
    grid->addLayout(rangeRow, 3, 0, 1, 3);
    auto *filterLabel = new QLabel(QStringLiteral("Fi&lter:"), m_exportBox);
    m_filter = new QComboBox(m_exportBox);
    filterLabel->setBuddy(m_filter);
    m_filters = new QPushButton(QStringLiteral("Filte&rs..."), m_exportBox);
    grid->addWidget(filterLabel, 4, 0);
    grid->addWidget(m_filter, 4, 1);
    grid->addWidget(m_filters, 4, 2);
    m_hidden = new QCheckBox(QStringLiteral("Include &hidden items"), m_exportBox);
    grid->addWidget(m_hidden, 5, 0, 1, 3);
    layout->addWidget(m_exportBox);
    layout->addStretch();

    connect(m_browse, &QPushButton::clicked, this, &CIEBrowseFilePage::Browse);
    connect(m_filters, &QPushButton::clicked, this, &CIEBrowseFilePage::DefineFilters);
    connect(m_all, &QRadioButton::toggled, this, &CIEBrowseFilePage::EnableRange);
    connect(m_range, &QRadioButton::toggled, this, &CIEBrowseFilePage::EnableRange);
    connect(m_tasks, &QRadioButton::toggled, this, &CIEBrowseFilePage::ShowAllItemsReach);
    // The filter list starts on the document's current filter, or on ALL when it has none.
    FillFilters(m_sheet.Document().GetItemTypes().GetCurrentFilterName());
}

// Lists the document's filters in order, skipping null ones, with ALL last. `select` is matched
// without regard to case (MatchFixedString). An empty or unmatched name selects ALL.
void CIEBrowseFilePage::FillFilters(const QString &select)
{
    const CItemTypeList &types = m_sheet.Document().GetItemTypes();
    m_filter->clear();
    for (int i = 0; i < types.GetFilterCount(); ++i)
        if (const CItemFilter *filter = types.GetFilter(i))
            m_filter->addItem(filter->GetName());
    m_filter->addItem(kAll);
    const int found = select.isEmpty() ? -1 : m_filter->findText(select, Qt::MatchFixedString);
    m_filter->setCurrentIndex(found >= 0 ? found : m_filter->count() - 1);
}

// Connected to both radio buttons, so a toggle of either brings the date pickers and dash in line
// with the range choice.
void CIEBrowseFilePage::EnableRange()
{
    const bool on = m_range->isChecked();
    m_from->setEnabled(on);
    m_to->setEnabled(on);
    m_dash->setEnabled(on);
}

void CIEBrowseFilePage::ShowAllItemsReach()
{
    const IEChoices &c = m_sheet.Choices();
    // The note is cleared and hidden first, so every early return leaves no stale text.
    m_allReach->clear();
    m_allReach->setVisible(false);
    // The other types keep a series as one item with its rule; only rows of occurrences need a
    // last day.
    if (c.importing || CIEFileTypes::At(c.typeIndex).engine != CIEFileTypes::Delimited ||
        !m_sheet.Document().IsOpen())
        return;
    // The span of all items is worked out from today. A failure or an empty calendar leaves the
    // note hidden.
    CDelimitedExport::AllItems all;
    const int kind = m_tasks->isChecked() ? CImportFields::Tasks : CImportFields::Events;
    if (CDelimitedExport::AllItemsRange(kind, m_sheet.Document().GetDataFile(), GetNow().DatePart(), all) !=
            S_OK ||
        !all.any)
        return;
    // Dates as the file writes them, with the whole year.
    QString text = QStringLiteral("From %1 through %2")
                       .arg(CDelimitedExport::DateText(all.first), CDelimitedExport::DateText(all.last));
    // Series without an end are written only up to endlessThrough, and the note names that day.
    text += all.endless ? QStringLiteral("; series without an end date stop on %1.")
                              .arg(CDelimitedExport::DateText(all.endlessThrough))
                        : QStringLiteral(".");
    m_allReach->setText(text);
    m_allReach->setVisible(true);
}

// Runs each time the page is entered. It sets the controls from the sheet's choices, which
// cleanupPage and the Finish checks write back.
void CIEBrowseFilePage::initializePage()
{
    IEChoices &c = m_sheet.Choices();
    const CIEFileTypes::Type &type = CIEFileTypes::At(c.typeIndex);
    const bool delimited = type.engine == CIEFileTypes::Delimited;
    setTitle(c.importing ? QStringLiteral("Import a File") : QStringLiteral("Export to a File"));
    setSubTitle(type.text);
    m_pathLabel->setText(c.importing ? QStringLiteral("&File to import:")
                                     : QStringLiteral("&File to export:"));
    m_kindBox->setVisible(delimited);
    // kind 2 means tasks; any other value shows events.
    m_events->setChecked(c.kind != 2);
    m_tasks->setChecked(c.kind == 2);
    m_options->setVisible(c.importing);
    m_exportBox->setVisible(!c.importing);
    if (c.importing) {
        // Holiday files always replace duplicates. The option is set here before the buttons show
        // it.
        if (type.engine == CIEFileTypes::HolidayFile)
            c.duplicates = CDelimitedImport::ReplaceDuplicates;
        m_replace->setChecked(c.duplicates == CDelimitedImport::ReplaceDuplicates);
        m_allow->setChecked(c.duplicates == CDelimitedImport::AllowDuplicates);
        m_skip->setChecked(c.duplicates == CDelimitedImport::SkipDuplicates);
    } else {
        m_hidden->setChecked(c.includeHidden);
        const CDateTime today = GetNow().DatePart();
        // A start or end that is invalid or zero shows today's date.
        m_from->SetDateTime(c.rangeStart.IsValid() && c.rangeStart.Value() != 0.0 ? c.rangeStart : today);
        m_to->SetDateTime(c.rangeEnd.IsValid() && c.rangeEnd.Value() != 0.0 ? c.rangeEnd : today);
        // Every type offers all items: delimited rows then run from the first item to the last.
        m_all->setEnabled(true);
        m_range->setChecked(c.range);
        m_all->setChecked(!c.range);
        // Called directly because setChecked emits toggled only when the state changes, which
        // leaves the pickers as they were otherwise.
        EnableRange();
    }
    ShowAllItemsReach();
    // Both paths are cleared so nothing from an earlier pass counts as chosen. Only FinishImport
    // and FinishExport set them again.
    c.importPath.clear();
    c.exportPath.clear();
    const QString key = CIEFileTypes::PathSetting(c.typeIndex, c.importing);
    // A path typed earlier in this wizard run, for the same type and direction, wins over the
    // profile's stored path.
    m_path->setText(m_typedPaths.contains(key) ? m_typedPaths.value(key)
                                               : GetProfileString(QStringLiteral("ImpExp"), key, QString()));
    m_path->setFocus();
}

// Runs when the person goes Back. It keeps the page's state in the choices and in m_typedPaths,
// without writing the profile.
void CIEBrowseFilePage::cleanupPage()
{
    IEChoices &c = m_sheet.Choices();
    c.exportPath.clear();
    // What the page shows comes back on Next; only Finish stores any of it.
    m_typedPaths.insert(CIEFileTypes::PathSetting(c.typeIndex, c.importing), m_path->text());
    // isVisibleTo(this) asks whether the box would show with the page, so the kind is kept even
    // while the page itself is hidden.
    if (m_kindBox->isVisible() || m_kindBox->isVisibleTo(this))
        c.kind = m_tasks->isChecked() ? 2 : 1;
    if (c.importing) {
        // A holiday import keeps the Replace choice forced in initializePage.
        if (CIEFileTypes::At(c.typeIndex).engine != CIEFileTypes::HolidayFile)
            c.duplicates = m_replace->isChecked() ? CDelimitedImport::ReplaceDuplicates
                           : m_skip->isChecked()  ? CDelimitedImport::SkipDuplicates
                                                  : CDelimitedImport::AllowDuplicates;
        return;
    }
    c.includeHidden = m_hidden->isChecked();
    c.range = m_range->isChecked();
    CDateTime from, to;
    // An unreadable or invalid date leaves the earlier range bound in place.
    if (m_from->GetDateTime(from) && from.IsValid())
        c.rangeStart = from.DatePart();
    if (m_to->GetDateTime(to) && to.IsValid())
        c.rangeEnd = to.DatePart();
}

// Only delimited imports go on to the fields page. -1 makes this the last page, so its button is
// Finish.
int CIEBrowseFilePage::nextId() const
{
    const IEChoices &c = m_sheet.Choices();
    if (c.importing && CIEFileTypes::At(c.typeIndex).engine == CIEFileTypes::Delimited)
        return CIESheet::FieldsPageId;
    return -1;
}

void CIEBrowseFilePage::Browse()
{
    const IEChoices &c = m_sheet.Choices();
    const CIEFileTypes::Type &type = CIEFileTypes::At(c.typeIndex);
    // The chooser opens at the typed path. Failing that, it opens at the Holidays folder for
    // holiday files, or at the documents folder, which is created if missing.
    QString start = m_path->text().trimmed();
    if (start.isEmpty()) {
        if (type.engine == CIEFileTypes::HolidayFile) {
            start = QDir(GetDataFolder()).filePath(QStringLiteral("Holidays"));
        } else {
            start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            QDir().mkpath(start);
        }
    }
    // Without a file chooser nothing happens, but the documents folder has already been made.
    if (!m_sheet.GetAsks().chooseFile)
        return;
    const QString chosen = m_sheet.GetAsks().chooseFile(
        this, c.importing, start, CIEFileTypes::DialogFilter(c.typeIndex), type.extension);
    if (!chosen.isEmpty())
        m_path->setText(chosen);
}

void CIEBrowseFilePage::DefineFilters()
{
    QString chosen;
    const QString before = m_filter->currentText();
    if (!m_sheet.GetAsks().defineFilters || !m_sheet.GetAsks().defineFilters(this, chosen))
        return;
    // After the filters are edited, the list is refilled on the filter just chosen, else on the
    // one selected before. If that one is gone, FillFilters falls back to ALL.
    FillFilters(chosen.isEmpty() ? before : chosen);
}

bool CIEBrowseFilePage::validatePage()
{
    return m_sheet.Choices().importing ? FinishImport() : FinishExport();
}

// The file must open for reading, and a data file must not be the one that is open. Only then are
// the path, the duplicates choice and a delimited file's kind stored.
bool CIEBrowseFilePage::FinishImport()
{
    IEChoices &c = m_sheet.Choices();
    const QString path = m_path->text().trimmed();
    const CIEFileTypes::Type &type = CIEFileTypes::At(c.typeIndex);
    if (const HRESULT readable = ProbeRead(path); readable != S_OK) {
        m_path->setFocus();
        ReportError(readable, this);
        return false;
    }
    if (type.engine == CIEFileTypes::DataFile &&
        IsSameFile(path, m_sheet.Document().GetDataFile().GetPath())) {
        m_path->setFocus();
        ShowMessageBox(
            this, true,
            QStringLiteral("%1 is the data file that is open.\nChoose another data file to import from.")
                .arg(QDir::toNativeSeparators(path)),
            MessageIcon::Warning);
        return false;
    }
    c.importPath = path;
    c.duplicates = m_replace->isChecked() ? CDelimitedImport::ReplaceDuplicates
                   : m_skip->isChecked()  ? CDelimitedImport::SkipDuplicates
                                          : CDelimitedImport::AllowDuplicates;
    if (type.engine == CIEFileTypes::Delimited)
        c.kind = m_tasks->isChecked() ? 2 : 1;
    // Settings are saved here only when no page follows this one.
    if (nextId() == -1)
        m_sheet.SaveSettings();
    return true;
}

bool CIEBrowseFilePage::FinishExport()
{
    IEChoices &c = m_sheet.Choices();
    const CIEFileTypes::Type &type = CIEFileTypes::At(c.typeIndex);
    // ALL, the last entry, or no selection gives an empty filter name.
    c.filterName = m_filter->currentIndex() < 0 || m_filter->currentIndex() == m_filter->count() - 1
                       ? QString()
                       : m_filter->currentText();
    CCalendarDocument &document = m_sheet.Document();
    if (c.filterName != document.GetItemTypes().GetCurrentFilterName() && !document.IsReadOnly()) {
        // The choice is remembered with the file; a read-only file is only read. A file that
        // does not take it keeps its choice, and so does the open calendar: the export still
        // applies the filter chosen here.
        const QString remembered = document.GetItemTypes().GetCurrentFilterName();
        document.GetItemTypes().SetCurrentFilterName(c.filterName);
        if (document.SaveItemTypes() != S_OK)
            document.GetItemTypes().SetCurrentFilterName(remembered);
    }
    c.includeHidden = m_hidden->isChecked();
    c.range = m_range->isChecked();
    // Dates are checked only for a range. Exporting all items leaves rangeStart and rangeEnd as
    // they were.
    if (c.range) {
        CDateTime from, to;
        if (!m_from->GetDateTime(from) || !m_to->GetDateTime(to) || !from.IsValid() || !to.IsValid()) {
            ShowMessageBox(this, true, QStringLiteral("Please specify a valid date."), MessageIcon::Warning);
            return false;
        }
        // Times are dropped before comparing, so two times on the same day always pass as a range.
        from = from.DatePart();
        to = to.DatePart();
        if (from > to) {
            m_to->setFocus();
            ShowMessageBox(this, true,
                           QStringLiteral("The end date you entered occurs before the start date."),
                           MessageIcon::Warning);
            return false;
        }
        c.rangeStart = from;
        c.rangeEnd = to;
    }
    QString path;
    // CompleteExportPath fails when no file name can be made from the text.
    if (!CIEFileTypes::CompleteExportPath(m_path->text(), c.typeIndex, path)) {
        m_path->setFocus();
        ShowMessageBox(this, true, QStringLiteral("Please enter a file name."), MessageIcon::Warning);
        return false;
    }
    path = QFileInfo(path).absoluteFilePath();
    // The absolute path is shown back in the field, so the messages and the export use the same
    // path.
    m_path->setText(path);
    if (IsSameFile(path, document.GetDataFile().GetPath())) {
        m_path->setFocus();
        ShowMessageBox(this, true,
                       QStringLiteral("%1 is the data file that is open.\nChoose another file to export to.")
                           .arg(QDir::toNativeSeparators(path)),
                       MessageIcon::Warning);
        return false;
    }
    // Answering No to replacing an existing file keeps the page open.
    if (QFileInfo::exists(path) &&
        ShowMessageBox(this, true,
                       QStringLiteral("%1 already exists!\nDo you want to replace it?")
                           .arg(QDir::toNativeSeparators(path)),
                       MessageIcon::Warning, MessageButtons::YesNo) != MessageResult::Yes)
        return false;
    // The folder must take a new file; the file itself is written only by the export. A folder
    // that is not there is named, as Back Up and Archive name it: one file is written, not a tree.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    // A missing folder is reported as path not found, and a folder that cannot be written as
    // access denied.
    if (!folder.isDir() || !folder.isWritable()) {
        m_path->setFocus();
        ShowErrorTextModal(
            UnwritableTargetText(path, HresultFromSystem(folder.isDir() ? SystemError::AccessDenied
                                                                        : SystemError::PathNotFound)),
            this);
        return false;
    }
    // Every export other than a delimited one stores kind 1.
    if (type.engine == CIEFileTypes::Delimited)
        c.kind = m_tasks->isChecked() ? 2 : 1;
    else
        c.kind = 1;
    // -1 means the rows were not counted; only a delimited export sets a count.
    c.rows = -1;
    if (type.engine == CIEFileTypes::Delimited) {
        // Rows are occurrences: a few series without an end can make millions. The person
        // hears how many before any is written, and may choose a range instead.
        long long rows = 0;
        if (const HRESULT counted = m_sheet.CountExportRows(rows); counted != S_OK) {
            ReportError(counted, this);
            return false;
        }
        // Counts above kRowsAsked are confirmed first. Answering No moves focus to the From date
        // when a range is set, else to the range button, so a narrower range can be chosen.
        if (rows > kRowsAsked &&
            ShowMessageBox(this, true,
                           QStringLiteral("The export writes %1 rows to %2.\nDo you want to write them?")
                               .arg(QLocale().toString(rows), QDir::toNativeSeparators(path)),
                           MessageIcon::Question, MessageButtons::YesNo) != MessageResult::Yes) {
            (c.range ? static_cast<QWidget *>(m_from) : m_range)->setFocus();
            return false;
        }
        c.rows = rows;
    }
    c.exportPath = path;
    // The settings are saved only after every check has passed.
    m_sheet.SaveSettings();
    return true;
}
