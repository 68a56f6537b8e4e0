// CComboBoxWidth: how wide a combo box asks to be and how wide its list drops. A combo sized by
// its entries asks for no more than a field of ordinary width, so that a long entry (a location
// of 250 characters, a long item type name) never widens its window past the screen; its list
// drops as wide as its widest entry needs, within the screen.
#pragma once

class QComboBox;
class QFontMetrics;

class CComboBoxWidth
{
  public:
    // The most a combo box's entries widen it: this many average characters.
    static constexpr int kMaxFieldChars = 40;

    // The width of the entries a combo box asks room for, given the widest entry's width.
    static int FieldContent(int widestEntry, int averageCharWidth);
    // The width of the dropped list: the combo's own width, or what the widest entry needs with
    // the list's frame and scroll bar (`chrome`), but never more than the screen's width.
    static int ListWidth(int comboWidth, int widestEntry, int chrome, int screenWidth);

    // What the widest entry of the combo's list needs, its icon included.
    static int WidestEntry(const QComboBox &combo);
    // What the list around the entries takes: its frame, margins and, when not every entry shows
    // at once, its scroll bar.
    static int ListChrome(const QComboBox &combo);
};
