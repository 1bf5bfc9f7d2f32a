/*
 * Reads the folder of a sweep back and condenses it into two tables or into plot data; nothing is
 * written to disk here. ReadSweep is the shared first step: it pairs each run of sweep.json with
 * its result file and leaves the result null when there is none. CollectSweep then walks the runs
 * in index order and fills both tables side by side, while CollectPlotData groups the successful
 * runs by one parameter and averages them. Malformed JSON and absent keys surface as EZymError, so
 * callers need not know the JSON library.
 */
#include "cli/sweep/SweepCollect.h"

#include "cli/sweep/SweepResult.h"

#include "core/base/ZymError.h"
#include "core/world/Palettes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Parsing is told not to throw: bad syntax gives a discarded value, which is refused along with
// valid JSON that is no object. The EZymError passes through the callers' json::exception
// handlers, so the message naming this file survives.
json ReadJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EZymError("Soubor \"" + path + "\" nelze otevřít.");
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw EZymError("Soubor \"" + path + "\" není platný výsledek běhu.");
    return j;
}

struct TRunEntry {
    json Index;  // from sweep.json
    json Result; // null when the run has no result yet
};

struct TSweepData {
    std::vector<std::string> Axes;
    std::vector<TRunEntry> Runs;
};

TSweepData ReadSweep(const std::string& outDir) {
    const std::string indexPath = SweepIndexPath(outDir);
    if (!fs::exists(indexPath))
        throw EZymError("Složka \"" + outDir +
                        "\" neobsahuje výsledky série běhů (chybí sweep.json).");
    TSweepData data;
    try {
        json index = ReadJson(indexPath);
        data.Axes = index.at("axes").get<std::vector<std::string>>();
        for (const auto& run : index.at("runs")) {
            TRunEntry entry{run, nullptr};
            const std::string id = run.at("id").get<std::string>();
            const std::string path = RunResultPath(outDir, id);
            if (fs::exists(path)) {
                entry.Result = ReadJson(path);
                // Keeps a result file copied or renamed from another run from being listed under
                // the wrong parameters.
                if (entry.Result.value("id", "") != id)
                    throw EZymError("Soubor \"" + path + "\" patří jinému běhu.");
            }
            data.Runs.push_back(std::move(entry));
        }
    } catch (const json::exception&) {
        throw EZymError("Soubor \"" + indexPath + "\" je poškozený.");
    }
    return data;
}

// Builds a table in memory, field by field. The separator goes in front of every field but a
// line's first, and EndLine resets the flag that tells which one that is. An empty field still
// takes its place, which keeps later columns aligned.
class TTableWriter {
public:
    explicit TTableWriter(char separator) : Separator(separator) {}

    void Field(const std::string& text) {
        if (!AtLineStart) Out += Separator;
        AtLineStart = false;
        // This form has no quoting, so tabs and line breaks inside a field turn into spaces; left
        // in, they would split the column or the row.
        if (Separator == '\t') {
            for (char c : text)
                Out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
        } else if (text.find_first_of(",\"\r\n") != std::string::npos) {
            // Inner quotes are doubled: the field a "b" is written as "a ""b""".
            Out += '"';
            for (char c : text)
                Out += c == '"' ? std::string("\"\"") : std::string(1, c);
            Out += '"';
        } else {
            Out += text;
        }
    }
    void Field(int64_t n) { Field(std::to_string(n)); }
    void EndLine() {
        Out += '\n';
        AtLineStart = true;
    }
    std::string Out;

private:
    char Separator;
    bool AtLineStart = true;
};

// run, the swept parameters, seed: the first columns of both tables.
void RunColumns(TTableWriter& w, const TSweepData& data, const json& index) {
    w.Field(index.at("id").get<std::string>());
    for (const auto& axis : data.Axes)
        w.Field(index.at("parameters").at(axis).get<std::string>());
    // Turned into text here because the int64_t overload would show seeds above
    // 9223372036854775807 as negative.
    w.Field(std::to_string(index.at("seed").get<uint64_t>()));
}

// Has to name the columns in the order in which RunColumns fills them.
void HeaderColumns(TTableWriter& w, const TSweepData& data) {
    w.Field("run");
    for (const auto& axis : data.Axes)
        w.Field(axis);
    w.Field("seed");
}

// No result reads as missing; a result that gives no status counts as failed.
std::string Status(const TRunEntry& run) {
    return run.Result.is_null() ? "missing" : run.Result.value("status", "failed");
}

} // namespace

