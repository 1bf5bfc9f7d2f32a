// TWorldEdit: one edit the user made to the world, recorded so that it can
// be undone and redone: the food cells it changed (each cell's value before
// and after), the organisms it added or took out (in full, see
// OrgSnapshot.h) and the world's tally before and after.
//
// Contract. An edit is recorded by running its work through Record, once or
// in several parts (a stroke's paints); the work changes the world through
// the document, whose edit operations report each organism added or taken
// out. One part takes organisms out at most once (KillOrganism or
// KillOrganisms or KillSpecies): their places are read before any goes.
//
// Undo and Redo come in two kinds, which the caller chooses:
// - exact, when the world is exactly as this edit left it (Undo) or found
//   it (Redo): the world is put back byte for byte, tally included;
// - after the world has changed since (steps): Undo reverses only the edit
//   (a stroke puts back the cells' earlier values, an add takes out the
//   added organisms still alive, a kill re-creates the killed organisms and
//   takes back from the food map what their bodies gave it, as far as the
//   food is still there); Redo does the edit again in the world as it is
//   and records it anew, so that an exact Undo may follow. An organism that
//   is gone meanwhile is left out from then on.
#pragma once

#include "core/world/OrgSnapshot.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class TAppDocument;
class TOrg;

enum class TWorldEditKind {
    FoodStroke,     // the map-editing brush, from press to release
    AddOrganism,    // the add tool
    DeleteOrganism, // Delete on the selected organism
    MassKill,       // the mass-kill brush
    KillOrganism,   // "Zabít organismus" after a species' error
    KillSpecies,    // "Odstranit celý druh" after a species' error
};

// What the Edit menu calls the edit: "tah štětcem" and so on (UTF-8).
const char* WorldEditName(TWorldEditKind kind);

// One food cell an edit changed; Cell is x + y * Width.
struct TCellChange {
    int32_t Cell = 0;
    uint8_t Before = 0;
    uint8_t After = 0;
};

class TWorldEdit {
public:
    explicit TWorldEdit(TWorldEditKind kind) : EditKind(kind) {}

    TWorldEditKind Kind() const { return EditKind; }

    // Runs `work` as (a part of) this edit and records what it changes.
    // An error of the work is raised after what it changed is recorded.
    void Record(TAppDocument& doc, const std::function<void()>& work);
    // The document's edit operations report here while Record runs.
    void NoteAdded(TOrg& org);
    void NoteRemoving(TOrg& org);

    void Undo(TAppDocument& doc, bool exact);
    void Redo(TAppDocument& doc, bool exact);

    // Whether the edit changed nothing at all.
    bool Empty() const;
    // The memory the record holds, in bytes.
    size_t Bytes() const;
    // The organisms the last Undo re-created.
    const std::vector<TOrg*>& Restored() const { return LastRestored; }
    const std::vector<TCellChange>& Food() const { return FoodCells; }

private:
    void MergeFood(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after);
    // Drops the noted removals whose organism is still alive (a species
    // that holds a reference keeps its organism alive through a kill).
    void DropSurvivors(const TAppDocument& doc);

    TWorldEditKind EditKind;
    bool Started = false;
    TEnvTally Before, After;
    std::vector<TCellChange> FoodCells; // ascending Cell
    std::vector<TOrgSnapshot> Added;    // in the order added, as just added
    std::vector<TOrgSnapshot> Removed;  // places before the edit
    std::vector<TOrg*> LastRestored;
};
