// The disabled look of keyed classic images: a grey tinted towards the bar colour. (Images with an
// alpha channel fade through the menu look's style.)
#pragma once

#include "core/lists/ColorRules.h"

#include <QImage>

// Every pixel with grey level g = (R + G + B) / 3 gets each channel (tint x (255 - weight) + g x
// weight) / 256, with the weight bounded to 0..255. Returns the mask colour after the change: the
// new top-left pixel when `mask` is 0xFF000000, else `mask` put through the same formula.
COLORREF MakeDisabledBitmap(QImage &image, int weight, COLORREF tint, COLORREF mask);
