// Menu item measuring and text rules.
#include "toolkit/menus/MenuMetrics.h"

#include <algorithm>

// Example: a 13-pixel font gives max(19, 19) = 19 and a 16-pixel one 22, so 19 is the least
// height.
int MenuHeightForFont(int fontHeight)
{
    return std::max(19, fontHeight + 6);
}

QSize MeasureMenuSeparator(const MenuMetrics &m)
{
    // The icon column less its 2, plus the menu height and 2; with 19 and 16: max(19, 22) + 19 + 2
    // = 43 wide, 3 high.
    return {std::max(m.menuHeight, m.imageHeight + 6) + m.menuHeight + 2, 3};
}

QSize MeasureMenuBarItem(QSize text, const MenuMetrics &m)
{
    return {text.width(), std::max(text.height(), std::max(m.imageHeight + 2, m.menuHeight))};
}

QSize MeasureMenuPopupItem(QSize label, bool hasTab, const MenuMetrics &m)
{
    const int height = std::max(label.height(), std::max(m.menuHeight, m.imageHeight + 6));
    // A leading square of side `height` holds the icon; with 19, 16 and a 50-wide label with a
    // tab: 22 + 50 + 19 + 2 + 9 = 102.
    const int width = height + label.width() + m.menuHeight + 2 + (hasTab ? 9 : 0);
    return {width, height};
}

int MenuIconColumnWidth(const MenuMetrics &m)
{
    return std::max(m.menuHeight, m.imageHeight + 6) + 2;
}

MenuItemText SplitMenuItemText(const QString &text)
{
    const qsizetype first = text.indexOf(QLatin1Char('\t'));
    if (first < 0)
        return {text, {}};
    const qsizetype last = text.lastIndexOf(QLatin1Char('\t'));
    // Text between the first and last tab is dropped: "Open\tx\tCtrl+O" gives "Open" and "Ctrl+O".
    return {text.left(first), text.mid(last + 1)};
}

int FindMenuMnemonic(const QStringList &texts, QChar character)
{
    // Both sides are upper-cased, so the match ignores case; the first matching text wins.
    const QString wanted = (QStringLiteral("&") + character).toUpper();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (texts[i].toUpper().contains(wanted))
            return int(i);
    }
    return -1;
}
