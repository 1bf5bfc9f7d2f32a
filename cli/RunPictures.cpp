/*
 * Makes the run's movie and its closing PNG, both drawn through TState::Compose. When a movie is
 * asked for, the constructor records the starting world, AfterStep adds frames at the chosen
 * interval, and Finish closes the movie before it draws the PNG.
 */
#include "cli/RunPictures.h"

#include "cli/RunOptions.h"
#include "media/MovieRecorder.h"
#include "render/WorldPicture.h"

#include <optional>

struct TRunPictures::TState {
    // Held by reference, so the caller's options must outlive this object.
    const TRunOptions& Options;
    TViewComposer Composer;
    TWorldFrame World; // the world as each picture shows it
    QImage Frame;      // reused for every movie frame
    std::optional<TMovieRecorder> Movie;

    explicit TState(const TRunOptions& o) : Options(o) {}

    // The world at `scale` into `target`.
    void Compose(const TEnv& env, int32_t scale, QImage& target) {
        World.Capture(env);
        ComposeWorldPicture(World, scale, DefaultPictureLayers, QImage(), Composer, target);
    }

    void Record(const TEnv& env) {
        Compose(env, Options.MovieScale, Frame);
        Movie->Push(reinterpret_cast<const uint32_t*>(Frame.constBits()), Frame.bytesPerLine());
    }
};

TRunPictures::TRunPictures(const TRunOptions& options, const TEnv& env)
    : State(std::make_unique<TState>(options)) {
    if (options.MovieFile.empty()) return;
    // Composed once before the encoder exists, because the frame's pixel size sets the movie's.
    State->Compose(env, options.MovieScale, State->Frame);
    // Nobody watches the runner's movie being made: the compact encoding.
    State->Movie.emplace(options.MovieFile, State->Frame.width(), State->Frame.height(),
                         EMovieEncoding::Compact);
    State->Record(env);
}

TRunPictures::~TRunPictures() = default;

void TRunPictures::AfterStep(const TEnv& env, int64_t step) {
    // With MovieEvery 3, steps 3 and 6 add a frame and step 4 does not.
    if (State->Movie && step % State->Options.MovieEvery == 0) State->Record(env);
}

void TRunPictures::Finish(const TEnv& env) {
    if (State->Movie) {
        State->Movie->Finish();
        // With Movie empty, a later AfterStep does nothing.
        State->Movie.reset();
    }
    if (!State->Options.PngFile.empty()) {
        QImage picture;
        State->Compose(env, State->Options.PngScale, picture);
        SavePngFile(picture, State->Options.PngFile);
    }
}
