/*
 * Runs a grid world in which agents eat, move, divide and die. Step gives each agent present at
 * its start one Turn, then removes the dead. Energy an agent spends is scattered as food over
 * random cells, and a dead body returns to the map too. All randomness comes from one generator
 * state, so the same seed and the same calls repeat a run exactly.
 */
#include "ReferenceGrazer.h"

#include <algorithm>

// The low bit is forced on because a xorshift state of zero would stay zero forever.
TReferenceWorld::TReferenceWorld(uint64_t seed) : FoodMap(65536, 0), State(seed | 1) {}

uint32_t TReferenceWorld::Next() {
    State ^= State << 13;
    State ^= State >> 7;
    State ^= State << 17;
    return uint32_t(State >> 32);
}

void TReferenceWorld::Add(int32_t x, int32_t y, uint8_t mass, uint8_t energy) {
    Agents.push_back({x, y, 0, 0, mass, 0, energy, false});
}

void TReferenceWorld::Scatter(int32_t n) {
    // A unit that hits 101 full cells in a row is dropped, which keeps the loop finite on a full
    // map.
    for (int32_t unit = 0; unit < n; ++unit)
        for (int attempt = 0; attempt < 101; ++attempt) {
            uint8_t& f = Food(Below(256), Below(256));
            if (f < 255) {
                ++f;
                break;
            }
        }
}

void TReferenceWorld::AddFood(int32_t x, int32_t y, int32_t n) {
    uint8_t& f = Food(x, y);
    // With f = 250 and n = 20 the cell fills to 255 and 15 units scatter.
    int32_t spill = std::max(0, f + n - 255);
    f = uint8_t(std::min(255, f + n));
    Scatter(spill);
}

// n must not exceed Energy, or the byte wraps round.
void TReferenceWorld::LoseEnergy(TAgent& a, uint8_t n) {
    a.Energy = uint8_t(a.Energy - n);
    Scatter(n);
}

void TReferenceWorld::Move(TAgent& a, int dir, int32_t distance) {
    int32_t cost = a.Mass / 16 + 1;
    distance = std::min({distance, a.Energy / cost, a.MovesLeft});
    switch (dir) {
    case 0: distance = std::min(distance, a.Y), a.Y -= distance; break;
    case 1: distance = std::min(distance, a.X), a.X -= distance; break;
    case 2: distance = std::min(distance, 255 - a.Y), a.Y += distance; break;
    default: distance = std::min(distance, 255 - a.X), a.X += distance; break;
    }
    LoseEnergy(a, uint8_t(distance));
    a.MovesLeft -= distance;
}

void TReferenceWorld::Digest(TAgent& a) {
    // Energy is topped up to 40 before mass grows: Vacuole 50, Energy 25 and Mass 100 become 0, 40
    // and 135.
    if (a.Energy < 40) {
        uint8_t n = std::min<uint8_t>(a.Vacuole, uint8_t(40 - a.Energy));
        a.Vacuole = uint8_t(a.Vacuole - n), a.Energy = uint8_t(a.Energy + n);
    }
    uint8_t n = std::min<uint8_t>(a.Vacuole, uint8_t(255 - a.Mass));
    a.Vacuole = uint8_t(a.Vacuole - n), a.Mass = uint8_t(a.Mass + n);
}

void TReferenceWorld::Turn(size_t index) {
    TAgent& a = Agents[index];
    a.MovesLeft = 5;
    LoseEnergy(a, std::min<uint8_t>(a.Energy, 1));
    auto eat = [&] {
        uint8_t& f = Food(a.X, a.Y);
        uint8_t n = std::min<uint8_t>(f, uint8_t(255 - a.Vacuole));
        f = uint8_t(f - n), a.Vacuole = uint8_t(a.Vacuole + n);
    };
    eat();
    Digest(a);
    if (Food(a.X, a.Y) < 24) {
        int bestDx = 0, bestDy = 0, best = Food(a.X, a.Y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int x = a.X + dx, y = a.Y + dy;
                if (x < 0 || x > 255 || y < 0 || y > 255) continue;
                // The strict comparison keeps the first of equal cells, and the agent's own cell
                // wins ties.
                if (Food(x, y) > best) best = Food(x, y), bestDx = dx, bestDy = dy;
            }
        if (bestDx < 0) Move(a, 1, 1);
        if (bestDx > 0) Move(a, 3, 1);
        if (bestDy < 0) Move(a, 0, 1);
        if (bestDy > 0) Move(a, 2, 1);
        if (bestDx == 0 && bestDy == 0) Move(a, a.Age & 3, 2);
        eat();
        Digest(a);
    }
    if (a.Mass >= 120 && a.Energy >= 30) {
        TAgent child = a;
        // Halves round down and the parent keeps the remainder: mass 121 splits into 60 and 61.
        child.Mass = a.Mass / 2, child.Vacuole = a.Vacuole / 2, child.Energy = a.Energy / 2;
        child.Age = 0;
        a.Mass = uint8_t(a.Mass - child.Mass), a.Vacuole = uint8_t(a.Vacuole - child.Vacuole);
        a.Energy = uint8_t(a.Energy - child.Energy);
        Agents.push_back(child); // may move the array: `a` is not used after this
        return;
    }
    ++a.Age;
    if (a.Energy == 0 || a.Mass == 0) {
        // The body goes back to the food map, as in the real world.
        a.Dead = true;
        AddFood(a.X, a.Y, a.Mass + a.Vacuole);
        Scatter(a.Energy);
    }
}

int64_t TReferenceWorld::Step() {
    // Children appended during the loop wait for the next step.
    size_t count = Agents.size();
    for (size_t i = 0; i < count; ++i)
        Turn(i);
    Agents.erase(
        std::remove_if(Agents.begin(), Agents.end(), [](const TAgent& a) { return a.Dead; }),
        Agents.end());
    return int64_t(count);
}
