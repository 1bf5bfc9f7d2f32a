// The IOrg operation table a plug-in receives: 40 C entry points in their
// binding order, each turning the IOrg pointer back into its organism. Byte
// arguments arrive in 32-bit slots of which only the low 8 bits count.
//
// No exception of the program's own code crosses into the plug-in, which may
// be C: every entry that can meet one (those that allocate, or destroy an
// organism and so call its notification) catches it and ends the plug-in call through the abandon
// point as an error ("nedostatek paměti"). The operations themselves either
// complete or change nothing before they can throw.
#include "core/plugin/PluginFault.h"
#include "core/world/Env.h"
#include "core/world/Org.h"

#include <cstddef>
#include <cstring>
#include <new>

static_assert(sizeof(IOrgVtbl) == 40 * sizeof(void*), "IOrg has exactly 40 entries");
static_assert(offsetof(IOrgVtbl, QueryInterface) == 0 * sizeof(void*));
static_assert(offsetof(IOrgVtbl, GetMaxY) == 8 * sizeof(void*));
static_assert(offsetof(IOrgVtbl, GetMaxX) == 9 * sizeof(void*));
static_assert(offsetof(IOrgVtbl, GetMemory) == 15 * sizeof(void*));
static_assert(offsetof(IOrgVtbl, GetOptions) == 20 * sizeof(void*));
static_assert(offsetof(IOrgVtbl, Eat) == 23 * sizeof(void*));
static_assert(offsetof(IOrgVtbl, Die) == 31 * sizeof(void*));
static_assert(offsetof(IOrgVtbl, GetFoodAt) == 32 * sizeof(void*));
static_assert(offsetof(IOrgVtbl, SetMemorySize) == 39 * sizeof(void*));
static_assert(sizeof(TOrgOptions) == 12);
static_assert(offsetof(TOrgOptions, FuzzyAttack) == 0);
static_assert(offsetof(TOrgOptions, EnergyPerStep) == 4);
static_assert(offsetof(TOrgOptions, DistributeEnergy) == 8);
static_assert(offsetof(TOrgOptions, ChemGoAway) == 9);

constinit thread_local const char* InterfaceCallError = "";

