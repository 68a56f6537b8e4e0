// The print dialog's widgets.
#include "output/print/PrintDialogQV.h"

#include "core/dates/DateRules.h"
#include "core/system/Messages.h"
#include "editing/base/DialogSupport.h"
#include "output/print/PrintTarget.h"
#include "toolkit/navigator/DatePickerCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A long path in a narrow field shows its start (the folder a person recognises), not its end cut
// at the left; the whole path is in the field's tip.
void ShowPathFromItsStart(QLineEdit *field, const QString &path)
{
    field->setText(path);
    // Scrolls the field back to its first character after setText has left the cursor at the end.
    field->setCursorPosition(0);
    field->setToolTip(path);
}
// The date a range field shows: today for none.
CDateTime Shown(const CDateTime &d)
{
    // A stored value of 0.0 counts as no date, just like an invalid or null one.
    if (!d.IsValid() || d.GetStatus() == CDateTime::null || d.Value() == 0.0)
        return DateOnly(GetNow());
    return d;
}

// The field's date; invalid for typed text that is no date.
CDateTime DateIn(const CDatePickerCtrl *field)
{
    CDateTime date;
    // Text the picker cannot read becomes an invalid date, which the model's Accept then reports
    // against that field.
    if (!field->GetDateTime(date))
        return CDateTime::Invalid();
    return date;
}
} // namespace

QString CPrintDialogQV::PdfPrinterName()
{
    return QStringLiteral("PDF file");
}

