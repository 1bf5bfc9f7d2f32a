// The ranges stored settings are brought into when they are read back. A
// settings file can be edited by hand or come from a machine with other
// screens; each function returns the nearest value the program can work
// with, and the value itself when it is already fine.
#pragma once

#include <QList>
#include <QRect>

#include <cstdint>

// The view's scale: the power of two from 1 to 64 nearest on the zoom's
// own (logarithmic) scale, so 3 becomes 4 and 5 becomes 4.
int32_t NearestZoom(int32_t scale);
// The food gamma: 0 or below becomes 0.5, the smallest the options dialog
// offers; a value that is not a finite number (also after narrowing to
// single precision) becomes the default 1.0.
float SensibleGamma(double gamma);
// Milliseconds between steps: 1 to 1000, the range of the speed controls.
int32_t SensibleInterval(int32_t interval);
// Window bounds that show enough of the window to grab it (a piece of at
// least 40 by 20 pixels, or the whole window when smaller) on one of the
// screens are kept. Others are moved onto the first screen, at the nearest
// place where the window lies wholly on it, and shrunk to fit when larger.
// No screens at all keeps the bounds.
QRect OntoScreens(const QRect& bounds, const QList<QRect>& screens);
