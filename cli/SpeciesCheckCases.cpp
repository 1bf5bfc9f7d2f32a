/*
 * Builds the table of test worlds and runs one of them on a given species thread. RunCheckCase
 * makes a small world to load the species, sets options, seed, size and food in that order, places
 * the organisms and steps until the case's count, an error or extinction ends it. An observer
 * attached before the first organism collects deaths and wrong calls, which are written to JSON
 * with the final counts. ProbeSpecies only loads a folder and tells whether the library was
 * accepted.
 */
#include "cli/SpeciesCheckCases.h"

#include "cli/CheckObserver.h"

#include "core/base/ZymError.h"
#include "core/file/EnvFile.h"
#include "core/world/Env.h"
#include "core/world/Org.h"
#include "core/world/SpeciesThreadWorld.h"

#include <algorithm>

namespace {

// The four corners and the middle of each edge, without repeats.
std::vector<std::array<int32_t, 2>> EdgeCells(int32_t w, int32_t h) {
    std::vector<std::array<int32_t, 2>> cells = {
        {0, 0},     {w - 1, 0}, {0, h - 1},     {w - 1, h - 1},
        {w / 2, 0}, {0, h / 2}, {w - 1, h / 2}, {w / 2, h - 1},
    };
    // Small worlds make several positions coincide: 1x1 leaves one cell, 1x32 leaves (0,0), (0,31)
    // and (0,16), and 256x256 keeps all eight. Without this a repeated cell would get its
    // organisms several times.
    std::vector<std::array<int32_t, 2>> unique;
    for (const auto& c : cells)
        if (std::find(unique.begin(), unique.end(), c) == unique.end()) unique.push_back(c);
    return unique;
}

// Each cell gets one organism, the default of PerCell, so a 1x1 world starts with one and 256x256
// with eight. Food is left at the usual data.
TCheckCase Edges(int32_t w, int32_t h) {
    TCheckCase c;
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    c.Key = "edges-" + size;
    c.Name = "rohy a okraje světa " + size;
    c.Width = w;
    c.Height = h;
    c.Cells = EdgeCells(w, h);
    // Enough for the edge organisms and their first children to act there;
    // longer, a thriving species fills a large world and the case only slows.
    c.Steps = 50;
    return c;
}

// Searches by file name because the library and its stranger are told apart by their files. The
// pointer belongs to the world's SpeciesList; null means the file was not loaded.
const TSpecies* FindByFile(const TEnv& env, const std::string& fileName) {
    for (const auto& s : env.SpeciesList)
        if (s->FileName == fileName) return s.get();
    return nullptr;
}

} // namespace

