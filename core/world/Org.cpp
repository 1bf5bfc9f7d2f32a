// The organism's life: creation and registration, reference counting, its
// turn in a step with the plug-in call, death and destruction, and the three
// ways food leaves it.
#include "core/world/Org.h"

#include "core/base/ZymError.h"
#include "core/plugin/CallWatchdog.h"
#include "core/plugin/PluginError.h"
#include "core/plugin/PluginFault.h"
#include "core/world/Env.h"
#include "core/world/OrgCallObserver.h"
#include "core/world/OrgFaultText.h"
#include "core/world/OrgPool.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

static_assert(std::is_standard_layout_v<TOrg>, "the IOrg pointer is the organism's address");
static_assert(offsetof(TOrg, Vtbl) == 0, "the interface table pointer comes first");
static_assert(std::is_trivially_destructible_v<TOrg>,
              "Destroy frees the block without a destructor");

void* TOrg::operator new([[maybe_unused]] size_t size, TOrgPool& pool) {
    assert(size == sizeof(TOrg));
    return pool.Allocate();
}
void TOrg::operator delete(void* block, TOrgPool&) noexcept {
    TOrgPool::Free(block);
}
void TOrg::operator delete(void* block) noexcept {
    TOrgPool::Free(block);
}

TOrgMemoryPool& TOrg::MemoryPool() const {
    return TOrgPool::Of(this).Memory();
}

TOrg* TOrg::Create(uint8_t mass, uint8_t vacuole, uint8_t energy, int32_t x, int32_t y,
                   TColor color, const char* species, int32_t age, int32_t maxAge,
                   int32_t generation, int32_t memorySize, TEnv* env) {
    auto* org = new (env->OrgPool()) TOrg;
    org->Vtbl = env->NewOrgTable ? env->NewOrgTable : &OrgVtbl;
    org->Env = env;
    org->Mass = mass;
    org->Vacuole = vacuole;
    org->Energy = energy;
    org->X = x;
    org->Y = y;
    org->Color = color;
    std::memset(org->Species, 0, sizeof org->Species);
    std::strncpy(org->Species, species, sizeof org->Species - 1);
    org->Age = age;
    org->MaxAge = maxAge;
    org->Generation = generation;
    org->MemorySize = 0;
    org->Memory = nullptr;
    org->OnDestroy = {};
    org->MovesLeft = 0;
    org->RefCount = 1;
    org->ListIndex = -1;
    org->SpeciesRec = nullptr;
    org->Killed = false;
    org->Running = false;
    org->DeathCause = DeathNone;
    org->CellSlot = TCellLists::NoSlot;
    try {
        org->SetMemorySize(memorySize);
        org->CellSlot = env->FCells.TakeSlot(org);
    } catch (...) {
        org->MemoryPool().Free(org->Memory, org->MemorySize);
        delete org; // registered nowhere yet
        throw;
    }
    org->EnterCell();
    env->FOrgFood += mass + vacuole + energy;
    try {
        org->ResolveSpecies();
    } catch (...) {
        org->Release();
        throw;
    }
    return org;
}

void TOrg::ResolveSpecies() {
    if (Species[0] == 0) return;
    SpeciesRec = Env->FindSpecies(Species);
    int32_t& live = Env->FHistory[size_t(SpeciesRec->Index)];
    if (++live > Env->FMaxCount) Env->FMaxCount = live;
}

int32_t TOrg::Release() {
    int32_t count = --RefCount;
    if (count == 0) Destroy();
    return count;
}

