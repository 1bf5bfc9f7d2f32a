/*
 * Lovec - a predator.
 *
 * Hunts organisms of other species: it attacks a stranger that shares its
 * cell and then eats the remains, which the fight leaves on the cell as food.
 * It steps towards strangers it sees in the eight cells around it, and when
 * it sees none it follows the chemical trails other species lay, preferring
 * the strongest scent. Cells it has searched in vain it marks with its own
 * scent so it does not search them again soon. It grazes only when starving,
 * so its numbers follow its prey's.
 *
 * Memory: entry 0 is the heading (0..3) it keeps while nothing better shows
 * up, entry 1 counts the turns since its last kill.
 */
#include <zymora_org.h>

#include <cstring>

namespace {

constexpr int32_t OwnScent = 250;       // chemical value Lovec marks searched cells with
constexpr uint32_t AdultMass = 230;     // below this it grazes to grow; above, it hunts
constexpr uint32_t StarvingEnergy = 20; // an adult grazes a morsel only below this
constexpr uint32_t EnergyGoal = 200;    // energy is half its strength in a fight
constexpr uint32_t FightEnergy = 60;    // it picks fights only this strong
constexpr uint32_t DivideMass = 255;
constexpr uint32_t DivideEnergy = 200;

struct Hunter {
    IOrg* o;
    const IOrgVtbl* v;

    uint32_t Energy() const { return v->GetEnergy(o) & 0xFF; }
    uint32_t Mass() const { return v->GetMass(o) & 0xFF; }
    bool IsPrey(const char* species) const {
        return species[0] != 0 && std::strcmp(species, v->GetSpecies(o)) != 0;
    }
    void Digest() const {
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
        if (!(v->Attack(o) & 0xFF)) return false; // a lost fight does not return
        v->Eat(o, 255);
        Digest();
        v->SetMemory(o, 1, 0);
        return true;
    }
    // The adjacent cell with a stranger in it, else the one with the
    // strongest foreign scent; false when there is neither.
    bool FindTarget(int& tx, int& ty) const {
        uint32_t bestScent = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0) continue;
                if (IsPrey(v->GetSpeciesAt(o, dx, dy))) {
                    tx = dx;
                    ty = dy;
                    return true;
                }
                uint32_t scent = v->GetChemAt(o, dx, dy) & 0xFF;
                if (scent != OwnScent && scent > bestScent) {
                    bestScent = scent;
                    tx = dx;
                    ty = dy;
                }
            }
        return bestScent > 0;
    }
};

} // namespace

extern "C" ZYM_EXPORT uint32_t OrgRequiredVersion(void) {
    return ZYM_ORG_VERSION;
}

extern "C" ZYM_EXPORT void OrgRun(IOrg* o) {
    Hunter h{o, o->lpVtbl};
    if (h.v->GetMemorySize(o) < 2) h.v->SetMemorySize(o, 2);
    h.v->SetMemory(o, 1, h.v->GetMemory(o, 1) + 1);

    if (h.Mass() < AdultMass) {
        h.Graze();
        return;
    }
    if (h.Energy() < StarvingEnergy) h.v->Eat(o, 10);
    h.Digest();

    if (!h.Strike()) {
        int tx = 0, ty = 0;
        if (h.FindTarget(tx, ty)) {
            h.Step(tx, ty);
            h.Strike();
        } else {
            int32_t heading = h.v->GetMemory(o, 0) & 3;
            // Turn every so often, and whenever the edge stops the stride.
            if ((h.v->GetAge(o) & 15) == 0 || h.v->Move(o, uint32_t(heading), 1) == 0) {
                heading = (heading + 1 + (h.v->GetAge(o) >> 4 & 1) * 2) & 3;
                h.v->SetMemory(o, 0, heading);
            }
            if (h.Energy() > 150) h.v->EmitChem(o, 0, OwnScent);
        }
    }

    if (h.Mass() >= DivideMass && h.Energy() >= DivideEnergy) h.v->Divide(o);
}
