// The mapping dialog.
#include "exchange/wizard/ChangeMappingDlg.h"

#include "exchange/delimited/ImportFields.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

// `kind` picks the list through CImportFields::Order. Each item carries its field number as data,
// so the list's order does not matter to Field.
CChangeMappingDlg::CChangeMappingDlg(int kind, int current, const QString &fileField, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Change Mapping"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select Tessivo field for the file field"), this));
    auto *name = new QLabel(fileField, this);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    layout->addWidget(name);
    m_combo = new QComboBox(this);
    for (const int field : CImportFields::Order(kind))
        m_combo->addItem(CImportFields::Caption(field), field);
    // When `current` is not in the list, findData gives -1 and nothing is selected, so Field stays
    // -1 until a field is picked.
    m_combo->setCurrentIndex(m_combo->findData(current));
    layout->addWidget(m_combo);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int CChangeMappingDlg::Field() const
{
    // With no current item the answer is -1; without this check, toInt on the empty data would
    // give 0.
    return m_combo->currentIndex() < 0 ? -1 : m_combo->currentData().toInt();
}

void CChangeMappingDlg::accept()
{
    // OK with no field chosen beeps and leaves the dialog open. Cancel still closes it through
    // reject.
    if (Field() < 0) {
        QApplication::beep();
        return;
    }
    QDialog::accept();
}
