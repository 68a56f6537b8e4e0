// The Categories dialog.
#include "editing/lists/CategoriesDlg.h"

#include "core/lists/MasterList.h"
#include "core/system/Messages.h"
#include "editing/base/DialogSupport.h"
#include "editing/base/ReminderWindowsGate.h"
#include "editing/lists/MasterListDefaults.h"
#include "editing/lists/NamedListDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A null list gives an empty list; otherwise the names come in the list's own order.
QStringList NamesOf(const CMasterList *list)
{
    QStringList names;
    if (list) {
        for (int i = 0; i < list->GetCount(); ++i)
            names.append(list->GetAt(i)->GetName());
    }
    return names;
}

// A file that holds no master list gets the default names, saved at once; a read-only file
// offers them without saving. A list its user emptied stays empty.
CMasterList *WithDefaults(CMasterList *list, IFixedObjectStore *file, QObject *owner)
{
    // Always returns the pointer it was given. A null list, a null file or a list that already has
    // names passes through untouched. A failed Load is reported against `owner`, and the dialog
    // still opens with whatever the list holds.
    if (!list || !file || list->GetCount() > 0)
        return list;
    const HRESULT hr = CMasterListDefaults::Load(*list, *file);
    if (hr != S_OK)
        ReportError(hr, owner);
    return list;
}
} // namespace

// The picker starts from the master list's names, after WithDefaults may have added defaults, and
// from the item's categories text.
CCategoriesDlg::CCategoriesDlg(CMasterList *masterList, IFixedObjectStore *file,
                               const QString &categoriesText, QWidget *parent)
    : QDialog(parent), m_masterList(WithDefaults(masterList, file, parent)), m_file(file),
      m_picker(NamesOf(m_masterList), categoriesText)
{
    setWindowTitle(tr("Categories"));
    setObjectName(QStringLiteral("CategoriesDlg"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("categories"));
    auto *label = new QLabel(tr("&Item belongs to these categories:"), this);
    label->setBuddy(m_list);
    auto *setup = new QPushButton(tr("&Master Category List..."), this);
    setup->setObjectName(QStringLiteral("setup"));
    // Master Category List needs both the list and the file, the same two that OnSetup checks.
    setup->setEnabled(m_masterList && m_file);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCategoriesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(setup, &QPushButton::clicked, this, &CCategoriesDlg::OnSetup);
    // Fill's setCheckState calls fire itemChanged. m_filling keeps Collect from copying half-built
    // rows into the picker.
    connect(m_list, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            Collect();
    });
    // A double-click toggles the check. The resulting itemChanged then collects the new state.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(setup);
    bottom->addStretch();
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    resize(360, 340);
    Fill();
    ApplyReadingOrder(this);
}

QStringList CCategoriesDlg::MasterNames() const
{
    return NamesOf(m_masterList);
}

// List row i shows picker row i, and Collect relies on that index match. m_filling is set for the
// whole rebuild.
void CCategoriesDlg::Fill()
{
    m_filling = true;
    m_list->clear();
    const auto &rows = m_picker.GetRows();
    for (int i = 0; i < int(rows.size()); ++i) {
        auto *item = new QListWidgetItem(m_picker.GetRowText(i), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(rows[std::size_t(i)].checked ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

// Copies each row's check state back into the picker by index.
void CCategoriesDlg::Collect()
{
    for (int i = 0; i < m_list->count(); ++i)
        m_picker.SetChecked(i, m_list->item(i)->checkState() == Qt::Checked);
}

// Collect runs first, so the picker holds the current checks when Refill rebuilds it from the new
// master names. After Cancel the rows are left as they are.
void CCategoriesDlg::OnSetup()
{
    if (!m_masterList || !m_file)
        return;
    Collect();
    CNamedListDlg dialog(CNamedListEditor::Kind::Categories, *m_masterList, *m_file, this);
    CReminderWindowsGate::Hold gate;
    if (dialog.exec() == QDialog::Accepted) {
        m_picker.Refill(MasterNames());
        Fill();
    }
}

// The picker may refuse the checks. The dialog then stays open and m_result keeps its old value.
void CCategoriesDlg::accept()
{
    Collect();
    QString text;
    if (!m_picker.Accept(text))
        return;
    m_result = text;
    QDialog::accept();
}
