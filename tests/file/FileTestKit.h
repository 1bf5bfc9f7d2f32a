// Helpers of the environment file tests: worlds on the test species, a full
// dump of a world's state, file images built byte by byte, and inflating.
#pragma once

#include "core/world/ZymObjects.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A world of w x h on the test species folder org-<set> (ab, abc, ca, text).
std::unique_ptr<TEnv> MakeWorld(const std::string& set, int32_t w = 8, int32_t h = 6);

// Adds an organism of `species` at (x, y) with the given body, age and memory,
// keeping the world's bookkeeping exact.
TOrg* AddOrg(TEnv& env, const char* species, int32_t x, int32_t y, uint8_t mass = 10,
             uint8_t vacuole = 20, uint8_t energy = 30, std::vector<int32_t> memory = {});

// Fills the layers with a recognisable pattern, sets Cycle and writes some
// history into slots 1..5 (raising MaxCount to it); slot 0 keeps the live
// counts.
void Decorate(TEnv& env, int32_t cycle = 77);

// Everything a file read may change, one fact per line: size, layers, images,
// organisms with every field, cell counts and lists, History, Cycle,
// MaxCount, TotalFood, OrgFood, FileVersion.
std::string DumpWorld(const TEnv& env);
// The first line where two dumps differ, or an empty string.
std::string FirstDifference(const std::string& a, const std::string& b);

// A file image built field by field, little-endian.
struct TBytes {
    std::vector<uint8_t> Data;
    TBytes& U8(uint8_t v);
    TBytes& I32(int32_t v);
    TBytes& Raw(const void* p, size_t n);
    TBytes& Str(const std::string& s) { return Raw(s.data(), s.size()); }
    // A zero-padded name field of `size` bytes.
    TBytes& Field(const std::string& s, size_t size = 64);
    TBytes& Append(const TBytes& other) { return Raw(other.Data.data(), other.Data.size()); }
    size_t Size() const { return Data.size(); }
};

// Header of a version 5 file with the given compression byte.
TBytes Header5(uint8_t compressed = 0);
TBytes Header4();
// One version 5 organism record.
TBytes Record5(const std::string& name, uint8_t mass, uint8_t vacuole, uint8_t energy, int32_t x,
               int32_t y, uint32_t color, int32_t age, int32_t maxAge, int32_t generation,
               const std::vector<int32_t>& memory);

std::vector<uint8_t> Inflate(const uint8_t* data, size_t size);
std::vector<uint8_t> Deflate9(const std::vector<uint8_t>& data);

std::vector<uint8_t> SaveToBytes(TEnv& env);
// Reads bytes into the world; the file name in messages is "t.env".
TEnvFileFacts LoadBytes(TEnv& env, const std::vector<uint8_t>& bytes);
// The message of the error LoadBytes raises, or "" when it succeeds.
std::string LoadError(TEnv& env, const std::vector<uint8_t>& bytes);
