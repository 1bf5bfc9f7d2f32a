#include "cli/sweep/SweepPlan.h"

#include "core/base/ErrnoText.h"
#include "core/base/ZymError.h"
#include "core/plugin/SpeciesSandbox.h"
#include "core/world/Env.h"
#include "core/world/SpeciesThreadWorld.h"

#include <toml++/toml.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

namespace {

namespace fs = std::filesystem;

// Product of the axes times the repetitions; more is a mistake in the plan.
constexpr int64_t MaxRuns = 1000000;
constexpr int64_t MaxStartCount = 1000000;

// One parameter value with the plan line it came from.
struct TValue {
    bool IsNumber = false;
    int64_t Number = 0;
    std::string Text; // as shown in the tables
    int Line = 0;
};

class TPlanReader {
public:
    explicit TPlanReader(std::string file) : File(std::move(file)) {}

    [[noreturn]] void Fail(int line, const std::string& what) const {
        std::string where = "Plán \"" + File + "\"";
        if (line > 0) where += ", řádek " + std::to_string(line);
        throw EZymError(where + ": " + what);
    }

    static int LineOf(const toml::node& node) { return int(node.source().begin.line); }
    static int LineOf(const toml::key& key) { return int(key.source().begin.line); }

    TValue ValueOf(const toml::node& node, int line, const std::string& name) const {
        TValue v;
        v.Line = line;
        if (auto i = node.as_integer()) {
            v.IsNumber = true;
            v.Number = i->get();
            v.Text = std::to_string(v.Number);
        } else if (auto b = node.as_boolean()) {
            v.IsNumber = true;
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

    int64_t NumberOf(const TValue& v, const std::string& name, int64_t lo, int64_t hi) const {
        if (!v.IsNumber || v.Number < lo || v.Number > hi)
            Fail(v.Line, "\"" + name + "\" musí být celé číslo v rozsahu " + std::to_string(lo) +
                             ".." + std::to_string(hi) + ", ne \"" + v.Text + "\"");
        return v.Number;
    }

    const std::string& TextOf(const TValue& v, const std::string& name) const {
        if (v.IsNumber || v.Text.empty()) Fail(v.Line, "\"" + name + "\" musí být neprázdný text");
        return v.Text;
    }

    static bool IsParameter(const std::string& name) {
        return name == "species" || name == "size" || name == "steps" ||
               (name.starts_with("start.") && name.size() > 6) ||
               (name.starts_with("options.") && name.size() > 8);
    }

    // Base parameters of a table: start.NAME and options.NAME.
    void ReadGroup(const toml::node& node, int line, const std::string& group) {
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
            TValue v = ValueOf(value, LineOf(key), name);
            if (key.str() == "history")
                HistoryEvery = NumberOf(v, name, 0, INT32_MAX);
            else if (key.str() == "save")
                SaveWorld = NumberOf(v, name, 0, 1) == 1;
            else if (key.str() == "stats")
                RecordStats = NumberOf(v, name, 0, 1) == 1;
            else
                Fail(v.Line, "neznámý klíč \"" + name + "\"");
        }
    }

    // A range { from = A, to = B, step = S } with A <= B and S > 0, both ends included.
    std::vector<TValue> ReadRange(const toml::table& range, int line, const std::string& name) {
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
        if ((to - from) / step >= MaxRuns)
            Fail(line, "rozsah osy \"" + name + "\" je příliš velký");
        std::vector<TValue> values;
        for (int64_t x = from;; x += step) {
            values.push_back({true, x, std::to_string(x), line});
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
            for (size_t i = 0; i < values.size(); ++i)
                for (size_t j = 0; j < i; ++j)
                    if (values[i].Text == values[j].Text)
                        Fail(values[i].Line,
                             "hodnota \"" + values[i].Text + "\" osy \"" + name + "\" se opakuje");
            AxisList.push_back({name, line, std::move(values)});
        }
    }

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
                auto seconds = value.value<double>();
                if (!seconds || !(*seconds >= 0) || *seconds > 1e7)
                    Fail(line, "\"timeout\" musí být počet sekund (0: bez omezení)");
                Timeout = *seconds;
            } else if (name == "call_timeout") {
                CallTimeout = int32_t(NumberOf(ValueOf(value, line, name), name, 0, 3600));
            } else if (IsParameter(name)) {
                if (value.is_table() || value.is_array())
                    Fail(line, "\"" + name + "\" musí mít jednu hodnotu (osy patří do [axes])");
                Base[name] = ValueOf(value, line, name);
            } else {
                Fail(line, "neznámý klíč \"" + name + "\"");
            }
        }
        if (!hasSeed) Fail(0, "chybí klíč \"seed\" (semínko, z něhož se odvodí semínka opakování)");
        // Columns follow the file. TOML itself refuses a key given twice, so
        // names are unique.
        std::stable_sort(AxisList.begin(), AxisList.end(),
                         [](const TAxis& a, const TAxis& b) { return a.Line < b.Line; });
    }

    // The run for one choice of axis values.
    TSweepRun MakeRun(const std::map<std::string, TValue>& params, int32_t repetition) const {
        TSweepRun run;
        run.CallTimeoutSeconds = CallTimeout;
        run.Repetition = repetition;
        run.Seed = DerivedSeed(BaseSeed, repetition);
        run.HistoryEvery = HistoryEvery;
        run.SaveWorld = SaveWorld;
        run.RecordStats = RecordStats;
        const fs::path base = fs::path(File).parent_path();
        auto resolve = [&](const std::string& p) {
            fs::path path(p);
            return (path.is_relative() ? base / path : path).lexically_normal().string();
        };
        auto find = [&](const std::string& name) -> const TValue* {
            auto it = params.find(name);
            return it == params.end() ? nullptr : &it->second;
        };

        std::string key; // everything that decides the result, in a fixed order
        // Without a species folder: the folder org beside the program, as for "run".
        if (const TValue* species = find("species")) {
            run.SpeciesDir = resolve(TextOf(*species, "species"));
            key += "species=" + species->Text + "\n";
        }

        const TValue* size = find("size");
        const TValue* startFile = find("start.file");
        if (size && startFile)
            Fail(startFile->Line, "\"start.file\" nelze spojit se \"size\" (velikost dá soubor)");
        if (startFile) {
            run.StartFile = resolve(TextOf(*startFile, "start.file"));
            key += "start.file=" + startFile->Text + "\n";
        } else {
            if (!size) Fail(0, "chybí klíč \"size\" (velikost světa ŠxV) nebo \"start.file\"");
            std::tie(run.Width, run.Height) = ParseSize(*size);
            key += "size=" + std::to_string(run.Width) + "x" + std::to_string(run.Height) + "\n";
        }

        const TValue* steps = find("steps");
        if (!steps) Fail(0, "chybí klíč \"steps\" (počet kroků)");
        run.Steps = NumberOf(*steps, "steps", 1, INT32_MAX);
        key += "steps=" + std::to_string(run.Steps) + "\n";

        for (const auto& [name, value] : params) {
            if (name.starts_with("start.") && name != "start.file") {
                run.Start.emplace_back(name.substr(6),
                                       int32_t(NumberOf(value, name, 0, MaxStartCount)));
                key += name + "=" + value.Text + "\n";
            } else if (name.starts_with("options.")) {
                TOptionSetting setting{name.substr(8),
                                       int32_t(NumberOf(value, name, INT32_MIN, INT32_MAX))};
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
               "\nseed=" + std::to_string(run.Seed) + "\n";
        run.Id = HexId(key);
        return run;
    }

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
        if (x == std::string::npos) number({});
        return {number(std::string_view(text).substr(0, x)),
                number(std::string_view(text).substr(x + 1))};
    }

    // 64-bit FNV-1a of the run's key.
    static std::string HexId(const std::string& key) {
        uint64_t h = 0xcbf29ce484222325ULL;
        for (unsigned char c : key) {
            h ^= c;
            h *= 0x100000001b3ULL;
        }
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
        return buf;
    }

    TSweepPlan Expand() {
        TSweepPlan plan;
        plan.File = File;
        plan.TimeoutSeconds = Timeout;
        for (const auto& [name, value] : Base)
            plan.Lines[name] = value.Line;
        for (const auto& axis : AxisList)
            plan.Lines[axis.Name] = axis.Line;
        int64_t count = Repetitions;
        for (const auto& axis : AxisList) {
            plan.Axes.push_back(axis.Name);
            count *= int64_t(axis.Values.size());
            if (count > MaxRuns)
                Fail(axis.Line, "plán má víc než " + std::to_string(MaxRuns) + " běhů");
        }
        std::vector<size_t> index(AxisList.size(), 0);
        for (;;) {
            std::map<std::string, TValue> params = Base;
            std::vector<std::pair<std::string, std::string>> axisValues;
            for (size_t a = 0; a < AxisList.size(); ++a) {
                const TValue& v = AxisList[a].Values[index[a]];
                params[AxisList[a].Name] = v;
                axisValues.emplace_back(AxisList[a].Name, v.Text);
            }
            for (int32_t r = 0; r < Repetitions; ++r) {
                plan.Runs.push_back(MakeRun(params, r));
                plan.Runs.back().AxisValues = axisValues;
            }
            // The last axis turns fastest.
            size_t a = AxisList.size();
            while (a > 0 && ++index[a - 1] == AxisList[a - 1].Values.size())
                index[--a] = 0;
            if (a == 0) break;
        }
        return plan;
    }

private:
    struct TAxis {
        std::string Name;
        int Line = 0;
        std::vector<TValue> Values;
    };

    std::string File;
    std::map<std::string, TValue> Base;
    std::vector<TAxis> AxisList;
    uint64_t BaseSeed = 0;
    int32_t Repetitions = 1;
    double Timeout = 0;
    int32_t CallTimeout = 5;
    int64_t HistoryEvery = 0;
    bool SaveWorld = false;
    bool RecordStats = false;
};

} // namespace

