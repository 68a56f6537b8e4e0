// The Field Chooser window.
#include "views/list/FieldChooserDlg.h"

#include "core/system/ReadingOrder.h"
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CFieldChooserDlg::CFieldChooserDlg(const std::vector<int> &available, const std::vector<int> &defaults,
                                   QWidget *parent)
    : QDialog(parent), m_available(available), m_defaults(defaults)
{
    // Right-to-left reading mirrors the whole dialog, including the button column beside the list.
    if (IsRightToLeftReading())
        setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("Field Chooser"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("&Check the fields to make visible in this view"), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("fields"));
    // The label's mnemonic moves the focus to the field list.
    label->setBuddy(m_list);
    layout->addWidget(label);
    auto *row = new QHBoxLayout;
    row->addWidget(m_list, 1);
    auto *side = new QVBoxLayout;
    auto *up = new QPushButton(QStringLiteral("Move &Up"), this);
    auto *down = new QPushButton(QStringLiteral("Move &Down"), this);
    auto *restore = new QPushButton(QStringLiteral("&Restore"), this);
    side->addWidget(up);
    side->addWidget(down);
    side->addWidget(restore);
    side->addStretch(1);
    row->addLayout(side);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);

    connect(up, &QPushButton::clicked, this, &CFieldChooserDlg::MoveUp);
    connect(down, &QPushButton::clicked, this, &CFieldChooserDlg::MoveDown);
    connect(restore, &QPushButton::clicked, this, &CFieldChooserDlg::Restore);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFieldChooserDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFieldChooserDlg::reject);
    // m_showing is set while Show rebuilds the list. The signals Qt sends for the new items and
    // the restored current row therefore do not reach the model.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int r) {
        if (!m_showing)
            m_model.Select(r);
    });
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_showing)
            m_model.SetChecked(m_list->row(item), item->checkState() == Qt::Checked);
    });
    // The model is filled with no layout first, so the available fields show even before
    // SetFieldOrder. Run replaces this fill at once.
    m_model.Fill({}, m_available);
    Show();
}

void CFieldChooserDlg::SetFieldOrder(const std::vector<std::uint32_t> &values)
{
    // m_values keeps the layout passed in, so after Cancel GetFieldOrder still returns it
    // unchanged.
    m_values = values;
    m_model.Fill(values, m_available);
    Show();
}

void CFieldChooserDlg::Show()
{
    m_showing = true;
    // The list is rebuilt whole from the model after every change, rather than moving items one by
    // one.
    m_list->clear();
    for (const CFieldChooserModel::Row &r : m_model.Rows()) {
        auto *item = new QListWidgetItem(r.name, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(r.checked ? Qt::Checked : Qt::Unchecked);
    }
    // The model's selection becomes the current row again, so Move Up and Move Down keep acting on
    // the field just moved.
    m_list->setCurrentRow(m_model.Selected());
    m_showing = false;
}

void CFieldChooserDlg::MoveUp()
{
    m_model.MoveUp();
    Show();
}

void CFieldChooserDlg::MoveDown()
{
    m_model.MoveDown();
    Show();
}

void CFieldChooserDlg::Restore()
{
    m_model.Restore(m_defaults, m_available);
    Show();
}

void CFieldChooserDlg::accept()
{
    // The model's result becomes the field order only on OK.
    m_values = m_model.Result();
    QDialog::accept();
}

bool CFieldChooserDlg::Run(QWidget *parent, std::vector<std::uint32_t> &values,
                           const std::vector<int> &available, const std::vector<int> &defaults)
{
    CFieldChooserDlg dlg(available, defaults, parent);
    dlg.SetFieldOrder(values);
    // Unless the dialog is accepted, `values` is left as it was.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    values = dlg.GetFieldOrder();
    return true;
}
