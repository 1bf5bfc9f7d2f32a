// Compressing a whole file body into one zlib stream (RFC 1950: header,
// deflate data, Adler-32) that any inflate reads.
//
// The encoder is libdeflate at level 8: on the records of a large population
// it makes output a little smaller than zlib's level 9 in about a tenth of the
// time. Bodies under 64 KiB are compressed by zlib at level 9. It works on the whole body at once,
// so the body and the compressed output (at most a little larger than the body) are both held in
// memory while a file is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The zlib stream of `body`. Bodies beyond a few hundred kilobytes are
// compressed on a second thread while the calling thread calls `waiting`
// about every 40 ms with the part done so far (0..1, estimated from the
// time taken against the body's size at the encoder's usual rate, and below
// 1 until the work is done), so a window can show it and repaint. An
// exception from `waiting` (the user's Storno) is raised at once: the second
// thread then finishes on its own with its own copy of the body, and its
// result is dropped. Raises std::bad_alloc when memory runs out; returns an
// empty vector if the encoder fails otherwise (a zlib stream is never
// empty).
std::vector<uint8_t> DeflateBody(const std::vector<uint8_t>& body,
                                 const std::function<void(double)>& waiting = {});
