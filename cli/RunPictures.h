// The runner's pictures of a run: the world after the last step as a PNG file
// (--png) and a movie of the run (--movie, EMovieEncoding::Compact), both
// drawn by the window's frame composer with the window's default layers (food
// and organisms). Qt stays
// behind this interface, in a library of its own (see CMakeLists.txt).
#pragma once

#include <cstdint>
#include <memory>

struct TRunOptions;
class TEnv;

class TRunPictures {
public:
    // Opens the movie when one is asked for and records the world as it is
    // now as its first frame. Raises EZymError when the file cannot be made.
    TRunPictures(const TRunOptions& options, const TEnv& env);
    // An unfinished movie is removed.
    ~TRunPictures();

    // After the step that made the world's cycle `step` (1, 2, ... from the
    // run's start): a movie frame when `step` is a multiple of --every.
    void AfterStep(const TEnv& env, int64_t step);
    // Completes the movie and writes the PNG of the world as it is now.
    void Finish(const TEnv& env);

private:
    struct TState;
    std::unique_ptr<TState> State;
};
