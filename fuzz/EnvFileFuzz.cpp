// Feeds arbitrary bytes to the environment file reader. A read either fails
// with the world exactly as it was, or leaves a consistent world that is
// written and read back unchanged.
#include "FuzzWorld.h"

#include <EnvFile.h>
#include <ZymObjects.h>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "environment file reader: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<TEnv> env = MakeFuzzWorld();
    static std::unique_ptr<TEnv> copy = MakeFuzzWorld();

    const uint64_t before = WorldFingerprint(*env);
    TMemoryStream file(data, size);
    try {
        env->LoadFromStream(file, "fuzz.env");
    } catch (const EZymError&) {
        if (WorldFingerprint(*env) != before) Broken("a failed read changed the world");
        return 0;
    }
    if (!WorldConsistent(*env)) Broken("a read left an inconsistent world");

    CompressENVFiles = size % 2 == 1;
    TMemoryStream saved;
    env->SaveToStream(saved, "fuzz.env");
    copy->LoadFromStream(saved, "fuzz.env");
    if (WorldFingerprint(*copy) != WorldFingerprint(*env)) Broken("a world read back differently");
    return 0;
}
