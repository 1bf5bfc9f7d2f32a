// Drives a world through random sequences of interface calls with random
// arguments: every one of the 40 entries, extreme values, null pointers where
// the contract allows them. The plug-in is this program: two species whose
// OrgRun reads its next calls from the input. After every step and every
// user action the world's bookkeeping must hold, and no step may fail (the
// plug-in never faults on purpose, so an error is a fault in the core).
#include "FuzzWorld.h"

#include "core/plugin/CallWatchdog.h"
#include "core/world/Org.h"
#include "core/world/ZymObjects.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "organism interface: %s\n", what);
    std::abort();
}

// The input, read byte by byte; zeros once it is used up.
struct TInput {
    const uint8_t* Data = nullptr;
    size_t Size = 0;
    size_t Pos = 0;
    bool Done() const { return Pos >= Size; }
    uint8_t Byte() { return Pos < Size ? Data[Pos++] : 0; }
    uint32_t Raw() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | Byte();
        return v;
    }
    // Mostly the values at the edges of the contracts, sometimes any.
    int32_t Int() {
        static const int32_t Edges[] = {0,  1,   -1,  2,    3,         4,        5,
                                        9,  10,  11,  255,  256,       257,      -2,
                                        64, 128, 200, -256, INT32_MAX, INT32_MIN};
        uint8_t pick = Byte();
        if (pick < 200) return Edges[pick % (sizeof Edges / sizeof Edges[0])];
        return int32_t(Raw());
    }
};

TInput In;
constexpr size_t MaxOrgs = 3000;

// Without DistributeEnergy a death leaves OrgFood above the living
// organisms' sum by design; it is recounted before the check then.
void Check(TEnv& env, const char* when) {
    if (!env.Options().DistributeEnergy) env.RecountFood();
    if (!WorldConsistent(env)) Broken(when);
}