void TOrg::Destroy() {
    TOrgPool& pool = TOrgPool::Of(this);
    if (pool.Abandoned()) {
        // Its world is gone: nothing of it is left to unlink from or count in.
        if (OnDestroy) OnDestroy.Proc(OnDestroy.Receiver, this);
        pool.Memory().Free(Memory, MemorySize);
        delete this;
        return;
    }
    TEnv& env = *Env;
    // An observer may keep the block (poisoned) to catch later uses of it.
    const bool held = env.CallObserver && env.CallObserver->Freeing(*this);
    if (OnDestroy) OnDestroy.Proc(OnDestroy.Receiver, this);
    if (env.ReturnBodies && env.FOptions.DistributeEnergy) {
        LoseMass(Mass);
        LoseVacuole(Vacuole);
        LoseEnergy(Energy);
    }
    int32_t cell = TEnv::CellIndex(X, Y);
    if (!env.FClearing && ListIndex >= 0) {
        if (env.FStepping) {
            // Only the organism whose turn runs (or the loser a fight points
            // CurrentIndex at) dies during a step: its slot is emptied, and the
            // step packs the list behind its turns.
            env.FOrgs[size_t(ListIndex)] = nullptr;
            ++env.FEmptiedOrgSlots;
        } else {
            env.FOrgs.erase(env.FOrgs.begin() + ListIndex);
            for (size_t i = size_t(ListIndex); i < env.FOrgs.size(); ++i)
                env.FOrgs[i]->ListIndex = int32_t(i);
        }
    }
    --env.FCellCount[size_t(cell)];
    // Clearing empties every list at once; an organism that outlived its
    // world's clearing stands in no list.
    if (!env.FClearing && CellSlot != TCellLists::NoSlot) {
        env.FCells.Unlink(size_t(cell), CellSlot);
        env.FCells.FreeSlot(CellSlot);
        CellSlot = TCellLists::NoSlot;
    }
    pool.Memory().Free(Memory, MemorySize);
    if (SpeciesRec) --env.FHistory[size_t(SpeciesRec->Index)];
    // A death no rule has named is a kill from outside the organism's turn.
    CountDeath(SpeciesRec, DeathCause != DeathNone ? DeathCause : DeathKilled);
    if (held) {
        Vtbl = &FreedOrgVtbl;
        Memory = nullptr;
        MemorySize = 0;
        return;
    }
    // The pool keeps its free list apart from the blocks: until the block is
    // reused, a plug-in that kept this organism's IOrg meets the dead table.
    // The barrier keeps the store, which the compiler could otherwise drop
    // as dead right before the block's release (TOrg has nothing to destroy).
    Vtbl = &DeadOrgVtbl;
    asm volatile("" ::: "memory");
    TOrgPool::Free(this);
}

void TOrg::EnterCell() {
    int32_t cell = TEnv::CellIndex(X, Y);
    ++Env->FCellCount[size_t(cell)];
    if (CellSlot != TCellLists::NoSlot) Env->FCells.Append(size_t(cell), CellSlot);
}

void TOrg::LeaveCell() {
    int32_t cell = TEnv::CellIndex(X, Y);
    --Env->FCellCount[size_t(cell)];
    if (CellSlot != TCellLists::NoSlot) Env->FCells.Unlink(size_t(cell), CellSlot);
}

TOrg* TOrg::CellPrev() const {
    return CellSlot != TCellLists::NoSlot ? Env->FCells.Prev(CellSlot) : nullptr;
}

TOrg* TOrg::CellNext() const {
    return CellSlot != TCellLists::NoSlot ? Env->FCells.Next(CellSlot) : nullptr;
}

void TOrg::LoseMass(uint8_t n) {
    Mass = uint8_t(Mass - n);
    Env->FOrgFood -= n;
    if (Env->FOptions.DistributeEnergy) Env->AddFood(X, Y, n);
}

void TOrg::LoseVacuole(uint8_t n) {
    Vacuole = uint8_t(Vacuole - n);
    Env->FOrgFood -= n;
    if (Env->FOptions.DistributeEnergy) Env->AddFood(X, Y, n);
}

void TOrg::LoseEnergy(uint8_t n) {
    Energy = uint8_t(Energy - n);
    Env->FOrgFood -= n;
    if (Env->FOptions.DistributeEnergy) Env->ScatterFood(n);
}

void TOrg::Step() {
    MovesLeft = MovesPerStep;
    // A negative EnergyPerStep (only reachable through edited settings) drains nothing.
    int32_t drain = std::clamp<int32_t>(Env->FOptions.EnergyPerStep, 0, Energy);
    LoseEnergy(uint8_t(drain));
    Running = true;
    CallOrgRun();
    ++Age;
    if (Age >= MaxAge || Energy == 0 || Mass == 0 || Killed) {
        if (!Killed) DeathCause = Energy == 0 ? DeathEnergy : Mass == 0 ? DeathMass : DeathAge;
        Release();
    } else {
        Running = false;
    }
}

namespace {

enum : int { AbandonException = AbandonDeadOrg + 1 };

// The exception of the innermost open catch block of this thread, nullptr
// when none is open. The C++ ABI's per-thread exception globals begin with
// the stack of caught exceptions; each __cxa_end_catch of the last reference
// pops one.
const void* InnermostHandler() {
    return *reinterpret_cast<void* const*>(abi::__cxa_get_globals());
}

// The demangled type of the exception being handled ("std::runtime_error"),
// "?" when unknown.
std::string ExceptionTypeName() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type) return "?";
    int status = 0;
    char* readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type->name();
    std::free(readable);
    return name;
}