CPrintDialogQV::CPrintDialogQV(bool allStyles, const PrintRequest &request, QWidget *parent,
                               std::function<bool(int styleId)> available)
    : QDialog(parent), m_model(allStyles, std::move(available)), m_request(request)
{
    // The widgets are built first, then the request's choices are restored, and OnPrinterChanged
    // and OnStyleChanged are called directly. The printer index is set before its signal is
    // connected, and a style index that does not change emits nothing.
    ApplyReadingOrder(this);
    setWindowTitle(QStringLiteral("Print"));
    auto *layout = new QVBoxLayout(this);

    auto *printerBox = new QGroupBox(QStringLiteral("Printer"), this);
    auto *printerForm = new QFormLayout(printerBox);
    auto *printerRow = new QHBoxLayout;
    m_printer = new QComboBox(printerBox);
    const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
    for (const QString &name : QPrinterInfo::availablePrinterNames())
        m_printer->addItem(name);
    // Printing into a file works on every machine, printers or none.
    m_printer->addItem(PdfPrinterName());
    const int defaultIndex = defaultPrinter.isEmpty() ? -1 : m_printer->findText(defaultPrinter);
    // With no default printer, or one not in the list, the PDF entry is selected.
    m_printer->setCurrentIndex(defaultIndex >= 0 ? defaultIndex : m_printer->count() - 1);
    m_properties = new QPushButton(QStringLiteral("&Properties"), printerBox);
    printerRow->addWidget(m_printer, 1);
    printerRow->addWidget(m_properties);
    // Labels of rows that hold more than one control name their first as buddy, so that their
    // mnemonic works and shows as an underline rather than as a literal "&".
    const auto label = [printerBox](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, printerBox);
        l->setBuddy(buddy);
        return l;
    };
    printerForm->addRow(label(QStringLiteral("&Name:"), m_printer), printerRow);
    m_status = new QLabel(printerBox);
    printerForm->addRow(QStringLiteral("Where:"), m_status);
    auto *fileRow = new QHBoxLayout;
    m_file = new QLineEdit(printerBox);
    m_file->setObjectName(QStringLiteral("file"));
    ShowPathFromItsStart(m_file, CPrintTarget::DefaultPdfPath());
    m_browse = new QPushButton(QStringLiteral("&Browse..."), printerBox);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);
    printerForm->addRow(label(QStringLiteral("&File:"), m_file), fileRow);
    auto *copiesRow = new QHBoxLayout;
    // What is typed stays as typed; Print refuses a number of copies it cannot take with a
    // message, rather than cutting 1000 to 100 key by key.
    m_copies = new QLineEdit(QStringLiteral("1"), printerBox);
    m_copies->setObjectName(QStringLiteral("copies"));
    // The field takes up to 9 characters while ReadCopies refuses more than 3, so a long number
    // stays visible and draws the copies warning on Print. The width fits five digits plus 16
    // pixels.
    m_copies->setMaxLength(9);
    m_copies->setMaximumWidth(m_copies->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    m_collate = new QCheckBox(QStringLiteral("C&ollate"), printerBox);
    m_collate->setChecked(true);
    copiesRow->addWidget(m_copies);
    copiesRow->addWidget(m_collate);
    copiesRow->addStretch();
    printerForm->addRow(label(QStringLiteral("Number of &copies:"), m_copies), copiesRow);
    layout->addWidget(printerBox);

    auto *styleBox = new QGroupBox(QStringLiteral("Print st&yle"), this);
    auto *styleRow = new QHBoxLayout(styleBox);
    m_style = new QComboBox(styleBox);
    for (const auto &s : m_model.Styles())
        m_style->addItem(s.name, s.id);
    m_setup = new QPushButton(QStringLiteral("Set&up..."), styleBox);
    // Setup stays hidden until SetStyleSetup supplies a callable.
    m_setup->setVisible(false);
    styleRow->addWidget(m_style, 1);
    styleRow->addWidget(m_setup);
    layout->addWidget(styleBox);

    m_group = new QGroupBox(this);
    auto *groupLayout = new QVBoxLayout(m_group);
    m_all = new QRadioButton(QStringLiteral("&All items"), m_group);
    m_selected = new QRadioButton(QStringLiteral("Only selecte&d items"), m_group);
    m_itemPerPage = new QCheckBox(QStringLiteral("Start each &item on a new page"), m_group);
    groupLayout->addWidget(m_all);
    groupLayout->addWidget(m_selected);
    groupLayout->addWidget(m_itemPerPage);
    auto *dates = new QFormLayout;
    // The program's own date fields: a date typed is read whole, with the drop-down calendar.
    m_start = new CDatePickerCtrl(m_group);
    m_end = new CDatePickerCtrl(m_group);
    m_start->setObjectName(QStringLiteral("rangeStart"));
    m_end->setObjectName(QStringLiteral("rangeEnd"));
    m_startLabel = new QLabel(QStringLiteral("&Start:"), m_group);
    m_endLabel = new QLabel(QStringLiteral("&End:"), m_group);
    m_startLabel->setBuddy(m_start);
    m_endLabel->setBuddy(m_end);
    dates->addRow(m_startLabel, m_start);
    dates->addRow(m_endLabel, m_end);
    groupLayout->addLayout(dates);
    layout->addWidget(m_group);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Print"));
    // Some desktops' themes give Cancel the letter c, which "Number of &copies:" has here.
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    m_preview = buttons->addButton(QStringLiteral("Pre&view"), QDialogButtonBox::ActionRole);
    // Preview stays hidden until SetPreviewOffered.
    m_preview->setVisible(false);
    layout->addWidget(buttons);
    // OK goes through the overridden accept, so every check runs before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &CPrintDialogQV::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPrintDialogQV::reject);
    connect(m_printer, &QComboBox::currentIndexChanged, this, &CPrintDialogQV::OnPrinterChanged);
    connect(m_style, &QComboBox::currentIndexChanged, this, &CPrintDialogQV::OnStyleChanged);
    connect(m_browse, &QPushButton::clicked, this, &CPrintDialogQV::OnBrowse);
    connect(m_properties, &QPushButton::clicked, this, &CPrintDialogQV::OnProperties);
    connect(m_setup, &QPushButton::clicked, this, &CPrintDialogQV::OnSetup);
    connect(m_preview, &QPushButton::clicked, this, &CPrintDialogQV::OnPreview);

    // The last request's choices.
    m_start->SetDateTime(Shown(request.rangeStart));
    // The end falls back to the start date when the stored end is invalid or zero.
    m_end->SetDateTime(Shown(request.rangeEnd.IsValid() && request.rangeEnd.Value() != 0.0
                                 ? request.rangeEnd
                                 : request.rangeStart));
    // IndexOfStyle gives -1 only when no style is offered, which leaves the combo empty.
    m_style->setCurrentIndex(m_model.IndexOfStyle(request.style));
    // One item per page is restored only for a Memo request.
    m_itemPerPage->setChecked(request.style == 64 && (request.flags & PrintRequest::FlagItemPerPage));
    const bool selected = (request.flags & PrintRequest::FlagSelectedOnly) != 0;
    m_selected->setChecked(selected);
    m_all->setChecked(!selected);
    OnPrinterChanged();
    OnStyleChanged();
    m_style->setFocus();
}

void CPrintDialogQV::SetStyleSetup(std::function<void(int, QWidget *)> setup)
{
    m_styleSetup = std::move(setup);
    // An empty std::function hides the button again.
    m_setup->setVisible(static_cast<bool>(m_styleSetup));
}

void CPrintDialogQV::SetPreviewOffered(bool offered)
{
    m_preview->setVisible(offered);
    m_preview->setEnabled(offered);
}

