// The layout of environment files (.env): a short header that is never
// compressed, then the body, stored as it is or as one zlib stream. All
// integers are little-endian; texts are single-byte Windows code page 1250.
//
//   header   "ZYMO0C06", uint32 version, and in version 5 the compression
//            field: byte 1 (zlib body) or 0 (plain body), then 0x00 0x00 0x05
//   body     int32 width, int32 height, width*height food bytes, as many
//            chemical bytes, int32 cycle, int32 organism count n, n organism
//            records, and in version 5 only: int32 species count N, N 64-byte
//            name fields, N*1024 int32 history entries slot by slot
//
//   organism record, version 5: 64-byte name field, mass, vacuole, energy,
//            a zero byte, int32 x, y, colour, age, max age, generation,
//            memory size (0..256), then that many int32 memory entries
//   organism record, version 4: mass, vacuole, energy, int32 x, y, colour,
//            int32 name length L and L name bytes, int32 age, max age,
//            generation, then 256 int32 memory entries
//
// A name field holds the text up to its first zero byte (all 64 bytes when
// there is none); writers fill the rest with zeros.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "environment files are little-endian and are read and written as memory blocks");

inline constexpr char EnvSignature[8] = {'Z', 'Y', 'M', 'O', '0', 'C', '0', '6'};
inline constexpr uint32_t EnvVersion5 = 0x00050000u;
inline constexpr uint32_t EnvVersion4 = 0x00040000u;

inline constexpr size_t EnvHeaderSize4 = 12;
inline constexpr size_t EnvHeaderSize5 = 16;
// Bytes 13..15 of a version 5 header; ignored when reading.
inline constexpr uint8_t EnvCompressionTail[3] = {0x00, 0x00, 0x05};

inline constexpr size_t EnvNameField = 64;
// Version 5 record: the 92-byte block, then the memory size.
inline constexpr size_t OrgBlockSize = 92;
inline constexpr size_t OrgRecordHead5 = OrgBlockSize + 4;
// Version 4 record without its name and memory: 3 bytes, x, y, colour, the
// name length, age, max age, generation.
inline constexpr size_t OrgRecordFixed4 = 3 + 4 * 4 + 3 * 4;
inline constexpr int32_t OrgMemory4 = 256;
inline constexpr int32_t MaxNameLength4 = 63;

// The positions OnProgress reports while reading, before the organism count
// is known.
inline constexpr int32_t LoadProgressTotal = 1009;

// zlib's deflate never shrinks data by more than about 1032:1, so a
// compressed body holds at most this many bytes per compressed byte.
inline constexpr int64_t MaxInflateRatio = 1032;
