// What a person reads off a window's buttons: which of them end the window (or answer it) and
// which open another window. Shared by the desktop walks that go from window to window.
#pragma once

#include "common/DialogWalk.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSet>
#include <QString>

namespace WindowKinds {

// A button that ends its window (or answers it) rather than opening another.
inline bool EndsTheWindow(QPushButton *button)
{
    static const QSet<QString> ending = {
        QStringLiteral("ok"),        QStringLiteral("cancel"), QStringLiteral("close"),
        QStringLiteral("yes"),       QStringLiteral("no"),     QStringLiteral("finish"),
        QStringLiteral("help"),      QStringLiteral("apply"),  QStringLiteral("yes to all"),
        QStringLiteral("no to all"), QStringLiteral("abort"),  QStringLiteral("retry"),
        QStringLiteral("ignore"),    QStringLiteral("< back"), QStringLiteral("next >")};
    QString text = DialogWalk::Plain(button->text()).toLower();
    if (text.endsWith(QStringLiteral("...")))
        text.chop(3);
    return button->isDefault() || qobject_cast<QDialogButtonBox *>(button->parentWidget()) ||
           ending.contains(text);
}

} // namespace WindowKinds
