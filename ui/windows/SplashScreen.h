// TSplashScreen: the start-up window of 400 x 240 pixels that reports which
// species plug-in is being loaded.
#pragma once

#include <QWidget>

#include <string>

class QLabel;
class TEnv;

class TSplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit TSplashScreen(QWidget* parent = nullptr);

    // The environment's OnLoadSpecies handler: "Načítám <name>..." for a
    // file, "Připravuji prostředí aplikace..." for no name; the label is
    // centred and the window repainted at once.
    void ShowProgress(TEnv* sender, const std::string& fileName);

    QLabel* ProgressLabel;
};
