// Step throughput with a frozen copy of the example grazer (bench/species), the
// same rules hand-written over flat arrays for reference, the fixed cost of an
// empty step and the memory an organism costs.
#include "ReferenceGrazer.h"

#include "core/world/OrgPool.h"
#include "core/world/SpeciesThreadWorld.h"
#include "core/world/ZymObjects.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>

namespace {

// Food a grazer keeps in its body at steady state, roughly: the worlds below
// hold about this much food per requested organism, so the population
// settles near the requested size with births and deaths in balance.
constexpr int64_t FoodPerOrganism = 60;
constexpr int WarmUpSteps = 100;

// The food of cell i when n organisms' worth is spread evenly over the world.
uint8_t FoodShare(int32_t n, int32_t i) {
    int64_t total = std::min<int64_t>(int64_t(n) * FoodPerOrganism, 255 * int64_t(GridCells));
    return uint8_t(total * (i + 1) / GridCells - total * i / GridCells);
}

void Populate(TEnv& env, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        TOrg* o = TOrg::Create(60, 0, 60, env.Random(256), env.Random(256), 0x8000, "Vornik", 0,
                               2147483647, 0, 0, &env);
        env.AppendOrg(o);
    }
}

void BM_StepGrazer(benchmark::State& state) {
    auto n = int32_t(state.range(0));
    TEnv env(256, 256, {}, ZYM_ORG_DIR);
    env.Generator().Seed(42);
    for (int32_t i = 0; i < GridCells; ++i)
        env.SetFood(i % 256, i / 256, FoodShare(n, i));
    Populate(env, n);
    for (int i = 0; i < WarmUpSteps; ++i)
        env.Step();
    int64_t turns = 0;
    for (auto _ : state) {
        turns += int64_t(env.Orgs().size());
        env.Step();
    }
    state.SetItemsProcessed(turns);
    state.counters["organisms"] = double(turns) / double(state.iterations());
}
BENCHMARK(BM_StepGrazer)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same world as the runner steps it: made and stepped on a species
// thread inside the sandbox, handed over and back for every step. Timed in
// real time: the step's processor time is the species thread's, and this
// thread's own is only its wait.
void BM_StepGrazerSandboxed(benchmark::State& state) {
    auto n = int32_t(state.range(0));
    TSpeciesThread species(true, {ZYM_ORG_DIR});
    std::unique_ptr<TEnv> world = MakeWorldOn(species, 256, 256, {ZYM_ORG_DIR});
    TEnv& env = *world;
    env.Generator().Seed(42);
    for (int32_t i = 0; i < GridCells; ++i)
        env.SetFood(i % 256, i / 256, FoodShare(n, i));
    Populate(env, n);
    for (int i = 0; i < WarmUpSteps; ++i)
        StepOn(species, env);
    int64_t turns = 0;
    for (auto _ : state) {
        turns += int64_t(env.Orgs().size());
        StepOn(species, env);
    }
    state.SetItemsProcessed(turns);
    state.counters["organisms"] = double(turns) / double(state.iterations());
}
BENCHMARK(BM_StepGrazerSandboxed)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_StepReference(benchmark::State& state) {
    auto n = int32_t(state.range(0));
    TReferenceWorld world(42);
    for (int32_t i = 0; i < GridCells; ++i)
        world.Food(i % 256, i / 256) = FoodShare(n, i);
    TRandom place;
    place.Seed(42);
    for (int32_t i = 0; i < n; ++i)
        world.Add(place.Below(256), place.Below(256), 60, 60);
    for (int i = 0; i < WarmUpSteps; ++i)
        world.Step();
    int64_t turns = 0;
    for (auto _ : state)
        turns += world.Step();
    state.SetItemsProcessed(turns);
    state.counters["organisms"] = double(turns) / double(state.iterations());
}
BENCHMARK(BM_StepReference)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// History ageing, fading and packing of a 256x256 world with no organisms.
void BM_StepEmptyWorld(benchmark::State& state) {
    TEnv env(256, 256, {}, ZYM_ORG_DIR);
    for (auto _ : state)
        env.Step();
    state.counters["species"] = env.SpeciesCount();
}
BENCHMARK(BM_StepEmptyWorld)->Unit(benchmark::kMicrosecond);

// Heap bytes per organism with no memory, counting its Orgs slot and its
// place in the cell list: glibc's allocator statistics for everything but
// the world's organism pool, whose slabs count only with the blocks in use.
void BM_MemoryPerOrganism(benchmark::State& state) {
    constexpr int32_t N = 100000;
    double perOrg = 0;
    auto inUse = [](TEnv& env) {
        struct mallinfo2 m = mallinfo2(); // small blocks + mmapped ones
        return double(m.uordblks + m.hblkhd) - double(env.OrgPool().SlabBytes()) +
               double(env.OrgPool().BytesInUse());
    };
    for (auto _ : state) {
        TEnv env(256, 256, {}, ZYM_ORG_DIR);
        double before = inUse(env);
        Populate(env, N);
        perOrg = (inUse(env) - before) / N;
    }
    state.counters["bytes/org"] = perOrg;
    state.counters["sizeof(TOrg)"] = sizeof(TOrg);
}
BENCHMARK(BM_MemoryPerOrganism)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
