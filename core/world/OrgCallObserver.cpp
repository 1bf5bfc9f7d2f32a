// The observed and the freed interface tables (OrgCallObserver.h), built from
// the plain table's entries so that neither can drift from it.
#include "core/world/OrgCallObserver.h"

#include "core/plugin/PluginFault.h"
#include "core/world/Env.h"
#include "core/world/Org.h"

#include <csignal>
#include <type_traits>

namespace {

// Indexed by the numeric value of TOrgEntry, so the order must follow the enum exactly; Eat, for
// example, is 23 in both. A name left out at the end would leave a null pointer, since the array's
// size is fixed.
constexpr const char* EntryNames[OrgEntryCount] = {
    "QueryInterface",
    "AddRef",
    "Release",
    "GetMass",
    "GetVacuole",
    "GetEnergy",
    "GetX",
    "GetY",
    "GetMaxY",
    "GetMaxX",
    "GetColor",
    "GetSpecies",
    "GetAge",
    "GetMaxAge",
    "GetGeneration",
    "GetMemory",
    "Reserved1",
    "Reserved2",
    "GetMovesPerStep",
    "GetMemorySize",
    "GetOptions",
    "GetNeighbourMemory",
    "GetNeighbourMemorySize",
    "Eat",
    "VacuoleToMass",
    "VacuoleToEnergy",
    "Move",
    "MassToVacuole",
    "Excrete",
    "Divide",
    "Attack",
    "Die",
    "GetFoodAt",
    "GetSpeciesAt",
    "SetMemory",
    "SetNeighbourMemory",
    "SetColor",
    "EmitChem",
    "GetChemAt",
    "SetMemorySize",
};

// Appends one argument to call.Args. A pointer returns before ArgCount moves, so QueryInterface
// ends with no recorded arguments. An unsigned 0xFFFFFFFF is stored as 4294967295, an int -1 stays
// -1. Args has three slots and SetColor fills them all, so an entry with a fourth number needs a
// larger array.
template <typename T> void Record(TOrgCall& call, T value) {
    if constexpr (std::is_pointer_v<T>)
        return; // the plug-in's own buffers: not worth recording
    else if constexpr (std::is_unsigned_v<T>)
        call.Args[call.ArgCount++] = int64_t(uint64_t(value));
    else
        call.Args[call.ArgCount++] = int64_t(value);
}

// The comma fold runs Record from left to right, so Args keeps the parameter order that the
// indexes of IsByteArgument refer to.
template <typename... A> TOrgCall MakeCall(TOrgEntry entry, A... args) {
    TOrgCall call;
    call.Entry = entry;
    (Record(call, args), ...);
    return call;
}

// A text result is kept as the bare pointer, not copied, so it is valid only as long as the string
// the entry returned.
template <typename R> void SetResult(TOrgCall& call, R result) {
    call.HasResult = true;
    if constexpr (std::is_pointer_v<R>)
        call.Text = result;
    else
        call.Result = int64_t(result);
}

// Reports the use and leaves the plug-in call the way a memory fault does,
// with the caller's address as the faulting instruction. Outside a plug-in
// call (nothing to abandon) the entry does nothing and returns zero.
void UseOfFreed(IOrg* o, TOrgEntry entry, const void* caller) {
    TOrg* org = TOrg::FromIntf(o);
    if (TOrgCallObserver* observer = org->Env->CallObserver)
        observer->FreedUse(*org, entry, caller);
    // Copied first, because the shared pointer is cleared before the copy is used for the jump.
    TAbandonPoint* point = ActivePluginCall;
    if (!point) return;
    // Cleared so that code running after the jump does not take the ended call for one still in
    // progress; Guarded in OrgInterface.cpp tests the same pointer.
    ActivePluginCall = nullptr;
    LastPluginFault.Signal = SIGSEGV;
    LastPluginFault.Code = SEGV_ACCERR;
    // The fault record must be complete before AbandonPluginCall, which does not come back here.
    LastPluginFault.Address = o;
    LastPluginFault.InstructionAddress = caller;
    AbandonPluginCall(*point, AbandonFault);
}

template <TOrgEntry E, auto Field> struct TObserved;

// Matches a pointer to a table field and deduces R and A from it, so Call gets the exact signature
// of the entry it stands in for.
template <TOrgEntry E, typename R, typename... A, R (*IOrgVtbl::*Field)(IOrg*, A...)>
struct TObserved<E, Field> {
    static R Call(IOrg* o, A... args) {
        TOrg* org = TOrg::FromIntf(o);
        // A freed organism reached through another one's table (a plug-in
        // that keeps its own lpVtbl and passes a stale pointer).
        if (org->Vtbl == &FreedOrgVtbl) {
            // The return address is read here because Call is what the plug-in called; read inside
            // UseOfFreed, it could point into this wrapper instead.
            UseOfFreed(o, E, __builtin_return_address(0));
            // Reached only outside a plug-in call, where UseOfFreed returns.
            if constexpr (!std::is_void_v<R>)
                return R{};
            else
                return;
        }
        // Taken before the call: a plug-in's stray Release may destroy org.
        TOrgCallObserver* observer = org->Env->CallObserver;
        // Holds the raw slots, before the plain entry masks them: Eat(0x105) is recorded as 261
        // although the organism is asked for 5.
        TOrgCall call = MakeCall(E, args...);
        // Must come before the plain entry: if that abandons the plug-in call, the Called lines
        // below are never reached.
        if constexpr (E == TOrgEntry::Die || E == TOrgEntry::Attack)
            if (observer) observer->Calling(*org, call);
        if constexpr (std::is_void_v<R>) {
            (OrgVtbl.*Field)(o, args...);
            if (observer) observer->Called(*org, call);
        } else {
            // Goes through OrgVtbl and not org->Vtbl, which normally points at this very table and
            // would recurse without end.
            R result = (OrgVtbl.*Field)(o, args...);
            SetResult(call, result);
            if (observer) observer->Called(*org, call);
            return result;
        }
    }
};

template <TOrgEntry E, auto Field> struct TFreed;

// Drops the arguments and runs no operation. It still reads the organism's Env through UseOfFreed,
// which works because the observer holds the block back.
template <TOrgEntry E, typename R, typename... A, R (*IOrgVtbl::*Field)(IOrg*, A...)>
struct TFreed<E, Field> {
    static R Call(IOrg* o, A...) {
        UseOfFreed(o, E, __builtin_return_address(0));
        if constexpr (!std::is_void_v<R>) return R{};
    }
};

template <TOrgEntry E, auto Field> struct TDead;

// Unlike TFreed, this ignores even the organism pointer: the block belongs to a destroyed
// organism, so neither its Env nor an observer is consulted.
template <TOrgEntry E, typename R, typename... A, R (*IOrgVtbl::*Field)(IOrg*, A...)>
struct TDead<E, Field> {
    static R Call(IOrg*, A...) {
        if (TAbandonPoint* point = ActivePluginCall) {
            ActivePluginCall = nullptr;
            // Set before the jump, as nothing after it runs; the name is a string literal and
            // outlives the call.
            DeadOrgEntry = EntryNames[size_t(E)];
            AbandonPluginCall(*point, AbandonDeadOrg);
        }
        if constexpr (!std::is_void_v<R>) return R{};
    }
};

// Wrap receives each entry twice: the enum value only labels the call, while the member pointer
// selects the signature and, in TObserved, the function that runs. Both must name the same entry,
// or calls are reported under a wrong name.
template <template <TOrgEntry, auto> class Wrap> constexpr IOrgVtbl MakeTable() {
    using E = TOrgEntry;
    // A field omitted here would compile to a null function pointer, so a new IOrg entry needs a
    // line here too.
    return {
        .QueryInterface = Wrap<E::QueryInterface, &IOrgVtbl::QueryInterface>::Call,
        .AddRef = Wrap<E::AddRef, &IOrgVtbl::AddRef>::Call,
        .Release = Wrap<E::Release, &IOrgVtbl::Release>::Call,
        .GetMass = Wrap<E::GetMass, &IOrgVtbl::GetMass>::Call,
        .GetVacuole = Wrap<E::GetVacuole, &IOrgVtbl::GetVacuole>::Call,
        .GetEnergy = Wrap<E::GetEnergy, &IOrgVtbl::GetEnergy>::Call,
        .GetX = Wrap<E::GetX, &IOrgVtbl::GetX>::Call,
        .GetY = Wrap<E::GetY, &IOrgVtbl::GetY>::Call,
        .GetMaxY = Wrap<E::GetMaxY, &IOrgVtbl::GetMaxY>::Call,
        .GetMaxX = Wrap<E::GetMaxX, &IOrgVtbl::GetMaxX>::Call,
        .GetColor = Wrap<E::GetColor, &IOrgVtbl::GetColor>::Call,
        .GetSpecies = Wrap<E::GetSpecies, &IOrgVtbl::GetSpecies>::Call,
        .GetAge = Wrap<E::GetAge, &IOrgVtbl::GetAge>::Call,
        .GetMaxAge = Wrap<E::GetMaxAge, &IOrgVtbl::GetMaxAge>::Call,
        .GetGeneration = Wrap<E::GetGeneration, &IOrgVtbl::GetGeneration>::Call,
        .GetMemory = Wrap<E::GetMemory, &IOrgVtbl::GetMemory>::Call,
        .Reserved1 = Wrap<E::Reserved1, &IOrgVtbl::Reserved1>::Call,
        .Reserved2 = Wrap<E::Reserved2, &IOrgVtbl::Reserved2>::Call,
        .GetMovesPerStep = Wrap<E::GetMovesPerStep, &IOrgVtbl::GetMovesPerStep>::Call,
        .GetMemorySize = Wrap<E::GetMemorySize, &IOrgVtbl::GetMemorySize>::Call,
        .GetOptions = Wrap<E::GetOptions, &IOrgVtbl::GetOptions>::Call,
        .GetNeighbourMemory = Wrap<E::GetNeighbourMemory, &IOrgVtbl::GetNeighbourMemory>::Call,
        .GetNeighbourMemorySize =
            Wrap<E::GetNeighbourMemorySize, &IOrgVtbl::GetNeighbourMemorySize>::Call,
        .Eat = Wrap<E::Eat, &IOrgVtbl::Eat>::Call,
        .VacuoleToMass = Wrap<E::VacuoleToMass, &IOrgVtbl::VacuoleToMass>::Call,
        .VacuoleToEnergy = Wrap<E::VacuoleToEnergy, &IOrgVtbl::VacuoleToEnergy>::Call,
        .Move = Wrap<E::Move, &IOrgVtbl::Move>::Call,
        .MassToVacuole = Wrap<E::MassToVacuole, &IOrgVtbl::MassToVacuole>::Call,
        .Excrete = Wrap<E::Excrete, &IOrgVtbl::Excrete>::Call,
        .Divide = Wrap<E::Divide, &IOrgVtbl::Divide>::Call,
        .Attack = Wrap<E::Attack, &IOrgVtbl::Attack>::Call,
        .Die = Wrap<E::Die, &IOrgVtbl::Die>::Call,
        .GetFoodAt = Wrap<E::GetFoodAt, &IOrgVtbl::GetFoodAt>::Call,
        .GetSpeciesAt = Wrap<E::GetSpeciesAt, &IOrgVtbl::GetSpeciesAt>::Call,
        .SetMemory = Wrap<E::SetMemory, &IOrgVtbl::SetMemory>::Call,
        .SetNeighbourMemory = Wrap<E::SetNeighbourMemory, &IOrgVtbl::SetNeighbourMemory>::Call,
        .SetColor = Wrap<E::SetColor, &IOrgVtbl::SetColor>::Call,
        .EmitChem = Wrap<E::EmitChem, &IOrgVtbl::EmitChem>::Call,
        .GetChemAt = Wrap<E::GetChemAt, &IOrgVtbl::GetChemAt>::Call,
        .SetMemorySize = Wrap<E::SetMemorySize, &IOrgVtbl::SetMemorySize>::Call,
    };
}

} // namespace

