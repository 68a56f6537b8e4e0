// The Rename dialog.
#include "editing/datafile/RenameDataFileDlg.h"

#include "editing/datafile/DataFileDialogRules.h"
#include "editing/base/DialogSupport.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

// The name is editable and capped by the rules behind DecideRename; the file path is shown
// read-only.
CRenameDataFileDlg::CRenameDataFileDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Rename Tessivo file"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_nameEdit = AddEditRow(grid, 0, QStringLiteral("&Name:"), QStringLiteral("name"), EditKind::Plain);
    m_fileEdit = AddEditRow(grid, 1, QStringLiteral("File:"), QStringLiteral("filePath"), EditKind::ReadOnly);
    layout->addLayout(grid);
    layout->addWidget(MakeOkCancel(this));
    ApplyReadingOrder(this);
    KeepTitleWhole(this);
}

// Sets both the stored name and the field, so GetName gives this name if the dialog is cancelled.
void CRenameDataFileDlg::SetName(const QString &name)
{
    m_name = name;
    m_nameEdit->setText(name);
}

// The path is only shown; it is not stored in the dialog.
void CRenameDataFileDlg::SetFilePath(const QString &path)
{
    m_fileEdit->setText(path);
}

// DecideRename judges the typed name. Only on Accept does it replace the stored name that GetName
// returns. Closing is left to ApplyVerdict.
void CRenameDataFileDlg::accept()
{
    const QString name = m_nameEdit->text();
    const DialogVerdict verdict = DecideRename(name);
    if (verdict.outcome == DialogVerdict::Accept)
        m_name = name;
    VerdictFields fields;
    fields.name = m_nameEdit;
    ApplyVerdict(*this, verdict, fields);
}
