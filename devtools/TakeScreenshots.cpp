// Takes the screenshots under docs/screenshots/ of the whole screen, as a
// person sees it: the window right after start, then a running population at
// 400 % and at 6,25 %, the tools window on each of its pages, the graph
// (also with a logarithmic scale), the information window's four pages, the
// dialogs (options, about, run N steps, picture export), the progress
// window of a save, a recording under way, and a food pattern painted with
// the three brushes. Run it on a display of its own with a window manager,
// so that the main window is maximised and the tool windows stand as a user
// sees them:
//   Xvfb :77 -screen 0 1280x800x24 &  DISPLAY=:77 openbox &
//   DISPLAY=:77 <build>/zym_screenshots docs/screenshots
#include "core/world/Env.h"
#include "core/world/Org.h"
#include "render/Viewport.h"
#include "ui/mainwindow/FileProgress.h"
#include "ui/mainwindow/PictureCommands.h"
#include "ui/mainwindow/Startup.h"
#include "ui/mainwindow/ToolsController.h"
#include "ui/mainwindow/ViewController.h"
#include "ui/tools/ToolOptions.h"
#include "ui/view/EnvView.h"
#include "ui/view/MapView.h"
#include "ui/widgets/UpDown.h"
#include "ui/windows/GraphWindow.h"
#include "ui/windows/InfoWindow.h"
#include "ui/windows/MapWindow.h"
#include "ui/windows/OptionsDialog.h"
#include "ui/windows/SplashScreen.h"
#include "ui/windows/ToolsWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPixmap>
#include <QProgressDialog>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <cstdio>
#include <functional>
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

// The tools window alone, as it stands docked in the main window.
void ShotOf(QWidget* widget, const char* name) {
    Settle(200);
    const QString path = OutDir + "/" + name;
    if (!widget->grab().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Opens a modal dialog with `open` (which waits for it), takes its picture
// once `prepare` has set it up and closes it unaccepted.
void ShotOfDialog(const char* name, const std::function<void(QWidget*)>& prepare,
                  const std::function<void()>& open) {
    bool taken = false;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || taken) return;
        taken = true;
        watch.stop();
        if (prepare) prepare(dialog);
        ShotOf(dialog, name);
        if (auto* d = qobject_cast<QDialog*>(dialog))
            d->reject();
        else
            dialog->close();
    });
    watch.start();
    open();
    if (!taken) {
        std::fprintf(stderr, "no dialog for %s\n", name);
        std::exit(1);
    }
}

QAction* Action(QWidget* form, const char* name) {
    auto* action = form->findChild<QAction*>(QString::fromLatin1(name));
    if (!action) {
        std::fprintf(stderr, "no action %s\n", name);
        std::exit(1);
    }
    return action;
}

// The graph, the information window's pages and the dialogs.
void ShootWindowsAndDialogs(TMainForm& form, const QString& scratch) {
    Action(&form, "GraphItem")->trigger();
    TGraphForm* graph = form.Windows().Graph;
    ShotOf(graph, "graph.png");
    graph->LogScaleItem->setChecked(true);
    ShotOf(graph, "graph-log.png");
    graph->LogScaleItem->setChecked(false);

    Action(&form, "DebugItem")->trigger();
    TDebugForm* info = form.Windows().Info;
    const char* pages[] = {"info-food.png", "info-time.png", "info-memory.png", "info-species.png"};
    for (int i = 0; i < 4; ++i) {
        info->PageControl->setCurrentIndex(i);
        ShotOf(info, pages[i]);
    }
    info->PageControl->setCurrentIndex(0);
    Shot("main-windows.png");
    Action(&form, "DebugItem")->trigger();
    Action(&form, "GraphItem")->trigger();

    const char* options[] = {"options-simulation.png", "options-various.png"};
    for (int i = 0; i < 2; ++i)
        ShotOfDialog(
            options[i],
            [i](QWidget* dialog) {
                if (auto* tabs = dialog->findChild<QTabWidget*>()) tabs->setCurrentIndex(i);
            },
            [&] { Action(&form, "OptionsItem")->trigger(); });
    ShotOfDialog("about.png", nullptr, [&] { Action(&form, "AboutItem")->trigger(); });
    ShotOfDialog("run-steps.png", nullptr, [&] { Action(&form, "RunStepsItem")->trigger(); });
    ShotOfDialog("export-picture.png", nullptr,
                 [&] { Action(&form, "ExportPictureItem")->trigger(); });

    // The progress window of a long save, stopped at 40 %.
    auto* progress = form.findChild<TFileProgress*>();
    if (!progress) {
        std::fprintf(stderr, "no progress window\n");
        std::exit(1);
    }
    progress->ShowAfterMs = 0;
    progress->Begin(QString::fromUtf8("Ukládání souboru…"));
    progress->Report(400, 1000);
    ShotOf(progress->Window(), "progress.png");
    progress->End();

    // A recording under way: the mark in the title and the pressed button.
    auto* pictures = form.findChild<TPictureCommands*>();
    if (!pictures) {
        std::fprintf(stderr, "no picture commands\n");
        std::exit(1);
    }
    pictures->StartRecording(scratch + "/film.mp4", 1);
    for (int i = 0; i < 5; ++i)
        Action(&form, "StepItem")->trigger();
    Shot("main-recording.png");
    pictures->StopRecording();
}

