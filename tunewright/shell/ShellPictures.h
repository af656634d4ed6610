#pragma once

#include <QPixmap>
#include <QSize>

// The program's own pictures, drawn rather than shipped: the note emblem in the window icon, the
// start screen and the information page.
namespace ShellPictures {

// The emblem on a square of the given side.
QPixmap emblem(int side);
// A picture of the given size with a soft blue gradient and the emblem, for banners and side panels.
QPixmap panel(const QSize& size);

} // namespace ShellPictures
