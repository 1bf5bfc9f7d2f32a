/*
 * zymora_org.h - the interface between Zymora and a species plug-in.
 *
 * SPDX-License-Identifier: MIT
 * This header and the species template are MIT-licensed (the SDK's LICENSE,
 * installed with the template), so that a species may carry any licence.
 *
 * The rules a species follows, the edit-build-reload loop and the list of
 * what a species must not do are on the help page "Jak napsat vlastní druh"
 * (help/index.htm, installed as share/zymora/help/index.htm; in the window
 * Nápověda). This header gives the contract of each call.
 *
 * EXPORTS
 * A species is a shared library (`Name.so`) in a species folder: the folder
 * `org` beside the program (an installed program's is `lib/zymora/org` under
 * its prefix, e.g. /usr/lib/zymora/org), then the user's folder
 * `$XDG_DATA_HOME/Harvelo/Zymora/org` (usually ~/.local/share/Harvelo/Zymora/
 * org), which wins for a name found in both. The file name without its
 * extension is the species name (at most 63 bytes are kept). The library
 * exports exactly two functions, with C linkage and default visibility, and
 * nothing else:
 *
 *   uint32_t OrgRequiredVersion(void);  must return ZYM_ORG_VERSION
 *   void     OrgRun(IOrg* org);         drives one organism for one step
 *
 * Build with -fvisibility=hidden (the declarations below carry ZYM_EXPORT,
 * so the two definitions stay visible) and link with -Wl,-z,defs, so that a
 * symbol the library uses but nothing provides fails the build instead of
 * the load. OrgRequiredVersion is called once, right after loading; a
 * library lacking either export or answering another version is not a
 * species.
 *
 * CALLS
 * OrgRun is called once per living organism per step, never two calls at
 * once, but not always on the same thread, nor on the one that loaded the
 * library (the window steps the world on a thread of its own while it
 * draws): keep no thread-local state. The calls come in the order of the
 * world's organism list; never for an organism
 * born or placed during the current step. Everything the organism senses or
 * does goes through `org`, which is valid only during that call and only for
 * that organism: never keep it.
 *
 * `org` points to a word that holds the address of a table of 40 entries
 * (IOrgVtbl below). Each entry takes the `org` pointer first:
 *     org->lpVtbl->Eat(org, 20);
 * A C++ exception or a fault that escapes OrgRun stops the simulation and is
 * reported to the user.
 *
 * THE SANDBOX
 * Loading and every OrgRun run on threads inside the species sandbox
 * (protection against careless and casually hostile species, not against a
 * determined attacker: a species is native code in the program's process).
 * Refused, each ending the call as a plug-in error that names it
 * ("zakázané volání systému fork"): creating processes (fork, vfork, clone
 * without CLONE_THREAD; clone3 answers ENOSYS; posix_spawn, system and
 * popen only fail), execve, _exit (exit() still ends the program with a
 * line and code 70), signals to other threads or processes (raising one
 * other than SIGKILL/SIGSTOP on the calling thread is allowed), installing
 * signal handlers, alarm/setitimer/timer_*, chdir/fchdir/chroot, network
 * sockets, ptrace and its relatives, truncate/ftruncate, the chmod and
 * chown families, utimensat and the extended-attribute calls, and closing
 * or replacing (dup2) the program's own descriptors: standard error, the
 * runner's output, and in the window standard input and output and its
 * display connection. Threads a species starts inherit all of it; a fault
 * on one of them ends the program (the window saves its world first).
 * Files: the library's own folder, /usr/lib, /lib, /etc/ld.so.cache, the
 * locale data, /dev/null and /dev/urandom may be read; only the species'
 * data folder $XDG_DATA_HOME/Harvelo/Zymora/data/<species>/ (made by the
 * program) may be read and written. Anything else fails as an ordinary
 * open() error. The user may turn the sandbox off (--sandbox off, the
 * setting "Zabezpečení druhů"). The library is never unloaded, and its
 * destructors and atexit handlers are not run.
 *
 * RELOADING
 * The window watches its species folders and runs every library from a
 * private copy, so a library rebuilt while it runs (a new file in place of
 * the old, as a linker writes it, or the file rewritten in place, as cp
 * does; outside the window rewriting a loaded file in place changes the
 * running code under the program) is loaded from a new private copy between
 * two steps by "Simulace > Znovu načíst změněné druhy"
 * (or at once with the option "Načítat změněné druhy automaticky"): from the
 * next step OrgRun is the new library's, for organisms that keep their
 * places, bodies and memory. A rebuild that is no species is refused and the
 * old library runs on. A new library in a species folder becomes a new
 * species after the others, with its data folder made as for the others.
 * It runs on the thread of every step, in the same sandbox. In the window
 * the file a library was loaded from (dladdr) is its private copy, which it
 * may read, in a folder holding nothing else, and the species may use the
 * data folders of every species. The headless runner
 * never reloads.
 *
 * A TURN
 * Each step, an organism's turn is: the moves left are set to 5; the drain
 * takes min(Energy, EnergyPerStep) energy (option, 0..10, default 1); OrgRun
 * runs; the age rises by 1; then the death test below.
 *
 * A NEW ORGANISM
 * Placed by the user (or the runner's --add): Mass 1, Vacuole 0, Energy 0,
 * no memory (GetMemorySize 0, every GetMemory ZYM_NO_MEMORY), colour
 * 0x008000 (green 128), Age 0, MaxAge 2147483647, Generation 0. With Energy
 * 0 it dies at the end of its first turn unless OrgRun eats and converts
 * vacuole into energy in that turn (on a cell without food it must move
 * first, which it cannot do without energy: such an organism is lost).
 * A child (Divide): the rounded-down halves of its parent's Mass, Vacuole and
 * Energy, the parent's colour, MaxAge and memory size with every entry 0,
 * Age 0, Generation + 1, in the parent's cell. An organism read from a saved
 * world has what was saved.
 *
 * DEATH
 * After OrgRun (and only then) an organism dies when any of these holds:
 *   - Energy is 0. Spending the last energy kills: a Move or an EmitChem
 *     that leaves Energy 0, the drain, or paying for a won fight, unless
 *     vacuole is converted into energy later in the same turn;
 *   - Mass is 0 (a child of a parent with Mass 1, MassToVacuole of all mass,
 *     a won fight against a heavier opponent);
 *   - Age has reached MaxAge;
 *   - it called Die, or it attacked and lost.
 * Between its turns it dies at once when it loses a fight another organism
 * started, or when the user kills it. With the option DistributeEnergy on, a
 * dead body's mass and vacuole go onto its cell as food and its energy is
 * scattered over the world; with it off, they vanish.
 *
 * BYTES
 * Value conventions at this boundary:
 *   byte    passed in a 32-bit slot of which only the low 8 bits count: an
 *           amount of 300 acts as 44, an index of 256 as 0. Clamp amounts
 *           to 0..255 yourself. Returned as a 32-bit value that is always
 *           0..255 (the upper 24 bits are 0), so no masking is needed.
 *   bool    a byte result: 0 false, 1 true.
 *   int     signed 32-bit.
 *   text    pointer to a zero-terminated 8-bit string owned by the program,
 *           valid only during the current OrgRun call (a text naming another
 *           organism only while that organism lives).
 *   colour  unsigned 32-bit, red in the low byte, then green, then blue.
 *
 * CALLS THAT DO NOT RETURN
 * Die, and an Attack that the organism loses, end the OrgRun call at once:
 * no further code of the plug-in runs, not its destructors, not its catch or
 * cleanup blocks. Hold no resource across such a call (no heap memory, open
 * file, lock or C++ object with a destructor that matters): it would leak at
 * every death.
 *
 * STATE AND DETERMINISM
 * The library is loaded once per program run (and once more at each reload
 * of a rebuilt library in the window, see below), so its static and global
 * variables are one copy shared by every organism of the species, in every
 * world opened during the run, and are never saved. A reloaded library's
 * statics start fresh (its constructors run again, the old library's state
 * is not carried over); the organisms keep their memory entries. What belongs to one
 * organism goes into its memory entries (SetMemorySize, SetMemory): they are
 * saved with the world and read back with it, and nothing else of the
 * plug-in is.
 * The same seed gives the same run (zymora-cli run --seed N): fights, the
 * scattering of food and chemical fading draw from the world's own
 * generator. A plug-in with a
 * random source of its own (rand, the clock, addresses, a generator kept in
 * a static) breaks that. Derive every decision from what the interface
 * reports; for variety, keep a generator's state in a memory entry of each
 * organism.
 *
 * COSTS
 * Every entry takes a handful of instructions unless its comment says
 * otherwise; EmitChem's time grows with its radius squared; only
 * SetMemorySize and Divide allocate memory.
 *
 * Compiles as C11 and as C++.
 */
