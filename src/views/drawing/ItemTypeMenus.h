// Names of item types and filters as menu texts.
#pragma once

#include <QString>

// A name as menu text: "&" doubled so that it shows instead of marking a mnemonic.
QString MenuTextFromName(const QString &name);
