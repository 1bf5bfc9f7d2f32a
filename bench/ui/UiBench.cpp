// The real main window driven offscreen: one timer tick (step, view, map,
// status bar) with the view at 50 % in a 1280 x 800 window and the map
// window shown, on a 256 x 256 world holding a population of the example
// grazer; the running simulation at 25 % with the map and the graph shown
// (BM_WindowRunning), and the same while recording a movie
// (BM_WindowRecording); frames of the composer alone.
//
// In BM_WindowTick the grazers divide about every step while food lasts, so every measured
// tick starts from the same freshly made population of exactly the given
// size (made while the clock is stopped).
//
// Counters: ticks/s (the tick as the timer runs it), draw_share (the part
// of the tick spent drawing the view and the map, from the window's own
// millisecond timings), step_ms and draw_ms per tick.
#include "core/world/Env.h"
#include "core/world/Org.h"
#include "render/ViewComposer.h"
#include "render/Viewport.h"
#include "ui/edit/EditHistory.h"
#include "ui/mainwindow/EditController.h"
#include "ui/mainwindow/PictureCommands.h"
#include "ui/mainwindow/SimulationController.h"
#include "ui/mainwindow/Startup.h"
#include "ui/mainwindow/ToolsController.h"
#include "ui/mainwindow/ViewController.h"
#include "ui/run/SimulationRunner.h"
#include "ui/tools/ToolOptions.h"
#include "ui/tools/ViewTools.h"
#include "ui/view/EnvView.h"
#include "ui/view/MapView.h"
#include "ui/widgets/UpDown.h"
#include "ui/windows/GraphWindow.h"
#include "ui/windows/MapWindow.h"
#include "ui/windows/ToolsWindow.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

std::unique_ptr<TMainForm> MakeWindow() {
    // First-run settings, whatever the user running the benchmark has stored.
    static QTemporaryDir config;
    TStartOptions options;
    options.OrgDir = ZYM_BENCH_ORG_DIR;
    options.SettingsFile = config.path() + "/M2.ini";
    std::unique_ptr<TMainForm> form(CreateForms(nullptr, options));
    form->show();
    form->showNormal();
    form->resize(1280, 800);
    QApplication::processEvents();
    form->EnvView().SetScale(8);
    // Somewhere in the middle of the world.
    form->EnvView().SetPositions(512, 512);
    QApplication::processEvents();
    return form;
}

void Populate(TEnv& env, int count) {
    env.NewEnvironment(256, 256);
    env.Generator().Seed(12345);
    for (int i = 0; i < count; ++i) {
        TOrg* org = env.AddUserOrg("Vornik", env.Random(256), env.Random(256));
        org->Mass = uint8_t(20 + env.Random(90));
        org->Energy = 40;
    }
}

void BM_WindowTick(benchmark::State& state) {
    std::unique_ptr<TMainForm> form = MakeWindow();
    if (!form->MapForm().isVisible()) {
        state.SkipWithError("the map window is not shown");
        return;
    }
    const int count = int(state.range(0));
    double stepMs = 0, drawMs = 0, totalMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Populate(form->Env(), count);
        state.ResumeTiming();
        form->findChild<QAction*>("StepItem")->trigger();
        stepMs += form->Runner().Times().Step;
        drawMs += form->Runner().Times().Draw;
        totalMs += form->Runner().Times().Total;
    }
    const double n = double(state.iterations());
    state.counters["ticks/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["step_ms"] = stepMs / n;
    state.counters["draw_ms"] = drawMs / n;
    state.counters["draw_share"] = totalMs > 0 ? drawMs / totalMs : 0.0;
}

