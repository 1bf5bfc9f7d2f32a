// TOrg: one organism. It lives in one cell, belongs to one species and is
// driven once per step by its species' plug-in through its IOrg interface.
#pragma once

#include "core/world/Palettes.h"
#include "core/world/SpeciesStats.h"

#include <zymora_org.h>

#include <cstdint>
#include <string>

class TEnv;
class TEnvFileReader;
class TEnvFileWriter;
class TOrgMemoryPool;
class TOrgPool;
struct TSpecies;
class TOrg;

// A notification: a receiver and a procedure taking (receiver, organism).
struct TOrgNotify {
    void* Receiver = nullptr;
    void (*Proc)(void* receiver, TOrg* org) = nullptr;
    explicit operator bool() const { return Proc != nullptr; }
};

inline constexpr int32_t MaxMemorySize = 256;
inline constexpr int32_t MovesPerStep = 5;
inline constexpr int32_t NoMemoryValue = ZYM_NO_MEMORY;

// The chemical disc costs: number of cells with dx^2 + dy^2 <= r^2, index r + 1.
inline constexpr int32_t DiscCellsTable[11] = {0, 1, 5, 13, 29, 49, 81, 113, 149, 197, 253};
inline constexpr int32_t DiscCells(int32_t r) {
    return DiscCellsTable[r + 1];
}

// Why the last interface operation that failed inside a plug-in call on the
// calling thread failed (a literal, e.g. "nedostatek paměti"); see
// OrgInterface.cpp.
extern constinit thread_local const char* InterfaceCallError;

// The object is standard-layout with the interface table pointer first, so
// the IOrg pointer a plug-in receives is the organism's own address.
class TOrg {
public:
    // The three callers' creation: registers the organism in its cell, in
    // OrgFood and (for a named species) in History; RefCount is 1, the
    // reference the caller hands to the environment. Does not append to Orgs.
    // An unknown species raises EZymError after the half-made organism has
    // been destroyed by the ordinary rules.
    static TOrg* Create(uint8_t mass, uint8_t vacuole, uint8_t energy, int32_t x, int32_t y,
                        TColor color, const char* species, int32_t age, int32_t maxAge,
                        int32_t generation, int32_t memorySize, TEnv* env);

    // Organisms live in their world's organism pool (OrgPool.h):
    // `new (env->OrgPool()) TOrg`. Deleting finds the pool from the address.
    static void* operator new(size_t size, TOrgPool& pool);
    static void operator delete(void* block, TOrgPool& pool) noexcept;
    static void operator delete(void* block) noexcept;

    IOrg* Intf() { return reinterpret_cast<IOrg*>(this); }
    static TOrg* FromIntf(IOrg* intf) { return reinterpret_cast<TOrg*>(intf); }

    int32_t AddRef() { return ++RefCount; }
    // At 0 the organism is destroyed: it unlinks itself and gives its body
    // back. One that outlived its world (held by a plug-in past the world's
    // end) only calls OnDestroy and gives its storage back; Release is all
    // such an organism still supports.
    int32_t Release();

    // The organism's turn in a step: drain, plug-in call, ageing, death test.
    void Step();
    // Kills the organism. Outside its own plug-in call it is destroyed at once;
    // inside, it is marked Killed and the call is abandoned (does not return).
    void Die();
    TColor SpeciesColor() const;

    // Food leaving the organism; n is already bounded by the byte.
    void LoseMass(uint8_t n);
    void LoseVacuole(uint8_t n);
    void LoseEnergy(uint8_t n);