// Both headings are complete before the first run's rows are added, so whether the statistics
// columns exist is decided once for the whole table and every row gets the same number of fields.
TSweepTables CollectSweep(const std::string& outDir, char separator) {
    const TSweepData data = ReadSweep(outDir);
    TSweepTables tables;
    TTableWriter table(separator), summary(separator);
    HeaderColumns(table, data);
    for (const char* c : {"step", "species", "count"})
        table.Field(c);
    // Statistics columns when any run recorded them (record.stats); a run
    // without them leaves them empty.
    const bool withStats = std::any_of(data.Runs.begin(), data.Runs.end(), [](const auto& run) {
        return !run.Result.is_null() && run.Result.contains("statistics");
    });
    if (withStats) {
        // The names of the runner's --stats columns.
        for (const char* c : {"births", "deaths_energy", "deaths_mass", "deaths_age",
                              "deaths_killed", "deaths_lost_attack", "deaths_die", "moves",
                              "chem_emissions", "mean_mass", "mean_energy", "mean_vacuole"})
            table.Field(c);
    }
    table.EndLine();
    HeaderColumns(summary, data);
    for (const char* c :
         {"status", "steps", "species", "final", "peak", "peak_step", "extinct_step", "message"})
        summary.Field(c);
    summary.EndLine();

    try {
        for (const auto& run : data.Runs) {
            // The conditional picks one of three counters and the increment applies to it. A
            // status other than ok and missing counts as failed.
            const std::string status = Status(run);
            (status == "ok" ? tables.Ok : status == "missing" ? tables.Missing : tables.Failed)++;
            std::vector<std::string> species;
            json history = json::array(), statistics = json::array();
            if (!run.Result.is_null()) {
                species = run.Result.at("species").get<std::vector<std::string>>();
                history = run.Result.at("history");
                statistics = run.Result.value("statistics", json::array());
            }
            // A history row holds the step first, then a count per species, hence the s + 1 below.
            // With species A and B, the row [100, 7, 3] gives two lines: 100, A, 7 and 100, B, 3,
            // each after the run columns.
            for (size_t r = 0; r < history.size(); ++r)
                for (size_t s = 0; s < species.size(); ++s) {
                    const json& row = history[r];
                    RunColumns(table, data, run.Index);
                    table.Field(row.at(0).get<int64_t>());
                    table.Field(species[s]);
                    table.Field(row.at(s + 1).get<int64_t>());
                    if (withStats) {
                        // births, deaths by cause, moves, emissions, then the three means as text
                        const json none = json::array();
                        // Statistics rows run parallel to history rows, so the same r and s + 1
                        // apply. Where they are fewer, the empty array steps in and the columns
                        // stay blank.
                        const json& values = r < statistics.size() ? statistics[r].at(s + 1) : none;
                        // Has to match the number of statistics headings above, or rows and header
                        // drift apart. Shorter value lists are padded with empty fields, longer
                        // ones cut.
                        const size_t columns = 12;
                        for (size_t c = 0; c < columns; ++c) {
                            if (c >= values.size())
                                table.Field(std::string());
                            else if (values[c].is_string())
                                table.Field(values[c].get<std::string>());
                            else
                                table.Field(values[c].get<int64_t>());
                        }
                    }
                    table.EndLine();
                }
            const std::string message =
                run.Result.is_null() ? std::string() : run.Result.value("message", std::string());
            const int64_t steps = run.Result.is_null() ? 0 : run.Result.value("steps", int64_t(0));
            // A run without species (it never started) still gets its row.
            const size_t rows = std::max<size_t>(species.size(), 1);
            for (size_t s = 0; s < rows; ++s) {
                RunColumns(summary, data, run.Index);
                summary.Field(status);
                summary.Field(steps);
                // Without counts there is no final, peak, peak_step or extinct_step; four blank
                // fields stand in for them so that message stays in its column.
                if (s >= species.size() || history.empty()) {
                    summary.Field(s < species.size() ? species[s] : std::string());
                    for (int i = 0; i < 4; ++i)
                        summary.Field(std::string());
                } else {
                    // The peak starts at -1 so that a first count of 0 already replaces it; on a
                    // tie the earlier step stays. Extinction is the first 0 after a positive
                    // count, and a later return does not undo it. Counts 0, 5, 9, 9, 0, 2 at steps
                    // 0, 10, 20, 30, 40, 50 give final 2, peak 9 at step 20 and extinction at 40.
                    int64_t peak = -1, peakStep = 0, extinct = -1, seen = 0;
                    for (const auto& row : history) {
                        int64_t count = row.at(s + 1).get<int64_t>(),
                                step = row.at(0).get<int64_t>();
                        if (count > peak) peak = count, peakStep = step;
                        if (count > 0) seen = 1;
                        if (count == 0 && seen && extinct < 0) extinct = step;
                    }
                    summary.Field(species[s]);
                    summary.Field(history.back().at(s + 1).get<int64_t>());
                    summary.Field(peak);
                    summary.Field(peakStep);
                    summary.Field(extinct >= 0 ? std::to_string(extinct) : std::string());
                }
                summary.Field(message);
                summary.EndLine();
            }
        }
    } catch (const json::exception&) {
        throw EZymError("Výsledky ve složce \"" + outDir + "\" jsou poškozené.");
    }
    tables.Table = std::move(table.Out);
    tables.Summary = std::move(summary.Out);
    return tables;
}

