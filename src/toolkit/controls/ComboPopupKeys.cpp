// Tab in an open combo list.
#include "toolkit/controls/ComboPopupKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>

namespace {
// The combo box whose pop-up `widget` is, or is a part of; null when none.
QComboBox *ComboOfPopup(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (w->isWindow())
            return w->inherits("QComboBoxPrivateContainer") ? qobject_cast<QComboBox *>(w->parentWidget())
                                                            : nullptr;
    return nullptr;
}
} // namespace

CComboPopupKeys &CComboPopupKeys::Instance()
{
    static CComboPopupKeys keys;
    return keys;
}

void CComboPopupKeys::Watch(QWidget *widget)
{
    if (widget && ComboOfPopup(widget))
        widget->installEventFilter(&Instance());
}

bool CComboPopupKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (!tab || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    QPointer<QComboBox> combo = ComboOfPopup(qobject_cast<QWidget *>(watched));
    if (!combo || !combo->view()->isVisible())
        return false;
    combo->hidePopup();
    // The key then does in the combo what it does in a closed list: the focus moves on.
    if (combo) {
        QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
        QApplication::sendEvent(combo, &again);
    }
    return true;
}
