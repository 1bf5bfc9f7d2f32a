// Test species that fault on purpose. One source, built once per kind with
// FAULT_KIND set; the species name is the file name.
#include <zymora_org.h>

#include <climits>
#include <cstdlib>
#include <pthread.h>
#include <stdexcept>
#include <unistd.h>

#include <unistd.h>

#define CALM 0
#define NULL_WRITE 1
#define DIV_ZERO 2
#define INT_MIN_DIV 3
#define THROWS 4
#define THROWS_INT 5
#define RECURSION 6
#define DIE_THEN_FAULT 7
#define THREAD_FAULT 8
#define LOOPS 9
#define SLEEPS 10
#define ABORTS 11
#define EXITS 12
#define DIVIDES 13
#define VERSION_THROWS 14
#define VERSION_FAULTS 15
#define VERSION_LOOPS 16
#define CTOR_LOOPS 17
#define CTOR_FAULTS 18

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

#if FAULT_KIND == THREAD_FAULT
void* WriteNull(void*) {
    *static_cast<volatile int*>(nullptr) = 3;
    return nullptr;
}
#endif

#if FAULT_KIND == CTOR_LOOPS
__attribute__((constructor)) void HangOnLoad() {
    for (;;)
        Sink = Sink + 1;
}
#elif FAULT_KIND == CTOR_FAULTS
int* volatile NullPointer = nullptr; // a constant null store would be dropped as undefined
__attribute__((constructor)) void CrashOnLoad() {
    *NullPointer = 5;
}
#endif

} // namespace

extern "C" ZYM_EXPORT uint32_t OrgRequiredVersion(void) {
#if FAULT_KIND == VERSION_THROWS
    throw std::runtime_error("rozbito");
#elif FAULT_KIND == VERSION_FAULTS
    *static_cast<volatile int*>(nullptr) = 4;
#elif FAULT_KIND == VERSION_LOOPS
    for (;;)
        Sink = Sink + 1;
#endif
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
#elif FAULT_KIND == THREAD_FAULT
    pthread_t thread;
    if (pthread_create(&thread, nullptr, WriteNull, nullptr) == 0) pthread_join(thread, nullptr);
#elif FAULT_KIND == LOOPS
    for (;;) // in the library's own code only
        Sink = Sink + 1;
#elif FAULT_KIND == SLEEPS
    for (;;) // inside the C library and the kernel only
        pause();
#elif FAULT_KIND == ABORTS
    abort();
#elif FAULT_KIND == EXITS
    exit(0);
#elif FAULT_KIND == DIVIDES
    // Every operation that allocates, and the child's memory too.
    o->lpVtbl->SetMemorySize(o, 200);
    o->lpVtbl->Divide(o);
    o->lpVtbl->SetMemorySize(o, 100);
#endif
}
