// The Define Filters dialog.
#include "editing/filters/FilterListDlg.h"

#include "core/lists/ItemTypeList.h"
#include "core/system/Messages.h"
#include "editing/base/DialogSupport.h"
#include "editing/base/ReminderWindowsGate.h"
#include "editing/base/SectionHeading.h"
#include "editing/filters/FilterEditDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QStringList TypeNamesOf(const CItemTypeList &types)
{
    QStringList names;
    for (int i = 0; i < types.GetTypeCount(); ++i) {
        ItemTypeInfo info;
        if (types.GetTypeInfo(i, info))
            names.append(info.name);
    }
    return names;
}
} // namespace

// Builds every widget and the layout first, then calls Fill, so the list, the details and the
// button states come from the model built over `types`. ApplyReadingOrder runs last, once all the
// widgets exist.
CFilterListDlg::CFilterListDlg(IFixedObjectStore &file, CItemTypeList &types,
                               const QStringList &categoryNames, QWidget *parent, bool readOnly)
    : QDialog(parent), m_file(file), m_types(types), m_categoryNames(categoryNames), m_model(types),
      m_readOnly(readOnly)
{
    setWindowTitle(tr("Define Filters"));
    setObjectName(QStringLiteral("FilterListDlg"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("filters"));
    m_create = new QPushButton(tr("&Create..."), this);
    m_create->setObjectName(QStringLiteral("create"));
    m_edit = new QPushButton(tr("&Edit..."), this);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_delete = new QPushButton(tr("&Delete"), this);
    m_delete->setObjectName(QStringLiteral("delete"));
    m_typesText = new QLabel(this);
    m_conditionText = new QLabel(this);
    m_categoriesText = new QLabel(this);
    // Plain text keeps filter and category names from being read as rich text, whatever characters
    // they hold.
    for (QLabel *label : {m_typesText, m_conditionText, m_categoriesText}) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
    }
    auto *buttons = new QDialogButtonBox(this);
    // Apply Filter takes the accept role and Close the reject role, so both go through the
    // overridden accept and reject, and each of those saves.
    m_apply = buttons->addButton(tr("&Apply Filter"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFilterListDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFilterListDlg::reject);
    connect(m_create, &QPushButton::clicked, this, &CFilterListDlg::OnCreate);
    connect(m_edit, &QPushButton::clicked, this, &CFilterListDlg::OnEdit);
    connect(m_delete, &QPushButton::clicked, this, &CFilterListDlg::OnDelete);
    // The selection, not the current row: Ctrl+click clears the one and keeps the other.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> selected = m_list->selectedItems();
        m_model.SelectRow(selected.isEmpty() ? -1 : m_list->row(selected.first()));
        ShowDetails();
    });
    // A double-click on a row edits it; one below the rows makes a new filter.
    m_list->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(CSectionHeading::Create(tr("Existing filters"), this));
    auto *top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(m_create);
    side->addWidget(m_edit);
    side->addWidget(m_delete);
    side->addStretch();
    top->addLayout(side);
    layout->addLayout(top, 1);
    layout->addWidget(CSectionHeading::Create(tr("Details"), this));
    auto *details = new QGridLayout;
    details->addWidget(new QLabel(tr("Item types:"), this), 0, 0, Qt::AlignTop);
    details->addWidget(m_typesText, 0, 1);
    details->addWidget(new QLabel(tr("Condition:"), this), 1, 0, Qt::AlignTop);
    details->addWidget(m_conditionText, 1, 1);
    details->addWidget(new QLabel(tr("Categories:"), this), 2, 0, Qt::AlignTop);
    details->addWidget(m_categoriesText, 2, 1);
    details->setColumnStretch(1, 1);
    layout->addLayout(details);
    layout->addWidget(buttons);
    resize(440, 380);
    Fill();
    ApplyReadingOrder(this);
}

// Signals stay blocked while the rows are rebuilt. Without the block, clear, addItem and
// setCurrentRow would fire itemSelectionChanged and push passing rows into the model. The block
// ends at the inner brace, before the scroll and ShowDetails.
void CFilterListDlg::Fill()
{
    {
        const QSignalBlocker block(m_list);
        m_list->clear();
        for (int row = 0; row < m_model.GetRowCount(); ++row)
            m_list->addItem(m_model.GetRowText(row));
        m_list->setCurrentRow(m_model.GetSelectedRow());
    }
    // Scrolls only for a real row, because item(-1) gives no item to scroll to.
    if (m_model.GetSelectedRow() >= 0)
        m_list->scrollToItem(m_list->item(m_model.GetSelectedRow()));
    // Create is set only here, after each rebuild. Edit, Delete and Apply follow the selection in
    // ShowDetails.
    m_create->setEnabled(!m_readOnly && m_model.CanCreate());
    ShowDetails();
}

