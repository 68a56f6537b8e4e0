// The General page of the data file's Properties.
#include "editing/datafile/DataFilePropertiesGeneral.h"

#include "core/storage/DataFile.h"
#include "core/system/Messages.h"
#include "editing/base/DialogSupport.h"
#include "editing/datafile/DataFileDialogRules.h"
#include "editing/datafile/RenameDataFileDlg.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Returns a parentless sunken horizontal line; the layout it is added to takes it over, and it
// divides the page's groups of rows.
QFrame *Separator()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Puts the button in column 0 and its note in column 1 of the given grid row. The object name lets
// the button be found by name, and the button is returned so the caller can connect and enable it.
QPushButton *AddButtonRow(QGridLayout *grid, int row, const QString &text, const QString &note,
                          const QString &objectName)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    grid->addWidget(button, row, 0);
    grid->addWidget(new QLabel(note), row, 1);
    return button;
}

// Shows the text from its start, in a field wide enough for it up to `widest` pixels: a
// read-only field would otherwise scroll to the end and cut a date or a path at the left.
void ShowFromStart(QLineEdit *field, const QString &text, int widest = 420)
{
    field->setText(text);
    field->setCursorPosition(0);
    QStyleOptionFrame option;
    option.initFrom(field);
    // The text's width plus one average character of slack. For example, a 300-pixel path in a
    // font whose average character is 7 pixels gives 307, before the margins and the 4 extra
    // pixels are added.
    const int textWidth =
        field->fontMetrics().horizontalAdvance(text) + field->fontMetrics().averageCharWidth();
    const QMargins margins = field->textMargins();
    const QSize needed = field->style()->sizeFromContents(
        QStyle::CT_LineEdit, &option,
        QSize(textWidth + margins.left() + margins.right() + 4, field->fontMetrics().height()), field);
    // Never lowers a minimum width the field already has, and caps what the text asks for at
    // `widest`. A path needing 600 pixels gets 420; one needing 200 gets 200, unless the minimum
    // is already larger.
    field->setMinimumWidth(std::max(field->minimumWidth(), std::min(needed.width(), widest)));
}

} // namespace

// All rows and buttons are built before the data file is looked at, so a null file still yields
// the full page, with empty fields.
CDataFilePropertiesGeneral::CDataFilePropertiesGeneral(CDataFile *dataFile, Services services,
                                                       QWidget *parent)
    : QWidget(parent), m_dataFile(dataFile), m_services(std::move(services))
{
    setWindowTitle(QStringLiteral("General"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    m_name = AddEditRow(top, 0, QStringLiteral("Name:"), QStringLiteral("name"), EditKind::ReadOnly);
    layout->addLayout(top);
    layout->addWidget(Separator());
    auto *details = new QGridLayout;
    m_fileName =
        AddEditRow(details, 0, QStringLiteral("Filename:"), QStringLiteral("fileName"), EditKind::ReadOnly);
    m_size = AddEditRow(details, 1, QStringLiteral("Size:"), QStringLiteral("size"), EditKind::ReadOnly);
    m_created =
        AddEditRow(details, 2, QStringLiteral("Created:"), QStringLiteral("created"), EditKind::ReadOnly);
    layout->addLayout(details);
    layout->addWidget(Separator());
    auto *buttons = new QGridLayout;
    m_rename = AddButtonRow(buttons, 0, QStringLiteral("Rename Calendar..."),
                            QStringLiteral("Renames the calendar"), QStringLiteral("renameCalendar"));
    m_backUp = AddButtonRow(buttons, 1, QStringLiteral("Back Up..."), QStringLiteral("Backs up the calendar"),
                            QStringLiteral("backUp"));
    layout->addLayout(buttons);
    layout->addStretch();
    connect(m_rename, &QPushButton::clicked, this, &CDataFilePropertiesGeneral::OnRenameCalendar);
    connect(m_backUp, &QPushButton::clicked, this, &CDataFilePropertiesGeneral::OnBackUp);
    ApplyReadingOrder(this);

    // With no data file the fields stay empty and both buttons are turned off. The handlers
    // connected above check for null again.
    if (!m_dataFile) {
        m_rename->setEnabled(false);
        m_backUp->setEnabled(false);
        return;
    }
    ShowFromStart(m_name, m_dataFile->GetTitle());
    ShowFromStart(m_fileName, m_dataFile->GetPath());
    StorageFileInformation info;
    // Size and creation time appear only when the storage file's information comes back S_OK;
    // otherwise both fields stay empty. The creation time is read from the data file, not from
    // `info`.
    if (m_dataFile->GetStorageFile().GetFileInformation(info) == S_OK) {
        ShowFromStart(m_size, FormatFileSizeText(info.size));
        ShowFromStart(m_created, FormatCreatedText(m_dataFile->GetCreationTime()));
    }
    const bool readOnly = m_dataFile->IsReadOnly();
    m_rename->setEnabled(!readOnly);
    // Rename needs a writable file. Back Up also needs a backup service; without one the button
    // stays off even in a writable file.
    m_backUp->setEnabled(!readOnly && m_services.backUp != nullptr);
}

// The Rename dialog opens with the current title and path. Cancel leaves the file untouched; OK
// passes the dialog's accepted name to ApplyNewName.
void CDataFilePropertiesGeneral::OnRenameCalendar()
{
    if (!m_dataFile)
        return;
    CRenameDataFileDlg dialog(this);
    dialog.SetName(m_dataFile->GetTitle());
    dialog.SetFilePath(m_dataFile->GetPath());
    if (RunModalDialog(dialog) == QDialog::Accepted)
        ApplyNewName(dialog.GetName());
}

// Returns S_FALSE when there is no file. When SetTitle fails, it returns whatever ReportError
// gives back, and neither the name field nor the main window title changes.
HRESULT CDataFilePropertiesGeneral::ApplyNewName(const QString &name)
{
    if (!m_dataFile)
        return S_FALSE;
    const HRESULT hr = m_dataFile->SetTitle(name);
    if (hr != S_OK)
        return ReportError(hr, this);
    // The header may have cut the name; show what it holds.
    ShowFromStart(m_name, m_dataFile->GetTitle());
    if (m_services.updateMainWindowTitle)
        m_services.updateMainWindowTitle();
    return S_OK;
}

void CDataFilePropertiesGeneral::OnBackUp()
{
    // These checks are repeated here because the method is public and can run without its button.
    if (!m_dataFile || !m_services.backUp)
        return;
    // A read-only file gets the read-only warning and no backup.
    if (m_dataFile->IsReadOnly()) {
        ShowWarning(DataFileDialogText::ReadOnlyMode, this);
        return;
    }
    // The service's result is not used here; by its contract it reports its own failures.
    m_services.backUp(this, *m_dataFile);
}

// The page is created without a parent and becomes a child of the tab widget through addTab. Its
// window title, "General", is the tab's label. The sheet lives on the stack, so the sheet and its
// page are gone when this returns the modal result.
int CDataFilePropertiesGeneral::ShowDataFileProperties(QWidget *parent, CDataFile *dataFile,
                                                       Services services)
{
    QDialog sheet(parent);
    sheet.setWindowTitle(QStringLiteral("Data File"));
    auto *layout = new QVBoxLayout(&sheet);
    auto *tabs = new QTabWidget;
    auto *page = new CDataFilePropertiesGeneral(dataFile, std::move(services));
    tabs->addTab(page, page->windowTitle());
    layout->addWidget(tabs);
    layout->addWidget(MakeOkCancel(&sheet));
    ApplyReadingOrder(&sheet);
    return RunModalDialog(sheet);
}
