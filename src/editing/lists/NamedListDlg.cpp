// The list editors of categories and locations.
#include "editing/lists/NamedListDlg.h"

#include "core/system/Messages.h"
#include "editing/base/DialogSupport.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/TextLengthValidator.h"
#include "editing/lists/CategoryNames.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Edits go through m_editor. Only accept hands m_target and m_file to the editor's Save.
CNamedListDlg::CNamedListDlg(CNamedListEditor::Kind kind, CCategoryListBase &list, IFixedObjectStore &file,
                             QWidget *parent, bool readOnly)
    : QDialog(parent), m_editor(kind, list), m_target(list), m_file(file), m_readOnly(readOnly)
{
    const bool categories = kind == CNamedListEditor::Kind::Categories;
    setWindowTitle(categories ? tr("Master Category List") : tr("Location List"));
    setObjectName(categories ? QStringLiteral("CategoryListDlg") : QStringLiteral("LocationListDlg"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("newName"));
    // The category field takes a list of names, which Add splits: the limit is the one of an
    // item's categories text, each name being held to its own length on Add.
    CTextLengthValidator::Install(m_edit, categories ? CCategoryNames::kMaxText : m_editor.GetMaxText());
    auto *label = new QLabel(categories ? tr("&New category:") : tr("&New location:"), this);
    label->setBuddy(m_edit);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("names"));
    m_add = new QPushButton(tr("&Add"), this);
    m_add->setObjectName(QStringLiteral("add"));
    m_delete = new QPushButton(tr("&Delete"), this);
    m_delete->setObjectName(QStringLiteral("delete"));
    // For categories Reset restores names, for locations it removes all. OnReset asks the matching
    // question.
    m_reset = new QPushButton(categories ? tr("&Reset") : tr("Remove a&ll"), this);
    m_reset->setObjectName(QStringLiteral("reset"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNamedListDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, &CNamedListDlg::OnAdd);
    connect(m_delete, &QPushButton::clicked, this, &CNamedListDlg::OnDelete);
    connect(m_reset, &QPushButton::clicked, this, &CNamedListDlg::OnReset);
    // Every change in the field re-checks whether Add may be used and which button Enter presses.
    connect(m_edit, &QLineEdit::textChanged, this, &CNamedListDlg::UpdateButtons);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        m_editor.SelectRow(row);
        UpdateButtons();
    });
    // The name field taken: the list's selection goes and Delete greys, so that Delete never
    // acts on a line the person has left for the field.
    m_edit->installEventFilter(this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(m_edit, 1, 0);
    grid->addWidget(m_add, 1, 1);
    grid->addWidget(m_list, 2, 0, 4, 1);
    grid->addWidget(m_delete, 2, 1);
    grid->addWidget(m_reset, 3, 1);
    grid->setRowStretch(5, 1);
    grid->addWidget(buttons, 6, 0, 1, 2);
    resize(380, 320);
    Fill();
    // Fill has already called UpdateButtons, which disables OK when read-only. So the field is
    // disabled too, and Cancel becomes the default button and takes focus.
    if (m_readOnly) {
        m_edit->setEnabled(false);
        m_cancel->setDefault(true);
        m_cancel->setFocus();
    }
    ApplyReadingOrder(this);
}

bool CNamedListDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Signals are blocked, so clearing the row does not reach the currentRowChanged handler. The
    // editor's selection is cleared directly instead. The base result is returned, so the field
    // still takes focus.
    if (watched == m_edit && event->type() == QEvent::FocusIn) {
        const QSignalBlocker block(m_list);
        m_list->setCurrentRow(-1);
        m_list->clearSelection();
        m_editor.SelectRow(-1);
        UpdateButtons();
    }
    return QDialog::eventFilter(watched, event);
}

void CNamedListDlg::Fill()
{
    // Blocked signals keep clear and addItems from reporting rows to the editor. setCurrentRow
    // restores the editor's own selection. UpdateButtons then runs directly, because the blocked
    // signal would not call it.
    const QSignalBlocker block(m_list);
    m_list->clear();
    m_list->addItems(m_editor.GetRows());
    m_list->setCurrentRow(m_editor.GetSelectedRow());
    UpdateButtons();
}

void CNamedListDlg::UpdateButtons()
{
    // Add is the default button while the edit holds text; OK otherwise.
    const bool canAdd = !m_readOnly && m_editor.CanAdd(m_edit->text());
    // Enter adds while the field holds text Add accepts; otherwise Enter presses OK.
    m_add->setEnabled(canAdd);
    m_add->setDefault(canAdd);
    m_ok->setDefault(!canAdd && !m_readOnly);
    m_ok->setEnabled(!m_readOnly);
    m_delete->setEnabled(!m_readOnly && m_editor.CanDelete());
    m_reset->setEnabled(!m_readOnly);
}

void CNamedListDlg::OnAdd()
{
    if (m_readOnly)
        return;
    // Every name Split finds is checked before anything is added. One name over kMaxCategoryName
    // refuses the whole entry and leaves the text for correction. Locations rely on the field's
    // validator alone.
    if (m_editor.GetKind() == CNamedListEditor::Kind::Categories) {
        for (const QString &name : CCategoryNames::Split(m_edit->text())) {
            if (name.size() > CNamedListEditor::kMaxCategoryName) {
                ShowWarningText(EditingText(EditText::CategoryNameTooLong), this);
                m_edit->setFocus();
                return;
            }
        }
    }
    // The editor gets the whole text, not the split names.
    m_editor.Add(m_edit->text());
    m_edit->clear();
    Fill();
    m_edit->setFocus();
}

void CNamedListDlg::OnDelete()
{
    if (m_readOnly)
        return;
    m_editor.DeleteSelected();
    Fill();
    // Focus goes back to the field once the list is empty, otherwise to the list.
    if (m_editor.GetRowCount() == 0)
        m_edit->setFocus();
    else
        m_list->setFocus();
}

void CNamedListDlg::OnReset()
{
    if (m_readOnly)
        return;
    const bool categories = m_editor.GetKind() == CNamedListEditor::Kind::Categories;
    const QString question =
        EditingText(categories ? EditText::ResetCategoriesQuestion : EditText::ClearLocationsQuestion);
    // Only OK goes on. Reset changes the editor alone, and the file is untouched until OK saves.
    if (ShowMessageBox(this, true, question, MessageIcon::Warning, MessageButtons::OkCancel) !=
        MessageResult::Ok)
        return;
    m_editor.Reset();
    Fill();
}

void CNamedListDlg::accept()
{
    // OK is already greyed when read-only; the return keeps accept from saving if it is called
    // anyway.
    if (m_readOnly)
        return;
    const HRESULT hr = m_editor.Save(m_target, m_file);
    if (hr != S_OK) {
        // Reported and kept open: the edits are still here to save again, or Cancel leaves the
        // list as the file holds it.
        const bool categories = m_editor.GetKind() == CNamedListEditor::Kind::Categories;
        ReportNotDone(categories ? EditText::CategoryListNotSaved : EditText::LocationListNotSaved, hr, this);
        return;
    }
    QDialog::accept();
}
