// Item type names as menu text, and the types' icons.
#pragma once

#include <QPixmap>
#include <QString>

class CItemTypeList;

// A name as menu text: "&" doubled so that it shows instead of marking a mnemonic.
QString MenuTextFromName(const QString &name);

// The type's icons as pixmaps: the list's for a type index, the default icon otherwise.
void GetTypeIcons(const CItemTypeList &list, int index, QPixmap &large, QPixmap &small);
