#include "core/file/BodyDeflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

namespace {

// Level 8 is libdeflate's strongest lazy-matching level; 10 and above parse
// optimally and take ten times as long for another tenth off the size.
constexpr int Level = 8;
// Small bodies go through zlib's level 9, as they always did: it takes a few
// milliseconds there, and libdeflate's blocks cost tens of bytes more on a
// body of a few hundred.
constexpr size_t SmallBody = 64 * 1024;
// Below this the second thread costs more than it saves.
constexpr size_t ThreadedBody = 256 * 1024;
constexpr auto WaitingInterval = std::chrono::milliseconds(40);
// libdeflate's level 8 on the records of a large population, one core of a
// desktop processor: about 20 MB a second (80 MB of 779,000 organisms in
// about 3.7 s); the progress estimate only.
constexpr double BytesPerSecond = 20e6;

struct TCompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

} // namespace

std::vector<uint8_t> DeflateBody(const std::vector<uint8_t>& body,
                                 const std::function<void(double)>& waiting) {
    if (body.size() < SmallBody) {
        uLongf size = compressBound(uLong(body.size()));
        std::vector<uint8_t> packed(size);
        const int result = compress2(packed.data(), &size, body.data(), uLong(body.size()), 9);
        if (result == Z_MEM_ERROR) throw std::bad_alloc();
        packed.resize(result == Z_OK ? size : 0);
        return packed;
    }
    // The work's own state, shared with the second thread, which may outlive
    // this call when the waiting is stopped.
    struct TJob {
        std::unique_ptr<libdeflate_compressor, TCompressorFree> Compressor;
        std::vector<uint8_t> Body; // a copy only when a second thread compresses
        std::vector<uint8_t> Packed;
        std::promise<size_t> Done;
    };
    auto job = std::make_shared<TJob>();
    job->Compressor.reset(libdeflate_alloc_compressor(Level));
    if (!job->Compressor) throw std::bad_alloc();
    job->Packed.resize(libdeflate_zlib_compress_bound(job->Compressor.get(), body.size()));
    // The bound holds every output; 0 from the call would mean it did not.
    const auto compress = [](TJob& j, const std::vector<uint8_t>& input) {
        return libdeflate_zlib_compress(j.Compressor.get(), input.data(), input.size(),
                                        j.Packed.data(), j.Packed.size());
    };

    std::future<size_t> work;
    if (body.size() >= ThreadedBody && waiting) {
        try {
            job->Body = body;
            work = job->Done.get_future();
            std::thread([job, compress] {
                job->Done.set_value(compress(*job, job->Body));
            }).detach();
        } catch (const std::system_error&) {
            // No thread to be had: compress here, without the waiting calls.
            work = {};
        }
    }
    size_t size = 0;
    if (work.valid()) {
        const auto start = std::chrono::steady_clock::now();
        const double expected = double(body.size()) / BytesPerSecond;
        while (work.wait_for(WaitingInterval) != std::future_status::ready) {
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // Past the estimate the bar creeps on, never reaching the end.
            const double done =
                elapsed < expected ? 0.9 * elapsed / expected : 1.0 - 0.1 * expected / elapsed;
            waiting(std::min(done, 0.99));
        }
        size = work.get();
    } else {
        size = compress(*job, body);
    }
    job->Packed.resize(size);
    return std::move(job->Packed);
}
