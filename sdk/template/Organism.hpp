// Organism: a thin C++ view of the IOrg a species' OrgRun receives. Every
// member is one call through the operation table (see zymora_org.h for each
// entry's limits and costs); nothing is cached and nothing allocated. Make one
// on the stack inside OrgRun and let it die with the call: the IOrg is valid
// only until OrgRun returns.
//
// Die, and an Attack that is lost, leave OrgRun by a jump: no destructor,
// catch block or cleanup of the plug-in runs after them. Before calling
// either, let every object that owns something (std::string, std::vector,
// std::unique_ptr, a lock, an open file) go out of scope, or it leaks at
// every death. Die is [[noreturn]] so the compiler knows nothing follows it;
// Attack cannot be, as it returns after a win.
#pragma once

#include <zymora_org.h>

#include <cstdint>
#include <cstdlib>

enum class Direction : uint32_t {
    Up = ZYM_UP,       // towards row 0
    Left = ZYM_LEFT,   // towards column 0
    Down = ZYM_DOWN,   // towards the last row
    Right = ZYM_RIGHT, // towards the last column
};

class Organism {
public:
    explicit Organism(IOrg* org) : Org(org), V(org->lpVtbl) {}
    Organism(const Organism&) = delete;
    Organism& operator=(const Organism&) = delete;

    // Byte results are always 0..255, so the narrowing below loses nothing.
    uint8_t Mass() const { return uint8_t(V->GetMass(Org)); }
    uint8_t Vacuole() const { return uint8_t(V->GetVacuole(Org)); }
    uint8_t Energy() const { return uint8_t(V->GetEnergy(Org)); }
    int32_t X() const { return V->GetX(Org); }
    int32_t Y() const { return V->GetY(Org); }
    int32_t MaxX() const { return V->GetMaxX(Org); }
    int32_t MaxY() const { return V->GetMaxY(Org); }
    uint32_t Color() const { return V->GetColor(Org); }
    const char* Species() const { return V->GetSpecies(Org); }
    int32_t Age() const { return V->GetAge(Org); }
    int32_t MaxAge() const { return V->GetMaxAge(Org); }
    int32_t Generation() const { return V->GetGeneration(Org); }
    int32_t MovesPerStep() const { return V->GetMovesPerStep(Org); }
    TOrgOptions Options() const {
        TOrgOptions options{};
        V->GetOptions(Org, &options);
        return options;
    }

    // Memory: up to 256 signed 32-bit entries, saved with the world.
    int32_t MemorySize() const { return V->GetMemorySize(Org); }
    int32_t SetMemorySize(int32_t size) { return V->SetMemorySize(Org, size); }
    int32_t Memory(uint8_t index) const { return V->GetMemory(Org, index); }
    bool SetMemory(uint8_t index, int32_t value) { return V->SetMemory(Org, index, value) != 0; }
    int32_t NeighbourMemorySize() const { return V->GetNeighbourMemorySize(Org); }
    int32_t NeighbourMemory(uint8_t index) const { return V->GetNeighbourMemory(Org, index); }
    bool SetNeighbourMemory(uint8_t index, int32_t value) {
        return V->SetNeighbourMemory(Org, index, value) != 0;
    }

    // The own cell and the eight around it; 0 or "" beyond.
    uint8_t FoodAt(int32_t dx, int32_t dy) const { return uint8_t(V->GetFoodAt(Org, dx, dy)); }
    uint8_t ChemAt(int32_t dx, int32_t dy) const { return uint8_t(V->GetChemAt(Org, dx, dy)); }
    const char* SpeciesAt(int32_t dx, int32_t dy) const { return V->GetSpeciesAt(Org, dx, dy); }

    // Food transfers: each returns the amount actually moved.
    uint8_t Eat(uint8_t amount) { return uint8_t(V->Eat(Org, amount)); }
    uint8_t VacuoleToMass(uint8_t amount) { return uint8_t(V->VacuoleToMass(Org, amount)); }
    uint8_t VacuoleToEnergy(uint8_t amount) { return uint8_t(V->VacuoleToEnergy(Org, amount)); }
    uint8_t MassToVacuole(uint8_t amount) { return uint8_t(V->MassToVacuole(Org, amount)); }
    uint8_t Excrete(uint8_t amount) { return uint8_t(V->Excrete(Org, amount)); }

    // Returns the cells moved; 1 energy per cell, at most 5 cells per turn.
    int32_t Move(Direction direction, int32_t distance) {
        return V->Move(Org, uint32_t(direction), distance);
    }
    void Divide() { V->Divide(Org); }
    // Returns false with no neighbour, true after a won fight. A lost fight
    // does not return (see above).
    bool Attack() { return V->Attack(Org) != 0; }
    // Returns the radius drawn, or -1 when nothing was.
    int32_t EmitChem(int32_t radius, uint8_t value) { return V->EmitChem(Org, radius, value); }
    void SetColor(uint8_t red, uint8_t green, uint8_t blue) { V->SetColor(Org, red, green, blue); }

    [[noreturn]] void Die() {
        V->Die(Org);
        std::abort(); // never reached: Die does not return into the plug-in
    }

private:
    IOrg* Org;
    const IOrgVtbl* V;
};
