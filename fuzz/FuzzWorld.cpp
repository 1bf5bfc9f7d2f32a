/*
 * Builds the world the fuzzers start from and gives them two ways to judge it. WorldFingerprint
 * reduces the state to one number, so that two worlds, or one world before and after a failed
 * read, can be compared. WorldConsistent instead recounts organisms and food from scratch and
 * compares the results with the totals and lists the world maintains.
 */
#include "FuzzWorld.h"

#include "core/world/Org.h"

#include <cstring>
#include <vector>

namespace {

// FNV-1a, 64 bits.
class THash {
public:
    void Add(const void* data, size_t n) {
        auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i)
            Value = (Value ^ p[i]) * 0x100000001b3ULL;
    }
    // Hashes the raw bytes of the value, so it suits only types without padding, whose content
    // would be arbitrary.
    template <class T> void Add(const T& v) { Add(&v, sizeof v); }
    template <class T> void AddAll(const std::vector<T>& v) {
        // The length goes in first, so that {1,2},{3} and {1},{2,3} feed different bytes.
        Add(v.size());
        if (!v.empty()) Add(v.data(), v.size() * sizeof(T));
    }
    uint64_t Value = 0xcbf29ce484222325ULL;
};

} // namespace

std::unique_ptr<TEnv> MakeFuzzWorld() {
    auto env = std::make_unique<TEnv>(16, 16, TLoadSpeciesEvent{}, ZYM_FUZZ_ORG);
    // Species i stands at (i, 2 * i), so the organisms get separate cells; the 16 x 16 grid has
    // room for eight.
    for (int32_t i = 0; i < env->SpeciesCount(); ++i)
        env->AddUserOrg(env->GetSpeciesName(i).c_str(), i, 2 * i);
    return env;
}

uint64_t WorldFingerprint(const TEnv& env) {
    THash h;
    h.Add(env.Width);
    h.Add(env.Height);
    h.Add(env.Cycle);
    h.AddAll(env.FoodMap());
    h.AddAll(env.ChemMap());
    h.AddAll(env.FoodImage());
    h.AddAll(env.ChemImage());
    h.AddAll(env.History());
    h.Add(env.TotalFood());
    h.Add(env.OrgFood());
    h.Add(env.Orgs().size());
    // Every entry is dereferenced untested, so the list must hold no nulls. Its order affects the
    // result.
    for (const TOrg* o : env.Orgs()) {
        h.Add(o->Species, std::strlen(o->Species));
        h.Add(o->Mass);
        h.Add(o->Vacuole);
        h.Add(o->Energy);
        h.Add(o->X);
        h.Add(o->Y);
        h.Add(o->Color);
        h.Add(o->Age);
        h.Add(o->MaxAge);
        h.Add(o->Generation);
        h.Add(o->MemorySize);
        if (o->MemorySize > 0) h.Add(o->Memory, size_t(o->MemorySize) * sizeof(int32_t));
        // -1 marks an organism tied to no loaded species.
        h.Add(o->SpeciesRec ? o->SpeciesRec->Index : -1);
    }
    return h.Value;
}

bool WorldConsistent(const TEnv& env) {
    // Kept between calls and cleared where it was used: the fuzzer calls this
    // for every input.
    static std::vector<int32_t> standing(GridCells, 0);
    // Clearing in a destructor covers every early return. It tests for null and bounds itself,
    // because the check may have failed before reaching some organisms.
    struct TClear {
        const TEnv& Env;
        ~TClear() {
            for (const TOrg* o : Env.Orgs())
                if (o && o->X >= 0 && o->X < Env.Width && o->Y >= 0 && o->Y < Env.Height)
                    standing[size_t(TEnv::CellIndex(o->X, o->Y))] = 0;
        }
    } clear{env};
    std::vector<int32_t> live(size_t(env.SpeciesCount()), 0);
    int64_t orgFood = 0;
    for (size_t i = 0; i < env.Orgs().size(); ++i) {
        const TOrg* o = env.Orgs()[i];
        // An organism must know its own position in the list.
        if (!o || o->ListIndex != int32_t(i) || !o->SpeciesRec) return false;
        if (o->X < 0 || o->X >= env.Width || o->Y < 0 || o->Y >= env.Height) return false;
        ++standing[size_t(TEnv::CellIndex(o->X, o->Y))];
        ++live[size_t(o->SpeciesRec->Index)];
        orgFood += o->Mass + o->Vacuole + o->Energy;
    }
    // Goes over the whole grid, not just Width by Height, so an entry left on a cell outside the
    // world is found too.
    for (int32_t cell = 0; cell < GridCells; ++cell) {
        int32_t listed = 0;
        for (const TOrg* o = env.CellOrgs()[size_t(cell)].First; o; o = o->CellNext()) {
            if (TEnv::CellIndex(o->X, o->Y) != cell) return false;
            ++listed;
        }
        // Three counts must agree: organisms standing here by their coordinates, those linked in
        // the cell's list, and the stored count. Two standing with one linked fails.
        if (listed != standing[size_t(cell)] || env.CellCount()[size_t(cell)] != listed)
            return false;
    }
    for (int32_t s = 0; s < env.SpeciesCount(); ++s)
        if (env.GetHistory(0, s) != live[size_t(s)]) return false;
    // MaxCount may exceed the largest entry; it only must not be below one.
    for (int32_t entry : env.History())
        if (entry > env.MaxCount()) return false;
    // Summed afresh in 64 bits, to compare with the running total.
    int64_t food = 0;
    for (uint8_t v : env.FoodMap())
        food += v;
    return orgFood == env.OrgFood() && food == env.TotalFood() &&
           env.FoodMap().size() == size_t(env.Width) * size_t(env.Height) &&
           env.FoodImage().size() == env.FoodMap().size() &&
           env.ChemImage().size() == env.FoodMap().size();
}