void CheckSweepSpecies(const TSweepPlan& plan) {
    auto fail = [&](const std::string& parameter, const std::string& what) {
        auto line = plan.Lines.find(parameter);
        TPlanReader(plan.File).Fail(line == plan.Lines.end() ? 0 : line->second, what);
    };
    std::map<std::string, std::vector<std::string>> checked; // folder -> names placed
    for (const auto& run : plan.Runs) {
        auto& names = checked[run.SpeciesDir];
        std::vector<std::string> missing;
        for (const auto& [name, count] : run.Start)
            if (count > 0 && std::find(names.begin(), names.end(), name) == names.end())
                missing.push_back(name);
        if (missing.empty() && !names.empty()) continue;
        if (!run.SpeciesDir.empty() && !std::filesystem::is_directory(run.SpeciesDir))
            fail("species", "složka druhů \"" + run.SpeciesDir + "\" neexistuje");
        const std::vector<std::string> folders = run.SpeciesDir.empty()
                                                     ? std::vector<std::string>{}
                                                     : std::vector<std::string>{run.SpeciesDir};
        TSpeciesThread loading(SpeciesSandboxByDefault(), folders);
        std::unique_ptr<TEnv> world = MakeWorldOn(loading, 1, 1, folders);
        TEnv& env = *world;
        if (env.SpeciesCount() == 0)
            fail("species", "ve složce druhů \"" +
                                (run.SpeciesDir.empty() ? std::string("org") : run.SpeciesDir) +
                                "\" není žádný druh");
        for (const auto& name : missing) {
            try {
                env.FindSpecies(name.c_str());
            } catch (const EZymError& e) {
                fail("start." + name, e.what());
            }
            names.push_back(name);
        }
        if (names.empty()) names.push_back({}); // the folder itself is checked
    }
}

uint64_t DerivedSeed(uint64_t base, int32_t repetition) {
    return base + uint64_t(repetition);
}

TSweepPlan ParseSweepPlan(const std::string& text, const std::string& file) {
    TPlanReader reader(file);
    reader.Read(text);
    return reader.Expand();
}

TSweepPlan ReadSweepPlan(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw EZymError("Plán \"" + file + "\" nelze otevřít: " + ErrnoText(errno));
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) throw EZymError("Plán \"" + file + "\" nelze přečíst: " + ErrnoText(errno));
    return ParseSweepPlan(text.str(), file);
}
