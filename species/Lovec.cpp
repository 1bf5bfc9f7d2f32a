/*
 * Lovec - a predator.
 *
 * Shows fighting (Attack), looking at the organisms around (GetSpeciesAt),
 * marking with its own chemical (EmitChem), turning its body back into
 * energy when hungry (MassToVacuole), memory, and a plug-in written in C++.
 *
 * It hunts organisms of other species: it attacks a stranger that shares its
 * cell and then eats the remains, which the fight leaves on the cell as food.
 * It steps towards a stranger it sees in the eight cells around it; when it
 * sees none it roams in a straight line at full speed (up to all five moves
 * of a turn), turning now and then, and with energy to spare it marks the
 * cell it ends on with its scent. The scent covers the marks with which Roj
 * spaces its brood, so Roj breeds again where the hunters have passed. A
 * hungry hunter lives on its own mass; one that has killed nothing for
 * StarveTurns turns dies.
 *
 * Why the numbers swing: a fast hunter crosses the world in twenty turns, so
 * the hunters act on the whole world at once. Where prey is plenty they kill
 * often and divide, until they have thinned the prey out; then most of them
 * starve within StarveTurns, and the prey grows back on the food the dead
 * bodies leave - and the hunters follow it up again.
 *
 * Memory: entry 0 is the heading (ZYM_UP..ZYM_RIGHT) it keeps while nothing
 * better shows up, entry 1 counts the turns since its last kill, entry 2 is
 * 1 once it has made its first kill.
 */
#include <zymora_org.h>

#include <cstring>

namespace {

constexpr int32_t OwnScent = 250;      // chemical value Lovec marks its path with
constexpr uint32_t AdultMass = 120;    // below this it grazes to grow; above, it hunts
constexpr uint32_t EnergyGoal = 255;   // energy is half its strength in a fight
constexpr uint32_t FightEnergy = 40;   // it picks fights only this strong
constexpr uint32_t HungryEnergy = 40;  // below this it burns mass into energy
constexpr uint32_t DivideMass = 200;   // it divides when it holds this much mass
constexpr uint32_t DivideEnergy = 180; // ... and this much energy
constexpr int32_t Stride = 5;          // cells per turn while roaming: all it may
constexpr int32_t StarveTurns = 60;    // turns without a kill it survives

struct Hunter {
    IOrg* o;
    const IOrgVtbl* v;

    uint32_t Energy() const { return v->GetEnergy(o) & 0xFF; }
    uint32_t Mass() const { return v->GetMass(o) & 0xFF; }
    bool IsPrey(const char* species) const {
        return species[0] != 0 && std::strcmp(species, v->GetSpecies(o)) != 0;
    }
    // Vacuole into energy up to the goal, the rest into mass; a hungry hunter
    // first turns some of its mass back into food.
    void Digest() const {
        if (Energy() < HungryEnergy) v->MassToVacuole(o, HungryEnergy - Energy());
        uint32_t energy = Energy();
        if (energy < EnergyGoal) v->VacuoleToEnergy(o, EnergyGoal - energy);
        v->VacuoleToMass(o, v->GetVacuole(o) & 0xFF);
    }
    void Step(int dx, int dy) const {
        if (dx < 0) v->Move(o, ZYM_LEFT, 1);
        if (dx > 0) v->Move(o, ZYM_RIGHT, 1);
        if (dy < 0) v->Move(o, ZYM_UP, 1);
        if (dy > 0) v->Move(o, ZYM_DOWN, 1);
    }
    // A young hunter is too light to survive a won fight (the winner pays the
    // smaller mass): it grazes until it is grown, stepping to richer cells.
    void Graze() const {
        v->Eat(o, 255);
        Digest();
        uint32_t best = v->GetFoodAt(o, 0, 0) & 0xFF;
        int bx = 0, by = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((v->GetFoodAt(o, dx, dy) & 0xFF) > best) {
                    best = v->GetFoodAt(o, dx, dy) & 0xFF;
                    bx = dx;
                    by = dy;
                }
        if (bx == 0 && by == 0) {
            v->Move(o, uint32_t(v->GetAge(o)) & 3, 2);
        } else {
            Step(bx, by);
        }
        v->Eat(o, 255);
        Digest();
    }
    // Attacks a stranger in the own cell; after a win eats what is left.
    bool Strike() const {
        if (Energy() < FightEnergy || !IsPrey(v->GetSpeciesAt(o, 0, 0))) return false;
        // Clear the cell first: remains that do not fit on it (255 at most)
        // would be scattered over the world and lost.
        v->Eat(o, 255);
        Digest();
        if (!(v->Attack(o) & 0xFF)) return false; // a lost fight does not return
        v->Eat(o, 255);
        Digest();
        v->SetMemory(o, 1, 0);
        v->SetMemory(o, 2, 1);
        return true;
    }
    // The adjacent cell with a stranger in it; false when there is none.
    bool FindTarget(int& tx, int& ty) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx != 0 || dy != 0) && IsPrey(v->GetSpeciesAt(o, dx, dy))) {
                    tx = dx;
                    ty = dy;
                    return true;
                }
            }
        return false;
    }
    // Red, brighter the more energy it holds.
    void Paint() const { v->SetColor(o, 120 + Energy() / 2, 20, 20 + Energy() / 8); }
};

} // namespace

extern "C" ZYM_EXPORT uint32_t OrgRequiredVersion(void) {
    return ZYM_ORG_VERSION;
}

extern "C" ZYM_EXPORT void OrgRun(IOrg* o) {
    Hunter h{o, o->lpVtbl};
    if (h.v->GetMemorySize(o) < 3) h.v->SetMemorySize(o, 3);
    int32_t hungry = h.v->GetMemory(o, 1) + 1;
    h.v->SetMemory(o, 1, hungry);

    // A hunter placed by hand starts as a speck (mass 1): it grazes until its
    // first kill, which it tries once it has grown to AdultMass and a
    // stranger shares its cell. From then on (memory entry 2 set) it hunts.
    if (h.v->GetGeneration(o) == 0 && h.v->GetMemory(o, 2) == 0) {
        h.v->SetMemory(o, 1, 0);
        if (h.Mass() < AdultMass || !h.Strike()) h.Graze();
        h.Paint();
        return;
    }
    if (hungry > StarveTurns) h.v->Die(o); // does not return
    h.Digest();

    if (!h.Strike()) {
        int tx = 0, ty = 0;
        if (h.FindTarget(tx, ty)) {
            h.Step(tx, ty);
            h.Strike();
        } else {
            int32_t heading = h.v->GetMemory(o, 0) & 3;
            // Turn every so often, and whenever the edge stops the stride.
            if ((h.v->GetAge(o) & 15) == 0 || h.v->Move(o, uint32_t(heading), Stride) == 0) {
                heading = (heading + 1 + (h.v->GetAge(o) >> 4 & 1) * 2) & 3;
                h.v->SetMemory(o, 0, heading);
            }
            if (h.Energy() > 100) h.v->EmitChem(o, 0, OwnScent);
        }
    }

    if (h.Mass() >= DivideMass && h.Energy() >= DivideEnergy) h.v->Divide(o);
    h.Paint();
}
