/*
 * Keeps an edit as the difference between two states of the world and plays it backwards or
 * forwards. Record runs the work between two readings of the food map and tally, while the
 * document reports organisms through its Recording pointer. Undo and Redo then look the snapshots
 * up by Serial among the living and kill, re-create or refill accordingly. On the exact path the
 * tally is written last, over whatever the other steps did to it.
 */
#include "document/WorldEdit.h"

#include "core/world/Env.h"
#include "core/world/Org.h"
#include "document/AppDocument.h"

#include <algorithm>
#include <unordered_map>

namespace {

// For each snapshot, its organism if it is alive in `env`, else nullptr.
std::vector<TOrg*> AliveOf(const TEnv& env, const std::vector<TOrgSnapshot>& snapshots) {
    std::vector<TOrg*> alive(snapshots.size(), nullptr);
    if (snapshots.empty()) return alive;
    // Indexing the serials first needs one pass over each list instead of comparing every organism
    // with every snapshot.
    std::unordered_map<uint64_t, size_t> wanted;
    for (size_t i = 0; i < snapshots.size(); ++i)
        wanted.emplace(snapshots[i].Serial, i);
    for (TOrg* org : env.Orgs()) {
        // Serial 0 identifies nobody, so such an organism is never matched, not even with a
        // snapshot that also carries 0.
        if (!org || org->Serial == 0) continue;
        auto found = wanted.find(org->Serial);
        if (found != wanted.end()) alive[found->second] = org;
    }
    return alive;
}

// Takes organisms out without giving their bodies to the food map: the
// exact kinds put the map back themselves.
class TNoBodies {
public:
    // The earlier setting is saved and put back, rather than simply switched on, so a caller that
    // had already turned bodies off keeps them off. The destructor does this also when KillOrgs
    // throws.
    explicit TNoBodies(TEnv& env) : Env(env), Saved(env.ReturnBodies) { Env.ReturnBodies = false; }
    ~TNoBodies() { Env.ReturnBodies = Saved; }
    TNoBodies(const TNoBodies&) = delete;
    TNoBodies& operator=(const TNoBodies&) = delete;

private:
    TEnv& Env;
    bool Saved;
};

// Keeps the entries of `list` whose `keep` is true.
template <class T> void KeepWhere(std::vector<T>& list, const std::vector<bool>& keep) {
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!keep[i]) continue;
        if (kept != i) list[kept] = std::move(list[i]); // a vector moved onto itself empties
        ++kept;
    }
    // The order of the kept entries is unchanged, which Added and Removed rely on. `keep` needs an
    // entry for every entry of `list`.
    list.resize(kept);
}

} // namespace

const char* WorldEditName(TWorldEditKind kind) {
    switch (kind) {
    case TWorldEditKind::FoodStroke: return "tah štětcem";
    case TWorldEditKind::AddOrganism: return "přidání organismu";
    case TWorldEditKind::DeleteOrganism: return "smazání organismu";
    case TWorldEditKind::MassKill: return "hromadné zabití";
    case TWorldEditKind::KillOrganism: return "zabití organismu";
    case TWorldEditKind::KillSpecies: return "odstranění celého druhu";
    }
    return "";
}

