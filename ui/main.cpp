// Zymora: the desktop program.
#include "core/plugin/PluginFault.h"
#include "ui/mainwindow/Startup.h"
#include "ui/widgets/PlainMessageBox.h"
#include "ui/windows/SplashScreen.h"

#include <QApplication>
#include <QMessageBox>
#include <QThreadPool>

#include <cstdio>
#include <memory>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv) {
    // This thread calls plug-ins (loading them, and the steps of whole
    // ticks); the step thread registers itself likewise.
    const TThreadFaultStack pluginCalls;
    QApplication app(argc, argv);
    SetUpApplication(app);

    // The splash is on screen before the slow work of loading the species.
    auto* splash = new TSplashScreen;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    TStartOptions options;
    options.Arguments = QApplication::arguments().mid(1);
    std::unique_ptr<TMainForm> mainForm;
    try {
        mainForm.reset(CreateForms(splash, std::move(options)));
    } catch (const std::exception& e) {
        delete splash;
        ShowPlainMessage(nullptr, QMessageBox::Critical, QStringLiteral("Zymora"),
                         QString::fromUtf8(e.what()));
        return 1;
    }
    mainForm->show();
    const int status = QApplication::exec();
    // The windows go (the settings and the recovery file are written when
    // the main window closes); then the process ends at once, so that no
    // destructor or exit handler of a species library runs outside the
    // species sandbox.
    mainForm.reset();
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // Qt's raster engine draws on threads of the global pool: ended first, so
    // that the check does not meet one half torn down.
    QThreadPool::globalInstance()->waitForDone();
    __lsan_do_leak_check();
#endif
    _exit(status);
}
