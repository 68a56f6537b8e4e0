// The Customize dialog of the list views.
#include "containers/customize/CustomizeListViewDlg.h"

#include "containers/customize/CustomizeParts.h"
#include "containers/customize/FontSampleRow.h"
#include "editing/base/DialogSupport.h"
#include "toolkit/controls/ColorComboBox.h"
#include "toolkit/controls/LabelStatic.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

// kind starts as EventList so that, should KindForSection leave it untouched, the dialog edits the
// event list's settings.
CListViewSettings::Kind CCustomizeListViewDlg::KindOf(int sectionIndex)
{
    CListViewSettings::Kind kind = CListViewSettings::Kind::EventList;
    CListViewSettings::KindForSection(sectionIndex, kind);
    return kind;
}

// m_settings is built for the kind of the given section before the body runs, so Load, the title
// suffix and the visibility of the filter boxes all follow that kind.
CCustomizeListViewDlg::CCustomizeListViewDlg(int sectionIndex, FieldChooser chooseFields, QWidget *parent)
    : QDialog(parent), m_settings(KindOf(sectionIndex)), m_chooseFields(std::move(chooseFields))
{
    ApplyReadingOrder(this);
    m_settings.Load();
    setWindowTitle(tr("Customize ") + m_settings.TitleSuffix());
    auto *top = new QVBoxLayout(this);
    CCustomizeParts::AddViewGroup(this, top, m_settings.font, &m_settings.customColors, m_settings.background,
                                  m_fontRow, m_background);
    top->addSpacing(6);
    top->addWidget(CCustomizeParts::Heading(tr("Items"), this));
    m_standardSelection = new QCheckBox(tr("Use standard sele&ction"), this);
    m_itemTypeColors = new QCheckBox(tr("Use item type colo&rs"), this);
    m_rememberFilter = new QCheckBox(tr("Remember selected &filter"), this);
    m_useFilters = new QCheckBox(tr("Take into account filters"), this);
    top->addWidget(m_standardSelection);
    top->addWidget(m_itemTypeColors);
    top->addWidget(m_rememberFilter);
    top->addWidget(m_useFilters);
    // The two filter boxes are shown or hidden by kind; the remember-filter box can also be shown
    // yet disabled.
    m_rememberFilter->setVisible(m_settings.ShowsRememberFilter());
    m_rememberFilter->setEnabled(m_settings.RememberFilterEnabled());
    m_useFilters->setVisible(m_settings.ShowsUseFilters());
    top->addStretch(1);

    auto *buttons = CCustomizeParts::AddOkCancel(this, top);
    // With ResetRole the Fields button sits in the button box beside OK and Cancel, but clicking
    // it emits neither accepted nor rejected, so the dialog stays open while the field chooser
    // runs.
    m_fields = buttons->addButton(tr("&Fields..."), QDialogButtonBox::ResetRole);
    // Disabled when no field chooser was passed; the handler checks again before calling it.
    m_fields->setEnabled(bool(m_chooseFields));
    connect(m_fields, &QPushButton::clicked, this, [this] {
        if (m_chooseFields)
            m_chooseFields(this);
    });

    m_standardSelection->setChecked(m_settings.standardSelection);
    m_itemTypeColors->setChecked(m_settings.itemTypeColors);
    m_rememberFilter->setChecked(m_settings.rememberFilter);
    m_useFilters->setChecked(m_settings.useFilters);
}

// Copies back the background and all four boxes, hidden ones included, then saves; no changed flag
// is kept and nothing else is told.
void CCustomizeListViewDlg::accept()
{
    m_settings.background = m_background->GetColor();
    m_settings.standardSelection = m_standardSelection->isChecked();
    m_settings.itemTypeColors = m_itemTypeColors->isChecked();
    m_settings.rememberFilter = m_rememberFilter->isChecked();
    m_settings.useFilters = m_useFilters->isChecked();
    m_settings.Save();
    QDialog::accept();
}
