/*
 * zymora_org.h - the interface between Zymora and a species plug-in.
 *
 * A species is a shared library (`Name.so`) in the folder `org` beside the
 * program. The file name without its extension is the species name (at most
 * 63 bytes are kept). The library exports exactly two functions with C
 * linkage:
 *
 *   uint32_t OrgRequiredVersion(void);  must return ZYM_ORG_VERSION
 *   void     OrgRun(IOrg* org);         drives one organism for one step
 *
 * OrgRun is called once per living organism per step, on the program's one
 * thread, in the order of the world's organism list. Everything the organism
 * senses or does goes through `org`, which is valid only during that call and
 * only for that organism: never keep it.
 *
 * `org` points to a word that holds the address of a table of 40 entries
 * (IOrgVtbl below). Each entry takes the `org` pointer first:
 *     org->lpVtbl->Eat(org, 20);
 *
 * Value conventions at this boundary:
 *   byte    passed in a 32-bit slot of which only the low 8 bits count (an
 *           index of 256 acts as 0); returned as a 32-bit value of which only
 *           the low 8 bits count.
 *   bool    a byte result: 0 false, 1 true.
 *   int     signed 32-bit.
 *   text    pointer to a zero-terminated 8-bit string owned by the program,
 *           valid only during the current OrgRun call (a text naming another
 *           organism only while that organism lives).
 *   colour  unsigned 32-bit, red in the low byte, then green, then blue.
 *
 * Entries marked "does not return" end the OrgRun call at once: no further
 * code of the plug-in runs, not its destructors, not its catch or cleanup
 * blocks. Hold no resource across such a call.
 *
 * Costs: every entry is a handful of instructions unless its comment says
 * otherwise; none allocates memory except SetMemorySize and Divide.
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
                                 start of its step */
    uint8_t DistributeEnergy; /* offset 8: 1 = food leaving organisms returns
                                 to the food map */
    uint8_t ChemGoAway;       /* offset 9: 1 = chemicals fade at random cells
                                 every step */
    uint8_t Reserved2[2];     /* offsets 10..11: untouched */
} TOrgOptions;

typedef struct IOrg IOrg;

/* The operation table. The order is binding: plug-ins address entries by
 * position. */
