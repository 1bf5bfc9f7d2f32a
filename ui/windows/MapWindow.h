// TMapForm: the tool window "Mapa" that holds the map of the whole
// environment (the main window's TMapView) under a strip with the choice of
// organism colours.
#pragma once

#include "ui/widgets/ToolDock.h"

#include <QDockWidget>

class QFrame;
class QMainWindow;
class QRadioButton;
class TRegistryEx;
struct TSettingsContext;

class TMapForm : public TToolDock {
    Q_OBJECT
public:
    explicit TMapForm(QWidget* parent = nullptr);

    // Places the map paint box into MapPanel at 0,0.
    void AdoptMap(QWidget* paintBox);
    // Sizes MapPanel to hold a map of `mapSize` pixels with its box; the
    // window follows (the strip above keeps the height its texts need).
    void FitMap(QSize mapSize);
    // The height of the window's client area (below its caption).
    int ClientHeight() const;

    // Its place and colour choice from the settings, and back
    // (MapWindowSettings.cpp).
    void LoadSettings(TRegistryEx& reg, const TSettingsContext& context);
    void StoreSettings(TRegistryEx& reg, const QMainWindow* main) const;

    QFrame* TopPanel;
    QRadioButton* OwnColorRadio;
    QRadioButton* SpeciesColorRadio;
    QFrame* MapPanel;

signals:
    // Either colour choice was clicked (ColorRadioClick).
    void ColorRadioClicked();

private:
    QWidget* Client;
};