void CPrintDialogQV::OnPreview()
{
    // Ignores the click while the button is disabled.
    if (!m_preview->isEnabled())
        return;
    // The flag must be set before accept, which reads it to skip the PDF file checks.
    m_previewRequested = true;
    accept();
    // A check that kept the dialog open leaves OK printing, not previewing.
    if (result() != QDialog::Accepted)
        m_previewRequested = false;
}

void CPrintDialogQV::SelectPrinter(const QString &name)
{
    const int i = m_printer->findText(name);
    if (i >= 0)
        m_printer->setCurrentIndex(i);
}

QString CPrintDialogQV::SelectedPrinter() const
{
    return m_printer->currentText();
}

bool CPrintDialogQV::PrintsToPdf() const
{
    // Depends on the PDF entry having been appended last in the constructor.
    return m_printer->currentIndex() == m_printer->count() - 1;
}

void CPrintDialogQV::SetOutputFile(const QString &path)
{
    ShowPathFromItsStart(m_file, path);
}

QString CPrintDialogQV::OutputFile() const
{
    return m_file->text().trimmed();
}

void CPrintDialogQV::SelectStyle(int styleId)
{
    // An id not offered leaves the current style selected.
    const int i = m_style->findData(styleId);
    if (i >= 0)
        m_style->setCurrentIndex(i);
}

int CPrintDialogQV::SelectedStyle() const
{
    // Reads the combo's index through the model, so an empty list gives -1.
    return m_model.StyleAt(m_style->currentIndex());
}

void CPrintDialogQV::SetRange(const CDateTime &start, const CDateTime &end)
{
    m_start->SetDateTime(Shown(start));
    m_end->SetDateTime(Shown(end));
}

void CPrintDialogQV::SetAllItems(bool all)
{
    m_all->setChecked(all);
    m_selected->setChecked(!all);
}

void CPrintDialogQV::SetItemPerPage(bool on)
{
    m_itemPerPage->setChecked(on);
}

void CPrintDialogQV::SetCopies(int copies)
{
    m_copies->setText(QString::number(copies));
}

void CPrintDialogQV::OnPrinterChanged()
{
    const bool pdf = PrintsToPdf();
    // The file field and Browse are usable only for the PDF entry.
    m_file->setEnabled(pdf);
    m_browse->setEnabled(pdf);
    if (pdf) {
        m_status->setText(QStringLiteral("Writes a PDF file"));
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(SelectedPrinter());
        // A printer with no location shows its description instead.
        m_status->setText(info.location().isEmpty() ? info.description() : info.location());
    }
}

void CPrintDialogQV::OnStyleChanged()
{
    const int index = m_style->currentIndex();
    const bool range = m_model.DateRangeApplies(index);
    // The range fields and the item radios exclude each other: the date rows show for a range, the
    // radios otherwise. The per-item box follows the model on its own, appearing only for Memo.
    for (QWidget *w : std::initializer_list<QWidget *>{m_startLabel, m_endLabel, m_start, m_end}) {
        w->setVisible(range);
        w->setEnabled(range);
    }
    m_all->setVisible(!range);
    m_all->setEnabled(!range);
    m_selected->setVisible(!range);
    m_selected->setEnabled(!range);
    m_itemPerPage->setVisible(m_model.ItemPerPageShown(index));
    m_group->setTitle(m_model.GroupTitle(index));
}

void CPrintDialogQV::OnBrowse()
{
    // The chooser opens at the path already in the field.
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Print to File"), OutputFile(),
                                                      QStringLiteral("PDF Files (*.pdf);;All Files (*)"));
    if (path.isEmpty())
        return;
    ShowPathFromItsStart(m_file, path);
    // The file chooser has asked before an existing file is replaced.
    m_confirmedFile = OutputFile();
}

void CPrintDialogQV::OnProperties()
{
    // A scratch printer is set up from the current choice and the selected style, so the page
    // setup dialog opens on what would be printed.
    QPrinter printer;
    ConfigurePrinter(printer);
    QPageSetupDialog dialog(&printer, this);
    // Reminder windows are switched off while the modal page dialog runs and back on after it,
    // whatever its answer.
    EnableReminderWindows(false);
    const bool ok = dialog.exec() == QDialog::Accepted;
    EnableReminderWindows(true);
    // Cancel leaves the earlier page choice untouched.
    if (!ok)
        return;
    const QPageLayout chosen = printer.pageLayout();
    m_page.paper = chosen.pageSize();
    // The codes 1 for portrait and 2 for landscape are the ones CPrintJob::ApplyPaperSettings
    // reads.
    m_page.orientation = chosen.orientation() == QPageLayout::Landscape ? 2 : 1;
    m_page.margins = chosen.margins(QPageLayout::Millimeter);
}

