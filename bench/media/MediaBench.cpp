// What one frame costs the movie encoder (TMovieEncoder::AddFrame: colour
// conversion, encoding, writing), the work of the recorder's encoder thread
// for every recorded step: frames of the view at 25 % in a 1280 x 800 window
// (1,024 x 690 pixels) of a 256 x 256 world of the frozen grazer, which
// divides about every step, so that consecutive frames differ as they do in
// a running simulation. Arg 0: MP4 (H.264), 1: WebM (VP9).
//
// Counters: frames/s, the frames encoded per second of processor time of the
// whole process (the encoder's own threads included); kB/frame, the file's
// size per frame.
#include "core/world/Env.h"
#include "core/world/Org.h"
#include "media/MovieEncoder.h"
#include "render/ViewComposer.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int FrameCount = 24;

// Pictures of FrameCount consecutive steps from 10,000 grazers placed at random.
std::vector<QImage> WorldFrames() {
    TEnv env(256, 256, {}, ZYM_BENCH_ORG_DIR);
    env.Generator().Seed(12345);
    for (int i = 0; i < 10000; ++i) {
        TOrg* org = env.AddUserOrg("Vornik", env.Random(256), env.Random(256));
        org->Mass = uint8_t(20 + env.Random(90));
        org->Energy = 40;
    }
    QImage background(256, 256, QImage::Format_RGB32);
    background.fill(Qt::darkGray);
    TViewComposer composer;
    const QRect visible(0, 0, 1024, 690);
    std::vector<QImage> frames;
    TWorldFrame world;
    for (int i = 0; i < FrameCount; ++i) {
        QImage frame(visible.size(), QImage::Format_RGB32);
        world.Capture(env);
        composer.Compose(world, background, 4, LayerFood | LayerOrgs, nullptr, visible, frame);
        frames.push_back(frame);
        env.Step();
    }
    return frames;
}

void BM_EncodeFrame(benchmark::State& state) {
    static const std::vector<QImage> frames = WorldFrames();
    QTemporaryDir folder;
    const std::string path =
        folder.filePath(state.range(0) == 1 ? "film.webm" : "film.mp4").toStdString();
    TMovieEncoder encoder(path, frames[0].width(), frames[0].height(), 25);
    size_t i = 0;
    for (auto _ : state) {
        const QImage& frame = frames[i++ % frames.size()];
        encoder.AddFrame(reinterpret_cast<const uint32_t*>(frame.constBits()),
                         frame.bytesPerLine());
    }
    encoder.Finish();
    state.counters["kB/frame"] =
        double(QFileInfo(QString::fromStdString(path)).size()) / 1e3 / double(state.iterations());
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_EncodeFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