std::vector<TCheckCase> CheckCases() {
    std::vector<TCheckCase> cases;
    cases.push_back(Edges(1, 1));
    cases.push_back(Edges(1, 32));
    cases.push_back(Edges(32, 1));
    cases.push_back(Edges(256, 256));
    {
        TCheckCase c;
        c.Key = "no-food";
        c.Name = "bez potravy";
        c.Food = 0;
        c.RandomOrgs = 20;
        cases.push_back(c);
        // The same object is changed and pushed again, so this case inherits the 20 random
        // organisms of the one before.
        c.Key = "full-food";
        c.Name = "potrava 255 všude";
        c.Food = 255;
        cases.push_back(c);
    }
    {
        TCheckCase c;
        c.Key = "crowd";
        c.Name = "500 organismů v jedné buňce";
        c.Width = c.Height = 16;
        c.Cells = {{8, 8}};
        c.PerCell = 500;
        cases.push_back(c);
        c.Key = "crowd-strangers";
        c.Name = "500 organismů v jedné buňce mezi 500 cizinci";
        // Everything else carries over from "crowd", so the one cell starts with 1000 organisms.
        c.StrangersPerCell = 500;
        cases.push_back(c);
    }
    // Every combination of the options a species can read; EnergyPerStep at
    // both ends of its range.
    for (int bits = 0; bits < 16; ++bits) {
        // Each bit of the counter is one option. For bits = 5 FuzzyAttack and ChemGoAway are on,
        // DistributeEnergy is off and EnergyPerStep is 0; from 8 upwards EnergyPerStep is 10.
        // Every such world starts with 15 organisms, 5 of them in the middle.
        TCheckCase c;
        c.FuzzyAttack = bits & 1;
        c.DistributeEnergy = bits & 2;
        c.ChemGoAway = bits & 4;
        c.EnergyPerStep = bits & 8 ? 10 : 0;
        c.RandomOrgs = 10;
        c.StrangersPerCell = 0;
        c.Cells = {{16, 16}};
        c.PerCell = 5;
        auto flag = [](bool on) { return on ? "1" : "0"; };
        const std::string values = std::string("FuzzyAttack=") + flag(c.FuzzyAttack) +
                                   " DistributeEnergy=" + flag(c.DistributeEnergy) +
                                   " ChemGoAway=" + flag(c.ChemGoAway) +
                                   " EnergyPerStep=" + std::to_string(c.EnergyPerStep);
        c.Key = "options-" + std::to_string(bits);
        c.Name = "volby " + values;
        cases.push_back(c);
    }
    {
        TCheckCase c;
        c.Key = "long-run";
        c.Name = "dlouhý běh (64x64, 20 organismů, 5000 kroků)";
        c.Kind = TCaseKind::LongRun;
        c.Width = c.Height = 64;
        c.RandomOrgs = 20;
        c.Steps = 5000;
        c.TimeLimitSeconds = 60;
        cases.push_back(c);
    }
    {
        TCheckCase c;
        c.Key = "determinism";
        c.Name = "stejné semínko dvakrát (64x64, 20 organismů, 300 kroků)";
        c.Kind = TCaseKind::Determinism;
        c.Width = c.Height = 64;
        c.RandomOrgs = 20;
        c.Steps = 300;
        // The limit holds for each of the two runs, as each has its own process.
        c.TimeLimitSeconds = 20;
        cases.push_back(c);
    }
    return cases;
}

nlohmann::ordered_json ProbeSpecies(TSpeciesThread& thread, const TCheckSpecies& species) {
    nlohmann::ordered_json j;
    // The world's size does not matter here; it is made so that the folder's libraries get loaded
    // or rejected.
    std::unique_ptr<TEnv> world = MakeWorldOn(thread, 1, 1, {species.ProbeFolder});
    const TEnv& env = *world;
    const TSpecies* s = FindByFile(env, species.FileName);
    j["loaded"] = s != nullptr;
    j["name"] = s ? s->Name : std::string();
    std::string reason;
    // The slash makes the whole file name match, so "xfoo.so" is not taken for "foo.so".
    for (const auto& r : env.RejectedLibraries)
        if (r.Path.ends_with("/" + species.FileName)) reason = r.Reason;
    j["reason"] = reason;
    return j;
}

