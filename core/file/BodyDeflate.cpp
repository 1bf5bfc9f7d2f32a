#include "core/file/BodyDeflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <chrono>
#include <future>
#include <memory>
#include <new>
#include <system_error>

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

struct TCompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

} // namespace

std::vector<uint8_t> DeflateBody(const std::vector<uint8_t>& body,
                                 const std::function<void()>& waiting) {
    if (body.size() < SmallBody) {
        uLongf size = compressBound(uLong(body.size()));
        std::vector<uint8_t> packed(size);
        const int result = compress2(packed.data(), &size, body.data(), uLong(body.size()), 9);
        if (result == Z_MEM_ERROR) throw std::bad_alloc();
        packed.resize(result == Z_OK ? size : 0);
        return packed;
    }
    std::unique_ptr<libdeflate_compressor, TCompressorFree> compressor(
        libdeflate_alloc_compressor(Level));
    if (!compressor) throw std::bad_alloc();
    std::vector<uint8_t> packed(libdeflate_zlib_compress_bound(compressor.get(), body.size()));
    // The bound holds every output; 0 from the call would mean it did not.
    auto compress = [&] {
        return libdeflate_zlib_compress(compressor.get(), body.data(), body.size(), packed.data(),
                                        packed.size());
    };

    size_t size = 0;
    std::future<size_t> work;
    if (body.size() >= ThreadedBody && waiting) {
        try {
            work = std::async(std::launch::async, compress);
        } catch (const std::system_error&) {
            // No thread to be had: compress here, without the waiting calls.
        }
    }
    if (work.valid()) {
        std::exception_ptr stopped;
        while (work.wait_for(WaitingInterval) != std::future_status::ready) {
            if (stopped) continue;
            try {
                waiting();
            } catch (...) {
                stopped = std::current_exception();
            }
        }
        size = work.get();
        if (stopped) std::rethrow_exception(stopped);
    } else {
        size = compress();
    }
    packed.resize(size);
    return packed;
}