typedef struct IOrgVtbl {
    /* 1. Identifier all zero: stores `org` in *out. The usual IUnknown
     * identifier {00000000-0000-0000-C000-000000000046}: stores the object's
     * identity in *out. Either takes a reference and returns 0; any other
     * identifier stores NULL and returns 0x80004002. */
    int32_t (*QueryInterface)(IOrg* org, const ZymGuid* iid, void** out);
    /* 2. Adds a reference; returns the new count. Inside OrgRun an organism
     * held only by the world has count 2 (the world's and the call's). */
    int32_t (*AddRef)(IOrg* org);
    /* 3. Gives back a reference taken with AddRef; returns the new count.
     * Never release the call's own reference. */
    int32_t (*Release)(IOrg* org);
    /* 4. Body mass, byte 0..255. */
    uint32_t (*GetMass)(IOrg* org);
    /* 5. Food swallowed but not yet converted, byte 0..255. */
    uint32_t (*GetVacuole)(IOrg* org);
    /* 6. Energy, byte 0..255; the organism dies at the end of its step when
     * this is 0. */
    uint32_t (*GetEnergy)(IOrg* org);
    /* 7. Column, 0..GetMaxX(). */
    int32_t (*GetX)(IOrg* org);
    /* 8. Row, 0..GetMaxY(). */
    int32_t (*GetY)(IOrg* org);
    /* 9. The last row: world height - 1. (Y comes before X here.) */
    int32_t (*GetMaxY)(IOrg* org);
    /* 10. The last column: world width - 1. */
    int32_t (*GetMaxX)(IOrg* org);
    /* 11. The organism's own colour (what children inherit). */
    uint32_t (*GetColor)(IOrg* org);
    /* 12. The organism's species name (text). */
    const char* (*GetSpecies)(IOrg* org);
    /* 13. Steps lived. */
    int32_t (*GetAge)(IOrg* org);
    /* 14. The age at which the organism dies. */
    int32_t (*GetMaxAge)(IOrg* org);
    /* 15. 0 for organisms placed by the user, parent's + 1 for a child. */
    int32_t (*GetGeneration)(IOrg* org);
    /* 16. Memory entry `index` (byte), or ZYM_NO_MEMORY when index >=
     * GetMemorySize(). */
    int32_t (*GetMemory)(IOrg* org, uint32_t index);
    /* 17. Always 0. */
    int32_t (*Reserved1)(IOrg* org);
    /* 18. Always 0. */
    int32_t (*Reserved2)(IOrg* org);
    /* 19. Always 5: the cells an organism may move per step, in any number
     * of Move calls. */
    int32_t (*GetMovesPerStep)(IOrg* org);
    /* 20. Number of memory entries, 0..256. */
    int32_t (*GetMemorySize)(IOrg* org);
    /* 21. Fills *options with the current simulation options. */
    void (*GetOptions)(IOrg* org, TOrgOptions* options);
    /* 22. The neighbour's memory entry `index` (byte), or ZYM_NO_MEMORY with
     * no neighbour or no such entry. The neighbour is the other organism that
     * most recently entered this organism's cell. */
    int32_t (*GetNeighbourMemory)(IOrg* org, uint32_t index);
    /* 23. The neighbour's memory size, or -1 with no neighbour. */
    int32_t (*GetNeighbourMemorySize)(IOrg* org);
    /* 24. Moves up to `amount` (byte) food from the own cell into the
     * vacuole, bounded by the cell's food and the vacuole's room; returns the
     * amount moved. Costs no energy. */
    uint32_t (*Eat)(IOrg* org, uint32_t amount);
    /* 25. Vacuole into mass, bounded by both; returns the amount moved. */
    uint32_t (*VacuoleToMass)(IOrg* org, uint32_t amount);
    /* 26. Vacuole into energy, bounded by both; returns the amount moved. */
    uint32_t (*VacuoleToEnergy)(IOrg* org, uint32_t amount);
    /* 27. Moves in `direction` (byte, ZYM_UP..ZYM_RIGHT) by up to `distance`
     * cells, bounded by energy / (mass / 16 + 1), by the moves left in this
     * step (5 per step) and by the world's edge; costs 1 energy per cell and
     * returns the cells moved. Always makes the organism the last to have
     * entered its cell, even for 0 cells. A negative distance moves 0. */
    int32_t (*Move)(IOrg* org, uint32_t direction, int32_t distance);
    /* 28. Mass into vacuole, bounded by both; returns the amount moved. */
    uint32_t (*MassToVacuole)(IOrg* org, uint32_t amount);
    /* 29. Vacuole onto the food of the own cell, bounded by the vacuole and
     * the cell's room up to 255; returns the amount given back. */
    uint32_t (*Excrete)(IOrg* org, uint32_t amount);
    /* 30. Splits off a child in the same cell with the rounded-down halves of
     * mass, vacuole and energy and an all-zero memory of the same size; the
     * child first runs in the next step. Free; always succeeds. */
    void (*Divide)(IOrg* org);
    /* 31. Fights the neighbour; strength is mass + energy. Returns 0 with no
     * neighbour, 1 after a won fight (the loser is dead). The winner pays the
     * smaller mass and the smaller energy of the two. Does not return when
     * the organism loses. */
    uint32_t (*Attack)(IOrg* org);
    /* 32. The organism dies at the end of this step. Does not return. */
    void (*Die)(IOrg* org);
    /* 33. Food of the cell at (dx, dy) from the own cell; 0 when |dx| or |dy|
     * exceeds 1 or the cell lies outside the world. */
    uint32_t (*GetFoodAt)(IOrg* org, int32_t dx, int32_t dy);
    /* 34. Species of an organism at (dx, dy): for (0, 0) the neighbour's,
     * for an adjacent cell the one that most recently entered it; "" when
     * there is none or the cell is out of reach (text). */
    const char* (*GetSpeciesAt)(IOrg* org, int32_t dx, int32_t dy);
    /* 35. Sets memory entry `index` (byte); returns 0 when index >=
     * GetMemorySize(). */
    uint32_t (*SetMemory)(IOrg* org, uint32_t index, int32_t value);
    /* 36. Sets the neighbour's memory entry `index` (byte); returns 0 with no
     * neighbour or no such entry. */
    uint32_t (*SetNeighbourMemory)(IOrg* org, uint32_t index, int32_t value);
    /* 37. Sets the own colour from three bytes. */
    void (*SetColor)(IOrg* org, uint32_t red, uint32_t green, uint32_t blue);
    /* 38. Writes `value` (byte) into the chemical layer on the disc of
     * `radius` (at most 9) around the own cell, shrunk until its cell count
     * fits the energy; costs 1 energy per disc cell, also for cells outside
     * the world. Returns the radius used, or -1 when nothing was written. */
    int32_t (*EmitChem)(IOrg* org, int32_t radius, uint32_t value);
    /* 39. Chemical of the cell at (dx, dy); rules of GetFoodAt. */
    uint32_t (*GetChemAt)(IOrg* org, int32_t dx, int32_t dy);
    /* 40. Resizes memory to `size` entries (0..256), keeping the first
     * entries and zeroing new ones; returns the new size, or the unchanged
     * size when `size` is out of range. Allocates. */
    int32_t (*SetMemorySize)(IOrg* org, int32_t size);
} IOrgVtbl;

/* What OrgRun receives: a pointer to a word holding the table's address. */
struct IOrg {
    const IOrgVtbl* lpVtbl;
};

/* Marks the two exports of a plug-in. */
#define ZYM_EXPORT __attribute__((visibility("default")))

/* The two functions a plug-in defines. */
ZYM_EXPORT uint32_t OrgRequiredVersion(void);
ZYM_EXPORT void OrgRun(IOrg* org);

/* Function types of the two exports, for the loader. */
typedef uint32_t (*ZymOrgRequiredVersionFn)(void);
typedef void (*ZymOrgRunFn)(IOrg* org);

#ifdef __cplusplus
}
#endif

#endif /* ZYMORA_ORG_H */
