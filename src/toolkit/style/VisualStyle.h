// Which of the known visual styles is active. This platform has no theme files, so the style is a
// setting.
#pragma once

#include <QString>

// The visual styles the colour set knows: none (the system's own colours), the blue, olive and
// silver sets, and any other style (drawn with the silver set).
enum VisualStyleCode : int
{
    kStyleNone = 0,
    kStyleBlue = 1,
    kStyleOlive = 2,
    kStyleSilver = 3,
    kStyleOther = 4,
};

// A stored style code bounded to the known codes; anything else is "none".
int BoundVisualStyle(int code);

// The active visual style: "Common"/"VisualStyle" (default none).
int GetVisualStyle();
// The high-contrast switch: "Common"/"HighContrast" (default off).
bool IsHighContrastOn();
