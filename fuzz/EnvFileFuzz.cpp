// Feeds arbitrary bytes to the environment file reader. A read either fails
// with the world exactly as it was, or leaves a consistent world that is
// written and read back unchanged.
//
// Mutated zlib data rarely inflates, so a version 5 header whose compression
// byte is 2 (which no file has) asks for the rest to be deflated first: the
// mutated body then reaches the reader through a valid zlib stream.
#include "FuzzWorld.h"

#include "core/file/EnvFile.h"
#include "core/file/EnvFileFormat.h"
#include "core/world/ZymObjects.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "environment file reader: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<TEnv> env = MakeFuzzWorld();
    static std::unique_ptr<TEnv> copy = MakeFuzzWorld();

    std::vector<uint8_t> wrapped;
    if (size >= 16 && std::memcmp(data, EnvSignature, 8) == 0 && data[12] == 2) {
        uLongf packed = compressBound(uLong(size - 16));
        wrapped.assign(data, data + 16);
        wrapped[12] = 1;
        wrapped.resize(16 + packed);
        if (compress2(wrapped.data() + 16, &packed, data + 16, uLong(size - 16), 1) != Z_OK)
            Broken("zlib cannot compress");
        wrapped.resize(16 + packed);
        data = wrapped.data();
        size = wrapped.size();
    }

    const uint64_t before = WorldFingerprint(*env);
    TMemoryStream file(data, size);
    try {
        env->LoadFromStream(file, "fuzz.env");
    } catch (const EZymError&) {
        if (WorldFingerprint(*env) != before) Broken("a failed read changed the world");
        return 0;
    }
    if (!WorldConsistent(*env)) Broken("a read left an inconsistent world");

    TSimOptions options = env->Options();
    options.CompressENVFiles = size % 2 == 1;
    env->ApplyOptions(options);
    TMemoryStream saved;
    env->SaveToStream(saved, "fuzz.env");
    copy->LoadFromStream(saved, "fuzz.env");
    if (WorldFingerprint(*copy) != WorldFingerprint(*env)) Broken("a world read back differently");
    return 0;
}
