/*
 * Reads a TOML plan, expands its axes and repetitions into a list of runs, and gives each run an
 * id hashed from what decides its result. `Read` collects base parameters, axes and settings with
 * their line numbers; `Expand` then lays each combination of axis values over the base and has
 * `MakeRun` validate it and build the id. The ids name the result files by which a resumed sweep
 * recognises finished runs, so a change to the hashed text makes old results count as not done.
 * `CheckSweepSpecies` is a separate pass that loads the species and resolves the names the plan
 * uses. Errors are reported with the plan's file and, where known, the line.
 */
#include "cli/sweep/SweepPlan.h"

#include "core/base/ErrnoText.h"
#include "core/base/ZymError.h"
#include "core/plugin/PluginLibrary.h"
#include "core/plugin/SpeciesFolders.h"
#include "core/plugin/SpeciesSandbox.h"
#include "core/world/Env.h"
#include "core/world/Measure.h"
#include "core/world/SpeciesThreadWorld.h"
#include "core/world/StopCondition.h"

#include <toml++/toml.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>
#include <unordered_set>

namespace {

namespace fs = std::filesystem;

// Product of the axes times the repetitions; more is a mistake in the plan.
constexpr int64_t MaxRuns = 1000000;
// Upper bound for a single `start.NAME` count; it also keeps the later cast to `int32_t` lossless.
constexpr int64_t MaxStartCount = 1000000;

// 64-bit FNV-1a, continuing from `h`.
uint64_t Fnv(std::string_view bytes, uint64_t h = 0xcbf29ce484222325ULL) {
    // The bytes must be read as unsigned: where `char` is signed, one of 0x80 or more would be
    // sign-extended and alter the upper bits of the hash. Chaining equals hashing the joined text,
    // so Fnv("b", Fnv("a")) is Fnv("ab").
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

std::string Hex(uint64_t h) {
    // Sixteen digits and the terminating zero. Leading zeros are kept, so 255 gives
    // 00000000000000ff and the ids all have the same length.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// The bytes of `path`; false when it cannot be read.
bool ReadBytes(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // An empty file gives an empty string and true: inserting no characters sets the failure bit
    // on `text`, not on `in`, and `in` is the one tested.
    std::stringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return !in.bad();
}

// One parameter value with the plan line it came from.
struct TValue {
    // With both flags false the value is a text, and `Number` keeps its 0, so callers test the
    // flags before they use the number.
    bool IsNumber = false;
    bool IsBool = false; // a TOML boolean; Number holds 0 or 1
    int64_t Number = 0;
    std::string Text; // as shown in the tables
    int Line = 0;
};

// Used in a fixed order: `Read` once, optionally `OverrideSandbox`, then `Expand`. A reader that
// was only constructed can still report errors, which `CheckSweepSpecies` relies on.
class TPlanReader {
public:
    // Computes the folder against which relative paths in the plan are resolved. For
    // `plans/a.toml` started in /work it is /work/plans. For a bare `a.toml` the parent is empty,
    // "." is used instead, and the trailing separator left by normalising is cut to give /work.
    explicit TPlanReader(std::string file) : File(std::move(file)) {
        std::error_code ec;
        const fs::path parent = fs::path(File).parent_path();
        const fs::path absolute = fs::absolute(parent.empty() ? fs::path(".") : parent, ec);
        Folder = (ec ? parent : absolute).lexically_normal();
        // "dir/." normalises to "dir/": the folder itself, without the separator.
        if (Folder.has_parent_path() && Folder.filename().empty()) Folder = Folder.parent_path();
    }

    [[noreturn]] void Fail(int line, const std::string& what) const {
        std::string where = "Plán \"" + File + "\"";
        if (line > 0) where += ", řádek " + std::to_string(line);
        throw ESweepPlanError(where + ": " + what);
    }

    static int LineOf(const toml::node& node) { return int(node.source().begin.line); }
    static int LineOf(const toml::key& key) { return int(key.source().begin.line); }

    // Accepts integers, booleans and strings; floats, dates, arrays and tables are refused. A
    // boolean is shown as 1 or 0, so `true` and `1` give the same text in the tables and in the
    // run's id.
    TValue ValueOf(const toml::node& node, int line, const std::string& name) const {
        TValue v;
        v.Line = line;
        if (auto i = node.as_integer()) {
            v.IsNumber = true;
            v.Number = i->get();
            v.Text = std::to_string(v.Number);
        } else if (auto b = node.as_boolean()) {
            v.IsBool = true;
            v.Number = b->get() ? 1 : 0;
            v.Text = std::to_string(v.Number);
        } else if (auto s = node.as_string()) {
            v.Text = s->get();
        } else {
            Fail(line,
                 "hodnota \"" + name + "\" musí být celé číslo, pravdivostní hodnota nebo text");
        }
        return v;
    }

    // A boolean is no number: `steps = true` is refused, not read as 1.
    int64_t NumberOf(const TValue& v, const std::string& name, int64_t lo, int64_t hi) const {
        // The type is tested before the range, since a text would otherwise pass as its default
        // number 0.
        if (!v.IsNumber || v.Number < lo || v.Number > hi)
            Fail(v.Line, "\"" + name + "\" musí být celé číslo v rozsahu " + std::to_string(lo) +
                             ".." + std::to_string(hi) + ", ne \"" + v.Text + "\"");
        return v.Number;
    }

    // A switch: true or false, or 0 or 1 as plans have written it.
    bool FlagOf(const TValue& v, const std::string& name) const {
        if (!v.IsBool && !(v.IsNumber && (v.Number == 0 || v.Number == 1)))
            Fail(v.Line, "\"" + name + "\" musí být true nebo false, ne \"" + v.Text + "\"");
        return v.Number == 1;
    }

    // Returns a reference into `v`, so the value must outlive the result.
    const std::string& TextOf(const TValue& v, const std::string& name) const {
        if (v.IsNumber || v.IsBool || v.Text.empty())
            Fail(v.Line, "\"" + name + "\" musí být neprázdný text");
        return v.Text;
    }

    // The length tests demand at least one character after the prefix: "start." has 6 characters
    // and "options." has 8, and neither alone is a parameter.
    static bool IsParameter(const std::string& name) {
        return name == "species" || name == "size" || name == "steps" ||
               (name.starts_with("start.") && name.size() > 6) ||
               (name.starts_with("options.") && name.size() > 8);
    }

    // Base parameters of a table: start.NAME and options.NAME.
    void ReadGroup(const toml::node& node, int line, const std::string& group) {
        // Flattens the table into dotted names, so `Alga = 5` under [start] is stored as
        // `start.Alga`, the same name an axis would use to replace it. `start.file` comes in this
        // way too and is told apart in `MakeRun`.
        auto table = node.as_table();
        if (!table) Fail(line, "\"" + group + "\" musí být tabulka");
        for (auto&& [key, value] : *table) {
            std::string name = group + "." + std::string(key.str());
            if (value.is_table() || value.is_array())
                Fail(LineOf(key), "\"" + name + "\" musí mít jednu hodnotu (osy patří do [axes])");
            Base[name] = ValueOf(value, LineOf(key), name);
        }
    }

    void ReadRecord(const toml::node& node, int line) {
        auto table = node.as_table();
        if (!table) Fail(line, "\"record\" musí být tabulka");
        for (auto&& [key, value] : *table) {
            std::string name = "record." + std::string(key.str());
            // The measures are a list, which `ValueOf` would refuse, so they are handled before
            // the single-valued keys. The parsed measure is discarded: parsing here only finds
            // errors, and the text is what the plan keeps.
            if (key.str() == "measures") {
                Measures = ReadNames(value, LineOf(key), name,
                                     [](const std::string& m) { TMeasure::Parse(m); });
                MeasuresLine = LineOf(key);
                continue;
            }
            TValue v = ValueOf(value, LineOf(key), name);
            if (key.str() == "history")
                HistoryEvery = NumberOf(v, name, 0, INT32_MAX);
            else if (key.str() == "save")
                SaveWorld = FlagOf(v, name);
            else if (key.str() == "stats")
                RecordStats = FlagOf(v, name);
            else
                Fail(v.Line, "neznámý klíč \"" + name + "\"");
        }
    }

    // A list of texts, each checked by `check` (which raises EZymError) and
    // none given twice.
    template <class TCheck>
    std::vector<std::string> ReadNames(const toml::node& node, int line, const std::string& name,
                                       TCheck check) const {
        auto list = node.as_array();
        if (!list) Fail(line, "\"" + name + "\" musí být seznam textů");
        std::vector<std::string> names;
        std::unordered_set<std::string> seen;
        for (auto&& item : *list) {
            // Falls back to the line of the key when the item carries no position of its own.
            const int itemLine = LineOf(item) > 0 ? LineOf(item) : line;
            auto text = item.as_string();
            if (!text || text->get().empty())
                Fail(itemLine, "\"" + name + "\" musí být seznam neprázdných textů");
            // The error from `check` knows nothing of the plan, so it is raised again with the
            // file and line added.
            try {
                check(text->get());
            } catch (const EZymError& e) {
                Fail(itemLine, e.what());
            }
            if (!seen.insert(text->get()).second)
                Fail(itemLine, "\"" + text->get() + "\" je v \"" + name + "\" dvakrát");
            names.push_back(text->get());
        }
        return names;
    }

    // A range { from = A, to = B, step = S } with A <= B and S > 0, both ends included.
    std::vector<TValue> ReadRange(const toml::table& range, int line, const std::string& name) {
        // `from` and `to` are required and `step` defaults to 1. The flags are needed because 0 is
        // a legal bound and cannot mark a missing one.
        int64_t from = 0, to = 0, step = 1;
        bool hasFrom = false, hasTo = false;
        for (auto&& [key, value] : range) {
            TValue v = ValueOf(value, LineOf(key), name);
            if (!v.IsNumber) Fail(v.Line, "meze rozsahu osy \"" + name + "\" musí být celá čísla");
            if (key.str() == "from")
                from = v.Number, hasFrom = true;
            else if (key.str() == "to")
                to = v.Number, hasTo = true;
            else if (key.str() == "step")
                step = v.Number;
            else
                Fail(v.Line, "rozsah osy \"" + name + "\" zná jen from, to a step");
        }
        if (!hasFrom || !hasTo) Fail(line, "rozsah osy \"" + name + "\" potřebuje from i to");
        if (step <= 0 || from > to)
            Fail(line, "rozsah osy \"" + name + "\" musí mít from <= to a step > 0");
        // The range holds one value more than this quotient, so 1..1000000 by 1 gives 999999 here
        // and is just allowed. Checking first avoids building a huge list that `Expand` would
        // refuse anyway.
        if ((to - from) / step >= MaxRuns)
            Fail(line, "rozsah osy \"" + name + "\" je příliš velký");
        std::vector<TValue> values;
        // Tests the remaining distance before adding, so `x` never passes `to` and cannot overflow
        // near the largest integer. From 1 to 10 by 4 it gives 1, 5 and 9, and stops because 10 -
        // 9 is less than 4.
        for (int64_t x = from;; x += step) {
            values.push_back({true, false, x, std::to_string(x), line});
            if (to - x < step) break;
        }
        return values;
    }

    // [axes]: NAME = [values] or NAME = { from, to, step }; dotted names
    // (options.EnergyPerStep) arrive as nested tables.
    void ReadAxes(const toml::table& table, const std::string& prefix) {
        for (auto&& [key, value] : table) {
            std::string name = prefix + std::string(key.str());
            int line = LineOf(key);
            auto sub = value.as_table();
            // A table with either bound is taken as a range, so that a forgotten `from` or `to`
            // gets the message about ranges. Other tables are treated as part of a dotted name and
            // searched further.
            if (sub && !sub->contains("from") && !sub->contains("to")) {
                ReadAxes(*sub, name + ".");
                continue;
            }
            if (!IsParameter(name)) Fail(line, "neznámý parametr osy \"" + name + "\"");
            std::vector<TValue> values;
            if (sub) {
                values = ReadRange(*sub, line, name);
            } else if (auto list = value.as_array()) {
                for (auto&& item : *list) {
                    int itemLine = LineOf(item) > 0 ? LineOf(item) : line;
                    if (item.is_table() || item.is_array())
                        Fail(itemLine, "hodnoty osy \"" + name + "\" musí být jednoduché");
                    values.push_back(ValueOf(item, itemLine, name));
                }
            } else {
                Fail(line, "osa \"" + name + "\" musí být seznam hodnot nebo rozsah");
            }
            if (values.empty()) Fail(line, "osa \"" + name + "\" nemá žádnou hodnotu");
            // Values are compared as shown in the tables, so 1, true and "1" clash although their
            // types differ. Two equal values would give runs with the same parameters and seed,
            // hence the same id and result file.
            std::unordered_set<std::string> seen;
            seen.reserve(values.size());
            for (const TValue& v : values)
                if (!seen.insert(v.Text).second)
                    Fail(v.Line, "hodnota \"" + v.Text + "\" osy \"" + name + "\" se opakuje");
            AxisList.push_back({name, line, std::move(values)});
        }
    }

    // Only gathers and checks keys one by one. Rules between parameters wait for `MakeRun`,
    // because an axis may supply or replace what the base lacks.
    void Read(const std::string& text) {
        toml::table root;
        try {
            root = toml::parse(text, File);
        } catch (const toml::parse_error& e) {
            Fail(int(e.source().begin.line),
                 "chybný zápis TOML (" + std::string(e.description()) + ")");
        }
        bool hasSeed = false;
        for (auto&& [key, value] : root) {
            const std::string name(key.str());
            const int line = LineOf(key);
            if (name == "start" || name == "options") {
                ReadGroup(value, line, name);
            } else if (name == "record") {
                ReadRecord(value, line);
            } else if (name == "axes") {
                if (!value.is_table()) Fail(line, "\"axes\" musí být tabulka");
                ReadAxes(*value.as_table(), "");
            } else if (name == "seed") {
                BaseSeed = uint64_t(NumberOf(ValueOf(value, line, name), name, 0, INT64_MAX));
                hasSeed = true;
            } else if (name == "repetitions") {
                Repetitions = int32_t(NumberOf(ValueOf(value, line, name), name, 1, 100000));
            } else if (name == "timeout") {
                // An integer is accepted as well as a decimal. The condition is written as a
                // negated `>=` so that NaN, for which comparisons are false, is refused too;
                // infinity fails the upper limit.
                auto seconds = value.value<double>();
                if (!seconds || !(*seconds >= 0) || *seconds > 1e7)
                    Fail(line, "\"timeout\" musí být počet sekund (0: bez omezení)");
                Timeout = *seconds;
            } else if (name == "call_timeout") {
                CallTimeout = int32_t(NumberOf(ValueOf(value, line, name), name, 0, 3600));
            } else if (name == "sandbox") {
                Sandbox = FlagOf(ValueOf(value, line, name), name);
            } else if (name == "stop") {
                Stop = ReadNames(value, line, name,
                                 [](const std::string& c) { TStopCondition::Parse(c); });
                StopLine = line;
            } else if (IsParameter(name)) {
                if (value.is_table() || value.is_array())
                    Fail(line, "\"" + name + "\" musí mít jednu hodnotu (osy patří do [axes])");
                Base[name] = ValueOf(value, line, name);
            } else {
                Fail(line, "neznámý klíč \"" + name + "\"");
            }
        }
        // A missing seed is an error instead of a default, and has no line to point at.
        if (!hasSeed) Fail(0, "chybí klíč \"seed\" (semínko, z něhož se odvodí semínka opakování)");
        // Columns follow the file. TOML itself refuses a key given twice, so
        // names are unique.
        std::stable_sort(AxisList.begin(), AxisList.end(),
                         [](const TAxis& a, const TAxis& b) { return a.Line < b.Line; });
    }

    // The run for one choice of axis values.
    TSweepRun MakeRun(const std::map<std::string, TValue>& params, int32_t repetition) {
        // Validates the merged parameters and writes the id's text alongside. A new setting that
        // influences the result has to be added to `key` as well, or runs that differ in it would
        // share an id and be taken for finished.
        TSweepRun run;
        run.CallTimeoutSeconds = CallTimeout;
        run.Sandbox = Sandbox;
        run.Repetition = repetition;
        // The seed depends on the repetition but not on the axis values, so repetition 2 of each
        // combination starts from the same seed.
        run.Seed = DerivedSeed(BaseSeed, repetition);
        run.HistoryEvery = HistoryEvery;
        run.SaveWorld = SaveWorld;
        run.RecordStats = RecordStats;
        const fs::path base = Folder;
        // Relative paths start from the plan's folder, not from the current directory, so the plan
        // means the same wherever the program is started.
        auto resolve = [&](const std::string& p) {
            fs::path path(p);
            return (path.is_relative() ? base / path : path).lexically_normal().string();
        };
        auto find = [&](const std::string& name) -> const TValue* {
            auto it = params.find(name);
            return it == params.end() ? nullptr : &it->second;
        };

        // The plan's `timeout` is not part of it: after raising the limit, finished runs keep
        // their ids and are still skipped. `call_timeout` is part of it, so changing that one
        // gives new ids.
        std::string key; // everything that decides the result, in a fixed order
        // Without a species folder: the folder org beside the program, as for "run".
        if (const TValue* species = find("species")) {
            run.SpeciesDir = resolve(TextOf(*species, "species"));
            key += "species=" + species->Text + "\n";
        }
        // Hashes the contents of the libraries, so rebuilding a species with different bytes makes
        // its runs count as new.
        key += "libraries=" + LibrariesHash(run.SpeciesDir) + "\n";

        const TValue* size = find("size");
        const TValue* startFile = find("start.file");
        // Tested on the merged parameters, so it also catches a size in the base combined with a
        // start file on an axis.
        if (size && startFile)
            Fail(startFile->Line, "\"start.file\" nelze spojit se \"size\" (velikost dá soubor)");
        if (startFile) {
            run.StartFile = resolve(TextOf(*startFile, "start.file"));
            // The path goes in as written in the plan, not resolved, so moving the plan together
            // with its files keeps the ids. The hash of the bytes makes an edited start file count
            // as a new run.
            key += "start.file=" + startFile->Text +
                   "\nstart.bytes=" + StartFileHash(run.StartFile, startFile->Line) + "\n";
        } else {
            if (!size) Fail(0, "chybí klíč \"size\" (velikost světa ŠxV) nebo \"start.file\"");
            std::tie(run.Width, run.Height) = ParseSize(*size);
            // Built from the parsed numbers, so `200x100` and `200X100` give the same id.
            key += "size=" + std::to_string(run.Width) + "x" + std::to_string(run.Height) + "\n";
        }

        const TValue* steps = find("steps");
        if (!steps) Fail(0, "chybí klíč \"steps\" (počet kroků)");
        run.Steps = NumberOf(*steps, "steps", 1, INT32_MAX);
        key += "steps=" + std::to_string(run.Steps) + "\n";

        // The map iterates in name order, so rearranging these keys in the plan changes neither
        // the order of the settings nor the id.
        for (const auto& [name, value] : params) {
            if (name.starts_with("start.") && name != "start.file") {
                run.Start.emplace_back(name.substr(6),
                                       int32_t(NumberOf(value, name, 0, MaxStartCount)));
                key += name + "=" + value.Text + "\n";
            } else if (name.starts_with("options.")) {
                // A switch may be written true or false.
                TValue number = value;
                // Lets a boolean pass `NumberOf` for options that are switches. For other options
                // it stays a non-number and is refused there.
                if (value.IsBool && IsFlagOption(name.substr(8))) number.IsNumber = true;
                TOptionSetting setting{name.substr(8),
                                       int32_t(NumberOf(number, name, INT32_MIN, INT32_MAX))};
                // Tries each setting alone on default options, so that an error can be reported
                // with the line of this very value and before any run starts.
                try {
                    TSimOptions checked;
                    ApplyOptionSettings({setting}, checked);
                } catch (const EZymError& e) {
                    Fail(value.Line, e.what());
                }
                run.Options.push_back(setting);
                key += name + "=" + value.Text + "\n";
            }
        }
        key += "history=" + std::to_string(HistoryEvery) + "\nsave=" + (SaveWorld ? "1" : "0") +
               "\nstats=" + (RecordStats ? "1" : "0") +
               "\ncall_timeout=" + std::to_string(CallTimeout) + "\n";
        // Measures and stop conditions enter in the plan's order, so reordering either list gives
        // new ids.
        for (const auto& m : Measures)
            key += "measure=" + m + "\n";
        for (const auto& c : Stop)
            key += "stop=" + c + "\n";
        // Only when off, so that the ids of plans from before the key stay.
        if (!Sandbox) key += "sandbox=0\n";
        // The derived seed goes in, not the repetition number. Raising `repetitions` from 3 to 5
        // therefore keeps the ids of the first three, and only the two new runs remain to be done.
        key += "seed=" + std::to_string(run.Seed) + "\n";
        run.Id = Hex(Fnv(key));
        return run;
    }

    // The hash of the start file's bytes, read once per file.
    const std::string& StartFileHash(const std::string& path, int line) {
        // Shares its map with `LibrariesHash`, whose keys begin with a newline to keep a folder
        // apart from a start file. With an axis of many values the same file is asked for once per
        // run, so the cache saves reading it each time.
        auto [it, added] = FileHashes.try_emplace(path);
        if (added) {
            std::string bytes;
            std::error_code ec;
            if (!fs::is_regular_file(path, ec) || !ReadBytes(path, bytes))
                Fail(line, "počáteční svět \"" + path + "\" " +
                               (fs::exists(path, ec) ? "nelze přečíst" : "neexistuje"));
            it->second = Hex(Fnv(bytes));
        }
        return it->second;
    }

    // The hash of the names and bytes of every species library a run with
    // this species folder may load (empty: the default folders), once per folder.
    const std::string& LibrariesHash(const std::string& folder) {
        auto [it, added] = FileHashes.try_emplace("\n" + folder);
        if (added) {
            // Starts from the standard initial value, so a folder without libraries also gets a
            // hash; that it holds no species is reported by `CheckSweepSpecies`.
            uint64_t h = Fnv({});
            for (const std::string& dir :
                 folder.empty() ? DefaultSpeciesFolders() : std::vector<std::string>{folder}) {
                std::vector<std::string> names = ListFilesWithExtension(dir, ".so");
                // Sorted so that the hash does not depend on the order in which the folder is
                // listed.
                std::sort(names.begin(), names.end());
                h = Fnv("\n", h); // between folders; their paths stay out of the id
                for (const std::string& name : names) {
                    std::string bytes;
                    ReadBytes(dir + "/" + name, bytes); // unreadable: the species check says so
                    // The name and the length go in before the bytes, so that where one library
                    // ends and the next begins also influences the hash.
                    h = Fnv(name + "\n" + std::to_string(bytes.size()) + "\n", h);
                    h = Fnv(bytes, h);
                }
            }
            it->second = Hex(h);
        }
        return it->second;
    }

    // Reads width, then height: `200x100` is split at position 3 into 200 and 100. In `10x20x30`
    // the second part is `20x30`, where parsing stops early, so it is refused.
    std::pair<int32_t, int32_t> ParseSize(const TValue& v) const {
        const std::string& text = TextOf(v, "size");
        auto x = text.find_first_of("xX");
        auto number = [&](std::string_view part) {
            int64_t n = 0;
            auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
            if (part.empty() || ec != std::errc() || ptr != part.data() + part.size() || n < 1 ||
                n > MaxEnvSize)
                Fail(v.Line, "velikost \"" + text + "\" musí být ŠxV, obojí 1.." +
                                 std::to_string(MaxEnvSize));
            return int32_t(n);
        };
        // An empty part always fails, so this call raises the error for a text without a separator
        // and the code below can rely on `x`.
        if (x == std::string::npos) number({});
        return {number(std::string_view(text).substr(0, x)),
                number(std::string_view(text).substr(x + 1))};
    }

    // Produces the runs in an order fixed by the plan alone. Array tasks expand the plan
    // separately and pick runs by their index, so this order must stay the same in each of them.
    TSweepPlan Expand() {
        TSweepPlan plan;
        plan.File = File;
        plan.Folder = Folder.string();
        plan.TimeoutSeconds = Timeout;
        plan.Measures = Measures;
        plan.Stop = Stop;
        if (MeasuresLine > 0) plan.Lines["record.measures"] = MeasuresLine;
        if (StopLine > 0) plan.Lines["stop"] = StopLine;
        for (const auto& [name, value] : Base)
            plan.Lines[name] = value.Line;
        // Comes after the base parameters so that, for a name given in both places, messages point
        // at the axis, whose values are the ones used.
        for (const auto& axis : AxisList)
            plan.Lines[axis.Name] = axis.Line;
        // Checked after each factor instead of at the end, so the product is at most a million
        // before the next multiplication and does not overflow.
        int64_t count = Repetitions;
        for (const auto& axis : AxisList) {
            plan.Axes.push_back(axis.Name);
            count *= int64_t(axis.Values.size());
            if (count > MaxRuns)
                Fail(axis.Line, "plán má víc než " + std::to_string(MaxRuns) + " běhů");
        }
        // Works like an odometer with one position per axis. With axes of 2 and 3 values it goes
        // 00, 01, 02, 10, 11, 12 and then runs out. Without axes it is empty, and the loop runs
        // once for the base alone.
        std::vector<size_t> index(AxisList.size(), 0);
        for (;;) {
            // A fresh copy for each combination, with the axis values written over base values of
            // the same name.
            std::map<std::string, TValue> params = Base;
            std::vector<std::pair<std::string, std::string>> axisValues;
            for (size_t a = 0; a < AxisList.size(); ++a) {
                const TValue& v = AxisList[a].Values[index[a]];
                params[AxisList[a].Name] = v;
                axisValues.emplace_back(AxisList[a].Name, v.Text);
            }
            // Repetitions of one combination lie next to each other in the list, differing in the
            // repetition and its seed.
            for (int32_t r = 0; r < Repetitions; ++r) {
                plan.Runs.push_back(MakeRun(params, r));
                plan.Runs.back().AxisValues = axisValues;
            }
            // The last axis turns fastest.
            size_t a = AxisList.size();
            // Carries to the left: an axis that reaches its end goes back to 0 and the one before
            // it advances. When the carry leaves the first axis, `a` is 0 and all combinations are
            // done.
            while (a > 0 && ++index[a - 1] == AxisList[a - 1].Values.size())
                index[--a] = 0;
            if (a == 0) break;
        }
        return plan;
    }

    // Replaces the plan's `sandbox`; between Read and Expand.
    void OverrideSandbox(bool on) { Sandbox = on; }

private:
    // `Line` is where the key stands, used for error messages and for sorting the axes into the
    // order of the file.
    struct TAxis {
        std::string Name;
        int Line = 0;
        std::vector<TValue> Values;
    };

    std::string File;
    fs::path Folder;
    // Parameters outside [axes], by their dotted names. `Expand` copies them and leaves the
    // original untouched.
    std::map<std::string, TValue> Base;
    std::vector<TAxis> AxisList;
    uint64_t BaseSeed = 0;
    int32_t Repetitions = 1;
    // In seconds; 0 means no limit on a run.
    double Timeout = 0;
    int32_t CallTimeout = 5;
    bool Sandbox = SpeciesSandboxByDefault();
    int64_t HistoryEvery = 0;
    bool SaveWorld = false;
    bool RecordStats = false;
    std::vector<std::string> Measures, Stop;
    // Zero as long as the key has not been read, in which case `Expand` records no line for it.
    int MeasuresLine = 0, StopLine = 0;
    std::map<std::string, std::string> FileHashes; // start file or "\n" + species folder -> hash
};

} // namespace

// Loads the species of each distinct folder once and looks up the names in the plan, so a misspelt
// species is reported with its line before the sweep starts instead of in each run that uses it.
void CheckSweepSpecies(const TSweepPlan& plan) {
    auto fail = [&](const std::string& parameter, const std::string& what) {
        auto line = plan.Lines.find(parameter);
        // A throwaway reader serves here just to give these errors the same form and type as those
        // found while reading the plan. A parameter without a recorded line is reported without
        // one.
        TPlanReader(plan.File).Fail(line == plan.Lines.end() ? 0 : line->second, what);
    };
    // Species named by the measures and the stop conditions, with their plan key.
    std::vector<std::pair<std::string, std::string>> named;
    // Measures and conditions that name no species are left out. The key stored beside each name
    // leads `fail` to the line of the list.
    for (const auto& m : plan.Measures)
        if (!TMeasure::Parse(m).Species().empty())
            named.emplace_back(TMeasure::Parse(m).Species(), "record.measures");
    for (const auto& c : plan.Stop)
        if (!TStopCondition::Parse(c).Species().empty())
            named.emplace_back(TStopCondition::Parse(c).Species(), "stop");

    // Members are destroyed in reverse order of declaration, so `Env` goes first and the thread it
    // was made on is still there. Swapping the two would break that.
    struct TFolder {
        std::unique_ptr<TSpeciesThread> Thread; // outlives Env
        std::unique_ptr<TEnv> Env;
        std::unordered_set<std::string> Checked; // names placed, as written
    };
    std::map<std::string, TFolder> folders;
    for (const auto& run : plan.Runs) {
        // One entry per folder is enough, because the runs of a plan all carry the same `Sandbox`
        // value. With a `species` axis of two folders, two worlds are created however many runs
        // there are.
        auto [it, added] = folders.try_emplace(run.SpeciesDir);
        TFolder& folder = it->second;
        if (added) {
            if (!run.SpeciesDir.empty() && !std::filesystem::is_directory(run.SpeciesDir))
                fail("species", "složka druhů \"" + run.SpeciesDir + "\" neexistuje");
            // The species load on a thread of their own, in the sandbox when
            // the run has it, as in the runs.
            const std::vector<std::string> dirs = run.SpeciesDir.empty()
                                                      ? std::vector<std::string>{}
                                                      : std::vector<std::string>{run.SpeciesDir};
            folder.Thread = std::make_unique<TSpeciesThread>(run.Sandbox, dirs);
            // The smallest world, 1 by 1, since it serves for looking up species and is not
            // stepped.
            folder.Env = MakeWorldOn(*folder.Thread, 1, 1, dirs);
            if (folder.Env->SpeciesCount() == 0)
                fail("species", "ve složce druhů \"" +
                                    (run.SpeciesDir.empty() ? std::string("org") : run.SpeciesDir) +
                                    "\" není žádný druh");
            // Repeated for each folder: when `species` is an axis, a name used by a measure or a
            // stop condition has to be found in all of its folders.
            for (const auto& [name, key] : named)
                try {
                    folder.Env->FindSpecies(name.c_str());
                } catch (const EZymError& e) {
                    fail(key, e.what());
                }
        }
        // A count of 0 places nothing and is not looked up, so a plan may list a species that the
        // folder lacks as long as its count is 0. `Checked` saves looking up the same name again
        // for each further run.
        for (const auto& [name, count] : run.Start)
            if (count > 0 && folder.Checked.insert(name).second) try {
                    folder.Env->FindSpecies(name.c_str());
                } catch (const EZymError& e) {
                    fail("start." + name, e.what());
                }
    }
}

// With base 42, repetitions 0, 1 and 2 get the seeds 42, 43 and 44. The seed is part of the run's
// id, so another formula would detach the existing results from their runs.
uint64_t DerivedSeed(uint64_t base, int32_t repetition) {
    return base + uint64_t(repetition);
}

TSweepPlan ParseSweepPlan(const std::string& text, const std::string& file,
                          std::optional<bool> sandbox) {
    // `file` is not opened here; it supplies the name for messages and the folder for relative
    // paths.
    TPlanReader reader(file);
    reader.Read(text);
    // Has to precede `Expand`, which copies the setting into each run and into its id. A run with
    // the sandbox switched off thus has a different id from the same run with it on.
    if (sandbox) reader.OverrideSandbox(*sandbox);
    return reader.Expand();
}

// Binary mode passes the bytes to the parser unchanged. Failure to open or read raises the same
// error type as a mistake in the plan, so `SweepMain` returns 2 for both.
TSweepPlan ReadSweepPlan(const std::string& file, std::optional<bool> sandbox) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ESweepPlanError("Plán \"" + file + "\" nelze otevřít: " + ErrnoText(errno));
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) throw ESweepPlanError("Plán \"" + file + "\" nelze přečíst: " + ErrnoText(errno));
    return ParseSweepPlan(text.str(), file, sandbox);
}
