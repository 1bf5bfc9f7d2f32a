// Watching what plug-ins do through the IOrg interface, for the species
// checker and the call trace.
//
// An organism's IOrg is its pointer to an operation table. Besides the plain
// table (OrgVtbl) there are three more with the same 40 entries:
//   ObservedOrgVtbl  calls the plain entry and tells the world's observer
//                    what was called, with which arguments and what came back;
//   FreedOrgVtbl     the table of an organism that was destroyed but held
//                    back by the observer: every entry reports the use and
//                    abandons the plug-in call in progress like a fault;
//   DeadOrgVtbl      the table every destroyed organism's block keeps until
//                    it is reused: a call ends the plug-in call as an error.
// Normal runs never see either: an organism gets the observed table only when
// a world has an observer and asks for it, so the plain table costs nothing
// extra. The one price outside observed worlds is a test of
// TEnv::CallObserver per death.
//
// Contracts:
// - A world's NewOrgTable (nullptr: OrgVtbl) is the table TOrg::Create gives
//   every organism it makes (children of Divide, the user's adds). Organisms
//   read from a file get OrgVtbl; WatchOrg switches one organism over.
// - The observer is called on the thread stepping the world, inside plug-in calls,
//   and must neither throw nor touch the world's lists. It must outlive the
//   world or be detached (StopWatching) before it goes.
// - Entries that may not return (Die always, Attack when the organism loses)
//   are announced through Calling before they run; every entry that returns
//   is reported through Called afterwards. Attack therefore shows up twice
//   when it returns.
#pragma once

#include <zymora_org.h>

#include <cstdint>

class TEnv;
class TOrg;

// The 40 entries in their table order.
enum class TOrgEntry : uint8_t {
    QueryInterface,
    AddRef,
    Release,
    GetMass,
    GetVacuole,
    GetEnergy,
    GetX,
    GetY,
    GetMaxY,
    GetMaxX,
    GetColor,
    GetSpecies,
    GetAge,
    GetMaxAge,
    GetGeneration,
    GetMemory,
    Reserved1,
    Reserved2,
    GetMovesPerStep,
    GetMemorySize,
    GetOptions,
    GetNeighbourMemory,
    GetNeighbourMemorySize,
    Eat,
    VacuoleToMass,
    VacuoleToEnergy,
    Move,
    MassToVacuole,
    Excrete,
    Divide,
    Attack,
    Die,
    GetFoodAt,
    GetSpeciesAt,
    SetMemory,
    SetNeighbourMemory,
    SetColor,
    EmitChem,
    GetChemAt,
    SetMemorySize,
};
inline constexpr int OrgEntryCount = 40;

// The entry's name as the plug-in header spells it.
const char* OrgEntryName(TOrgEntry entry);
// Whether argument `index` (0-based, after the organism) of `entry` is a byte
// slot, of which only the low 8 bits count.
bool IsByteArgument(TOrgEntry entry, int index);

// One call as the observer sees it. Pointer arguments (QueryInterface's and
// GetOptions') are not recorded.
struct TOrgCall {
    TOrgEntry Entry = TOrgEntry::QueryInterface;
    uint8_t ArgCount = 0;
    bool HasResult = false;     // false for entries without a result, and in Calling
    int64_t Args[3] = {};       // as passed: unsigned slots zero-extended, ints signed
    int64_t Result = 0;         // numeric result, as returned
    const char* Text = nullptr; // text result (GetSpecies, GetSpeciesAt)
};

class TOrgCallObserver {
public:
    virtual ~TOrgCallObserver() = default;
    // Before Die and Attack, which may not return.
    virtual void Calling(TOrg& org, const TOrgCall& call) = 0;
    // After every entry that returned. `org` may have been destroyed by the
    // call (a plug-in releasing a reference it never took): only its address
    // is then meaningful.
    virtual void Called(TOrg& org, const TOrgCall& call) = 0;
    // At the start of an organism's destruction, its state still intact.
    // Returning true holds the organism's block back: it is never reused,
    // its table becomes FreedOrgVtbl, and the observer owns it (FreeHeldOrg).
    virtual bool Freeing(TOrg& org) = 0;
    // A plug-in called `entry` of a held-back organism. `caller` is the
    // return address into the plug-in. The call is abandoned afterwards.
    virtual void FreedUse(TOrg& org, TOrgEntry entry, const void* caller) = 0;
};

// Why an organism is being destroyed, as an observer can tell in Freeing.
enum class TDestroyCause : uint8_t {
    Die,        // it called Die
    LostAttack, // it lost a fight it started
    Killed,     // another organism's won fight, outside its own turn
    Age,        // its turn ended at its maximum age
    Energy,     // its turn ended with energy 0
    Mass,       // its turn ended with mass 0
    Released,   // its plug-in released the reference the world holds
    Cleared,    // the world was cleared or replaced
};
// `calledDie` and `attacking`: whether Die, or an Attack that has not
// returned, is in progress for the organism.
TDestroyCause DestroyCauseOf(const TOrg& org, bool calledDie, bool attacking);
// A short English key for machine-read output, e.g. "lost_attack".
const char* DestroyCauseKey(TDestroyCause cause);

extern const IOrgVtbl OrgVtbl;
extern const IOrgVtbl ObservedOrgVtbl;
extern const IOrgVtbl FreedOrgVtbl;
// The table a destroyed organism's block keeps until the block is reused:
// every entry called inside a plug-in call ends that call as a plug-in error
// (AbandonDeadOrg), the entry's name in DeadOrgEntry; outside a call it does
// nothing and returns zero.
extern const IOrgVtbl DeadOrgVtbl;
extern constinit thread_local const char* DeadOrgEntry;

// Gives every organism of `env`, now and later, the observed table, with
// `observer` as the world's observer.
void WatchAllOrgs(TEnv& env, TOrgCallObserver& observer);
// Ends all watching in `env`: no observer, and every organism gets the plain
// table back.
void StopWatching(TEnv& env);
// Gives `org` alone the observed table; its world's observer must be set.
void WatchOrg(TOrg& org);
// Returns a block held back by Freeing to the organism pool.
void FreeHeldOrg(TOrg* org);
