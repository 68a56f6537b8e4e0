// The font a stored print font setting (its height in points) draws with.
#pragma once

#include "core/lists/LogFont.h"

#include <QFont>

QFont PrintFontOf(const LogFont &font);
