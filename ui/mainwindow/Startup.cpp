#include "ui/mainwindow/Startup.h"

#include "ui/mainwindow/CzechQtTexts.h"
#include "ui/settings/Prefs.h"
#include "ui/widgets/Cursors.h"
#include "ui/widgets/Tahoma.h"
#include "ui/windows/MapWindow.h"
#include "ui/windows/ToolsWindow.h"
#include "ui/windows/ZymDebugForm.h"
#include "ui/windows/ZymGraphForm.h"
#include "ui/windows/ZymNewForm.h"
#include "ui/windows/ZymOptionsForm.h"

#include <QApplication>

void SetUpApplication(QApplication& app) {
    Q_INIT_RESOURCE(zymora);
    QApplication::setApplicationName(QStringLiteral("Zymora"));
    QApplication::setOrganizationName(QStringLiteral("Harvelo"));
    QApplication::setWindowIcon(QIcon(":/zymora-64.png"));
    InstallCzechQtTexts(app);
    DetectLowColor();
    RegisterCursors();
    SetOptionsBeforeLoading();
}

TMainForm* CreateForms(TSplashScreen* splash, TStartOptions options) {
    auto* main = new TMainForm(splash, std::move(options));
    CreateToolWindows(main);
    return main;
}

void CreateToolWindows(TMainForm* main) {
    main->MapWindow = new TMapForm(main);
    main->addDockWidget(Qt::RightDockWidgetArea, main->MapWindow);
    main->MapWindow->setFloating(true);
    GraphForm = new TGraphForm(main->Env(), main);
    main->addDockWidget(Qt::RightDockWidgetArea, GraphForm);
    GraphForm->hide(); // before floating, which would show it
    GraphForm->setFloating(true);
    OptionsForm = new TOptionsForm(main, main);
    main->ToolsWindow = new TToolsForm(main->Env(), *main->ToolOptions, *main->Selection, main);
    main->addDockWidget(Qt::LeftDockWidgetArea, main->ToolsWindow);
    DebugForm = new TDebugForm(main, main);
    main->addDockWidget(Qt::RightDockWidgetArea, DebugForm);
    DebugForm->hide(); // before floating, which would show it
    DebugForm->setFloating(true);
    NewForm = new TNewForm(main);
    main->Hooks.RefreshGraph = [graph = GraphForm] { graph->RefreshGraph(); };
    main->Hooks.RefreshInfo = [info = DebugForm] { info->RefreshInfo(); };
    main->Hooks.UpdateOrgProperties = [tools = main->ToolsWindow] { tools->UpdateOrgProperties(); };
    main->Hooks.ShowInfo = [main, info = DebugForm] {
        if (!info->isVisible()) {
            main->ViewDebug();
            return;
        }
        info->activateWindow();
        info->setFocus();
    };
    QObject::connect(GraphForm, &TGraphForm::Closed, main, &TMainForm::GraphFormClose);
    QObject::connect(DebugForm, &TDebugForm::Closed, main, &TMainForm::DebugFormClose);
}
