// TAppDocument: the application's document, which owns the world (TEnv) and
// makes, reads and writes it. The changes the user makes through it mark it
// modified.
#pragma once

#include "document/Document.h"

#include "core/world/Env.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TWorldEdit;

class TAppDocument : public TDocument {
public:
    // Makes the world: width x height, species from `orgDir` (the folder org
    // beside the program when empty), each candidate reported to onLoadSpecies,
    // loaded from `copies` when given (TEnv::LoadSpecies).
    explicit TAppDocument(TLoadSpeciesEvent onLoadSpecies = {}, const std::string& orgDir = {},
                          int32_t width = 256, int32_t height = 256,
                          const TLibraryCopies* copies = nullptr);

    // A fresh world of NewWidth x NewHeight.
    void New() override;
    // Writes the world to FileName; the old file survives any failure.
    void Save() override;
    // Reads the world from FileName; any failure leaves the world as it was.
    // Organisms of species that are not loaded are left out and reported to
    // OnUnknownSpecies with the warning's title and text.
    void Open() override;
    // Reads the world from a recovery file as Open does, the file name and
    // flags left to the caller.
    void OpenRecovered(const std::string& path);

    // Changes that mark the document modified. A step marks it also when it
    // ends with an error: the organisms before the failing one have moved.
    void Step();
    // A step's bookkeeping alone, for a caller that steps Env itself (on
    // another thread): the mark and the count Step makes.
    void CountStep();
    TOrg* AddOrganism(const char* species, int32_t x, int32_t y);
    void KillOrganism(TOrg* org);
    // Kills `orgs` (alive, all different) in their order, at once.
    void KillOrganisms(const std::vector<TOrg*>& orgs);
    // Kills every organism of `species`; returns how many.
    int32_t KillSpecies(const TSpecies* species);
    void SetFood(int32_t x, int32_t y, uint8_t value);

    // The steps taken since the document was made (failed ones included).
    int64_t StepsTaken() const { return Steps; }
    // The edit being recorded for undo (WorldEdit.h), told of each organism
    // the changes above add or take out; nullptr when none is.
    TWorldEdit* Recording = nullptr;

    std::unique_ptr<TEnv> Env;
    // The size of the next New: the positions of the size dialog.
    int32_t NewWidth = 256;
    int32_t NewHeight = 256;
    std::function<void(const std::string& title, const std::string& text)> OnUnknownSpecies;

private:
    int64_t Steps = 0;
};
