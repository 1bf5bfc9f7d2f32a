// Records a movie with the encoding on a thread of its own: the caller copies
// each frame into a recycled buffer and goes on, the encoder thread turns the
// queued frames into the file (TMovieEncoder). The queue holds at most
// QueueFrames frames; a caller faster than the encoder waits for a free
// buffer, so no frame is dropped. Buffers are allocated when recording starts
// (and only again if the frame size changes), never per frame.
//
// One thread feeds it (Push, Finish); errors of the encoder thread reach that
// thread at its next Push or at Finish.
#pragma once

#include "media/MovieEncoder.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TMovieRecorder {
public:
    static constexpr int32_t QueueFrames = 8;
    static constexpr int32_t DefaultFps = 25;

    // Opens the file at once (errors as TMovieEncoder's) and starts the
    // encoder thread. Every frame is width x height pixels.
    TMovieRecorder(const std::string& path, int32_t width, int32_t height,
                   EMovieEncoding encoding = EMovieEncoding::Live, int32_t fps = DefaultFps);
    // Without Finish the thread is stopped and the unfinished file removed.
    ~TMovieRecorder();
    TMovieRecorder(const TMovieRecorder&) = delete;
    TMovieRecorder& operator=(const TMovieRecorder&) = delete;

    // Queues a copy of one frame (layout as TMovieEncoder::AddFrame).
    // Raises the encoder thread's error, if one happened.
    void Push(const uint32_t* pixels, ptrdiff_t strideBytes);
    // The same in two halves, for a caller that makes the frame in place
    // rather than copying it: NextFrame gives a free buffer of Height() rows
    // of Width() pixels without padding, waiting while every buffer is
    // queued (the same buffer again until Commit), and raises the encoder
    // thread's error; Commit queues it.
    uint32_t* NextFrame();
    void Commit();
    // Encodes what is queued and completes the file; raises the first error
    // (the file is removed then). Once only.
    void Finish();

    int32_t Width() const { return FrameWidth; }
    int32_t Height() const { return FrameHeight; }
    // Frames handed to Push so far.
    int64_t Frames() const { return Pushed; }

private:
    void EncoderLoop();
    void Stop();
    void RethrowError();

    TMovieEncoder Encoder;
    int32_t FrameWidth;
    int32_t FrameHeight;
    int64_t Pushed = 0;

    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<std::vector<uint32_t>> Free; // buffers ready for Push
    std::vector<uint32_t> Filling;           // NextFrame's buffer until Commit
    std::deque<std::vector<uint32_t>> Queue; // frames waiting for the encoder
    bool Closing = false;
    bool Busy = false; // the encoder thread holds a frame
    std::exception_ptr Error;
    std::thread Worker;
};