#ifndef ZYMORA_ORG_H
#define ZYMORA_ORG_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The interface version a plug-in was written for; OrgRequiredVersion must
 * return exactly this value or the library is not accepted as a species. */
#define ZYM_ORG_VERSION 0x40000u

/* The value GetMemory and GetNeighbourMemory return for a missing entry. */
#define ZYM_NO_MEMORY 2147483647

/* Directions of Move. Any other value moves nothing but is charged like a
 * move of the granted distance. */
#define ZYM_UP 0    /* towards row 0 */
#define ZYM_LEFT 1  /* towards column 0 */
#define ZYM_DOWN 2  /* towards the last row */
#define ZYM_RIGHT 3 /* towards the last column */

/* An interface identifier (16 bytes, the usual GUID layout). */
typedef struct ZymGuid {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} ZymGuid;

/* The simulation options as GetOptions writes them: 12 bytes with natural
 * alignment. GetOptions writes bytes 0, 4..7, 8 and 9 only; the padding is
 * left as the plug-in had it. */
typedef struct TOrgOptions {
    uint8_t FuzzyAttack;      /* offset 0: 1 = fights are won with probability
                                 by strength, 0 = the stronger always wins */
    uint8_t Reserved1[3];     /* offsets 1..3: untouched */
    int32_t EnergyPerStep;    /* offset 4: energy each organism loses at the
                                 start of its turn, 0..10 */
    uint8_t DistributeEnergy; /* offset 8: 1 = food leaving organisms returns
                                 to the food map */
    uint8_t ChemGoAway;       /* offset 9: 1 = chemicals fade at random cells
                                 every step */
    uint8_t Reserved2[2];     /* offsets 10..11: untouched */
} TOrgOptions;

