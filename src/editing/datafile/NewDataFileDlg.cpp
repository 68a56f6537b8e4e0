// The Create New dialog.
#include "editing/datafile/NewDataFileDlg.h"

#include "core/system/StringTable.h"
#include "editing/datafile/DataFileDialogRules.h"
#include "editing/base/DialogSupport.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The name sits in its own grid above the prompt text; the password and verify fields share a
// second grid.
CNewDataFileDlg::CNewDataFileDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Create New Tessivo File"));
    auto *layout = new QVBoxLayout(this);
    auto *nameGrid = new QGridLayout;
    m_nameEdit = AddEditRow(nameGrid, 0, QStringLiteral("&Name:"), QStringLiteral("name"), EditKind::Plain);
    layout->addLayout(nameGrid);
    layout->addWidget(new QLabel(QStringLiteral("Enter a password for your Tessivo file.")));
    auto *grid = new QGridLayout;
    m_passwordEdit =
        AddEditRow(grid, 0, QStringLiteral("&Password:"), QStringLiteral("newPassword"), EditKind::Password);
    m_verifyEdit = AddEditRow(grid, 1, QStringLiteral("&Verify Password:"), QStringLiteral("confirmPassword"),
                              EditKind::Password);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QString::fromUtf8(kPasswordKeyText)));
    layout->addWidget(MakeOkCancel(this));
    // SetName fills both the stored name and the field. GetName therefore gives the default
    // calendar name even if OK is never accepted.
    SetName(LoadResString(DataFileDialogText::DefaultCalendarName));
    ApplyReadingOrder(this);
    KeepTitleWhole(this);
}

void CNewDataFileDlg::SetName(const QString &name)
{
    m_name = name;
    m_nameEdit->setText(name);
}

// DecideNewDataFile judges the name, the password and the verify text together. The stored name
// and password change only on Accept, so a refused OK leaves the earlier values. This override
// does not call QDialog::accept itself; ApplyVerdict gets the three fields with the verdict.
void CNewDataFileDlg::accept()
{
    const QString name = m_nameEdit->text();
    const QString password = m_passwordEdit->text();
    const DialogVerdict verdict = DecideNewDataFile(name, password, m_verifyEdit->text());
    if (verdict.outcome == DialogVerdict::Accept) {
        m_name = name;
        m_password = password;
    }
    VerdictFields fields;
    fields.name = m_nameEdit;
    fields.newPassword = m_passwordEdit;
    fields.confirmPassword = m_verifyEdit;
    ApplyVerdict(*this, verdict, fields);
}
