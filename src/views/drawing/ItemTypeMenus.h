// Names of item types and filters as menu texts, and the types' icons in menus.
#pragma once

#include <QIcon>
#include <QString>

// A name as menu text: "&" doubled so that it shows instead of marking a mnemonic.
QString MenuTextFromName(const QString &name);
// The menu icon of the item type at `index`: its small icon, greyed in a disabled entry; the
// default icon for an index that names no type.
QIcon MenuIconOfType(int index);