// Makes a panel per value of the chosen axis and in it a series per species. Panels and series
// come out in the order in which the runs first mention them.
TSweepPlotData CollectPlotData(const std::string& outDir, const std::string& by) {
    const TSweepData data = ReadSweep(outDir);
    std::string axis = by;
    if (axis.empty() && !data.Axes.empty()) axis = data.Axes.front();
    // A sweep without axes passes with an empty name and yields one panel; an axis named for it is
    // refused.
    if (!axis.empty() && std::find(data.Axes.begin(), data.Axes.end(), axis) == data.Axes.end())
        throw EZymError("Série běhů nemá osu \"" + axis + "\".");

    struct TPoints {
        // Sorted by step, so a series ascends even when runs recorded different steps. The vector
        // holds the counts of the runs that have the step.
        std::map<int64_t, std::vector<int64_t>> ByStep;
        size_t Index = 0; // species index where first met, for its colour
    };
    struct TPanelPoints {
        std::string Value;
        int64_t Runs = 0;
        std::vector<std::string> Order; // species in the order first met
        std::map<std::string, TPoints> Species;
    };
    std::vector<TPanelPoints> panels;
    try {
        for (const auto& run : data.Runs) {
            if (Status(run) != "ok") continue;
            const std::string value = axis.empty()
                                          ? std::string()
                                          : run.Index.at("parameters").at(axis).get<std::string>();
            // Values are compared as text, so 1 and 1.0 would make two panels.
            auto panel = std::find_if(panels.begin(), panels.end(),
                                      [&](const TPanelPoints& p) { return p.Value == value; });
            if (panel == panels.end()) {
                panels.emplace_back();
                panels.back().Value = value;
                // Adding to the vector can move its elements, so the iterator is taken anew.
                panel = panels.end() - 1;
            }
            ++panel->Runs;
            const auto species = run.Result.at("species").get<std::vector<std::string>>();
            for (size_t s = 0; s < species.size(); ++s) {
                auto [it, added] = panel->Species.try_emplace(species[s]);
                // The first run in the panel that has the species fixes its colour index; later
                // runs listing it at another position do not change it.
                if (added) {
                    it->second.Index = s;
                    panel->Order.push_back(species[s]);
                }
                for (const auto& row : run.Result.at("history"))
                    it->second.ByStep[row.at(0).get<int64_t>()].push_back(
                        row.at(s + 1).get<int64_t>());
            }
        }
    } catch (const json::exception&) {
        throw EZymError("Výsledky ve složce \"" + outDir + "\" jsou poškozené.");
    }
    if (panels.empty()) throw EZymError("Série běhů nemá žádný úspěšný běh, není co kreslit.");

    TSweepPlotData plot;
    for (const auto& p : panels) {
        TPlotPanel panel;
        panel.Title = axis.empty() ? std::string() : axis + " = " + p.Value;
        panel.Runs = p.Runs;
        for (const auto& name : p.Order) {
            const TPoints& points = p.Species.at(name);
            TPlotSeries series;
            series.Species = name;
            series.Color = SpeciesColors[points.Index % SpeciesColors.size()];
            for (const auto& [step, counts] : points.ByStep) {
                // An entry of ByStep is made only together with a count, so counts is never empty
                // and the division and both searches have something to work on. Counts 4, 6 and 11
                // give mean 7, low 4 and high 11.
                double sum = 0;
                for (int64_t c : counts)
                    sum += double(c);
                series.Steps.push_back(step);
                series.Mean.push_back(sum / double(counts.size()));
                series.Low.push_back(double(*std::min_element(counts.begin(), counts.end())));
                series.High.push_back(double(*std::max_element(counts.begin(), counts.end())));
            }
            panel.Series.push_back(std::move(series));
        }
        plot.Panels.push_back(std::move(panel));
    }
    return plot;
}
