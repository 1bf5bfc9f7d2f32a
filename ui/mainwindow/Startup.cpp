/*
 * Prepares the application object, then builds the main window and the windows that belong to it.
 * CreateForms makes the main window first, because CreateToolWindows needs its world, tool
 * options, selection and menus to construct the others. Once these are handed over by
 * AdoptWindows, they are connected to the signals of the runner, the simulation menu and the main
 * window, so the senders need not know who listens.
 */
#include "ui/mainwindow/Startup.h"

#include "ui/mainwindow/CzechQtTexts.h"
#include "ui/mainwindow/SimulationController.h"
#include "ui/mainwindow/ToolsController.h"
#include "ui/run/SimulationRunner.h"
#include "ui/widgets/Appearance.h"
#include "ui/widgets/Cursors.h"
#include "ui/widgets/TitleFit.h"
#include "ui/windows/GraphWindow.h"
#include "ui/windows/InfoWindow.h"
#include "ui/windows/MapWindow.h"
#include "ui/windows/NewWorldDialog.h"
#include "ui/windows/OptionsDialog.h"
#include "ui/windows/ToolsWindow.h"

#include <QApplication>

void SetUpApplication(QApplication& app) {
    // Registers the compiled-in resources before the window icon is read from them; when they are
    // linked from a static library, Qt does not do this by itself.
    Q_INIT_RESOURCE(zymora);
    QApplication::setApplicationName(QStringLiteral("Zymora"));
    QApplication::setOrganizationName(QStringLiteral("Harvelo"));
    QApplication::setWindowIcon(QIcon(":/zymora-64.png"));
    InstallCzechQtTexts(app);
    DetectLowColor();
    RegisterCursors();
    // Installed on the application, the filter sees the events of all its objects; as a child of
    // `app` it is deleted with it.
    app.installEventFilter(new TTitleFit(&app));
}

TMainForm* CreateForms(TSplashScreen* splash, TStartOptions options) {
    auto* main = new TMainForm(splash, std::move(options));
    CreateToolWindows(main);
    return main;
}

void CreateToolWindows(TMainForm* main) {
    TSecondaryWindows windows;
    windows.Map = new TMapForm(main);
    main->addDockWidget(Qt::RightDockWidgetArea, windows.Map);
    // The map is not hidden first, unlike the graph and the information window below.
    windows.Map->setFloating(true);
    windows.Graph = new TGraphForm(main->Env(), main);
    main->addDockWidget(Qt::RightDockWidgetArea, windows.Graph);
    windows.Graph->hide(); // before floating, which would show it
    windows.Graph->setFloating(true);
    windows.Options = new TOptionsForm(&main->ToolsMenu().OptionsHost(), main);
    windows.Tools = new TToolsForm(main->Env(), main->ToolOptionsModel(), main->Selection(), main);
    main->addDockWidget(Qt::LeftDockWidgetArea, windows.Tools);
    windows.Info = new TDebugForm(main->Env(), main);
    main->addDockWidget(Qt::RightDockWidgetArea, windows.Info);
    windows.Info->hide(); // before floating, which would show it
    windows.Info->setFloating(true);
    windows.NewWorld = new TNewForm(main);
    // Called when all six pointers are set; until then the main window holds none of them.
    main->AdoptWindows(windows);

    // Qt removes a connection when either end is destroyed, so none of these has to be undone by
    // hand.
    const TSimulationRunner& runner = main->Runner();
    QObject::connect(&runner, &TSimulationRunner::Ticked, windows.Graph, &TGraphForm::RefreshGraph);
    QObject::connect(&runner, &TSimulationRunner::TimesMeasured, windows.Info,
                     &TDebugForm::ShowTimes);
    QObject::connect(&runner, &TSimulationRunner::Refreshed, windows.Info,
                     &TDebugForm::RefreshInfo);
    QObject::connect(&runner, &TSimulationRunner::Ticked, windows.Tools,
                     &TToolsForm::UpdateOrgProperties);
    // An appended species: a new row of the lists, a new curve and colour.
    QObject::connect(&main->SimulationMenu(), &TSimulationController::SpeciesReloaded,
                     windows.Tools, &TToolsForm::AddNewSpecies);
    // Qt calls slots in the order of connection, so the tools window takes in an appended species
    // before the graph and the information window refresh.
    QObject::connect(&main->SimulationMenu(), &TSimulationController::SpeciesReloaded,
                     windows.Graph, &TGraphForm::RefreshGraph);
    QObject::connect(&main->SimulationMenu(), &TSimulationController::SpeciesReloaded, windows.Info,
                     &TDebugForm::RefreshInfo);
    QObject::connect(&main->SimulationMenu(), &TSimulationController::SpeciesLibrariesMarked,
                     windows.Tools, &TToolsForm::MarkSpeciesLibraries);
    // An edit of the food refreshes the figures directly, without waiting for the runner's next
    // Refreshed.
    QObject::connect(main, &TMainForm::FoodEdited, windows.Info, &TDebugForm::RefreshInfo);
}
