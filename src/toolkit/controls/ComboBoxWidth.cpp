// The widths of combo boxes and of their lists.
#include "toolkit/controls/ComboBoxWidth.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

int CComboBoxWidth::FieldContent(int widestEntry, int averageCharWidth)
{
    return std::min(widestEntry, kMaxFieldChars * std::max(1, averageCharWidth));
}

int CComboBoxWidth::ListWidth(int comboWidth, int widestEntry, int chrome, int screenWidth)
{
    const int wanted = std::max(comboWidth, widestEntry + chrome);
    return screenWidth > 0 ? std::min(wanted, std::max(comboWidth, screenWidth)) : wanted;
}

int CComboBoxWidth::WidestEntry(const QComboBox &combo)
{
    QAbstractItemView *view = combo.view();
    const int hinted = view ? view->sizeHintForColumn(combo.modelColumn()) : 0;
    // The view measures rows through their delegate; a delegate that answers with the row's
    // present width (the colour list's) gives no more than the texts need.
    int texts = 0;
    const QFontMetrics metrics = combo.fontMetrics();
    const int iconWidth = combo.iconSize().width() + 4;
    for (int i = 0; i < combo.count(); ++i)
        texts = std::max(texts, metrics.horizontalAdvance(combo.itemText(i)) +
                                    (combo.itemIcon(i).isNull() ? 0 : iconWidth));
    return std::max(hinted, texts + 2 * combo.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &combo));
}

int CComboBoxWidth::ListChrome(const QComboBox &combo)
{
    QAbstractItemView *view = combo.view();
    int chrome = 2 * (view ? view->frameWidth() : 1) + 4;
    if (combo.count() > combo.maxVisibleItems())
        chrome += combo.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    return chrome;
}
