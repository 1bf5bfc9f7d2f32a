// The settings the main window restores when it is first shown and stores
// when it closes. Nothing is stored between runs yet, so every start takes
// the values of a first run.
#include "AppMainForm.h"

#include "Env.h"
#include "Prefs.h"
#include "StatusBar.h"
#include "UpDown.h"
#include "ViewWidgets.h"
#include "ZymMapForm.h"
#include "ZymNewForm.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QRadioButton>
#include <QTimer>

namespace {
constexpr int DefaultZoom = 4;
constexpr int DefaultLayers = LayerFood | LayerOrgs;
constexpr int DefaultInterval = 1;
constexpr uint8_t DefaultTool = 1;
} // namespace

void TMainForm::LoadSettings() {
    setGeometry(0, 0, 640, 480);
    setWindowState(Qt::WindowMaximized);
    const QString envDir = QCoreApplication::applicationDirPath() + "/Env";
    OpenInitialDir = SaveInitialDir = envDir;
    ScrollBox->SetPositions(0, 0);

    const QRect main = geometry();
    MapForm->setFloating(true);
    MapForm->setVisible(true);
    MapForm->move(main.left() + main.width() - MapForm->frameGeometry().width() - 50,
                  main.top() + 100);
    MapForm->OwnColorRadio->setChecked(true);

    NewForm->WidthUpDown->SetPosition(256);
    NewForm->HeightUpDown->SetPosition(256);
    Scale = DefaultZoom;
    Layers = DefaultLayers;
    Timer->stop();
    Timer->setInterval(DefaultInterval);
    StatusBar->setVisible(true);
    AddOrgSpecies = QStringLiteral("Vornik");
    DoubleBuffer = true;
    Tool = DefaultTool;
    ResetOptions();
    Env().UpdateFoodPalette();
}

void TMainForm::SaveSettings() {}