    // Queries of the interface.
    int32_t GetMemory(uint8_t index) const {
        return index < MemorySize ? Memory[index] : NoMemoryValue;
    }
    bool SetMemory(uint8_t index, int32_t value);
    int32_t SetMemorySize(int32_t size);
    // The other organism that most recently entered this one's cell, or nullptr.
    TOrg* Neighbour() const;
    int32_t GetNeighbourMemory(uint8_t index) const;
    int32_t GetNeighbourMemorySize() const;
    bool SetNeighbourMemory(uint8_t index, int32_t value);
    uint8_t GetFoodAt(int32_t dx, int32_t dy) const;
    uint8_t GetChemAt(int32_t dx, int32_t dy) const;
    const char* GetSpeciesAt(int32_t dx, int32_t dy) const;
    void SetColor(uint8_t red, uint8_t green, uint8_t blue) {
        Color = red | (uint32_t(green) << 8) | (uint32_t(blue) << 16);
    }

    // Actions.
    uint8_t Eat(uint8_t amount);
    uint8_t VacuoleToMass(uint8_t amount);
    uint8_t VacuoleToEnergy(uint8_t amount);
    uint8_t MassToVacuole(uint8_t amount);
    uint8_t Excrete(uint8_t amount);
    int32_t Move(uint8_t direction, int32_t distance);
    void Divide();
    bool Attack();
    int32_t EmitChem(int32_t radius, uint8_t value);

    // Cell bookkeeping: leave / enter the cell at (X, Y).
    void LeaveCell();
    void EnterCell();
    // The organisms before and after this one in its cell's list, nullptr at
    // the list's ends and for an organism in no list.
    TOrg* CellPrev() const;
    TOrg* CellNext() const;

    // The organism record of environment files (layout in EnvFileFormat.h).
    // WriteToStream writes the current (version 5) record.
    void WriteToStream(TEnvFileWriter& out) const;
    // Reads one record in the layout of `version` into a new organism of
    // `env` that is registered nowhere: in no cell, not in Orgs, OrgFood or
    // History. Its species name comes back in `name` as a name field of the
    // file (code page 1250, the text up to the first zero byte or all 64
    // bytes), unresolved; Species is left for the caller to fill. Raises
    // EZymError for a memory size outside 0..256, a version 4 name length
    // outside 0..63 or beyond the data, and when the data ends.
    static TOrg* ReadFromStream(TEnvFileReader& in, uint32_t version, TEnv* env,
                                uint8_t (&name)[64]);
    // Frees an organism from ReadFromStream that was never registered.
    static void DeleteUnregistered(TOrg* org);

    // --- fields ---
    // Ordered by use: everything an ordinary turn touches lies in the first
    // 64 bytes, the rest (name, memory, notification) behind it.
    const IOrgVtbl* Vtbl; // must stay first: the IOrg a plug-in sees
    uint8_t Mass;
    uint8_t Vacuole;
    uint8_t Energy;
    bool Killed;
    bool Running;
    TDeathCause DeathCause; // set when death is decided, read when it is counted
    int32_t X;
    int32_t Y;
    int32_t MovesLeft;
    int32_t Age;
    int32_t MaxAge;
    // One thread at a time touches a world's organisms (the one stepping it,
    // or the window's between steps), so the count is a plain integer.
    int32_t RefCount;
    TEnv* Env;
    // The organism's slot in the world's cell lists (CellLists.h);
    // TCellLists::NoSlot while it stands in no list.
    int32_t CellSlot;
    TSpecies* SpeciesRec;
    // --- 64 bytes ---
    // Position in the environment's Orgs, -1 when not listed there. Lets a
    // fight find its loser's slot without scanning the list.
    int32_t ListIndex;
    TColor Color;
    int32_t Generation;
    int32_t MemorySize;
    int32_t* Memory; // MemorySize entries, nullptr for 0
    TOrgNotify OnDestroy;
    char Species[64]; // zero-terminated species name
    // The organism's identity for undoing the user's edits (OrgSnapshot.h):
    // 0 until OrgSerial first asks for it, then unique in the process; a
    // new organism pays nothing for it beyond the zero it is made with.
    uint64_t Serial = 0;

private:
    TOrg() = default;
    // The memory pool of the organism's pool, also after its world is gone.
    TOrgMemoryPool& MemoryPool() const;
    void ResolveSpecies();
    void Destroy();
    void CallOrgRun();
};
