// Names of item types and filters as menu texts, and the types' icons in menus.
#include "views/drawing/ItemTypeMenus.h"

#include "views/drawing/ItemTypeImageSource.h"

QString MenuTextFromName(const QString &name)
{
    QString text = name;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

QIcon MenuIconOfType(int index)
{
    const CItemTypeImageSource images;
    const int image = CItemTypeImageSource::kFirstTypeImage + index;
    QIcon icon;
    icon.addPixmap(images.Image(image, false), QIcon::Normal);
    icon.addPixmap(images.Image(image, true), QIcon::Disabled);
    return icon;
}
