// The import log dialog.
#include "exchange/wizard/ImportLogDlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Shows the lines as given, one list row each and in the same order; an empty list gives an empty
// log.
CImportLogDlg::CImportLogDlg(const QStringList &lines, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Log"));
    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->addItems(lines);
    layout->addWidget(m_list);
    auto *buttons = new QDialogButtonBox(this);
    // The only button has the reject role, so Close, like Escape, ends the dialog as rejected.
    buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(480, 300);
}
