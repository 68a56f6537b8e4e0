// The Advanced page.
#include "shell/options/OptionsAdvancedPage.h"

#include "editing/base/SectionHeading.h"
#include "toolkit/controls/TreeOptionsCtrl.h"

#include <QLabel>
#include <QVBoxLayout>

COptionsAdvancedPage::COptionsAdvancedPage(const AppSettings &live, int screenCount, QWidget *parent)
    : CPropertyPage(tr("Advanced"), parent), m_screenCount(screenCount)
{
    // The model is filled from the live settings when the page is built, so OK can apply it even
    // if the tree was never filled.
    m_model.Load(live);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    column->addWidget(CSectionHeading::Create(tr("Settings"), this));
    m_tree = new CTreeOptionsCtrl(this);
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumHeight(260);
    column->addWidget(m_tree, 1);
}

void COptionsAdvancedPage::OnSetActive()
{
    // The tree is filled only on the page's first activation, so coming back to the page keeps the
    // check states the user set.
    const bool first = !WasShown();
    CPropertyPage::OnSetActive();
    if (!first)
        return;
    // Each group covers the switch indexes from first up to first + count, so m_items shares the
    // model's index. For example, a group with first 3 and count 2 fills m_items[3] and
    // m_items[4].
    for (const auto &group : COptionsAdvancedModel::Groups()) {
        QTreeWidgetItem *parent = m_tree->InsertGroup(tr(group.text), group.image, nullptr);
        for (int i = group.first; i < group.first + group.count; ++i)
            m_items[std::size_t(i)] = m_tree->InsertCheckBox(
                tr(COptionsAdvancedModel::Switches()[std::size_t(i)].text), parent, m_model.IsChecked(i));
    }
    m_tree->expandAll();
    // With fewer than two screens the secondary-monitor switch is greyed out, but it keeps its
    // value.
    if (m_screenCount < 2)
        m_tree->EnableCheckBox(m_items[COptionsAdvancedModel::kSecondaryMonitor], false);
}

bool COptionsAdvancedPage::OnKillActive()
{
    // A page that was never shown has no tree items to read, so the model keeps what it loaded.
    if (WasShown())
        for (int i = 0; i < COptionsAdvancedModel::kCount; ++i) {
            int checked = 0;
            DDX_TreeOptionsCheck(true, *m_tree, m_items[std::size_t(i)], checked);
            m_model.SetChecked(i, checked != 0);
        }
    return true;
}
