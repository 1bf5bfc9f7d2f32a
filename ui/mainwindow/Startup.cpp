#include "ui/mainwindow/Startup.h"

#include "ui/widgets/Cursors.h"
#include "ui/widgets/Tahoma.h"
#include "ui/windows/ZymDebugForm.h"
#include "ui/windows/ZymGraphForm.h"
#include "ui/windows/ZymMapForm.h"
#include "ui/windows/ZymNewForm.h"
#include "ui/windows/ZymOptionsForm.h"
#include "ui/windows/ZymToolsForm.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void SetUpApplication(QApplication& app) {
    Q_INIT_RESOURCE(zymora);
    QApplication::setApplicationName(QStringLiteral("Zymora"));
    QApplication::setOrganizationName(QStringLiteral("Harvelo"));
    QApplication::setWindowIcon(QIcon(":/zymora-64.png"));
    // The program speaks Czech, so Qt's own buttons and dialogs do too.
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Czech), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    DetectLowColor();
    RegisterCursors();
}

TMainForm* CreateForms(TSplashScreen* splash, TStartOptions options) {
    auto* main = new TMainForm(splash, std::move(options));
    CreateToolWindows(main);
    return main;
}

void CreateToolWindows(TMainForm* main) {
    MapForm = new TMapForm(main);
    main->addDockWidget(Qt::RightDockWidgetArea, MapForm);
    MapForm->setFloating(true);
    GraphForm = new TGraphForm(main->Env(), main);
    main->addDockWidget(Qt::RightDockWidgetArea, GraphForm);
    GraphForm->hide(); // before floating, which would show it
    GraphForm->setFloating(true);
    OptionsForm = new TOptionsForm(main, main);
    ToolsForm = new TToolsForm(main);
    main->addDockWidget(Qt::LeftDockWidgetArea, ToolsForm);
    DebugForm = new TDebugForm(main, main);
    main->addDockWidget(Qt::RightDockWidgetArea, DebugForm);
    DebugForm->hide(); // before floating, which would show it
    DebugForm->setFloating(true);
    NewForm = new TNewForm(main);
    main->Hooks.RefreshGraph = [graph = GraphForm] { graph->RefreshGraph(); };
    main->Hooks.RefreshInfo = [info = DebugForm] { info->RefreshInfo(); };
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