// A const at namespace scope is normally private to its file; the extern declarations in the
// header give these tables external linkage.
const IOrgVtbl ObservedOrgVtbl = MakeTable<TObserved>();
const IOrgVtbl FreedOrgVtbl = MakeTable<TFreed>();
const IOrgVtbl DeadOrgVtbl = MakeTable<TDead>();
constinit thread_local const char* DeadOrgEntry = nullptr;

const char* OrgEntryName(TOrgEntry entry) {
    auto i = size_t(entry);
    // Values from 40 up, which the uint8_t enum can hold, give "?" instead of reading past the
    // array.
    return i < size_t(OrgEntryCount) ? EntryNames[i] : "?";
}

// Mirrors the slots that OrgInterface.cpp passes through Byte(); a change of masking there must be
// repeated here.
bool IsByteArgument(TOrgEntry entry, int index) {
    using E = TOrgEntry;
    switch (entry) {
    case E::GetMemory:
    case E::GetNeighbourMemory:
    case E::Eat:
    case E::VacuoleToMass:
    case E::VacuoleToEnergy:
    case E::MassToVacuole:
    case E::Excrete:
    case E::SetMemory:
    case E::SetNeighbourMemory: return index == 0;
    case E::Move: return index == 0; // the direction; the distance is an int
    // Argument 0 is the radius, a full int; only the value after it is a byte.
    case E::EmitChem: return index == 1;
    case E::SetColor: return index <= 2;
    default: return false;
    }
}

