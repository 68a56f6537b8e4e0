// Where a paste lands: the client point of a drop, or none for a paste from the clipboard.
#pragma once

#include <QPoint>
#include <optional>

// A paste without a drop point has none at all: no point value may stand for "none", since a
// view answers a cell for any point, even one outside its cells.
using DropPoint = std::optional<QPoint>;
