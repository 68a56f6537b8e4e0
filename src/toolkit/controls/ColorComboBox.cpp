// The colour combo: entries from the entry list, painted as swatches, "Custom..." through the
// colour dialog.
#include "toolkit/controls/ColorComboBox.h"

#include "toolkit/controls/ColorComboDelegate.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "toolkit/style/MenuLook.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

namespace {

// The system colour dialog: full, solid colours, with the 16 shared custom colours.
std::optional<COLORREF> RunColorDialog(QWidget *parent, COLORREF start, CColorComboBox::CustomColors *custom)
{
    // The caller's 16 colours are loaded into the dialog before it opens, as many as the dialog
    // holds (customCount).
    if (custom) {
        for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
            QColorDialog::setCustomColor(i, ToQColor((*custom)[std::size_t(i)]));
    }
    QColorDialog dialog(ToQColor(start), parent);
    // Cancel returns nothing and leaves the caller's array untouched.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Only on OK are the dialog's custom colours, possibly edited there, copied back into the
    // caller's array.
    if (custom) {
        for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
            (*custom)[std::size_t(i)] = FromQColor(QColorDialog::customColor(i));
    }
    return FromQColor(dialog.selectedColor());
}

} // namespace

CColorComboBox::CColorComboBox(QWidget *parent) : QComboBox(parent)
{
    // The delegate paints the list's rows; the header has the closed box and the list share
    // DrawItem.
    setItemDelegate(new CColorComboDelegate(this));
    view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Each change of index shifts the current index into m_before, so that a cancelled custom pick
    // can return. Rebuild blocks this signal and resets both values itself.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_before = m_shown;
        m_shown = index;
    });
    connect(this, &QComboBox::activated, this, &CColorComboBox::OnActivated);
    const CMenuLook::Colors &c = CMenuLook::Instance().GetColors();
    // Starts with no colours of its own and no custom entry, with Default painted in the window
    // and window text colours.
    FillColors(nullptr, 0, c.window, c.windowText, nullptr, false, false);
}

void CColorComboBox::FillColors(const COLORREF *colours, int count, COLORREF defaultColor, COLORREF defaultText,
                                CustomColors *customColors, bool customAllowed, bool split)
{
    m_defaultColor = defaultColor;
    m_defaultText = defaultText;
    m_customColors = customColors;
    m_split = split;
    m_entries.Fill(colours, count, customAllowed, CMenuLook::Instance().GetColors().window);
    Rebuild();
}

void CColorComboBox::Rebuild()
{
    // Blocked so that clearing and refilling fire no currentIndexChanged, which would shift
    // m_before and m_shown.
    const QSignalBlocker block(this);
    clear();
    for (int i = 0; i < m_entries.Count(); ++i) {
        QString text;
        if (m_entries.IsDefault(i))
            text = tr("Default");
        else if (m_entries.IsCustom(i))
            text = tr("Custom...");
        // Each item carries its entry's data as a uint. Only Default and Custom... get a label;
        // the other entries show just their swatch.
        addItem(text, QVariant::fromValue(uint(m_entries.Data(i))));
    }
    // The rebuilt list starts with nothing selected, and both tracking indices are reset to match.
    setCurrentIndex(-1);
    m_before = m_shown = -1;
    // Every entry in reach: the list as high as the screen lets it be, with a scroll bar beyond
    // that ("Default" and "Custom..." come last).
    setMaxVisibleItems(std::max(1, count()));
}

void CColorComboBox::SelectColor(COLORREF colour)
{
    const int index = m_entries.Select(colour);
    // The item's data is copied again from the entry list, so the item matches what Select
    // recorded for that entry.
    if (index >= 0)
        setItemData(index, QVariant::fromValue(uint(m_entries.Data(index))));
    setCurrentIndex(index);
    // A selection made in code also becomes the one a later cancelled custom pick returns to.
    m_before = m_shown;
    update();
}

COLORREF CColorComboBox::GetColor() const
{
    return m_entries.ColorAt(currentIndex(), CMenuLook::Instance().GetColors().window);
}