// One interface call chosen by the input. Die and a lost Attack leave OrgRun
// by a jump and never come back here.
void CallOne(IOrg* o, TEnv& env) {
    const IOrgVtbl& v = *o->lpVtbl;
    TOrgOptions options;
    void* out = nullptr;
    const ZymGuid iorg{};
    const ZymGuid unknown = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    const ZymGuid other = {In.Raw(), 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    switch (In.Byte() % 40) {
    case 0: {
        const ZymGuid* ids[] = {nullptr, &iorg, &unknown, &other};
        const ZymGuid* id = ids[In.Byte() % 4];
        void** where = In.Byte() % 2 ? &out : nullptr;
        if (v.QueryInterface(o, id, where) == 0) {
            if (out != o) Broken("QueryInterface gave another pointer");
            v.Release(o);
        }
        break;
    }
    case 1:
    case 2: // references stay balanced: the plug-in holds none across calls
        v.AddRef(o);
        v.Release(o);
        break;
    case 3: v.GetMass(o); break;
    case 4: v.GetVacuole(o); break;
    case 5: v.GetEnergy(o); break;
    case 6:
    case 7:
        if (v.GetX(o) < 0 || v.GetX(o) > v.GetMaxX(o) || v.GetY(o) < 0 || v.GetY(o) > v.GetMaxY(o))
            Broken("an organism outside the world");
        break;
    case 8:
    case 9:
        if (v.GetMaxX(o) != env.Width - 1 || v.GetMaxY(o) != env.Height - 1)
            Broken("GetMaxX/GetMaxY");
        break;
    case 10: v.GetColor(o); break;
    case 11:
        if (std::strlen(v.GetSpecies(o)) > 63) Broken("a species name too long");
        break;
    case 12: v.GetAge(o); break;
    case 13: v.GetMaxAge(o); break;
    case 14: v.GetGeneration(o); break;
    case 15: v.GetMemory(o, uint32_t(In.Int())); break;
    case 16: v.Reserved1(o); break;
    case 17: v.Reserved2(o); break;
    case 18: v.GetMovesPerStep(o); break;
    case 19: v.GetMemorySize(o); break;
    case 20: v.GetOptions(o, &options); break;
    case 21: v.GetNeighbourMemory(o, uint32_t(In.Int())); break;
    case 22: v.GetNeighbourMemorySize(o); break;
    case 23: v.Eat(o, uint32_t(In.Int())); break;
    case 24: v.VacuoleToMass(o, uint32_t(In.Int())); break;
    case 25: v.VacuoleToEnergy(o, uint32_t(In.Int())); break;
    case 26: {
        uint32_t direction = uint32_t(In.Int());
        int32_t moved = v.Move(o, direction, In.Int());
        if (moved < 0 || moved > MovesPerStep) Broken("Move went too far");
        break;
    }
    case 27: v.MassToVacuole(o, uint32_t(In.Int())); break;
    case 28: v.Excrete(o, uint32_t(In.Int())); break;
    case 29:
        if (env.Orgs().size() < MaxOrgs) v.Divide(o);
        break;
    case 30: v.Attack(o); break;
    case 31:
        if (In.Byte() < 16) v.Die(o);
        break;
    case 32: v.GetFoodAt(o, In.Int(), In.Int()); break;
    case 33:
        if (std::strlen(v.GetSpeciesAt(o, In.Int(), In.Int())) > 63) Broken("GetSpeciesAt");
        break;
    case 34: v.SetMemory(o, uint32_t(In.Int()), In.Int()); break;
    case 35: v.SetNeighbourMemory(o, uint32_t(In.Int()), In.Int()); break;
    case 36: v.SetColor(o, uint32_t(In.Int()), uint32_t(In.Int()), uint32_t(In.Int())); break;
    case 37: v.EmitChem(o, In.Int(), uint32_t(In.Int())); break;
    case 38: v.GetChemAt(o, In.Int(), In.Int()); break;
    case 39: v.SetMemorySize(o, In.Int()); break;
    }
}

TEnv* World = nullptr;

void FuzzRun(IOrg* o) {
    for (int n = In.Byte() % 12; n > 0 && !In.Done(); --n)
        CallOne(o, *World);
}

TSpecies* AddSpecies(TEnv& env, const char* name) {
    auto species = std::make_unique<TSpecies>();
    species->Name = name;
    species->FileName = std::string(name) + ".so";
    species->OrgRun = FuzzRun;
    return env.AddSpecies(std::move(species));
}

TEnv& MakeWorld() {
    SetPluginCallTimeout(0); // a slow sanitizer run is no hang
    // An empty species folder of its own: the two species come from AddSpecies.
    static const std::string noSpecies = [] {
        auto dir = std::filesystem::temp_directory_path() / "zymora-fuzz-no-species";
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    static TEnv env(8, 8, {}, noSpecies);
    AddSpecies(env, "Fuzz");
    AddSpecies(env, "Druhy");
    World = &env;
    return env;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TEnv& env = MakeWorld();
    In = {data, size, 0};

    TSimOptions options;
    options.FuzzyAttack = In.Byte() % 2;
    options.EnergyPerStep = In.Byte() % 11;
    options.DistributeEnergy = In.Byte() % 2;
    options.ChemGoAway = In.Byte() % 2;
    env.ApplyOptions(options);
    env.NewEnvironment(1 + In.Byte() % 12, 1 + In.Byte() % 12);
    env.Generator().Seed(In.Byte());
    Check(env, "a new world is inconsistent");

    while (!In.Done()) {
        uint8_t action = In.Byte();
        if (action < 64 && env.Orgs().size() < MaxOrgs) {
            // The user adds an organism, of either species.
            TOrg* org = env.AddUserOrg(action % 2 ? "Fuzz" : "Druhy", In.Byte() % env.Width,
                                       In.Byte() % env.Height);
            org->Energy = In.Byte();
            org->Mass = uint8_t(In.Byte() | 1);
            env.RecountFood();
            Check(env, "an added organism broke the bookkeeping");
        } else if (action < 72 && !env.Orgs().empty()) {
            // The user kills one.
            env.Orgs()[In.Byte() % env.Orgs().size()]->Die();
            Check(env, "a kill broke the bookkeeping");
        } else {
            try {
                env.Step();
            } catch (const EZymError& e) {
                std::fprintf(stderr, "%s\n", e.what());
                Broken("a step failed");
            }
            Check(env, "a step left an inconsistent world");
        }
    }
    return 0;
}