// Calls OrgRun under the abandon point and returns why the call ended:
// AbandonNone when OrgRun returned, AbandonDied when the organism died in it,
// AbandonFault after a fault signal, AbandonTimeout when the watchdog cut it
// short, AbandonCoreError when an interface operation failed, AbandonException
// when a C++ exception escaped the plug-in (its text in `what`). Locals here
// are never modified between sigsetjmp and the jump back.
int RunPlugin(TAbandonPoint& point, TSpecies& species, IOrg* intf, std::string& what) {
    // The innermost handler open when the call starts (none, normally). A
    // plug-in that jumps out of one of its own catch blocks (Die, a lost
    // Attack or a fault inside it) leaves that handler open; closing what it
    // left restores the exception-handling state of before the call. Reading
    // the thread's handler stack costs a thread-local load, where
    // std::current_exception would take and drop a reference on every call.
    const void* const handled = InnermostHandler();
    auto closeHandlers = [handled] {
        while (InnermostHandler() != handled)
            abi::__cxa_end_catch();
    };
    auto abandoned = [&](int why, const char* cause) {
        EndPluginCall();
        PendingCallEnd = 0; // a late time-out noted before the jump is this call's

        if (cause) NoteAbandonedCall(species.Name.c_str(), cause);
        closeHandlers();
        return why;
    };
    // Every other way back comes from a handler or a failed operation, which
    // have cleared ActivePluginCall before the jump.
    switch (sigsetjmp(point.Jump, 0)) {
    case AbandonNone: break;
    case AbandonDied: return abandoned(AbandonDied, nullptr);
    case AbandonFault: return abandoned(AbandonFault, PluginFaultCause(LastPluginFault));
    case AbandonTimeout: return abandoned(AbandonTimeout, "neodpověděl v časovém limitu");
    case AbandonDeadOrg: return abandoned(AbandonDeadOrg, nullptr);
    default: return abandoned(AbandonCoreError, nullptr);
    }
    if (species.Code.End == 0) species.Code = CodeRangeOf(reinterpret_cast<void*>(species.OrgRun));
    LastPluginFault.StackAnchor = __builtin_frame_address(0);
    BeginPluginCall(&point, species.Name.c_str(), &species.Code);
    try {
        species.OrgRun(intf);
    } catch (const std::exception& e) {
        EndPluginCall();
        PendingCallEnd = 0;
        what = ExceptionTypeName() + " (" + e.what() + ")";
        return AbandonException;
    } catch (...) {
        EndPluginCall();
        PendingCallEnd = 0;
        what = ExceptionTypeName();
        return AbandonException;
    }
    EndPluginCall();
    // A refused fork answered with an error, or a time-out while the species
    // was in the C library: the call came back, but it failed all the same.
    if (PendingCallEnd) [[unlikely]] {
        const int why = PendingCallEnd;
        PendingCallEnd = 0;
        return why;
    }
    return AbandonNone;
}

} // namespace

// The one place where a plug-in is called. The program holds the call's own
// reference on the organism (our plug-ins take none themselves) from before
// the call until it returns or is abandoned, so AddRef inside OrgRun answers
// 3 and a plug-in cannot destroy its organism early.
//
// A fault, a time-out or an exception inside the plug-in, or an interface
// operation that failed, ends the call as an EPluginError naming the organism,
// the cycle and, for a fault or a time-out, the place in the library's code.
// The organism keeps what its plug-in had done to it and is idle again (not
// Running), so it can be killed, saved or run next step.
void TOrg::CallOrgRun() {
    if (!SpeciesRec) return;
    ++RefCount;
    std::string what;
    int why = RunPlugin(Env->Abandon, *SpeciesRec, Intf(), what);
    --RefCount; // never the last: the environment still holds its reference
    if (why == AbandonNone || why == AbandonDied) return;
    Running = false;
    std::string message;
    switch (why) {
    case AbandonFault:
        RestoreSignalMaskAfterFault(LastPluginFault.Signal);
        what = DescribeFaultPlace(LastPluginFault);
        message = PluginErrorText(*this, what);
        break;
    case AbandonTimeout:
        RestoreSignalMaskAfterFault(LastPluginFault.Signal);
        message = PluginTimeoutText(*this, DescribeCallLimit(PluginCallTimeout()), LastPluginFault);
        break;
    case AbandonCoreError: message = PluginErrorText(*this, InterfaceCallError); break;
    case AbandonDeadOrg:
        message = PluginErrorText(*this, std::string("volání na rozhraní uhynulého organismu (") +
                                             DeadOrgEntry + ")");
        break;
    default: message = PluginErrorText(*this, "nezachycená výjimka " + what);
    }
    EPluginError error(message, this, SpeciesRec);
    if (why == AbandonFault || why == AbandonTimeout) error.Fault = LastPluginFault;
    // Allocation works again: no lock was left behind by the jump.
    AbandonedCallRecovered();
    throw error;
}