void WatchAllOrgs(TEnv& env, TOrgCallObserver& observer) {
    env.CallObserver = &observer;
    env.NewOrgTable = &ObservedOrgVtbl;
    // The list can hold null slots, which VisibleListIndex also counts, hence the test.
    for (TOrg* org : env.Orgs())
        if (org) org->Vtbl = &ObservedOrgVtbl;
}

void StopWatching(TEnv& env) {
    env.CallObserver = nullptr;
    // Null makes later organisms start with OrgVtbl; the loop below switches those already listed.
    env.NewOrgTable = nullptr;
    for (TOrg* org : env.Orgs())
        if (org) org->Vtbl = &OrgVtbl;
}

// Leaves NewOrgTable alone, so children of this organism are not watched unless that is set as
// well.
void WatchOrg(TOrg& org) {
    org.Vtbl = &ObservedOrgVtbl;
}

void FreeHeldOrg(TOrg* org) {
    delete org;
}

// Several conditions can hold at once and the first match wins: at Age 10 of MaxAge 10 with Energy
// 0 the answer is Age, but LostAttack if attacking is set too.
TDestroyCause DestroyCauseOf(const TOrg& org, bool calledDie, bool attacking) {
    // Tested first, since clearing destroys organisms whatever their state.
    if (org.Env->Clearing() || org.ListIndex < 0) return TDestroyCause::Cleared;
    if (calledDie) return TDestroyCause::Die;
    if (attacking) return TDestroyCause::LostAttack;
    if (!org.Running) return TDestroyCause::Killed;
    if (org.Age >= org.MaxAge) return TDestroyCause::Age;
    if (org.Energy == 0) return TDestroyCause::Energy;
    if (org.Mass == 0) return TDestroyCause::Mass;
    return TDestroyCause::Released;
}

// No default case, so a compiler can warn when a new cause lacks a key.
const char* DestroyCauseKey(TDestroyCause cause) {
    switch (cause) {
    case TDestroyCause::Die: return "die";
    case TDestroyCause::LostAttack: return "lost_attack";
    case TDestroyCause::Killed: return "killed";
    case TDestroyCause::Age: return "age";
    case TDestroyCause::Energy: return "energy";
    case TDestroyCause::Mass: return "mass";
    case TDestroyCause::Released: return "released";
    case TDestroyCause::Cleared: return "cleared";
    }
    return "?";
}