// The composition of one frame of the view alone (ground and organisms, no
// window): the same visible area and population as above.
void BM_ComposeView(benchmark::State& state) {
    TEnv env(256, 256, {}, ZYM_BENCH_ORG_DIR);
    Populate(env, int(state.range(0)));
    QImage background(256, 256, QImage::Format_RGB32);
    background.fill(Qt::darkGray);
    const QRect visible(512, 512, 1263, 690);
    QImage target(visible.size(), QImage::Format_RGB32);
    TViewComposer composer;
    TWorldFrame frame;
    for (auto _ : state) {
        frame.Capture(env);
        composer.Compose(frame, background, 8, LayerFood | LayerOrgs, nullptr, visible, target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

BENCHMARK(BM_ComposeView)->Arg(0)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// One frame at 25 % in a 1280 x 800 window: the whole width of the world
// (1,024 pixels) and as much of its height as the view shows.
void BM_ComposeQuarter(benchmark::State& state) {
    TEnv env(256, 256, {}, ZYM_BENCH_ORG_DIR);
    Populate(env, int(state.range(0)));
    QImage background(256, 256, QImage::Format_RGB32);
    background.fill(Qt::darkGray);
    const QRect visible(0, 0, 1024, 690);
    QImage target(visible.size(), QImage::Format_RGB32);
    TViewComposer composer;
    TWorldFrame frame;
    for (auto _ : state) {
        frame.Capture(env);
        composer.Compose(frame, background, 4, LayerFood | LayerOrgs, nullptr, visible, target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

BENCHMARK(BM_ComposeQuarter)->Arg(10000)->Arg(80000)->Arg(200000)->Unit(benchmark::kMillisecond);

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The tick's stages one by one, timed in processor time of this thread
// (steadier than the window's millisecond timings on a busy machine): the
// step, then the drawing of the view and the map, then the status counts.
void BM_TickStages(benchmark::State& state) {
    std::unique_ptr<TMainForm> form = MakeWindow();
    const int count = int(state.range(0));
    double stepMs = 0, drawMs = 0, otherMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Populate(form->Env(), count);
        state.ResumeTiming();
        const double t0 = ThreadCpuMs();
        form->Doc().Step();
        const double t1 = ThreadCpuMs();
        form->EnvView().DrawView();
        if (form->MapForm().isVisible()) form->MapArea().Draw();
        const double t2 = ThreadCpuMs();
        form->SimulationMenu().UpdateStatusCounts();
        const double t3 = ThreadCpuMs();
        stepMs += t1 - t0;
        drawMs += t2 - t1;
        otherMs += t3 - t2;
    }
    const double n = double(state.iterations());
    state.counters["step_cpu_ms"] = stepMs / n;
    state.counters["draw_cpu_ms"] = drawMs / n;
    state.counters["draw_share"] = drawMs / (stepMs + drawMs + otherMs);
}

// One brush dab at 400 % over a populated world, painted to the screen (arg
// 1), against redrawing the whole view for it (arg 0): the stroke redraws
// only the cells it changed, so its cost follows the brush, not the window.
void BM_BrushStroke(benchmark::State& state) {
    std::unique_ptr<TMainForm> form = MakeWindow();
    Populate(form->Env(), 10000);
    form->EnvView().SetScale(64);
    form->EnvView().SetPositions(64 * 100, 64 * 100);
    form->ViewMenu().RefreshAll();
    QApplication::processEvents();
    form->ToolsMenu().ChooseTool(2);
    form->ToolOptionsModel().Update([](TToolOptions& o) {
        o.EditKind = TEditKind::Set;
        o.EditShape = TBrushShape::Round;
        o.EditSize = 5;
    });
    const bool strokeOnly = state.range(0) == 1;
    const QRect visible = form->EnvView().VisibleRect();
    int i = 0;
    for (auto _ : state) {
        // Across the visible area, a cell to the right each time.
        const int x = visible.left() + 400 + (i * 64) % std::max(64, visible.width() - 800);
        const int y = visible.center().y();
        form->ToolOptionsModel().Update([i](TToolOptions& o) { o.Value = uint8_t(i % 256); });
        form->MouseTool(ToolEditMap).Begin(QPoint(x, y));
        if (!strokeOnly) form->EnvView().DrawView();
        QApplication::processEvents();
        ++i;
    }
    state.counters["dabs/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// One click of the mass-kill brush (size 50, round) in the middle of a world
// of about a million grazers, about 180,000 of them inside the brush (24 a
// cell there, 14 a cell elsewhere), then its undo: each as the user meets
// it, through the tool and the Edit menu's "Zpět", with the edit history
// recording the killed organisms in full. Counters kill_ms and undo_ms are
// wall-clock times of the two; killed the organisms the click took.
void PopulateForKill(TEnv& env) {
    env.NewEnvironment(256, 256);
    env.Generator().Seed(12345);
    for (int32_t y = 0; y < 256; ++y)
        for (int32_t x = 0; x < 256; ++x) {
            const bool inside = InKillBrush(128, 128, 50, false, x, y);
            for (int i = 0; i < (inside ? 24 : 14); ++i) {
                TOrg* org = env.AddUserOrg("Vornik", x, y);
                org->Mass = uint8_t(20 + env.Random(90));
                org->Energy = 40;
            }
        }
}

void BM_MassKill(benchmark::State& state) {
    std::unique_ptr<TMainForm> form = MakeWindow();
    form->ToolsMenu().ChooseTool(ToolMassKill);
    form->ToolOptionsModel().Update([](TToolOptions& o) {
        o.KillSize = 50;
        o.KillSquare = false;
        o.KillSpecies = {QStringLiteral("Vornik")};
    });
    QAction* undo = form->findChild<QAction*>("UndoItem");
    const int32_t scale = form->EnvView().Scale();
    const QPoint at(TViewport::CellCentre(128, scale), TViewport::CellCentre(128, scale));
    double killMs = 0, undoMs = 0, killed = 0, total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PopulateForKill(form->Env());
        form->EditMenu().History().Clear();
        const size_t before = form->Env().Orgs().size();
        total += double(before);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        form->MouseTool(ToolMassKill).End(at);
        const auto t1 = std::chrono::steady_clock::now();
        killed += double(before - form->Env().Orgs().size());
        undo->trigger();
        const auto t2 = std::chrono::steady_clock::now();
        killMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        undoMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        if (form->Env().Orgs().size() != before) state.SkipWithError("the undo left organisms out");
    }
    const double n = double(state.iterations());
    state.counters["kill_ms"] = killMs / n;
    state.counters["undo_ms"] = undoMs / n;
    state.counters["killed"] = killed / n;
    state.counters["organisms"] = total / n;
}

BENCHMARK(BM_MassKill)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_BrushStroke)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

BENCHMARK(BM_TickStages)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The tick users watch: the view at 25 % in a 1280 x 800 window with the map
// and the graph shown, the simulation running on its timer at the shortest
// interval, ticks counted as the window runs them. The world is a 256 x 256
// one of the frozen grazer: Arg 0 grows from 20 organisms for 150 steps
// (about 80,000, where it stays); other Args place that many grazers at
// random, and place them afresh (outside the measured time) whenever the
// population has left 80..125 % of the Arg.
//
// The measured time is that of the event loop's passes only, waits for
// events included. Counters: ticks/s over that time; ticks_per_cpu_s, ticks
// per second of the UI thread's processor time; orgs, the population at the
// end; longest_block_ms, how late a menu or a key may answer at worst: a
// probe timer due every ProbeMs reports how long after its time it ran. Like
// input, the probe waits for a step in progress on the step thread, so its
// delay is the UI thread's longest block or the rest of a step, whichever is
// longer.
void PrepareRunningWorld(TMainForm& form, int count) {
    TEnv& env = form.Env();
    if (count == 0) {
        env.NewEnvironment(256, 256);
        env.Generator().Seed(12345);
        for (int i = 0; i < 20; ++i)
            env.AddUserOrg("Vornik", env.Random(256), env.Random(256));
        for (int i = 0; i < 150; ++i)
            form.Doc().Step();
    } else {
        Populate(env, count);
    }
    form.ViewMenu().RefreshAll();
}

double ThreadCpuMs();

// Counts a running window's ticks and keeps its population within 80..125 %
// of `count` (when not 0). The population is read at each tick's end: the
// world may be being stepped between the event loop's passes.
class TRunningCount {
public:
    TRunningCount(TMainForm& form, int count)
        : Form(form), Count(count), Population(int64_t(form.Env().Orgs().size())) {
        Counting = QObject::connect(&form.Runner(), &TSimulationRunner::TickEnded, [this](bool) {
            ++Ticks;
            Population = int64_t(Form.Env().Orgs().size());
        });
    }
    ~TRunningCount() { QObject::disconnect(Counting); }
    TRunningCount(const TRunningCount&) = delete;
    TRunningCount& operator=(const TRunningCount&) = delete;

    // Places the world afresh, once its step is over, when the population
    // has left its range; returns whether it did.
    bool KeepPopulation() {
        if (Count == 0 || (Population * 5 >= Count * 4 && Population * 4 <= Count * 5))
            return false;
        Form.Runner().Settle();
        PrepareRunningWorld(Form, Count);
        Population = int64_t(Form.Env().Orgs().size());
        return true;
    }

    int64_t Ticks = 0;

private:
    TMainForm& Form;
    int Count;
    int64_t Population;
    QMetaObject::Connection Counting;
};

void BM_WindowRunning(benchmark::State& state) {
    std::unique_ptr<TMainForm> form = MakeWindow();
    form->EnvView().SetScale(4);
    form->EnvView().SetPositions(0, 0);
    if (form->Windows().Graph->isHidden()) form->findChild<QAction*>("GraphItem")->trigger();
    QApplication::processEvents();
    if (!form->MapForm().isVisible() || !form->Windows().Graph->isVisible()) {
        state.SkipWithError("the map or the graph window is not shown");
        return;
    }
    const int count = int(state.range(0));
    PrepareRunningWorld(*form, count);
    TSimulationRunner& runner = form->Runner();
    runner.SetInterval(TSimulationRunner::MinInterval);
    double longestMs = 0, totalMs = 0, cpuMs = 0;
    TRunningCount running(*form, count);
    using TClock = std::chrono::steady_clock;
    // Every probe, like a key, waits for the step in progress: a probe each
    // 200 ms keeps what it costs the ticks small.
    constexpr int ProbeMs = 200;
    QTimer probe;
    probe.setSingleShot(true);
    probe.setTimerType(Qt::PreciseTimer);
    TClock::time_point probeDue;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const TClock::time_point now = TClock::now();
        longestMs =
            std::max(longestMs, std::chrono::duration<double, std::milli>(now - probeDue).count());
        probeDue = now + std::chrono::milliseconds(ProbeMs);
        probe.start(ProbeMs);
    });
    runner.SetRunning(true);
    probeDue = TClock::now() + std::chrono::milliseconds(ProbeMs);
    probe.start(ProbeMs);
    for (auto _ : state) {
        const TClock::time_point placing = TClock::now();
        if (running.KeepPopulation()) {
            // The placing is not the window's work: the probe waits it out.
            const TClock::time_point placed = TClock::now();
            probeDue += placed - placing;
            probe.start(int(std::max<int64_t>(
                0,
                std::chrono::duration_cast<std::chrono::milliseconds>(probeDue - placed).count())));
        }
        // One pass of the event loop: whatever is due (a tick, painting,
        // input) runs.
        const double cpu0 = ThreadCpuMs();
        const auto start = TClock::now();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double ms = std::chrono::duration<double, std::milli>(TClock::now() - start).count();
        cpuMs += ThreadCpuMs() - cpu0;
        state.SetIterationTime(ms / 1e3);
        totalMs += ms;
    }
    probe.stop();
    runner.SetRunning(false);
    state.counters["ticks/s"] = totalMs > 0 ? double(running.Ticks) * 1e3 / totalMs : 0.0;
    state.counters["ticks_per_cpu_s"] = cpuMs > 0 ? double(running.Ticks) * 1e3 / cpuMs : 0.0;
    state.counters["orgs"] = double(form->Env().Orgs().size());
    state.counters["longest_block_ms"] = longestMs;
}

BENCHMARK(BM_WindowRunning)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(80000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseManualTime();

BENCHMARK(BM_WindowTick)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

// Recording a movie while the simulation runs, against the same run without:
// the window as in BM_WindowRunning (25 % in 1280 x 800, map and graph shown,
// the timer at its shortest interval) records the view after every step
// through the File menu's command, to MP4 (H.264, second Arg 0) or WebM
// (VP9, 1). Blocks of BlockSeconds without and with recording alternate, so
// that a change of the machine's load falls on both alike; each recording
// block is a movie of its own, started outside the measured time and
// finished inside it (the encoder's backlog is recording's cost too).
//
// Counters: ticks/s without (plain_ticks/s) and with recording
// (recording_ticks/s); ratio, the second over the first; cost, 1 - ratio;
// finish_ms, the time completing a movie took on average; plain_cpu_ms and
// recording_cpu_ms, the UI thread's processor time a tick (the rest of
// recording's cost is the encoder's share of the processors and the waits
// for it); frames_lost, the
// steps of the recording blocks that did not reach the movie (0 unless the
// recorder drops frames).
constexpr double BlockSeconds = 2.0;

void BM_WindowRecording(benchmark::State& state) {
    std::unique_ptr<TMainForm> form = MakeWindow();
    form->EnvView().SetScale(4);
    form->EnvView().SetPositions(0, 0);
    if (form->Windows().Graph->isHidden()) form->findChild<QAction*>("GraphItem")->trigger();
    QApplication::processEvents();
    auto* pictures = form->findChild<TPictureCommands*>();
    if (!form->MapForm().isVisible() || !form->Windows().Graph->isVisible() || !pictures) {
        state.SkipWithError("the map or the graph window is not shown, or no movie command");
        return;
    }
    const int count = int(state.range(0));
    const QString extension = state.range(1) == 1 ? ".webm" : ".mp4";
    QTemporaryDir folder;
    PrepareRunningWorld(*form, count);
    TSimulationRunner& runner = form->Runner();
    runner.SetInterval(TSimulationRunner::MinInterval);
    TRunningCount running(*form, count);
    runner.SetRunning(true);
    double blockMs[2] = {0, 0}, blockCpuMs[2] = {0, 0}, finishMs = 0;
    int64_t blockTicks[2] = {0, 0}, lost = 0, movies = 0;
    using TClock = std::chrono::steady_clock;
    auto since = [](TClock::time_point start) {
        return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
    };
    for (auto _ : state) {
        double iterationMs = 0;
        for (int recording = 0; recording < 2; ++recording) {
            const QString movie = folder.filePath(QString("film%1%2").arg(movies).arg(extension));
            if (recording) pictures->StartRecording(movie, 1);
            const int64_t ticks0 = running.Ticks;
            double ms = 0;
            while (ms < BlockSeconds * 1e3) {
                running.KeepPopulation();
                const double cpu0 = ThreadCpuMs();
                const auto start = TClock::now();
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                ms += since(start);
                blockCpuMs[recording] += ThreadCpuMs() - cpu0;
            }
            blockTicks[recording] += running.Ticks - ticks0;
            if (recording) {
                // The start's frame and one a step.
                lost += running.Ticks - ticks0 + 1 - pictures->RecordedFrames();
                const auto start = TClock::now();
                pictures->StopRecording();
                const double finish = since(start);
                ms += finish;
                finishMs += finish;
                ++movies;
                QFile::remove(movie);
            }
            blockMs[recording] += ms;
            iterationMs += ms;
        }
        state.SetIterationTime(iterationMs / 1e3);
    }
    runner.SetRunning(false);
    const double plain = blockMs[0] > 0 ? double(blockTicks[0]) * 1e3 / blockMs[0] : 0.0;
    const double recorded = blockMs[1] > 0 ? double(blockTicks[1]) * 1e3 / blockMs[1] : 0.0;
    state.counters["plain_ticks/s"] = plain;
    state.counters["recording_ticks/s"] = recorded;
    state.counters["ratio"] = plain > 0 ? recorded / plain : 0.0;
    state.counters["cost"] = plain > 0 ? 1.0 - recorded / plain : 0.0;
    state.counters["finish_ms"] = movies > 0 ? finishMs / double(movies) : 0.0;
    for (int recording = 0; recording < 2; ++recording)
        state.counters[recording ? "recording_cpu_ms" : "plain_cpu_ms"] =
            blockTicks[recording] > 0 ? blockCpuMs[recording] / double(blockTicks[recording]) : 0.0;
    state.counters["frames_lost"] = double(lost);
}

BENCHMARK(BM_WindowRecording)
    ->ArgNames({"orgs", "webm"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    SetUpApplication(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
