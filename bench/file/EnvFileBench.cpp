// Writing and reading 256 x 256 worlds of about 100,000 organisms as
// environment files, plain and compressed, against the time to move the same
// number of bytes through a file with fwrite / fread, and compressed saves
// against zlib's level 9 on the same body, in time and size. Two worlds: 0 is
// made up (random fields, 8 random memory entries each, in random heap order),
// 1 is grown by the grazer from 60,000 to about 104,000 organisms in 150 steps.
#include "core/file/EnvFile.h"
#include "core/world/ZymObjects.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr int32_t Organisms = 100000;
constexpr int32_t MemoryEntries = 8;

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            ("zym-bench-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// The world is built once: making 100,000 organisms is not what is measured.
TEnv& World() {
    static std::unique_ptr<TEnv> env = [] {
        auto e = std::make_unique<TEnv>(256, 256, TLoadSpeciesEvent{}, ZYM_ORG_DIR);
        e->Generator().Seed(7);
        for (int32_t i = 0; i < GridCells; ++i)
            e->SetFood(i % 256, i / 256, uint8_t(e->Random(256)));
        std::vector<TOrg*> made;
        for (int32_t i = 0; i < Organisms; ++i) {
            TOrg* o = TOrg::Create(uint8_t(1 + e->Random(255)), uint8_t(e->Random(256)),
                                   uint8_t(1 + e->Random(255)), e->Random(256), e->Random(256),
                                   0x8000, "Vornik", e->Random(1000), 2147483647, e->Random(50),
                                   MemoryEntries, e.get());
            for (int32_t m = 0; m < MemoryEntries; ++m)
                o->Memory[m] = int32_t(e->Random(1 << 30));
            made.push_back(o);
        }
        // A world that has run for a while holds its organisms in an order
        // unrelated to where they lie on the heap.
        std::shuffle(made.begin(), made.end(), std::mt19937(11));
        for (TOrg* o : made)
            e->AppendOrg(o);
        e->Cycle = 12345;
        return e;
    }();
    return *env;
}

// The grazer's world: what users save. Growing it takes a few seconds, once.
TEnv& GrazedWorld() {
    static std::unique_ptr<TEnv> env = [] {
        constexpr int32_t start = 60000, foodPerOrganism = 60;
        auto e = std::make_unique<TEnv>(256, 256, TLoadSpeciesEvent{}, ZYM_ORG_DIR);
        e->Generator().Seed(42);
        const int64_t food = int64_t(start) * foodPerOrganism;
        for (int32_t i = 0; i < GridCells; ++i)
            e->SetFood(i % 256, i / 256,
                       uint8_t(food * (i + 1) / GridCells - food * i / GridCells));
        for (int32_t i = 0; i < start; ++i)
            e->AppendOrg(TOrg::Create(60, 0, 60, e->Random(256), e->Random(256), 0x8000, "Vornik",
                                      0, 2147483647, 0, 0, e.get()));
        for (int step = 0; step < 150; ++step)
            e->Step();
        return e;
    }();
    return *env;
}

TEnv& WorldOf(const benchmark::State& state, int arg) {
    return state.range(arg) != 0 ? GrazedWorld() : World();
}

// The plain body of a world: the file without its 16-byte header.
std::vector<uint8_t> PlainBody(TEnv& env) {
    const TSimOptions kept = env.Options();
    TSimOptions plain = kept;
    plain.CompressENVFiles = false;
    env.ApplyOptions(plain);
    TMemoryStream stream;
    env.SaveToStream(stream, "");
    env.ApplyOptions(kept);
    return std::vector<uint8_t>(stream.Data.begin() + 16, stream.Data.end());
}

// The body as the files of earlier versions compressed it: zlib level 9 with
// the default window, memory level and strategy, in one call.
std::vector<uint8_t> Level9(const std::vector<uint8_t>& body) {
    uLongf size = compressBound(uLong(body.size()));
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, body.data(), uLong(body.size()), 9) != Z_OK)
        throw EZymError("compress2 selhal");
    packed.resize(size);
    return packed;
}

size_t Level9Size(int world) {
    static size_t sizes[2] = {};
    if (!sizes[world]) sizes[world] = Level9(PlainBody(world ? GrazedWorld() : World())).size();
    return sizes[world];
}

// A plain stream over stdio, the same path the fwrite reference takes.
class TStdioStream : public TStream {
public:
    TStdioStream(const std::string& path, const char* mode) : File(std::fopen(path.c_str(), mode)) {
        if (!File) throw EZymError("Soubor \"" + path + "\" nelze otevřít.");
    }
    ~TStdioStream() override { std::fclose(File); }
    size_t Read(void* buffer, size_t n) override { return std::fread(buffer, 1, n, File); }
    void Write(const void* buffer, size_t n) override {
        if (std::fwrite(buffer, 1, n, File) != n) throw EZymError("zápis selhal");
    }

private:
    FILE* File;
};

size_t FileSize(const std::string& path) {
    return size_t(std::filesystem::file_size(path));
}

