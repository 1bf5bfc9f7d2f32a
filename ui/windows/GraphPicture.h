// The graph window's picture as a file: PNG (the pixels as shown) or SVG
// (what the widgets paint, recorded through Qt SVG: the plot as an image,
// the axes' numbers and the species list as text), chosen by the file
// name's extension.
#pragma once

#include <QString>

class QWidget;

// Writes what `plot` and its children paint to `path` (.png or .svg, any case). Raises
// EZymError with a Czech message for another extension or a write error; no
// partial file is left behind. In SVG, `pixels` (a child of `plot`, such as
// the scrolled plot's viewport) is put in as the picture it shows on the
// screen, the rest as drawn.
void SaveGraphPicture(QWidget& plot, const QString& path, QWidget* pixels = nullptr);
