// The tray icons and the program icon, drawn by the program itself: a small calendar page,
// coloured while reminders are on and grey while they are off (the other set adds a bell).
#pragma once

#include <QIcon>
#include <QPixmap>

// By the tray icon resource numbers: 128 / 160 the plain set on / off, 287 / 288 the other.
QIcon MakeTrayIcon(int resourceId);
QIcon MakeProgramIcon();
// The tray notice's picture: the end of a panel with the notification area, the program's icon
// in it ringed, beside a clock; mirrored for right-to-left reading, where the area is at the left.
QPixmap MakeTrayNoticePicture(bool rightToLeft);
