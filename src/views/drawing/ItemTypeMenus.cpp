// Names of item types and filters as menu texts.
#include "views/drawing/ItemTypeMenus.h"

QString MenuTextFromName(const QString &name)
{
    QString text = name;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}
