/*
 * Carries out the user's changes on the owned world while keeping the Modified mark, the step
 * count and the undo recording in line with them. Organisms are reported to the recording after
 * they are added but before they are removed, while they are still alive.
 */
#include "document/AppDocument.h"

#include "core/file/EnvFile.h"
#include "core/world/Org.h"
#include "document/WorldEdit.h"

TAppDocument::TAppDocument(TLoadSpeciesEvent onLoadSpecies, const std::string& orgDir,
                           int32_t width, int32_t height, const TLibraryCopies* copies)
    : Env(std::make_unique<TEnv>(width, height, std::move(onLoadSpecies), orgDir, copies)) {}

void TAppDocument::New() {
    Env->NewEnvironment(NewWidth, NewHeight);
}

void TAppDocument::Save() {
    SaveEnvFile(*Env, FileName);
}

void TAppDocument::Open() {
    // If loading raises, the report below is skipped and the exception reaches the caller.
    TEnvFileFacts facts = LoadEnvFile(*Env, FileName);
    if (!facts.UnknownSpecies.empty() && OnUnknownSpecies)
        OnUnknownSpecies(UnknownSpeciesTitle, UnknownSpeciesText(FileName, facts.UnknownSpecies));
}

void TAppDocument::OpenRecovered(const std::string& path) {
    TEnvFileFacts facts = LoadEnvFile(*Env, path);
    if (!facts.UnknownSpecies.empty() && OnUnknownSpecies)
        OnUnknownSpecies(UnknownSpeciesTitle, UnknownSpeciesText(path, facts.UnknownSpecies));
}

void TAppDocument::Step() {
    // Counted first, because an exception from Env->Step would skip anything placed after it.
    CountStep();
    Env->Step();
}

void TAppDocument::CountStep() {
    Modified = true;
    ++Steps;
}

TOrg* TAppDocument::AddOrganism(const char* species, int32_t x, int32_t y) {
    TOrg* org = Env->AddUserOrg(species, x, y);
    // Set only once AddUserOrg has returned, so an addition that raises leaves the mark as it was.
    Modified = true;
    if (Recording) Recording->NoteAdded(*org);
    return org;
}

void TAppDocument::KillOrganism(TOrg* org) {
    if (Recording) Recording->NoteRemoving(*org);
    org->Die();
    Modified = true;
}

void TAppDocument::KillOrganisms(const std::vector<TOrg*>& orgs) {
    if (orgs.empty()) return;
    if (Recording)
        for (TOrg* org : orgs)
            Recording->NoteRemoving(*org);
    Env->KillOrgs(orgs);
    Modified = true;
}

int32_t TAppDocument::KillSpecies(const TSpecies* species) {
    // The pass over all organisms is needed only to note them, so it is skipped when nothing is
    // being recorded.
    if (Recording)
        for (TOrg* org : Env->Orgs())
            if (org->SpeciesRec == species) Recording->NoteRemoving(*org);
    const int32_t killed = Env->KillSpecies(species);
    if (killed > 0) Modified = true;
    return killed;
}

void TAppDocument::SetFood(int32_t x, int32_t y, uint8_t value) {
    // Writing the value a cell already holds does not mark the document modified.
    if (Env->GetFood(x, y) == value) return;
    Env->SetFood(x, y, value);
    Modified = true;
}