// Sets whether the shared world writes compressed files.
void Compress(TEnv& env, bool on) {
    TSimOptions options = env.Options();
    options.CompressENVFiles = on;
    env.ApplyOptions(options);
}

void BM_Write(benchmark::State& state) {
    TEnv& env = WorldOf(state, 1);
    Compress(env, state.range(0) != 0);
    const std::string path = TempPath("write.env");
    for (auto _ : state) {
        TStdioStream stream(path, "wb");
        env.SaveToStream(stream, path);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FileSize(path)));
    state.counters["file_MB"] = double(FileSize(path)) / 1e6;
    state.counters["organisms"] = double(env.Orgs().size());
    if (env.Options().CompressENVFiles)
        state.counters["size_vs_level9"] =
            double(FileSize(path) - 16) / double(Level9Size(int(state.range(1))));
    std::filesystem::remove(path);
    Compress(env, false);
}
BENCHMARK(BM_Write)
    ->ArgNames({"zlib", "world"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// The reference for compressed saves: the plain body made in memory and
// compressed at zlib's level 9, as files were compressed before.
void BM_WriteLevel9(benchmark::State& state) {
    TEnv& env = WorldOf(state, 0);
    size_t size = 0;
    for (auto _ : state)
        size = Level9(PlainBody(env)).size();
    state.counters["body_MB"] = double(PlainBody(env).size()) / 1e6;
    state.counters["zlib_MB"] = double(size) / 1e6;
}
BENCHMARK(BM_WriteLevel9)->ArgName("world")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// CPU time of the calling thread, in seconds: on a busy machine it is a
// steadier measure than the clock on the wall.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The mean CPU time of reading the whole file at `path` in one fread into a
// buffer made beforehand, as BM_CopyRead does.
double ByteReadSeconds(const std::string& path, int64_t runs) {
    std::vector<uint8_t> buffer(FileSize(path));
    double total = 0;
    for (int64_t i = 0; i < runs; ++i) {
        const double start = CpuSeconds();
        FILE* f = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
        std::fclose(f);
        total += CpuSeconds() - start;
    }
    return total / double(runs);
}

// Reading replaces a world of as many organisms (range 1 = 1), as Open does,
// or fills an emptied one (range 1 = 0; the emptying is not timed). The
// counter vs_bytes is the CPU time of a read against that of reading the same
// file's bytes (BM_CopyRead), both taken in this run.
void BM_Read(benchmark::State& state) {
    const bool replace = state.range(1) != 0;
    const std::string path = TempPath("read.env");
    TEnv& world = WorldOf(state, 2);
    Compress(world, state.range(0) != 0);
    SaveEnvFile(world, path);
    Compress(world, false);
    auto env = std::make_unique<TEnv>(256, 256, TLoadSpeciesEvent{}, ZYM_ORG_DIR);
    LoadEnvFile(*env, path);
    double loading = 0;
    for (auto _ : state) {
        if (!replace) {
            state.PauseTiming();
            env->NewEnvironment(1, 1);
            state.ResumeTiming();
        }
        const double start = CpuSeconds();
        LoadEnvFile(*env, path);
        loading += CpuSeconds() - start;
    }
    if (env->Orgs().size() != world.Orgs().size())
        state.SkipWithError("the world read back differs");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FileSize(path)));
    state.counters["file_MB"] = double(FileSize(path)) / 1e6;
    state.counters["organisms"] = double(env->Orgs().size());
    const int64_t runs = std::max<int64_t>(state.iterations(), 20);
    state.counters["vs_bytes"] = loading / double(state.iterations()) / ByteReadSeconds(path, runs);
    std::filesystem::remove(path);
}
BENCHMARK(BM_Read)
    ->ArgNames({"zlib", "replace", "world"})
    ->Args({0, 1, 0})
    ->Args({0, 0, 0})
    ->Args({1, 1, 0})
    ->Args({0, 1, 1})
    ->Args({0, 0, 1})
    ->Unit(benchmark::kMillisecond);

// The whole save of the document: temporary file, fsync, rename.
void BM_SafeSave(benchmark::State& state) {
    const std::string path = TempPath("safe.env");
    for (auto _ : state)
        SaveEnvFile(World(), path);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FileSize(path)));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SafeSave)->Unit(benchmark::kMillisecond);

// References: the plain file's bytes through a file in one fwrite / fread.
size_t PlainFileSize(const benchmark::State& state) {
    static size_t sizes[2] = {};
    size_t& size = sizes[state.range(0) != 0];
    if (!size) size = 16 + PlainBody(WorldOf(state, 0)).size();
    return size;
}

void BM_CopyWrite(benchmark::State& state) {
    std::vector<uint8_t> buffer(PlainFileSize(state), 0x5A);
    const std::string path = TempPath("copy.bin");
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
    std::filesystem::remove(path);
}
BENCHMARK(BM_CopyWrite)->ArgName("world")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CopyRead(benchmark::State& state) {
    std::vector<uint8_t> buffer(PlainFileSize(state), 0x5A);
    const std::string path = TempPath("copy.bin");
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
    }
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
        std::fclose(f);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
    std::filesystem::remove(path);
}
BENCHMARK(BM_CopyRead)->ArgName("world")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
