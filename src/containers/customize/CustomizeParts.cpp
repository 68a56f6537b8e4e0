// Shared pieces of the customise dialogs.
#include "containers/customize/CustomizeParts.h"
#include "containers/customize/FontSampleRow.h"

#include "editing/base/ReminderWindowsGate.h"
#include "toolkit/controls/ColorComboBox.h"
#include "toolkit/controls/LabelStatic.h"
#include "toolkit/style/MenuLook.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {
// One chooser shared by every dialog, empty until SetColorChooser installs one; while it is empty
// ChooseColor falls back to QColorDialog.
CCustomizeParts::ColorChooser &CurrentColorChooser()
{
    static CCustomizeParts::ColorChooser chooser;
    return chooser;
}

// COLORREF holds red in the low byte, green in the next and blue in the third: 0x00FF8000 gives
// red 0x00, green 0x80, blue 0xFF. FromQ packs them back the same way, dropping alpha and leaving
// the high byte zero.
QColor ToQ(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
COLORREF FromQ(const QColor &c) { return COLORREF(c.red()) | COLORREF(c.green()) << 8 | COLORREF(c.blue()) << 16; }
} // namespace

CLabelStatic *CCustomizeParts::Heading(const QString &text, QWidget *parent)
{
    auto *label = new CLabelStatic(text, parent);
    QFont font = label->font();
    font.setWeight(QFont::Bold);
    label->setFont(font);
    return label;
}

void CCustomizeParts::FillBackground(CColorComboBox &combo, bool palette, bool split, CCustomColors::Colors *custom,
                                     COLORREF colour)
{
    const CMenuLook &look = CMenuLook::Instance();
    const COLORREF window = look.GetColor(33), text = look.GetColor(35);
    // With palette set, the combo is filled from the view palette plus the custom colors; without
    // it, with no palette entries. The colour passed in is selected after either fill.
    if (palette)
        combo.FillColors(CMenuLook::kViewPalette.data(), int(CMenuLook::kViewPalette.size()), window, text, custom,
                         true, split);
    else
        combo.FillColors(nullptr, 0, window, text, custom, false, false);
    combo.SelectColor(colour);
}

void CCustomizeParts::SetColorChooser(ColorChooser chooser) { CurrentColorChooser() = std::move(chooser); }

std::optional<COLORREF> CCustomizeParts::ChooseColor(QWidget *parent, COLORREF start, CCustomColors::Colors *custom)
{
    // An installed chooser takes over entirely: neither the gate nor QColorDialog is used.
    if (const ColorChooser &chooser = CurrentColorChooser())
        return chooser(start, custom);
    // The gate lives until the function returns, so it spans the whole time the dialog is open.
    CReminderWindowsGate::Hold gate;
    // At most 16 custom colors are copied in, fewer if Qt offers fewer slots; a null custom skips
    // both copies.
    for (int i = 0; custom && i < 16 && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, ToQ((*custom)[std::size_t(i)]));
    QColorDialog dialog(ToQ(start), parent);
    // On cancel nothing is copied out, so *custom stays as it was, and the caller gets no colour.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    for (int i = 0; custom && i < 16 && i < QColorDialog::customCount(); ++i)
        (*custom)[std::size_t(i)] = FromQ(QColorDialog::customColor(i));
    return FromQ(dialog.selectedColor());
}

COLORREF CCustomizeParts::LookColor(int n) { return CMenuLook::Instance().GetColor(n); }

// The created widgets are handed back through fontRow and backgroundCombo so the dialog can read
// them in accept; the form is returned for callers that add rows to it.
QFormLayout *CCustomizeParts::AddViewGroup(QDialog *dialog, QVBoxLayout *top, CFontChoice &font,
                                           CCustomColors::Colors *custom, COLORREF background,
                                           CFontSampleRow *&fontRow, CColorComboBox *&backgroundCombo)
{
    top->addWidget(Heading(QDialog::tr("View"), dialog));
    auto *form = new QFormLayout;
    top->addLayout(form);
    fontRow = new CFontSampleRow(font, QDialog::tr("&Font..."), dialog);
    form->addRow(QDialog::tr("Font:"), fontRow);
    backgroundCombo = new CColorComboBox(dialog);
    FillBackground(*backgroundCombo, false, false, custom, background);
    form->addRow(QDialog::tr("&Background:"), backgroundCombo);
    return form;
}

// The box is returned so a dialog can add buttons of its own, as the list view dialog adds Fields.
QDialogButtonBox *CCustomizeParts::AddOkCancel(QDialog *dialog, QVBoxLayout *top)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    top->addSpacing(6);
    top->addWidget(buttons);
    return buttons;
}
