// Test species that fault on purpose. One source, built once per kind with
// FAULT_KIND set; the species name is the file name.
#include <zymora_org.h>

#include <climits>
#include <stdexcept>

#include <unistd.h>

#define CALM 0
#define NULL_WRITE 1
#define DIV_ZERO 2
#define INT_MIN_DIV 3
#define THROWS 4
#define THROWS_INT 5
#define RECURSION 6
#define DIE_THEN_FAULT 7
#define HANGS 8

namespace {

[[maybe_unused]] volatile int Zero = 0;
[[maybe_unused]] volatile int MinusOne = -1;
[[maybe_unused]] volatile int Sink;
[[maybe_unused]] int Calls = 0;

#if FAULT_KIND == RECURSION
// Not a tail call, and every frame holds a buffer the compiler cannot drop.
#pragma GCC diagnostic ignored "-Winfinite-recursion"
__attribute__((noinline)) int Recurse(int depth) {
    volatile char frame[512];
    frame[depth % 512] = char(depth);
    return Recurse(depth + 1) + frame[(depth * 7) % 512];
}
#endif

} // namespace

extern "C" ZYM_EXPORT uint32_t OrgRequiredVersion(void) {
    return ZYM_ORG_VERSION;
}

extern "C" ZYM_EXPORT void OrgRun(IOrg* o) {
    // Every kind stays alive on its own: eat and convert first.
    o->lpVtbl->Eat(o, 20);
    o->lpVtbl->VacuoleToEnergy(o, 10);
    o->lpVtbl->VacuoleToMass(o, 10);
#if FAULT_KIND == NULL_WRITE
    *static_cast<volatile int*>(nullptr) = 1;
#elif FAULT_KIND == DIV_ZERO
    Sink = Sink / Zero; // both volatile: a real division instruction
#elif FAULT_KIND == INT_MIN_DIV
    volatile int min = INT_MIN;
    Sink = min / MinusOne;
#elif FAULT_KIND == THROWS
    throw std::runtime_error("rozbito");
#elif FAULT_KIND == THROWS_INT
    throw 42;
#elif FAULT_KIND == RECURSION
    Sink = Recurse(0);
#elif FAULT_KIND == DIE_THEN_FAULT
    // The very first call dies (using the jump); every later one faults.
    if (Calls++ == 0) o->lpVtbl->Die(o);
    *static_cast<volatile int*>(nullptr) = 2;
#elif FAULT_KIND == HANGS
    // Never returns, and sleeps rather than spinning.
    for (;;)
        sleep(60);
#endif
}
