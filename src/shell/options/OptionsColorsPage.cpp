// The Appearance page.
#include "shell/options/OptionsColorsPage.h"

#include "core/system/Messages.h"
#include "editing/base/SectionHeading.h"
#include "toolkit/controls/ColorButton.h"
#include "toolkit/drawing/DrawHelpers.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The colour dialog, fully open, solid colours only, with the sixteen custom colours.
bool ChooseWithDialog(QWidget *parent, COLORREF &colour, COptionsColorsModel::CustomColors &custom)
{
    // QColorDialog's custom colours are shared by the whole application, so they are set from the
    // model before each opening.
    for (int i = 0; i < COptionsColorsModel::kCustomColorCount; ++i)
        QColorDialog::setCustomColor(i, ToQColor(custom[std::size_t(i)]));
    const QColor chosen =
        QColorDialog::getColor(ToQColor(colour), parent, QString(), QColorDialog::DontUseNativeDialog);
    // A cancelled dialog leaves the custom colours as they were.
    if (!chosen.isValid())
        return false;
    // All sixteen slots are copied back into the array the model hands out, including slots the
    // user set in the dialog.
    for (int i = 0; i < COptionsColorsModel::kCustomColorCount; ++i)
        custom[std::size_t(i)] = FromQColor(QColorDialog::customColor(i));
    colour = FromQColor(chosen);
    return true;
}

} // namespace

// m_chooser starts as the real colour dialog, and SetColorChooser can put another chooser in its
// place.
COptionsColorsPage::COptionsColorsPage(COLORREF livePaneBackground, COLORREF livePaneText, QWidget *parent)
    : CPropertyPage(tr("Appearance"), parent), m_chooser(ChooseWithDialog)
{
    // The model is loaded before any control exists, so it holds the stored values even if the
    // page is never shown. The controls receive them on the first activation.
    m_model.Load(livePaneBackground, livePaneText);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    column->addWidget(CSectionHeading::Create(tr("General"), this));
    auto *general = new QGridLayout;
    general->setContentsMargins(12, 0, 0, 0);
    general->setHorizontalSpacing(8);
    m_customPanes = new QCheckBox(tr("Use the following colors for panes"), this);
    m_paneBackground = new CColorButton(this);
    m_paneText = new CColorButton(this);
    m_largeIcons = new QCheckBox(tr("&Large toolbar icons"), this);
    // Each label is linked to its control, so the label's & letter moves focus to that control.
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    general->addWidget(m_customPanes, 0, 0, 1, 3);
    general->addWidget(label(tr("&Background color:"), m_paneBackground), 1, 0);
    general->addWidget(m_paneBackground, 1, 1);
    general->addWidget(label(tr("&Text color:"), m_paneText), 2, 0);
    general->addWidget(m_paneText, 2, 1);
    general->addWidget(m_largeIcons, 3, 0, 1, 3);
    // Both grids use the same minimum width for the first column and stretch the empty third
    // column, so the two sections' controls line up.
    general->setColumnMinimumWidth(0, 150);
    general->setColumnStretch(2, 1);
    column->addLayout(general);
    column->addSpacing(8);

    column->addWidget(CSectionHeading::Create(tr("Task options"), this));
    auto *tasks = new QGridLayout;
    tasks->setContentsMargins(12, 0, 0, 0);
    tasks->setHorizontalSpacing(8);
    m_overdue = new CColorButton(this);
    m_completed = new CColorButton(this);
    tasks->addWidget(label(tr("&Overdue task color:"), m_overdue), 0, 0);
    tasks->addWidget(m_overdue, 0, 1);
    tasks->addWidget(label(tr("&Completed task color:"), m_completed), 1, 0);
    tasks->addWidget(m_completed, 1, 1);
    tasks->setColumnMinimumWidth(0, 150);
    tasks->setColumnStretch(2, 1);
    column->addLayout(tasks);
    column->addStretch(1);

    // The lambdas capture a reference into the model's state. The model is a member, so the
    // reference lives as long as the page and its connections.
    auto &s = m_model.GetState();
    connect(m_paneBackground, &QPushButton::clicked, this,
            [this, &s] { Choose(m_paneBackground, s.paneBackground); });
    connect(m_paneText, &QPushButton::clicked, this, [this, &s] { Choose(m_paneText, s.paneText); });
    connect(m_overdue, &QPushButton::clicked, this, [this, &s] { Choose(m_overdue, s.overdue); });
    connect(m_completed, &QPushButton::clicked, this, [this, &s] { Choose(m_completed, s.completed); });
    // Qt emits clicked only for user action, not for setChecked, so filling the box in OnSetActive
    // does not mark the model changed.
    connect(m_customPanes, &QCheckBox::clicked, this, [this](bool on) {
        m_model.GetState().customPanes = on;
        m_model.MarkChanged();
        // The colour buttons take input only while the panes use their own colours.
        m_paneBackground->setEnabled(on);
        m_paneText->setEnabled(on);
    });
    connect(m_largeIcons, &QCheckBox::clicked, this, [this](bool on) {
        m_model.GetState().largeIcons = on;
        m_model.MarkChanged();
    });
}

void COptionsColorsPage::OnSetActive()
{
    // The controls are filled only on the first activation, so returning to the page keeps what
    // the user set.
    const bool first = !WasShown();
    CPropertyPage::OnSetActive();
    if (!first)
        return;
    const auto &s = m_model.GetState();
    m_customPanes->setChecked(s.customPanes);
    m_paneBackground->SetColor(s.paneBackground);
    m_paneText->SetColor(s.paneText);
    m_paneBackground->setEnabled(s.customPanes);
    m_paneText->setEnabled(s.customPanes);
    m_largeIcons->setChecked(s.largeIcons);
    m_overdue->SetColor(s.overdue);
    m_completed->SetColor(s.completed);
}

bool COptionsColorsPage::OnKillActive()
{
    // A refusal keeps the user on the page, with focus on the text colour button so it can be
    // changed.
    if (m_model.CanLeave())
        return true;
    m_paneText->setFocus();
    ShowWarningText(tr("Please select different colors for panes."), this);
    return false;
}

void COptionsColorsPage::Choose(CColorButton *button, COLORREF &value)
{
    COLORREF colour = value;
    // The method stops when there is no chooser, when the user cancels, or when the same colour
    // comes back, so only a new colour marks a change. CustomColorsNow runs first, so the dialog
    // offers the custom colours another window stored meanwhile.
    if (!m_chooser || !m_chooser(this, colour, m_model.CustomColorsNow()) || colour == value)
        return;
    value = colour;
    button->SetColor(colour);
    button->update();
    m_model.MarkChanged();
}