void CColorComboBox::OnActivated(int index)
{
    // Only Custom... opens a chooser: the one given by SetColorChooser when set, else the dialog,
    // starting from the colour the entry holds.
    if (m_entries.IsCustom(index)) {
        const COLORREF start = m_entries.Data(index);
        const std::optional<COLORREF> chosen =
            m_chooser ? m_chooser(start, m_customColors) : RunColorDialog(this, start, m_customColors);
        if (chosen) {
            // The top byte is masked off, so the custom colour is stored as plain RGB, apart from
            // the 0xFF000000 that GetColor gives for Default.
            m_entries.SetCustomColor(*chosen & 0xFFFFFF);
            setItemData(index, QVariant::fromValue(uint(m_entries.Data(index))));
            update();
        } else if (m_before != index && m_shown == index) {
            // A cancelled pick leaves the colour that was chosen before, which OK then keeps:
            // "Custom..." holds its previous custom colour for the next pick.
            setCurrentIndex(m_before);
            // Example: going from entry 2 to Custom... at 7 leaves m_before 2 and m_shown 7.
            // Cancelling selects 2 again, the index handler briefly sets m_before to 7, and this
            // line brings it back to 2. No colorChosen is sent for the cancel.
            m_before = m_shown;
            update();
            return;
        }
    }
    // This is reached by any other activation, including a cancel when Custom... was already
    // selected, which reports the unchanged colour.
    m_before = m_shown;
    emit colorChosen(GetColor());
}

void CColorComboBox::DrawItem(QPainter &p, const QRect &rect, int index, bool selected, bool enabled) const
{
    const CMenuLook::Colors &c = CMenuLook::Instance().GetColors();
    COLORREF text, back;
    // Disabled entries use button colours, an index outside the list uses window colours, Default
    // uses FillColors' colours, and any other entry shows its own colour with a text colour chosen
    // to read on it.
    if (!enabled) {
        text = c.buttonShadow;
        back = c.buttonFace;
    } else if (index < 0 || index >= m_entries.Count()) {
        text = c.windowText;
        back = c.window;
    } else if (m_entries.IsDefault(index)) {
        text = m_defaultText;
        back = m_defaultColor;
    } else {
        back = m_entries.Data(index) & 0xFFFFFF;
        text = CColorEntryList::TextColorOn(back);
    }
    QRect r = rect;
    // The whole rectangle gets the highlight or window colour first, and the swatch two pixels in
    // leaves it as a border that shows selection.
    p.fillRect(r, ToQColor(selected ? c.highlight : c.window));
    r.adjust(2, 2, -2, -2);
    if (m_split && enabled && index >= 0 && !m_entries.IsDefault(index)) {
        // Example: a 61-pixel swatch splits into 30 pixels of the colour and 31 of its soft shade;
        // the odd pixel goes to the shade.
        const int half = r.width() / 2;
        p.fillRect(QRect(r.left(), r.top(), half, r.height()), ToQColor(back));
        p.fillRect(QRect(r.left() + half, r.top(), r.width() - half, r.height()), ToQColor(GetSoftShade(back)));
    } else {
        p.fillRect(r, ToQColor(back));
    }
    const QString label = index >= 0 && index < count() ? itemText(index) : QString();
    if (!label.isEmpty()) {
        // Texts start where "Custom..." would if it were centred, so the two entries line up.
        const QFontMetrics metrics(font());
        // Example: with a 100-pixel swatch and "Custom..." 60 pixels wide, every label starts 20
        // pixels in, and it starts 2 pixels in when the text is wider than the swatch.
        const int start = r.left() + std::max(2, (r.width() - metrics.horizontalAdvance(tr("Custom..."))) / 2);
        p.setFont(font());
        p.setPen(ToQColor(text));
        p.drawText(QRect(start, r.top(), r.right() - start + 1, r.height()), Qt::AlignVCenter | Qt::TextSingleLine,
                   label);
    }
}

void CColorComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are cleared so the style draws only the frame and button, and DrawItem then
    // paints the current entry in the edit field.
    option.currentText.clear();
    option.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Focus draws the closed box as selected, with a highlight border.
    DrawItem(p, field, currentIndex(), hasFocus(), isEnabled());
}
