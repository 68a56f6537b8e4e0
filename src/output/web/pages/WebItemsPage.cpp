// The Items page of publishing.
#include "output/web/pages/WebItemsPage.h"

#include "core/document/CalendarDocument.h"
#include "core/lists/Category.h"
#include "core/lists/ItemFilter.h"
#include "core/lists/MasterList.h"
#include "editing/filters/FilterListDlg.h"
#include "output/web/WebPublishOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The last combo entry, meaning every item. It is stored as an empty filter name, not as this
// text.
const QString kAll = QStringLiteral("ALL");

} // namespace

CWebItemsPage::CWebItemsPage(CWebPublishOptions &options, CCalendarDocument *document, QWidget *parent)
    : CPropertyPage(QStringLiteral("Items"), parent), m_options(options), m_document(document),
      m_name(options.filterName)
{
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("Fi&lter"), this);
    auto *boxLayout = new QVBoxLayout(box);
    filter = new QComboBox(box);
    define = new QPushButton(QStringLiteral("&Define Filters..."), box);
    boxLayout->addWidget(filter);
    boxLayout->addWidget(define, 0, Qt::AlignLeft);
    layout->addWidget(box);
    hidden = new QCheckBox(QStringLiteral("Save &hidden items"), this);
    hidden->setChecked(options.saveHiddenItems);
    layout->addWidget(hidden);
    layout->addStretch(1);

    // The default editor does nothing without an open document. It passes the master list's
    // category names, skipping empty slots, to the filter dialog.
    m_editor = [this](QWidget *parent, QString &chosen) {
        if (!m_document || !m_document->IsOpen())
            return false;
        QStringList categories;
        const CMasterList &master = m_document->GetMasterList();
        for (int i = 0; i < master.GetCount(); ++i)
            if (const CCategory *c = master.GetAt(i))
                categories << c->GetName();
        CFilterListDlg dialog(m_document->GetDataFile(), m_document->GetItemTypes(), categories, parent,
                              m_document->IsReadOnly());
        // Close after a change ends the dialog as accepted too.
        const bool accepted = dialog.exec() == QDialog::Accepted;
        // Read even when the dialog was not accepted, so a filter chosen before Cancel still
        // counts.
        chosen = dialog.GetResult();
        return accepted;
    };
    Fill();
    // activated fires only on a user's pick, not on setCurrentIndex. Refilling and reselecting
    // therefore never mark the page changed.
    connect(filter, &QComboBox::activated, this, [this](int index) {
        // Only the final ALL entry maps to the empty name. A saved filter that is also named ALL,
        // at an earlier index, keeps its name.
        m_name = filter->itemText(index) == kAll && index == filter->count() - 1 ? QString()
                                                                                 : filter->itemText(index);
        m_changed = true;
    });
    connect(hidden, &QCheckBox::toggled, this, [this] { m_changed = true; });
    connect(define, &QPushButton::clicked, this, [this] {
        QString chosen;
        const bool changed = m_editor(this, chosen);
        // Open views are told only when the editor reports that the saved filters changed.
        if (changed && m_filtersChanged)
            m_filtersChanged();
        // Refilled because filters may have been added, removed or renamed.
        Fill();
        if (!chosen.isEmpty()) {
            m_name = chosen;
            m_changed = true;
        }
        // Fill selected by the old name; this selects again after m_name may have taken the
        // dialog's choice.
        Select();
    });
}

void CWebItemsPage::Fill()
{
    filter->clear();
    // Without an open document the list holds ALL alone.
    if (m_document && m_document->IsOpen()) {
        const CItemTypeList &types = m_document->GetItemTypes();
        for (int i = 0; i < types.GetFilterCount(); ++i)
            if (const CItemFilter *f = types.GetFilter(i))
                filter->addItem(f->GetName());
    }
    filter->addItem(kAll);
    Select();
}

void CWebItemsPage::Select()
{
    int index = m_name.isEmpty() ? -1 : filter->findText(m_name, Qt::MatchExactly);
    // A missing or empty name falls back to ALL. For example, "Work" after it was deleted gives
    // -1, so the last index is selected.
    if (index < 0 || index == filter->count() - 1)
        index = filter->count() - 1;
    filter->setCurrentIndex(index);
}

void CWebItemsPage::Store()
{
    // Untouched pages leave the options as they were, even if the combo fell back to ALL because
    // the stored filter is gone.
    if (!m_changed)
        return;
    m_options.filterName = m_name;
    m_options.saveHiddenItems = hidden->isChecked() ? 1 : 0;
}