// A left double-click on a row makes it current and selected. The direct selection handler updates
// the model before OnEdit reads it. A double-click below the rows creates a filter instead.
// Returning true keeps the list from handling the same double-click. Every other event goes on to
// QDialog.
bool CFilterListDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (QListWidgetItem *item = m_list->itemAt(mouse->position().toPoint())) {
                m_list->setCurrentItem(item);
                item->setSelected(true);
                OnEdit();
            } else {
                OnCreate();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Refreshes the three detail labels and the selection-bound buttons from the model's selected
// filter. A read-only dialog always greys Edit and Delete.
void CFilterListDlg::ShowDetails()
{
    const FilterDetails details = m_model.GetSelectedDetails();
    m_typesText->setText(details.itemTypes);
    m_conditionText->setText(details.condition);
    m_categoriesText->setText(details.categories);
    m_apply->setEnabled(m_model.CanApply());
    m_edit->setEnabled(!m_readOnly && m_model.CanEditOrDelete());
    m_delete->setEnabled(!m_readOnly && m_model.CanEditOrDelete());
}

// The guard repeats the button's enabled state because the double-click path calls this whatever
// the buttons show. Index -1 tells the edit dialog the filter is new. On Cancel nothing changes.
// On OK the filter goes into the model only; the file is written later by SaveIfChanged.
void CFilterListDlg::OnCreate()
{
    if (m_readOnly || !m_model.CanCreate())
        return;
    CItemFilter filter;
    CFilterEditDlg dialog(filter, -1, m_model.GetWorkingNames(), TypeNamesOf(m_types), m_categoryNames, this);
    // The gate is held for the modal exec and released when the method returns.
    CReminderWindowsGate::Hold gate;
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_model.AddFilter(filter);
    Fill();
    m_list->setFocus();
}

// The edit dialog works on a copy of the selected filter, so Cancel leaves the model's filter
// untouched. ReplaceSelected runs only on OK.
void CFilterListDlg::OnEdit()
{
    const CItemFilter *selected = m_model.GetSelectedFilter();
    if (m_readOnly || !selected)
        return;
    CItemFilter filter;
    filter.CopyFrom(*selected);
    CFilterEditDlg dialog(filter, m_model.GetSelectedFilterIndex(), m_model.GetWorkingNames(),
                          TypeNamesOf(m_types), m_categoryNames, this);
    CReminderWindowsGate::Hold gate;
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_model.ReplaceSelected(filter);
    Fill();
}

// Deletes only after a Yes to the warning. Focus then moves to the list while rows remain, or to
// Create once the list is empty.
void CFilterListDlg::OnDelete()
{
    if (m_readOnly || m_model.GetSelectedRow() < 0)
        return;
    if (ShowMessageBox(this, true, QString::fromUtf8(kDeleteFilterQuestion), MessageIcon::Warning,
                       MessageButtons::YesNo) != MessageResult::Yes)
        return;
    m_model.DeleteSelected();
    Fill();
    if (m_model.GetRowCount() > 0)
        m_list->setFocus();
    else
        m_create->setFocus();
}

// Returns true only for S_OK. Any other result shows the not-saved message, with ErrorCodeToText's
// reason added when it gives one, and returns false. Both callers still close the dialog.
bool CFilterListDlg::SaveIfChanged()
{
    const HRESULT hr = m_model.Save(m_types, m_file);
    if (hr == S_OK)
        return true;
    // The dialog closes all the same: a read-only or full file would refuse every later try.
    QString text = QString::fromUtf8(kFilterChangesNotSaved);
    if (const QString reason = ErrorCodeToText(hr); !reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    ShowErrorText(text, this);
    return false;
}

// With no filter selected the dialog stays open. The name is taken before the save. A failed save
// closes the dialog as rejected, leaving the result empty.
void CFilterListDlg::accept()
{
    const CItemFilter *selected = m_model.GetSelectedFilter();
    if (!selected)
        return;
    const QString name = selected->GetName();
    if (!SaveIfChanged()) {
        // What the person chose may be a filter the file does not have: nothing is applied.
        QDialog::reject();
        return;
    }
    m_result = name;
    QDialog::accept();
}

// Close saves too. `changed` is read before SaveIfChanged, so it reflects the edits made here. A
// successful save of changes ends the dialog as Accepted with an empty result. Otherwise it ends
// as Rejected.
void CFilterListDlg::reject()
{
    const bool changed = m_model.IsChanged();
    if (SaveIfChanged() && changed)
        QDialog::accept();
    else
        QDialog::reject();
}
