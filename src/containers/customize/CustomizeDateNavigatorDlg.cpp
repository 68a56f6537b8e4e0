// The Customize Date Navigator dialog.
#include "containers/customize/CustomizeDateNavigatorDlg.h"

#include "containers/customize/CustomizeParts.h"
#include "containers/customize/FontSampleRow.h"
#include "containers/mainbase/MainBasePointers.h"
#include "containers/mainbase/MainBaseWnd.h"
#include "editing/base/DialogSupport.h"
#include "toolkit/controls/ColorButton.h"
#include "toolkit/controls/LabelStatic.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

CCustomizeDateNavigatorDlg::CCustomizeDateNavigatorDlg(QWidget *parent)
    : QDialog(parent), m_settings(CCustomizeParts::LookColor(35))
{
    ApplyReadingOrder(this);
    // Loaded before any widget is built: the font row made below reads m_settings.font and shows
    // its sample at once, and the boxes are filled from these values further down.
    m_settings.Load();
    setWindowTitle(tr("Customize Date Navigator"));
    setMinimumWidth(360);
    auto *top = new QVBoxLayout(this);
    top->addWidget(CCustomizeParts::Heading(tr("Date Navigator"), this));
    auto *form = new QFormLayout;
    top->addLayout(form);
    m_fontRow = new CFontSampleRow(m_settings.font, tr("F&ont..."), this);
    form->addRow(tr("Font:"), m_fontRow);
    m_weekNumbers = new QCheckBox(tr("Show week &numbers"), this);
    top->addWidget(m_weekNumbers);
    top->addSpacing(6);
    top->addWidget(CCustomizeParts::Heading(tr("Days with events"), this));
    auto *busyRow = new QHBoxLayout;
    m_busyDefault = new QCheckBox(tr("&Default color for days with events:"), this);
    m_busyColor = new CColorButton(this);
    busyRow->addWidget(m_busyDefault);
    busyRow->addWidget(m_busyColor);
    busyRow->addStretch(1);
    top->addLayout(busyRow);
    m_useFilters = new QCheckBox(tr("Take into account filters"), this);
    m_itemTypeColors = new QCheckBox(tr("&Use item type colors"), this);
    // Both dependent boxes sit in rows of their own, indented 20 pixels under the default-color
    // box they depend on.
    for (QCheckBox *box : {m_useFilters, m_itemTypeColors}) {
        auto *row = new QHBoxLayout;
        row->addSpacing(20);
        row->addWidget(box);
        top->addLayout(row);
    }
    top->addStretch(1);
    CCustomizeParts::AddOkCancel(this, top);

    // The boxes are filled before the toggled handler is connected, so this initial fill never
    // reaches SetBusyDefault and cannot clear the dependent options just loaded.
    m_weekNumbers->setChecked(m_settings.weekNumbers);
    m_busyDefault->setChecked(m_settings.busyDefault);
    m_useFilters->setChecked(m_settings.useFilters);
    m_itemTypeColors->setChecked(m_settings.itemTypeColors);
    m_busyColor->SetColor(m_settings.busyColor);
    UpdateEnabling();

    // Turning the default off clears useFilters and itemTypeColors in m_settings, and the boxes
    // are set back from them. Turning it on again therefore leaves both unchecked, since they were
    // cleared when it went off. The enabling then follows the new state.
    connect(m_busyDefault, &QCheckBox::toggled, this, [this](bool on) {
        m_settings.SetBusyDefault(on);
        m_useFilters->setChecked(m_settings.useFilters);
        m_itemTypeColors->setChecked(m_settings.itemTypeColors);
        UpdateEnabling();
    });
    // ChooseColor returns nothing on cancel, and a chosen color equal to the current one leaves
    // the button untouched; the chooser may update m_settings.customColors, which Save later
    // writes.
    connect(m_busyColor, &QPushButton::clicked, this, [this] {
        if (auto chosen = CCustomizeParts::ChooseColor(this, m_busyColor->GetColor(), &m_settings.customColors))
            if (*chosen != m_busyColor->GetColor())
                m_busyColor->SetColor(*chosen);
    });
}

// The two dependent boxes and the color button are enabled or disabled together, on the answer of
// m_settings.BusyOptionsEnabled().
void CCustomizeDateNavigatorDlg::UpdateEnabling()
{
    const bool on = m_settings.BusyOptionsEnabled();
    m_useFilters->setEnabled(on);
    m_itemTypeColors->setEnabled(on);
    m_busyColor->setEnabled(on);
}

// Every control is copied into m_settings first, so Save compares and writes what the dialog
// shows.
void CCustomizeDateNavigatorDlg::accept()
{
    m_settings.weekNumbers = m_weekNumbers->isChecked();
    m_settings.busyDefault = m_busyDefault->isChecked();
    m_settings.useFilters = m_useFilters->isChecked();
    m_settings.itemTypeColors = m_itemTypeColors->isChecked();
    m_settings.busyColor = m_busyColor->GetColor();
    // Save reports whether anything differs from what was stored; only then is the main base
    // window, if there is one, asked to resize its date navigator bar.
    m_changed = m_settings.Save();
    if (m_changed)
        if (CMainBaseWnd *mainBase = CMainBasePointers::MainBase())
            mainBase->ResizeDateNavigatorBar();
    QDialog::accept();
}