// Each page of the tools window: the select page with an organism selected,
// the mass-kill page with two species checked.
void ShootToolsPages(TMainForm& form) {
    TEnv& env = form.Env();
    const TOrg* org = env.Orgs().front();
    form.ToolsMenu().ChooseTool(0);
    form.MouseTool(ToolSelect)
        .End(QPoint(TViewport::CellCentre(org->X, form.EnvView().Scale()),
                    TViewport::CellCentre(org->Y, form.EnvView().Scale())));
    ShotOf(&form.Tools(), "tools-select.png");
    form.ToolsMenu().ChooseTool(1);
    form.Tools().SelectSpecies("Lovec");
    ShotOf(&form.Tools(), "tools-add.png");
    form.ToolsMenu().ChooseTool(2);
    ShotOf(&form.Tools(), "tools-editmap.png");
    form.ToolsMenu().ChooseTool(3);
    ShotOf(&form.Tools(), "tools-dropper.png");
    form.ToolsMenu().ChooseTool(4);
    for (int i = 0; i < form.Tools().OrgsToKillList->count(); ++i) {
        QListWidgetItem* item = form.Tools().OrgsToKillList->item(i);
        item->setCheckState(item->text() == "Vornik" || item->text() == "Roj" ? Qt::Checked
                                                                              : Qt::Unchecked);
    }
    ShotOf(&form.Tools(), "tools-masskill.png");
}

// One stroke of the edit-map tool at cell (x, y).
void Paint(TMainForm& form, int kind, QToolButton* brush, int size, int value, int x, int y) {
    form.Tools().SetEditKind(kind);
    brush->setChecked(true);
    form.Tools().SizeUpDown->SetPosition(size);
    form.Tools().ValueUpDown->SetPosition(value);
    form.MouseTool(ToolEditMap)
        .Begin(QPoint(TViewport::CellCentre(x, form.EnvView().Scale()),
                      TViewport::CellCentre(y, form.EnvView().Scale())));
}

// A pattern on a cleared square: a ring of round dabs, a diagonal of square
// ones, a sprayed band, and a dab taken away from the middle.
void PaintFoodPattern(TMainForm& form) {
    constexpr int Set = 2, Subtract = 1;
    form.ToolsMenu().ChooseTool(2);
    Paint(form, Set, form.Tools().SquareBrushBtn, 40, 0, 128, 128);
    for (int i = 0; i < 12; ++i) {
        const double angle = i * 3.14159265358979 / 6;
        Paint(form, Set, form.Tools().RoundBrushBtn, 4, 255, 128 + int(24 * std::cos(angle)),
              128 + int(24 * std::sin(angle)));
    }
    for (int i = 0; i < 7; ++i)
        Paint(form, Set, form.Tools().SquareBrushBtn, 2, 80 + 25 * i, 98 + 10 * i, 98 + 10 * i);
    for (int x = 92; x <= 164; x += 3)
        Paint(form, Set, form.Tools().SprayBrushBtn, 5, 200, x, 160);
    Paint(form, Subtract, form.Tools().RoundBrushBtn, 6, 255, 128, 128);
    form.Tools().SetEditKind(Set);
    form.Tools().SizeUpDown->SetPosition(25);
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
    // The settings of a first run, not those of whoever takes the pictures.
    QTemporaryDir config;
    TStartOptions options;
    options.SettingsFile = config.path() + "/M2.ini";
    std::unique_ptr<TMainForm> form(CreateForms(splash, options));
    form->show();
    // A first run asks for a maximised window: the window manager makes it
    // fill its free area, frame and all. Only without one (no frame) does the
    // program fill the screen itself.
    Settle(500);
    if (form->frameGeometry() == form->geometry())
        form->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    Shot("main-start.png");

    // A population of the three example species, a few steps old.
    TEnv& env = form->Env();
    env.Generator().Seed(2024);
    const char* species[] = {"Vornik", "Vornik", "Roj", "Lovec"};
    for (int i = 0; i < 400; ++i)
        env.AddUserOrg(species[i % 4], 64 + env.Random(128), 64 + env.Random(128));
    form->ViewMenu().RefreshAll();
    for (int i = 0; i < 3; ++i) {
        Action(form.get(), "StepItem")->trigger();
        QApplication::processEvents();
    }

    // Out of the view's way, as a user would put it on a large screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    form->MapForm().move(screen.right() - form->MapForm().frameGeometry().width() - 50,
                         screen.top() + 100);
    form->EnvView().SetScale(64);
    form->MapArea().ScrollViewTo(128, 128);
    Shot("main-400.png");
    ShootToolsPages(*form);
    Action(form.get(), "RunItem")->trigger();

    form->EnvView().SetScale(1);
    Settle(3000);
    Shot("main-625.png");
    Action(form.get(), "RunItem")->trigger();
    ShootWindowsAndDialogs(*form, config.path());

    // The painted pattern, with only the food layer shown.
    Action(form.get(), "OrgsItem")->trigger();
    form->EnvView().SetScale(8);
    PaintFoodPattern(*form);
    form->MapArea().ScrollViewTo(128, 128);
    Shot("food-pattern.png");
    return 0;
}
