#pragma once

#include <QIcon>
#include <QPixmap>

// The maker's artwork as the window shows it, at the density of the screen it is drawn on.

// The program's icon in every size that the desktop's icon theme gets, so that a task bar or
// switcher at any scale picks a sharp one.
QIcon ProgramIcon();

// The middle `shownWidth` window units of the 640 x 60 banner, from the picture made for the given
// device pixel ratio or the next denser one; of what is cut off, the smaller half is at the left.
QPixmap BannerPicture(int shownWidth, qreal devicePixelRatio);
