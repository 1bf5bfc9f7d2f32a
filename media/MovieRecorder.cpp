/*
 * Passes frames from the feeding thread to one encoder thread through a fixed set of buffers that
 * go round from Free to Filling, Queue, the encoder and back to Free. Lock guards the state both
 * threads use and Changed wakes whichever waits; Filling and Pushed belong to the feeding thread
 * alone. The encoder's first error stays in Error until the feeding thread rethrows it.
 */
#include "media/MovieRecorder.h"

#include <cstring>

TMovieRecorder::TMovieRecorder(const std::string& path, int32_t width, int32_t height,
                               EMovieEncoding encoding, int32_t fps)
    : Encoder(path, width, height, fps, encoding), FrameWidth(width), FrameHeight(height) {
    for (int32_t i = 0; i < QueueFrames; ++i)
        Free.emplace_back(size_t(width) * size_t(height));
    Worker = std::thread([this] { EncoderLoop(); });
}

TMovieRecorder::~TMovieRecorder() {
    Stop();
}

void TMovieRecorder::Stop() {
    {
        std::lock_guard<std::mutex> guard(Lock);
        // Closing drops no frame: the loop returns only when Queue is empty or an error is set, so
        // the join below can last as long as the encoding.
        Closing = true;
    }
    Changed.notify_all();
    if (Worker.joinable()) Worker.join();
}

void TMovieRecorder::RethrowError() {
    if (Error) std::rethrow_exception(Error);
}

void TMovieRecorder::Push(const uint32_t* pixels, ptrdiff_t strideBytes) {
    uint32_t* buffer = NextFrame();
    const auto* src = reinterpret_cast<const uint8_t*>(pixels);
    const size_t rowBytes = size_t(FrameWidth) * sizeof(uint32_t);
    for (int32_t y = 0; y < FrameHeight; ++y)
        std::memcpy(buffer + size_t(y) * size_t(FrameWidth), src + y * strideBytes, rowBytes);
    Commit();
}

uint32_t* TMovieRecorder::NextFrame() {
    if (Filling.empty()) {
        std::unique_lock<std::mutex> guard(Lock);
        Changed.wait(guard, [this] { return !Free.empty() || Error; });
        RethrowError();
        Filling = std::move(Free.back());
        Free.pop_back();
    }
    return Filling.data();
}

void TMovieRecorder::Commit() {
    if (Filling.empty()) return;
    {
        std::lock_guard<std::mutex> guard(Lock);
        Queue.push_back(std::move(Filling));
    }
    // An empty Filling makes NextFrame take a new buffer, and a moved-from vector promises no
    // particular size.
    Filling.clear();
    ++Pushed;
    Changed.notify_all();
}

void TMovieRecorder::EncoderLoop() {
    std::unique_lock<std::mutex> guard(Lock);
    for (;;) {
        Changed.wait(guard, [this] { return !Queue.empty() || Closing; });
        if (Queue.empty() || Error) {
            if (Closing) return;
            Queue.clear();
            continue;
        }
        std::vector<uint32_t> frame = std::move(Queue.front());
        Queue.pop_front();
        Busy = true;
        // Encoding runs unlocked so that the caller can queue more meanwhile; Busy tells Finish
        // that an empty Queue is not yet the end.
        guard.unlock();
        std::exception_ptr error;
        try {
            Encoder.AddFrame(frame.data(), ptrdiff_t(FrameWidth) * ptrdiff_t(sizeof(uint32_t)));
        } catch (...) {
            error = std::current_exception();
        }
        guard.lock();
        Busy = false;
        if (error && !Error) Error = error;
        Free.push_back(std::move(frame));
        Changed.notify_all();
    }
}

void TMovieRecorder::Finish() {
    {
        std::unique_lock<std::mutex> guard(Lock);
        Changed.wait(guard, [this] { return (Queue.empty() && !Busy) || Error; });
    }
    Stop();
    RethrowError();
    // The worker has been joined, so no other thread uses the encoder now.
    Encoder.Finish();
}
