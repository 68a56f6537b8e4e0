// The items status bar.
#include "toolkit/bars/ItemsStatusBar.h"

#include <QLabel>
#include <QMouseEvent>

QString ItemCountText(int count, int secondCount)
{
    if (count < 0)
        return {};
    // One item is one item: the word is singular when every count shown is 1.
    const bool one = count == 1 && (secondCount == -1 || secondCount == 1);
    const QString noun = one ? QStringLiteral("item") : QStringLiteral("items");
    if (secondCount == -1)
        return QStringLiteral("%1 %2").arg(count).arg(noun);
    return QStringLiteral("%1 (%2) %3").arg(count).arg(secondCount).arg(noun);
}

CItemsStatusBar::CItemsStatusBar(QWidget *parent) : QStatusBar(parent)
{
    m_count = new QLabel(this);
    m_count->setContentsMargins(4, 0, 4, 0);
    addPermanentWidget(m_count);
    setSizeGripEnabled(false);
    // When a temporary message is cleared, the idle text is shown again, unless no idle text has
    // been set.
    connect(this, &QStatusBar::messageChanged, this, [this](const QString &message) {
        if (message.isEmpty() && !m_idle.isEmpty())
            showMessage(m_idle);
    });
}

void CItemsStatusBar::SetIdleMessage(const QString &text)
{
    m_idle = text;
    // A prompt that is showing at the moment keeps its place; the new idle text appears once that
    // prompt clears.
    if (currentMessage().isEmpty())
        showMessage(m_idle);
}

void CItemsStatusBar::SetItemCount(int count, int secondCount)
{
    const QString text = ItemCountText(count, secondCount);
    m_count->setText(text);
    // An empty text gives the pane a width of 0, which hides it; otherwise the width is the text's
    // advance plus 8 for the 4-pixel margins on each side.
    m_count->setFixedWidth(text.isEmpty() ? 0 : m_count->fontMetrics().horizontalAdvance(text) + 8);
}

void CItemsStatusBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept(); // a double click on the bar does nothing
}
