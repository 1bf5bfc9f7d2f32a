#include "cli/RunPictures.h"

#include "cli/RunOptions.h"
#include "media/MovieRecorder.h"
#include "render/WorldPicture.h"

#include <optional>

struct TRunPictures::TState {
    const TRunOptions& Options;
    TViewComposer Composer;
    QImage Frame; // reused for every movie frame
    std::optional<TMovieRecorder> Movie;

    explicit TState(const TRunOptions& o) : Options(o) {}

    void Record(const TEnv& env) {
        ComposeWorldPicture(env, Options.MovieScale, DefaultPictureLayers, QImage(), Composer,
                            Frame);
        Movie->Push(reinterpret_cast<const uint32_t*>(Frame.constBits()), Frame.bytesPerLine());
    }
};

TRunPictures::TRunPictures(const TRunOptions& options, const TEnv& env)
    : State(std::make_unique<TState>(options)) {
    if (options.MovieFile.empty()) return;
    ComposeWorldPicture(env, options.MovieScale, DefaultPictureLayers, QImage(), State->Composer,
                        State->Frame);
    State->Movie.emplace(options.MovieFile, State->Frame.width(), State->Frame.height());
    State->Record(env);
}

TRunPictures::~TRunPictures() = default;

void TRunPictures::AfterStep(const TEnv& env, int64_t step) {
    if (State->Movie && step % State->Options.MovieEvery == 0) State->Record(env);
}

void TRunPictures::Finish(const TEnv& env) {
    if (State->Movie) {
        State->Movie->Finish();
        State->Movie.reset();
    }
    if (!State->Options.PngFile.empty()) {
        QImage picture;
        TViewComposer composer;
        ComposeWorldPicture(env, State->Options.PngScale, DefaultPictureLayers, QImage(), composer,
                            picture);
        SavePngFile(picture, State->Options.PngFile);
    }
}
