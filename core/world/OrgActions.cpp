// What a plug-in makes its organism do: move food between the cell and the
// three body bytes, move, divide, fight and emit chemicals. Every amount is
// bounded so the body bytes stay in 0..255 and the organism on the grid.
#include "core/world/Env.h"
#include "core/world/Org.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The request lowered to what the source holds, then to the destination's room.
uint8_t Bounded(uint8_t amount, uint8_t source, uint8_t destination) {
    return std::min<uint8_t>(std::min(amount, source), uint8_t(255 - destination));
}

} // namespace

uint8_t TOrg::Eat(uint8_t amount) {
    uint8_t food = Env->GetFood(X, Y);
    uint8_t n = Bounded(amount, food, Vacuole);
    Env->SetFood(X, Y, uint8_t(food - n));
    Vacuole = uint8_t(Vacuole + n);
    Env->FOrgFood += n;
    return n;
}

uint8_t TOrg::VacuoleToMass(uint8_t amount) {
    uint8_t n = Bounded(amount, Vacuole, Mass);
    Vacuole = uint8_t(Vacuole - n);
    Mass = uint8_t(Mass + n);
    return n;
}

uint8_t TOrg::VacuoleToEnergy(uint8_t amount) {
    uint8_t n = Bounded(amount, Vacuole, Energy);
    Vacuole = uint8_t(Vacuole - n);
    Energy = uint8_t(Energy + n);
    return n;
}

uint8_t TOrg::MassToVacuole(uint8_t amount) {
    uint8_t n = Bounded(amount, Mass, Vacuole);
    Mass = uint8_t(Mass - n);
    Vacuole = uint8_t(Vacuole + n);
    return n;
}

uint8_t TOrg::Excrete(uint8_t amount) {
    uint8_t food = Env->GetFood(X, Y);
    uint8_t n = Bounded(amount, Vacuole, food);
    Vacuole = uint8_t(Vacuole - n);
    Env->FOrgFood -= n;
    Env->SetFood(X, Y, uint8_t(food + n));
    return n;
}

int32_t TOrg::Move(uint8_t direction, int32_t distance) {
    // A negative distance is outside the contract; it moves 0 cells.
    int32_t cost = Mass / 16 + 1;
    distance = std::clamp(distance, 0, std::min<int32_t>(Energy / cost, MovesLeft));
    LeaveCell();
    switch (direction) {
    case 0:
        distance = std::min(distance, Y);
        Y -= distance;
        break;
    case 1:
        distance = std::min(distance, X);
        X -= distance;
        break;
    case 2:
        distance = std::min(distance, Env->Height - 1 - Y);
        Y += distance;
        break;
    case 3:
        distance = std::min(distance, Env->Width - 1 - X);
        X += distance;
        break;
    default: break;
    }
    EnterCell();
    LoseEnergy(uint8_t(distance));
    MovesLeft -= distance;
    if (SpeciesRec) SpeciesRec->Stats.Current.Moves += distance;
    return distance;
}

// Everything that can fail (room in Orgs, the child and its memory) comes
// before the first change, so running out of memory leaves no trace.
void TOrg::Divide() {
    uint8_t m = Mass / 2, v = Vacuole / 2, e = Energy / 2;
    // A generation read from a file may already be the largest int: it stays there.
    int32_t generation = Generation < INT32_MAX ? Generation + 1 : Generation;
    Env->FOrgs.push_back(nullptr); // room for the child, grown as push_back grows
    Env->FOrgs.pop_back();
    TOrg* child = Create(m, v, e, X, Y, Color, Species, 0, MaxAge, generation, MemorySize, Env);
    Env->FOrgFood -= m + v + e; // the child's share, counted again by Create
    Env->AppendOrg(child);
    if (SpeciesRec) ++SpeciesRec->Stats.Current.Births;
    Mass = uint8_t(Mass - m);
    Vacuole = uint8_t(Vacuole - v);
    Energy = uint8_t(Energy - e);
}

// Holds nothing that needs destruction: losing ends in Die, which leaves the
// plug-in call by a jump.
bool TOrg::Attack() {
    if (Env->FCellCount[size_t(TEnv::CellIndex(X, Y))] == 1) return false;
    TOrg* opponent = Neighbour();
    if (!opponent) return false;
    int32_t a = Mass + Energy;
    int32_t b = opponent->Mass + opponent->Energy;
    bool won = Env->Options().FuzzyAttack ? Env->Random(a + b) < a : a >= b;
    TOrg* winner = won ? this : opponent;
    uint8_t mass = std::min(Mass, opponent->Mass);
    uint8_t energy = std::min(Energy, opponent->Energy);
    winner->LoseMass(mass);
    winner->LoseEnergy(energy);
    if (!won) {
        DeathCause = DeathLostAttack;
        Die();
    }
    int32_t current = Env->FCurrentIndex;
    Env->FCurrentIndex = opponent->ListIndex;
    opponent->DeathCause = DeathLostAttack;
    opponent->Die();
    Env->FCurrentIndex = current;
    return true;
}

int32_t TOrg::EmitChem(int32_t radius, uint8_t value) {
    // A radius below -1 is outside the contract; it writes nothing, like -1.
    if (radius < -1) return -1;
    radius = std::min(radius, 9);
    while (radius > -1 && DiscCells(radius) > Energy)
        --radius;
    if (radius == -1) return -1;
    for (int32_t dy = -radius; dy <= radius; ++dy) {
        int32_t y = Y + dy;
        auto w = int32_t(std::sqrt(double(radius * radius - dy * dy)));
        if (y < 0 || y >= Env->Height) continue;
        for (int32_t dx = -w; dx <= w; ++dx) {
            int32_t x = X + dx;
            if (x >= 0 && x < Env->Width) Env->SetChem(x, y, value);
        }
    }
    LoseEnergy(uint8_t(DiscCells(radius)));
    if (SpeciesRec) ++SpeciesRec->Stats.Current.Emissions;
    return radius;
}
