// Appearance helpers shared by the secondary windows: the fallback from the
// Tahoma font and the light panel colour.
#pragma once

#include <QColor>

class QWidget;

// True when the display ran with 8 bits per pixel or fewer at start-up.
extern bool LowColorDisplay;

// Sets LowColorDisplay from the primary screen's colour depth; run once at
// start-up after the application object exists. Without a screen it stays false.
void DetectLowColor();

// A colour a little lighter than the button face (each channel v becomes
// v + (255 - v) div 2 + 1, at most 255); the button face itself on a
// low-colour display.
QColor LightPanelColor();
// The same rule for one given button-face colour.
QColor LightPanelColor(const QColor& buttonFace, bool lowColor);

// Gives a panel (a plain QFrame) or a notebook (a QStackedWidget) the light
// panel colour; other widgets are left alone.
void ApplyLightPanelColor(QWidget* control);

// When no "Tahoma" is installed, switches the window and every widget in it
// that has a font of its own to "MS Sans Serif", keeping size and style.
void UseFallbackFont(QWidget* form);
// The same, with the list of installed font families given.
void UseFallbackFont(QWidget* form, const QStringList& installedFamilies);
