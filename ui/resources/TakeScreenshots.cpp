// Takes the screenshots under docs/screenshots/ of the whole screen, as a
// person sees it: the window right after start, then a running population at
// 400 % and at 6,25 %. Run it on a display of its own, for example
//   LANG=cs_CZ.UTF-8 xvfb-run -a -s "-screen 0 1280x800x24" \
//       <build>/zym_screenshots docs/screenshots
#include "Env.h"
#include "Org.h"
#include "Random.h"
#include "Startup.h"
#include "ViewWidgets.h"
#include "ZymMapForm.h"
#include "ZymSplashScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

QString OutDir;

void Settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

void Shot(const char* name) {
    Settle(300);
    QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    const QString path = OutDir + "/" + name;
    if (!screen.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zym_screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    OutDir = QString::fromLocal8Bit(argv[1]);
    SetUpApplication(app);
    auto* splash = new TSplashScreen;
    splash->show();
    Settle(200);
    std::unique_ptr<TMainForm> form(CreateForms(splash, {}));
    form->show();
    // Without a window manager nothing maximises the window: fill the screen.
    form->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    Shot("main-start.png");

    // A population of the three example species, a few steps old.
    TEnv& env = form->Env();
    ZymRandom.Seed(2024);
    const char* species[] = {"Vornik", "Vornik", "Roj", "Lovec"};
    for (int i = 0; i < 400; ++i)
        env.AddUserOrg(species[i % 4], 64 + Random(128), 64 + Random(128));
    form->RefreshAll();
    for (int i = 0; i < 3; ++i) {
        form->SimulationStep();
        QApplication::processEvents();
    }

    // Out of the view's way, as a user would put it on a large screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    MapForm->move(screen.right() - MapForm->frameGeometry().width() - 50, screen.top() + 100);
    form->SetScale(64);
    form->ScrollToMapPoint(128, 128);
    Shot("main-400.png");
    form->SimulationRun();

    form->SetScale(1);
    Settle(3000);
    Shot("main-625.png");
    form->SimulationRun();
    return 0;
}
