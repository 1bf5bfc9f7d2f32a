// The graph window's picture as a file: PNG (the pixels as shown) or SVG
// (what the plot widget paints, recorded through Qt SVG), chosen by the file
// name's extension.
#pragma once

#include <QString>

class QWidget;

// Writes what `plot` paints to `path` (.png or .svg, any case). Raises
// EZymError with a Czech message for another extension or a write error; no
// partial file is left behind.
void SaveGraphPicture(QWidget& plot, const QString& path);
