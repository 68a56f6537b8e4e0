// Item type names in menus and the types' icons.
#include "views/drawing/ItemTypeMenus.h"

#include "core/lists/ItemTypeList.h"
#include "toolkit/drawing/ImagePixelsQt.h"
#include "views/drawing/TypeIconDrawing.h"

QString MenuTextFromName(const QString &name)
{
    QString text = name;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

void GetTypeIcons(const CItemTypeList &list, int index, QPixmap &large, QPixmap &small)
{
    ImagePixels largePixels, smallPixels;
    if (!list.GetTypeIcons(index, largePixels, smallPixels)) {
        large = DefaultTypeIcon(32);
        small = DefaultTypeIcon(16);
        return;
    }
    const CImageList &l = list.GetLargeImages();
    const CImageList &s = list.GetSmallImages();
    large = PixmapFromPixels(largePixels, l.GetImageWidth(), l.GetImageHeight());
    small = PixmapFromPixels(smallPixels, s.GetImageWidth(), s.GetImageHeight());
}