namespace {

[[noreturn]] void AbandonFailedCall() {
    TAbandonPoint* point = ActivePluginCall;
    ActivePluginCall = nullptr;
    AbandonPluginCall(*point, AbandonCoreError);
}

// Runs one operation. Outside a plug-in call (the program's own C++ code
// calling an entry) the exception goes on to the caller.
template <class F> auto Guarded(F f) -> decltype(f()) {
    try {
        return f();
    } catch (const std::bad_alloc&) {
        if (!ActivePluginCall) throw;
        InterfaceCallError = "nedostatek paměti";
    } catch (...) {
        if (!ActivePluginCall) throw;
        InterfaceCallError = "vnitřní chyba programu";
    }
    AbandonFailedCall(); // after the catch block: no exception is left open
}

inline TOrg* Self(IOrg* intf) {
    return TOrg::FromIntf(intf);
}
inline uint8_t Byte(uint32_t slot) {
    return uint8_t(slot & 0xFF);
}

constexpr ZymGuid IUnknownId = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr ZymGuid IOrgId = {};

bool SameGuid(const ZymGuid& a, const ZymGuid& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

extern "C" {

int32_t QueryInterface(IOrg* o, const ZymGuid* iid, void** out) {
    // The organism has one identity: IUnknown and IOrg are the same pointer.
    // The out pointer is written before the reference is taken, so a bad
    // pointer from the plug-in faults before any count changes.
    if (!out) return int32_t(0x80004003u); // E_POINTER
    if (iid && (SameGuid(*iid, IOrgId) || SameGuid(*iid, IUnknownId))) {
        *out = o;
        Self(o)->AddRef();
        return 0;
    }
    *out = nullptr;
    return int32_t(0x80004002u);
}
int32_t AddRef(IOrg* o) {
    return Self(o)->AddRef();
}
int32_t Release(IOrg* o) {
    return Guarded([o] { return Self(o)->Release(); });
}
uint32_t GetMass(IOrg* o) {
    return Self(o)->Mass;
}
uint32_t GetVacuole(IOrg* o) {
    return Self(o)->Vacuole;
}
uint32_t GetEnergy(IOrg* o) {
    return Self(o)->Energy;
}
int32_t GetX(IOrg* o) {
    return Self(o)->X;
}
int32_t GetY(IOrg* o) {
    return Self(o)->Y;
}
int32_t GetMaxY(IOrg* o) {
    return Self(o)->Env->Height - 1;
}
int32_t GetMaxX(IOrg* o) {
    return Self(o)->Env->Width - 1;
}
uint32_t GetColor(IOrg* o) {
    return Self(o)->Color;
}
const char* GetSpecies(IOrg* o) {
    return Self(o)->Species;
}
int32_t GetAge(IOrg* o) {
    return Self(o)->Age;
}
int32_t GetMaxAge(IOrg* o) {
    return Self(o)->MaxAge;
}
int32_t GetGeneration(IOrg* o) {
    return Self(o)->Generation;
}
int32_t GetMemory(IOrg* o, uint32_t index) {
    return Self(o)->GetMemory(Byte(index));
}
int32_t Reserved(IOrg*) {
    return 0;
}
int32_t GetMovesPerStep(IOrg*) {
    return MovesPerStep;
}
int32_t GetMemorySize(IOrg* o) {
    return Self(o)->MemorySize;
}
void GetOptions(IOrg* o, TOrgOptions* options) {
    // The organism's world's options. Exactly bytes 0, 4..7, 8 and 9; the
    // padding stays as the plug-in had it.
    const TSimOptions& own = Self(o)->Env->Options();
    options->FuzzyAttack = own.FuzzyAttack ? 1 : 0;
    options->EnergyPerStep = own.EnergyPerStep;
    options->DistributeEnergy = own.DistributeEnergy ? 1 : 0;
    options->ChemGoAway = own.ChemGoAway ? 1 : 0;
}
int32_t GetNeighbourMemory(IOrg* o, uint32_t index) {
    return Self(o)->GetNeighbourMemory(Byte(index));
}
int32_t GetNeighbourMemorySize(IOrg* o) {
    return Self(o)->GetNeighbourMemorySize();
}
uint32_t Eat(IOrg* o, uint32_t amount) {
    return Self(o)->Eat(Byte(amount));
}
uint32_t VacuoleToMass(IOrg* o, uint32_t amount) {
    return Self(o)->VacuoleToMass(Byte(amount));
}
uint32_t VacuoleToEnergy(IOrg* o, uint32_t amount) {
    return Self(o)->VacuoleToEnergy(Byte(amount));
}
int32_t Move(IOrg* o, uint32_t direction, int32_t distance) {
    return Self(o)->Move(Byte(direction), distance);
}
uint32_t MassToVacuole(IOrg* o, uint32_t amount) {
    return Self(o)->MassToVacuole(Byte(amount));
}
uint32_t Excrete(IOrg* o, uint32_t amount) {
    return Self(o)->Excrete(Byte(amount));
}
void Divide(IOrg* o) {
    Guarded([o] { Self(o)->Divide(); });
}
uint32_t Attack(IOrg* o) {
    return Guarded([o] { return Self(o)->Attack() ? 1u : 0u; });
}
void Die(IOrg* o) {
    Guarded([o] { Self(o)->Die(); });
}
uint32_t GetFoodAt(IOrg* o, int32_t dx, int32_t dy) {
    return Self(o)->GetFoodAt(dx, dy);
}
const char* GetSpeciesAt(IOrg* o, int32_t dx, int32_t dy) {
    return Self(o)->GetSpeciesAt(dx, dy);
}
uint32_t SetMemory(IOrg* o, uint32_t index, int32_t value) {
    return Self(o)->SetMemory(Byte(index), value) ? 1 : 0;
}
uint32_t SetNeighbourMemory(IOrg* o, uint32_t index, int32_t value) {
    return Self(o)->SetNeighbourMemory(Byte(index), value) ? 1 : 0;
}
void SetColor(IOrg* o, uint32_t red, uint32_t green, uint32_t blue) {
    Self(o)->SetColor(Byte(red), Byte(green), Byte(blue));
}
int32_t EmitChem(IOrg* o, int32_t radius, uint32_t value) {
    return Self(o)->EmitChem(radius, Byte(value));
}
uint32_t GetChemAt(IOrg* o, int32_t dx, int32_t dy) {
    return Self(o)->GetChemAt(dx, dy);
}
int32_t SetMemorySize(IOrg* o, int32_t size) {
    return Guarded([o, size] { return Self(o)->SetMemorySize(size); });
}

} // extern "C"

} // namespace

// Designated initialisers tie every entry to its field, so the table cannot
// drift from the header's order.
extern const IOrgVtbl OrgVtbl;
const IOrgVtbl OrgVtbl = {
    .QueryInterface = QueryInterface,
    .AddRef = AddRef,
    .Release = Release,
    .GetMass = GetMass,
    .GetVacuole = GetVacuole,
    .GetEnergy = GetEnergy,
    .GetX = GetX,
    .GetY = GetY,
    .GetMaxY = GetMaxY,
    .GetMaxX = GetMaxX,
    .GetColor = GetColor,
    .GetSpecies = GetSpecies,
    .GetAge = GetAge,
    .GetMaxAge = GetMaxAge,
    .GetGeneration = GetGeneration,
    .GetMemory = GetMemory,
    .Reserved1 = Reserved,
    .Reserved2 = Reserved,
    .GetMovesPerStep = GetMovesPerStep,
    .GetMemorySize = GetMemorySize,
    .GetOptions = GetOptions,
    .GetNeighbourMemory = GetNeighbourMemory,
    .GetNeighbourMemorySize = GetNeighbourMemorySize,
    .Eat = Eat,
    .VacuoleToMass = VacuoleToMass,
    .VacuoleToEnergy = VacuoleToEnergy,
    .Move = Move,
    .MassToVacuole = MassToVacuole,
    .Excrete = Excrete,
    .Divide = Divide,
    .Attack = Attack,
    .Die = Die,
    .GetFoodAt = GetFoodAt,
    .GetSpeciesAt = GetSpeciesAt,
    .SetMemory = SetMemory,
    .SetNeighbourMemory = SetNeighbourMemory,
    .SetColor = SetColor,
    .EmitChem = EmitChem,
    .GetChemAt = GetChemAt,
    .SetMemorySize = SetMemorySize,
};
