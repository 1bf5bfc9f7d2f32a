/*
 * Prepares the Qt application, then builds the main window and its two tool windows.
 * SetUpApplication needs an existing QApplication, and the main window must come before MapForm
 * and NewForm because it is their parent.
 */
#include "Startup.h"

#include "Cursors.h"
#include "Prefs.h"
#include "Tahoma.h"
#include "ZymMapForm.h"
#include "ZymNewForm.h"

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
    // If no Czech catalogue is found, the translator is not installed and Qt's own texts stay
    // untranslated; app owns the object either way.
    if (translator->load(QLocale(QLocale::Czech), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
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
    MapForm = new TMapForm(main);
    main->addDockWidget(Qt::RightDockWidgetArea, MapForm);
    MapForm->setFloating(true);
    NewForm = new TNewForm(main);
}