typedef struct IOrg IOrg;

/* The operation table. The order is binding: plug-ins address entries by
 * position. Unless an entry says otherwise it always returns, costs no
 * energy and no move, and changes nothing but what it names. */
typedef struct IOrgVtbl {
    /* 1. Identifier all zero: stores `org` in *out. The usual IUnknown
     * identifier {00000000-0000-0000-C000-000000000046}: stores the object's
     * identity in *out. Either takes a reference and returns 0; any other
     * identifier stores NULL and returns 0x80004002. A plug-in needs neither
     * this nor AddRef/Release: the program holds the call's reference. */
    int32_t (*QueryInterface)(IOrg* org, const ZymGuid* iid, void** out);
    /* 2. Adds a reference; returns the new count. Inside OrgRun an organism
     * held only by the world has count 2 (the world's and the call's). A
     * reference does not keep `org` valid beyond the call. */
    int32_t (*AddRef)(IOrg* org);
    /* 3. Gives back a reference taken with AddRef or QueryInterface; returns
     * the new count. Never release more than you took. */
    int32_t (*Release)(IOrg* org);
    /* 4. Body mass, byte 0..255. Mass 0 at the end of the turn kills. */
    uint32_t (*GetMass)(IOrg* org);
    /* 5. Food swallowed but not yet converted, byte 0..255. */
    uint32_t (*GetVacuole)(IOrg* org);
    /* 6. Energy, byte 0..255, after this turn's drain. Energy 0 at the end of
     * the turn kills. */
    uint32_t (*GetEnergy)(IOrg* org);
    /* 7. Column, 0..GetMaxX(). */
    int32_t (*GetX)(IOrg* org);
    /* 8. Row, 0..GetMaxY(). */
    int32_t (*GetY)(IOrg* org);
    /* 9. The last row: world height - 1, 0..255. (Y comes before X here.) */
    int32_t (*GetMaxY)(IOrg* org);
    /* 10. The last column: world width - 1, 0..255. */
    int32_t (*GetMaxX)(IOrg* org);
    /* 11. The organism's own colour (colour, not a byte): what the view
     * shows in its own-colour mode and what children inherit. */
    uint32_t (*GetColor)(IOrg* org);
    /* 12. The organism's species name (text): the file name without its
     * extension. */
    const char* (*GetSpecies)(IOrg* org);
    /* 13. Turns lived: 0 in the first turn. */
    int32_t (*GetAge)(IOrg* org);
    /* 14. The age at which the organism dies: the turn in which its age
     * reaches this value is its last. 2147483647 for placed organisms and
     * their descendants. */
    int32_t (*GetMaxAge)(IOrg* org);
    /* 15. 0 for organisms placed by the user, parent's + 1 for a child. */
    int32_t (*GetGeneration)(IOrg* org);
    /* 16. Memory entry `index` (byte: 256 reads entry 0), a full 32-bit
     * signed value, or ZYM_NO_MEMORY when index >= GetMemorySize(). */
    int32_t (*GetMemory)(IOrg* org, uint32_t index);
    /* 17. Always 0. */
    int32_t (*Reserved1)(IOrg* org);
    /* 18. Always 0. */
    int32_t (*Reserved2)(IOrg* org);
    /* 19. Always 5: the cells an organism may move per turn, in any number
     * of Move calls. */
    int32_t (*GetMovesPerStep)(IOrg* org);
    /* 20. Number of memory entries, 0..256. */
    int32_t (*GetMemorySize)(IOrg* org);
    /* 21. Fills *options with the current simulation options (writes 10 of
     * its 12 bytes, see TOrgOptions). */
    void (*GetOptions)(IOrg* org, TOrgOptions* options);
    /* 22. The neighbour's memory entry `index` (byte), or ZYM_NO_MEMORY with
     * no neighbour or no such entry. The neighbour is the other organism that
     * most recently entered this organism's cell (by a Move, also of 0 cells,
     * by birth or by placement); other organisms of the cell are never
     * reached. */
    int32_t (*GetNeighbourMemory)(IOrg* org, uint32_t index);
    /* 23. The neighbour's memory size, or -1 with no neighbour. */
    int32_t (*GetNeighbourMemorySize)(IOrg* org);
    /* 24. Moves up to `amount` (byte) food from the own cell into the
     * vacuole, bounded by the cell's food and the vacuole's room (255 -
     * vacuole); returns the amount moved, byte. Food in the vacuole is
     * neither energy nor mass until converted. */
    uint32_t (*Eat)(IOrg* org, uint32_t amount);
    /* 25. Up to `amount` (byte) from the vacuole into mass, bounded by the
     * vacuole and the room in mass; returns the amount moved, byte. */
    uint32_t (*VacuoleToMass)(IOrg* org, uint32_t amount);
    /* 26. Up to `amount` (byte) from the vacuole into energy, bounded by the
     * vacuole and the room in energy; returns the amount moved, byte. The
     * only way to gain energy. */
    uint32_t (*VacuoleToEnergy)(IOrg* org, uint32_t amount);
    /* 27. Moves in `direction` (byte, ZYM_UP..ZYM_RIGHT) by up to `distance`
     * cells, bounded by energy / (mass / 16 + 1) (the heavier, the shorter),
     * by the moves left in this turn (5 per turn) and by the world's edge;
     * returns the cells moved. Costs 1 energy per cell moved (not the mass
     * factor, which only bounds the distance), and spending the last energy
     * kills at the end of the turn. Any other direction (4..255) moves
     * nothing but still charges and returns the distance the energy and
     * moves left allow. Always makes the organism the last to have entered
     * its cell, even for 0 cells. A negative distance moves 0. */
    int32_t (*Move)(IOrg* org, uint32_t direction, int32_t distance);
    /* 28. Up to `amount` (byte) from mass into the vacuole, bounded by the
     * mass and the vacuole's room; returns the amount moved, byte. */
    uint32_t (*MassToVacuole)(IOrg* org, uint32_t amount);
    /* 29. Up to `amount` (byte) from the vacuole onto the food of the own
     * cell, bounded by the vacuole and the cell's room up to 255; returns the
     * amount given back, byte. */
    uint32_t (*Excrete)(IOrg* org, uint32_t amount);
    /* 30. Splits off a child in the same cell (see A NEW ORGANISM): the child
     * takes the rounded-down halves of mass, vacuole and energy, the parent
     * keeps the rest (Mass 1 keeps 1 and gives 0: such a child dies at the
     * end of its first turn unless it turns vacuole into mass). The child
     * becomes the neighbour of the others in the cell and first runs in the
     * next step. Free, no precondition, always succeeds; allocates. */
    void (*Divide)(IOrg* org);
    /* 31. Fights the neighbour; strength is mass + energy (not the vacuole).
     * With FuzzyAttack the attacker wins with probability a / (a + b) (never
     * when both are 0), without it when a >= b. The winner pays the smaller
     * mass and the smaller energy of the two, which can leave it with mass or
     * energy 0 and so kill it at the end of its turn. Returns 0 with no
     * neighbour, 1 after a won fight: the loser is dead and gone at once (a
     * loser later in the list gets no turn in this step). Does not return
     * when the attacker loses: its call ends there and it dies at the end of
     * its turn. One fight per call. */
    uint32_t (*Attack)(IOrg* org);
    /* 32. The organism dies at the end of this turn. Does not return. */
    void (*Die)(IOrg* org);
    /* 33. Food of the cell at (dx, dy) from the own cell, byte; 0 when |dx|
     * or |dy| exceeds 1 or the cell lies outside the world. */
    uint32_t (*GetFoodAt)(IOrg* org, int32_t dx, int32_t dy);
    /* 34. Species of an organism at (dx, dy): for (0, 0) the neighbour's,
     * for an adjacent cell the one that most recently entered it; "" when
     * there is none or the cell is out of reach (text). */
    const char* (*GetSpeciesAt)(IOrg* org, int32_t dx, int32_t dy);
    /* 35. Sets memory entry `index` (byte) to the 32-bit `value`; returns 1,
     * or 0 and changes nothing when index >= GetMemorySize(). */
    uint32_t (*SetMemory)(IOrg* org, uint32_t index, int32_t value);
    /* 36. Sets the neighbour's memory entry `index` (byte); returns 1, or 0
     * with no neighbour or no such entry. */
    uint32_t (*SetNeighbourMemory)(IOrg* org, uint32_t index, int32_t value);
    /* 37. Sets the own colour from three bytes; children inherit it. */
    void (*SetColor)(IOrg* org, uint32_t red, uint32_t green, uint32_t blue);
    /* 38. Writes `value` (byte; 0 erases) into the chemical layer on every
     * cell (dx, dy) with dx*dx + dy*dy <= radius*radius around the own cell,
     * replacing what was there. A radius above 9 acts as 9. The disc shrinks
     * until its cell count fits the energy; it costs 1 energy per disc cell,
     * also for cells outside the world, and spending the last energy kills
     * at the end of the turn:
     *     radius  0  1   2   3   4   5    6    7    8    9
     *     cells   1  5  13  29  49  81  113  149  197  253
     * Returns the radius used, or -1 when nothing was written and nothing
     * paid (no energy, or a radius below 0). Time grows with radius squared. */
    int32_t (*EmitChem)(IOrg* org, int32_t radius, uint32_t value);
    /* 39. Chemical of the cell at (dx, dy), byte; rules of GetFoodAt. */
    uint32_t (*GetChemAt)(IOrg* org, int32_t dx, int32_t dy);
    /* 40. Resizes memory to `size` entries (0..256), keeping the first
     * entries and zeroing new ones; returns the new size, or the unchanged
     * size when `size` is out of range. Allocates and copies when the size
     * changes; call it once, not every turn. */
    int32_t (*SetMemorySize)(IOrg* org, int32_t size);
} IOrgVtbl;

/* What OrgRun receives: a pointer to a word holding the table's address. */
struct IOrg {
    const IOrgVtbl* lpVtbl;
};

/* Marks the two exports of a plug-in: default visibility, which survives
 * -fvisibility=hidden. */
#define ZYM_EXPORT __attribute__((visibility("default")))

/* The two functions a plug-in defines (C linkage also when defined in C++
 * after including this header). */
ZYM_EXPORT uint32_t OrgRequiredVersion(void);
ZYM_EXPORT void OrgRun(IOrg* org);

/* Function types of the two exports, for the loader. */
typedef uint32_t (*ZymOrgRequiredVersionFn)(void);
typedef void (*ZymOrgRunFn)(IOrg* org);

#ifdef __cplusplus
}
#endif

#endif /* ZYMORA_ORG_H */