PrintPageChoice CPrintDialogQV::Choice() const
{
    // Starts from m_page, so the paper, orientation and margins from Properties carry over. The
    // printer name is empty for PDF, and copies that cannot be read count as 1.
    PrintPageChoice choice = m_page;
    choice.pdf = PrintsToPdf();
    choice.printer = choice.pdf ? QString() : SelectedPrinter();
    choice.outputFile = OutputFile();
    choice.copies = std::max(1, CPrintDialogModel::ReadCopies(m_copies->text()));
    choice.collate = m_collate->isChecked();
    return choice;
}

void CPrintDialogQV::TakeChoice(const PrintPageChoice &choice)
{
    // An unknown printer name leaves the current printer selected.
    if (choice.pdf)
        m_printer->setCurrentIndex(m_printer->count() - 1);
    else
        SelectPrinter(choice.printer);
    // An empty file keeps the path already shown.
    if (!choice.outputFile.isEmpty())
        SetOutputFile(choice.outputFile);
    SetCopies(choice.copies);
    m_collate->setChecked(choice.collate);
    m_page.paper = choice.paper;
    m_page.orientation = choice.orientation;
    m_page.margins = choice.margins;
}

void CPrintDialogQV::OnSetup()
{
    const int style = SelectedStyle();
    if (style < 0 || !m_styleSetup)
        return;
    // The selected style is recorded in the request before its setup opens, with this dialog as
    // parent.
    m_request.style = style;
    m_styleSetup(style, this);
}

void CPrintDialogQV::ConfigurePrinter(QPrinter &printer) const
{
    // Properties starts from the style's own page setup; what is chosen there is printed.
    Choice().ApplyTo(printer, SelectedStyle());
}

void CPrintDialogQV::Warn(const QString &text, QWidget *focus)
{
    ShowMessageBox(this, true, text, MessageIcon::Warning);
    if (focus)
        focus->setFocus();
}

bool CPrintDialogQV::AcceptOutputFile()
{
    const QString path = OutputFile();
    if (path.isEmpty()) {
        Warn(QStringLiteral("Please enter the name of the PDF file to print to."), m_file);
        return false;
    }
    // Messages show the absolute path with the platform's separators, however the path was typed.
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // The calendar itself is never printed over, however its name is written.
    if (CPrintTarget::IsOpenDataFile(path, m_dataFile)) {
        Warn(QStringLiteral("%1 is the open data file. Please choose another file name.").arg(shown), m_file);
        return false;
    }
    const QFileInfo info(path);
    if (info.isDir()) {
        Warn(QStringLiteral("%1 is a folder. Please enter the name of the PDF file to print to.").arg(shown),
             m_file);
        return false;
    }
    // No question is asked for a path already confirmed, by Browse or by an earlier Yes. A Yes is
    // remembered so that a later OK on the same path does not ask again.
    if (info.exists() && path != m_confirmedFile) {
        const int answer = ShowMessageBox(
            this, true, QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(shown),
            MessageIcon::Warning, MessageButtons::YesNo);
        if (answer != MessageResult::Yes) {
            m_file->setFocus();
            m_file->selectAll();
            return false;
        }
        m_confirmedFile = path;
    }
    // The documents folder of a fresh account does not exist yet.
    CPrintTarget::MakeDefaultFolderFor(path);
    return true;
}

void CPrintDialogQV::accept()
{
    const int index = m_style->currentIndex();
    // With no style offered, OK does nothing.
    if (index < 0)
        return;
    QString warning;
    // Works on a copy so that m_request changes only when every check passes.
    PrintRequest request = m_request;
    const auto field = m_model.Accept(index, DateIn(m_start), DateIn(m_end), m_all->isChecked(),
                                      m_itemPerPage->isChecked(), request, warning);
    if (field != CPrintDialogModel::Field::None) {
        Warn(warning, field == CPrintDialogModel::Field::Start ? m_start : m_end);
        return;
    }
    // The copies check runs after the date checks, so a bad date is reported first.
    if (CPrintDialogModel::ReadCopies(m_copies->text()) == 0) {
        Warn(CPrintDialogModel::CopiesWarning(), m_copies);
        return;
    }
    // A preview writes no file: it needs no file name.
    if (PrintsToPdf() && !m_previewRequested && !AcceptOutputFile())
        return;
    m_request = request;
    QDialog::accept();
}