nlohmann::ordered_json RunCheckCase(TSpeciesThread& thread, const TCheckCase& c,
                                    const TCheckSpecies& species, uint64_t seed,
                                    const std::string& saveTo) {
    TSimOptions options;
    options.FuzzyAttack = c.FuzzyAttack;
    options.EnergyPerStep = c.EnergyPerStep;
    options.DistributeEnergy = c.DistributeEnergy;
    options.ChemGoAway = c.ChemGoAway;

    // This 1x1 world only loads the two species; NewEnvironment below gives it the case's size.
    std::unique_ptr<TEnv> world = MakeWorldOn(thread, 1, 1, {species.Folder});
    TEnv& env = *world;
    env.ApplyOptions(options);
    const TSpecies* own = FindByFile(env, species.FileName);
    const TSpecies* stranger = FindByFile(env, species.StrangerFileName);
    // Both are required even in a case without strangers. The error is raised outside the try
    // block, so it leaves the function instead of becoming the report's "error".
    if (!own || !stranger) throw EZymError("Druh se nepodařilo načíst.");
    // The world is made after seeding, so its food is the same on every run.
    env.Generator().Seed(seed);
    env.NewEnvironment(c.Width, c.Height);
    // 0 is a real food level, hence the test for a negative value. Others must lie in 0 to 255 to
    // survive the cast.
    if (c.Food >= 0)
        for (int32_t y = 0; y < c.Height; ++y)
            for (int32_t x = 0; x < c.Width; ++x)
                env.SetFood(x, y, uint8_t(c.Food));

    TCheckObserver observer(env);
    nlohmann::ordered_json j;
    try {
        for (const auto& cell : c.Cells) {
            // The larger count drives the loop and the two species take turns while both have
            // organisms left: 2 own and 3 strangers enter as own, stranger, own, stranger,
            // stranger.
            for (int32_t i = 0; i < std::max(c.PerCell, c.StrangersPerCell); ++i) {
                if (i < c.PerCell) env.AddUserOrg(own->Name.c_str(), cell[0], cell[1]);
                if (i < c.StrangersPerCell)
                    env.AddUserOrg(stranger->Name.c_str(), cell[0], cell[1]);
            }
        }
        for (int32_t i = 0; i < c.RandomOrgs; ++i) {
            // Drawn in separate statements because C++ does not fix the order in which call
            // arguments are evaluated; inside the call, x and y could swap their random numbers.
            int32_t x = env.Random(c.Width);
            int32_t y = env.Random(c.Height);
            env.AddUserOrg(own->Name.c_str(), x, y);
        }
        j["error"] = nullptr;
        j["refused_call"] = nullptr;
        j["extinct_at"] = nullptr;
        while (env.Cycle < c.Steps) {
            StepOn(thread, env);
            // Compares species records, so strangers do not count as survivors although they come
            // from the same library.
            const bool anyOwn = std::any_of(env.Orgs().begin(), env.Orgs().end(),
                                            [own](const TOrg* o) { return o->SpeciesRec == own; });
            if (!anyOwn) {
                j["extinct_at"] = env.Cycle;
                // A determinism run goes on without its species, so the world saved for comparison
                // has run all its steps.
                if (c.Kind != TCaseKind::Determinism) break;
            }
        }
    } catch (const EZymError& e) {
        j["error"] = e.what();
        // The sandbox's refusal names the call (RefusedCallText).
        const std::string what = e.what();
        const std::string refused = "zakázané volání systému ";
        if (auto at = what.find(refused); at != std::string::npos) {
            at += refused.size();
            // Takes the word up to the next space or full stop: "... systému openat." gives
            // "openat". If neither follows, the length is huge and substr takes the rest.
            j["refused_call"] = what.substr(at, what.find_first_of(" .", at) - at);
        }
    }
    // Reached after an error too, so a failed run still reports its steps, deaths and misuse up to
    // that point.
    j["steps"] = env.Cycle;
    j["population"] = std::count_if(env.Orgs().begin(), env.Orgs().end(),
                                    [own](const TOrg* o) { return o->SpeciesRec == own; });

    auto& deaths = j["deaths"] = nlohmann::ordered_json::object();
    for (size_t i = 0; i < observer.Deaths().size(); ++i)
        if (observer.Deaths()[i] > 0)
            deaths[DestroyCauseKey(TDestroyCause(i))] = observer.Deaths()[i];
    auto& truncated = j["truncated"] = nlohmann::ordered_json::array();
    auto& freed = j["freed_use"] = nlohmann::ordered_json::array();
    for (int e = 0; e < OrgEntryCount; ++e) {
        const char* name = OrgEntryName(TOrgEntry(e));
        for (int a = 0; a < 3; ++a) {
            // Arguments are numbered from 1 in the report. Only the low 8 bits act: 300 acts as
            // 44, -1 as 255.
            const TTruncation& t = observer.Truncations()[size_t(e)][size_t(a)];
            if (t.Count == 0) continue;
            truncated.push_back({{"call", name},
                                 {"argument", a + 1},
                                 {"value", t.Value},
                                 {"acting_as", t.Value & 0xFF},
                                 {"count", t.Count}});
        }
        if (int32_t n = observer.FreedUses()[size_t(e)])
            freed.push_back({{"call", name}, {"count", n}});
    }
    auto& outside = j["memory_out_of_range"] = nlohmann::ordered_json::array();
    // Index 0 holds the reads and any other the writes, as the choice of name below shows.
    for (size_t i = 0; i < observer.OutOfRange().size(); ++i)
        if (const TTruncation& t = observer.OutOfRange()[i]; t.Count > 0)
            outside.push_back(
                {{"call", i ? "SetMemory" : "GetMemory"}, {"index", t.Value}, {"count", t.Count}});
    // Saved only after a run without error, while the world still exists in this process.
    if (!saveTo.empty() && j["error"].is_null()) SaveEnvFile(env, saveTo);
    return j;
}
