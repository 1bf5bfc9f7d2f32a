// The example grazer's rules written by hand over flat arrays, with no
// plug-in boundary, no organism objects and no cell lists: the yardstick the
// real step is measured against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TReferenceWorld {
public:
    explicit TReferenceWorld(uint64_t seed);
    void Add(int32_t x, int32_t y, uint8_t mass, uint8_t energy);
    // One step; returns the number of organism turns it ran.
    int64_t Step();
    size_t Count() const { return Agents.size(); }
    uint8_t& Food(int32_t x, int32_t y) { return FoodMap[size_t(x + y * 256)]; }

private:
    struct TAgent {
        int32_t X, Y, Age, MovesLeft;
        uint8_t Mass, Vacuole, Energy;
        bool Dead;
    };
    uint32_t Next();
    int32_t Below(int32_t n) { return int32_t(Next() % uint32_t(n)); }
    void Scatter(int32_t n);
    void AddFood(int32_t x, int32_t y, int32_t n);
    void LoseEnergy(TAgent& a, uint8_t n);
    void Move(TAgent& a, int dir, int32_t distance);
    void Digest(TAgent& a);
    void Turn(size_t index);

    std::vector<uint8_t> FoodMap;
    std::vector<TAgent> Agents;
    uint64_t State;
};
