#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures of the base windows, drawn in code so the programs carry no image files:
// the splash and about picture (a desk under a window of a floor plan) and the small
// icon of the progress window.
namespace ProgramArt {
QPixmap splashPicture(const QSize &size);
QPixmap progressIcon(int size);
QIcon applicationIcon();
} // namespace ProgramArt
