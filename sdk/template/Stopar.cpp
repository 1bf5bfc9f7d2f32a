// Stopar: a grazer in C++ that marks the cells it has grazed bare with a
// chemical and prefers unmarked ones, wanders by a generator kept in its own
// memory, and gives its body back to the world when old.
#include "Organism.hpp"

#include <array>
#include <cstdint>

namespace {

constexpr uint8_t PoorCell = 20;      // food below which it looks for a better cell
constexpr uint8_t EnergyReserve = 40; // energy it keeps before it grows
constexpr uint8_t GrazedMark = 200;   // chemical it leaves on a cell it has grazed bare
constexpr int32_t OldAge = 2000;      // turns after which it dies on purpose
constexpr uint8_t GeneratorEntry = 0; // memory entry holding the wandering generator

constexpr std::array<Direction, 4> Directions = {Direction::Up, Direction::Left, Direction::Down,
                                                 Direction::Right};
constexpr std::array<int32_t, 4> Dx = {0, -1, 0, 1};
constexpr std::array<int32_t, 4> Dy = {-1, 0, 1, 0};

// The organism's own generator, kept in its memory: it is saved with the
// world, differs between organisms, and draws nothing from outside, so the
// same seed still gives the same run. A static generator would be shared by
// the whole species and lost on saving.
uint32_t NextRandom(Organism& org) {
    auto x = uint32_t(org.Memory(GeneratorEntry));
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    org.SetMemory(GeneratorEntry, int32_t(x));
    return x;
}

// First turn of a placed organism (no memory) or a child (a memory of its
// parent's size, all 0): the generator seeded from what tells organisms
// apart, and the species' colour (children inherit it, so only placed
// organisms need it).
void Initialise(Organism& org) {
    org.SetMemorySize(1);
    auto seed = uint32_t(org.X()) * 2654435761u ^ uint32_t(org.Y()) * 40503u ^
                uint32_t(org.Generation()) * 97u ^ uint32_t(org.Energy());
    org.SetMemory(GeneratorEntry, int32_t(seed | 1u)); // xorshift never leaves 0
    if (org.Generation() == 0) org.SetColor(230, 140, 20);
}

// The best neighbouring cell: the most food, halved where it is marked.
int BestDirection(const Organism& org) {
    int best = -1;
    int bestScore = 0;
    for (size_t d = 0; d < Directions.size(); ++d) {
        int score = org.FoodAt(Dx[d], Dy[d]);
        if (org.ChemAt(Dx[d], Dy[d]) >= GrazedMark) score /= 2;
        if (score > bestScore) {
            bestScore = score;
            best = int(d);
        }
    }
    return best;
}

void Graze(Organism& org) {
    // A move costs 1 energy per cell and an organism whose energy is 0 at the
    // end of its turn dies, so it moves only with energy to spare.
    if (org.FoodAt(0, 0) < PoorCell && org.Energy() > 1) {
        int d = BestDirection(org);
        if (d < 0) d = int(NextRandom(org) % 4);
        org.Move(Directions[size_t(d)], 1);
    }
    org.Eat(255);
    if (org.Energy() < EnergyReserve) org.VacuoleToEnergy(EnergyReserve - org.Energy());
    org.VacuoleToMass(org.Vacuole());
    // Radius 0 marks the own cell only, for 1 energy; keep at least 1 left.
    if (org.FoodAt(0, 0) < PoorCell && org.Energy() > 1) org.EmitChem(0, GrazedMark);
    if (org.Mass() >= 60 && org.Energy() >= 20) org.Divide();
}

} // namespace

ZYM_EXPORT uint32_t OrgRequiredVersion() {
    return ZYM_ORG_VERSION;
}

ZYM_EXPORT void OrgRun(IOrg* intf) {
    Organism org(intf); // owns nothing: safe to have alive across Die
    if (org.MemorySize() == 0 || org.Memory(GeneratorEntry) == 0) Initialise(org);
    if (org.Age() >= OldAge) {
        // Whatever it holds goes back onto its cell as food before it dies.
        // Die does not return, so this must be the end of every scope that
        // owns anything.
        org.Excrete(org.Vacuole());
        org.Die();
    }
    Graze(org);
}