void TWorldEdit::Record(TAppDocument& doc, const std::function<void()>& work) {
    TEnv& env = *doc.Env;
    // Only the first part takes Before, while After is taken again at the end of every part, so
    // the two span the whole edit.
    if (!Started) {
        Before = env.Tally();
        Started = true;
    }
    // This has to be a copy: the work writes to the live map, and MergeFood compares the two cell
    // by cell. The work must therefore not resize the world.
    const std::vector<uint8_t> food = env.FoodMap();
    auto finish = [&] {
        // Recording is cleared first, so nothing is noted once the work has ended. Since it
        // becomes null rather than an earlier value, calls of Record cannot be nested.
        doc.Recording = nullptr;
        MergeFood(food, env.FoodMap());
        DropSurvivors(doc);
        After = env.Tally();
    };
    doc.Recording = this;
    try {
        work();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TWorldEdit::NoteAdded(TOrg& org) {
    Added.push_back(SnapshotOrg(org));
}

void TWorldEdit::NoteRemoving(TOrg& org) {
    Removed.push_back(SnapshotOrg(org));
}

void TWorldEdit::DropSurvivors(const TAppDocument& doc) {
    if (Removed.empty()) return;
    const std::vector<TOrg*> alive = AliveOf(*doc.Env, Removed);
    std::vector<bool> gone(alive.size());
    for (size_t i = 0; i < alive.size(); ++i)
        gone[i] = alive[i] == nullptr;
    KeepWhere(Removed, gone);
}

// Joins one part's changes to those of earlier parts, walking two ascending lists side by side so
// that a cell appears once. If one part takes cell 7 from 10 to 40 and the next from 40 to 0, the
// entry becomes 10 to 0.
void TWorldEdit::MergeFood(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
    std::vector<TCellChange> merged;
    merged.reserve(FoodCells.size());
    size_t old = 0;
    for (size_t cell = 0; cell < after.size(); ++cell) {
        if (before[cell] == after[cell]) continue;
        while (old < FoodCells.size() && FoodCells[old].Cell < int32_t(cell))
            merged.push_back(FoodCells[old++]);
        if (old < FoodCells.size() && FoodCells[old].Cell == int32_t(cell)) {
            // Changed again: the first value before stays.
            merged.push_back({int32_t(cell), FoodCells[old++].Before, after[cell]});
        } else {
            merged.push_back({int32_t(cell), before[cell], after[cell]});
        }
    }
    while (old < FoodCells.size())
        merged.push_back(FoodCells[old++]);
    FoodCells.swap(merged);
}

void TWorldEdit::Undo(TAppDocument& doc, bool exact) {
    TEnv& env = *doc.Env;
    LastRestored.clear();
    if (!Added.empty()) {
        const std::vector<TOrg*> alive = AliveOf(env, Added);
        std::vector<TOrg*> victims;
        std::vector<bool> found(alive.size());
        // Runs backwards so that the last organism added is the first taken out; `found` is filled
        // by index and still matches Added.
        for (size_t i = alive.size(); i-- > 0;) {
            found[i] = alive[i] != nullptr;
            if (alive[i]) victims.push_back(alive[i]);
        }
        if (exact) {
            // FoodCells sets the exact food values below, so bodies must not add to the map here.
            TNoBodies noBodies(env);
            env.KillOrgs(victims);
        } else {
            // An organism that lived since has eaten: its body goes back.
            env.KillOrgs(victims);
            KeepWhere(Added, found);
        }
    }
    if (!Removed.empty()) {
        // One that is alive again already (put back by an earlier edit's
        // undo) is not made twice.
        const std::vector<TOrg*> alive = AliveOf(env, Removed);
        std::vector<TOrgSnapshot> missing;
        for (size_t i = 0; i < Removed.size(); ++i)
            if (!alive[i]) missing.push_back(Removed[i]);
        LastRestored = env.RestoreOrgs(missing);
    }
    const int32_t width = env.Width;
    for (const TCellChange& c : FoodCells) {
        const int32_t x = c.Cell % width, y = c.Cell / width;
        if (exact || EditKind == TWorldEditKind::FoodStroke) {
            env.SetFood(x, y, c.Before);
        } else if (c.After > c.Before) {
            // What the bodies gave, as far as it is still there.
            const uint8_t now = env.GetFood(x, y);
            // Capped so that the byte cannot go below zero. If bodies raised a cell from 10 to 60,
            // they gave 50: a cell now at 200 drops to 150, and one now at 30, partly eaten, drops
            // to 0.
            env.SetFood(x, y, uint8_t(now - std::min<int>(now, c.After - c.Before)));
        }
    }
    if (exact) env.RestoreTally(Before);
}

void TWorldEdit::Redo(TAppDocument& doc, bool exact) {
    TEnv& env = *doc.Env;
    if (exact) {
        {
            TNoBodies noBodies(env);
            std::vector<TOrg*> victims;
            for (TOrg* org : AliveOf(env, Removed))
                if (org) victims.push_back(org);
            env.KillOrgs(victims);
        }
        env.RestoreOrgs(Added);
        const int32_t width = env.Width;
        for (const TCellChange& c : FoodCells)
            env.SetFood(c.Cell % width, c.Cell / width, c.After);
        env.RestoreTally(After);
        return;
    }
    // The edit again, in the world as it now is, recorded anew.
    Started = false;
    if (EditKind == TWorldEditKind::FoodStroke) {
        Before = env.Tally();
        Started = true;
        const int32_t width = env.Width;
        for (TCellChange& c : FoodCells) {
            // Reads the present value before overwriting it, so a later exact Undo returns to this
            // world and not to the one first painted. This works because a cell is listed once.
            c.Before = env.GetFood(c.Cell % width, c.Cell / width);
            env.SetFood(c.Cell % width, c.Cell / width, c.After);
        }
        After = env.Tally();
        return;
    }
    // The lists are moved aside because Record fills the members anew while the lambda still reads
    // the old snapshots.
    const std::vector<TOrgSnapshot> added = std::move(Added);
    const std::vector<TOrgSnapshot> removed = std::move(Removed);
    Added.clear();
    Removed.clear();
    FoodCells.clear();
    Record(doc, [&] {
        std::vector<TOrg*> victims;
        for (TOrg* org : AliveOf(env, removed))
            if (org) victims.push_back(org);
        // Goes through the document, not the world directly, so that the kills are reported to
        // NoteRemoving. RestoreOrgs below bypasses it, hence the explicit NoteAdded.
        if (!victims.empty()) doc.KillOrganisms(victims);
        for (const TOrgSnapshot& s : added)
            for (TOrg* org : env.RestoreOrgs({s}))
                NoteAdded(*org);
    });
}

bool TWorldEdit::Empty() const {
    return FoodCells.empty() && Added.empty() && Removed.empty();
}

size_t TWorldEdit::Bytes() const {
    // Capacity is counted rather than size, since spare room in a vector occupies memory too.
    size_t bytes = sizeof(*this) + FoodCells.capacity() * sizeof(TCellChange) +
                   (Before.Stats.capacity() + After.Stats.capacity()) * sizeof(TSpeciesStats);
    for (const auto* list : {&Added, &Removed})
        for (const TOrgSnapshot& s : *list)
            bytes += sizeof(TOrgSnapshot) + s.Memory.capacity() * sizeof(int32_t);
    return bytes;
}