void TOrg::Die() {
    if (!Running) {
        Release();
        return;
    }
    Killed = true;
    if (DeathCause == DeathNone) DeathCause = DeathDie; // a lost fight has named its cause
    AbandonPluginCall(Env->Abandon, AbandonDied);
}

TColor TOrg::SpeciesColor() const {
    return SpeciesRec ? SpeciesRec->Color : 0;
}

bool TOrg::SetMemory(uint8_t index, int32_t value) {
    if (index >= MemorySize) return false;
    Memory[index] = value;
    return true;
}

int32_t TOrg::SetMemorySize(int32_t size) {
    if (size < 0 || size > MaxMemorySize) return MemorySize;
    if (size != MemorySize) {
        TOrgMemoryPool& pool = MemoryPool();
        int32_t* memory = size ? pool.Allocate(size) : nullptr;
        const int32_t kept = std::min(size, MemorySize);
        if (kept > 0) std::memcpy(memory, Memory, size_t(kept) * sizeof(int32_t));
        if (size > kept) std::memset(memory + kept, 0, size_t(size - kept) * sizeof(int32_t));
        pool.Free(Memory, MemorySize);
        Memory = memory;
        MemorySize = size;
    }
    return MemorySize;
}

TOrg* TOrg::Neighbour() const {
    int32_t cell = TEnv::CellIndex(X, Y);
    if (Env->FCellCount[size_t(cell)] == 1) return nullptr;
    for (TOrg* other = Env->FCells[size_t(cell)].Last; other; other = other->CellPrev())
        if (other != this && other->X == X && other->Y == Y) return other;
    return nullptr;
}

int32_t TOrg::GetNeighbourMemory(uint8_t index) const {
    TOrg* n = Neighbour();
    return n ? n->GetMemory(index) : NoMemoryValue;
}

int32_t TOrg::GetNeighbourMemorySize() const {
    TOrg* n = Neighbour();
    return n ? n->MemorySize : -1;
}

bool TOrg::SetNeighbourMemory(uint8_t index, int32_t value) {
    TOrg* n = Neighbour();
    return n && n->SetMemory(index, value);
}

// The own or an adjacent cell, inside the world. Unsigned comparisons fold
// each pair of bounds into one test; the offsets are added in unsigned
// arithmetic, as any int32_t may arrive.
static bool InReach(const TEnv& env, int32_t x, int32_t y, int32_t dx, int32_t dy) {
    return uint32_t(dx) + 1u <= 2u && uint32_t(dy) + 1u <= 2u &&
           uint32_t(x + dx) < uint32_t(env.Width) && uint32_t(y + dy) < uint32_t(env.Height);
}

uint8_t TOrg::GetFoodAt(int32_t dx, int32_t dy) const {
    return InReach(*Env, X, Y, dx, dy) ? Env->GetFood(X + dx, Y + dy) : 0;
}

uint8_t TOrg::GetChemAt(int32_t dx, int32_t dy) const {
    return InReach(*Env, X, Y, dx, dy) ? Env->GetChem(X + dx, Y + dy) : 0;
}

const char* TOrg::GetSpeciesAt(int32_t dx, int32_t dy) const {
    static const char empty[] = "";
    if (!InReach(*Env, X, Y, dx, dy)) return empty;
    if (dx == 0 && dy == 0) {
        TOrg* n = Neighbour();
        return n ? n->Species : empty;
    }
    int32_t x = X + dx, y = Y + dy;
    int32_t cell = TEnv::CellIndex(x, y);
    if (Env->FCellCount[size_t(cell)] == 0) return empty;
    for (TOrg* other = Env->FCells[size_t(cell)].Last; other; other = other->CellPrev())
        if (other->X == x && other->Y == y) return other->Species;
    return empty;
}
