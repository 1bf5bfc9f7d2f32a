/*
 * Turns the folder of a finished or partly finished sweep into text tables and plot data.
 * ReadSweep loads the index and whatever run results exist into one TSweepData, which both entry
 * points, CollectSweep and CollectPlotData, then only read. CollectSweep writes a long table and a
 * per-run summary in one pass, then adds a table per parameter combination and, on request, a wide
 * one; TTableWriter does the separators and quoting for them. CollectPlotData groups successful
 * runs into panels by one axis and reduces them to mean, low and high per step. Malformed JSON met
 * on the way surfaces as EZymError.
 */
#include "cli/sweep/SweepCollect.h"

#include "cli/sweep/SweepResult.h"

#include "core/base/ZymError.h"
#include "core/world/Palettes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

json ReadJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EZymError("Soubor \"" + path + "\" nelze otevřít.");
    // With exceptions switched off, a syntax error comes back as a discarded value, so bad syntax
    // and a top level that is not an object share the one check below.
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw EZymError("Soubor \"" + path + "\" není platný výsledek běhu.");
    return j;
}

// Pairs a run's entry in the index with its result file. A null Result is the marker that the rest
// of the code tests before reading species or history.
struct TRunEntry {
    json Index;  // from sweep.json
    json Result; // null when the run has no result yet
};

// The runs keep the order of the index, and that order decides the row order of the tables and
// which species or combination counts as first met.
struct TSweepData {
    std::vector<std::string> Axes;
    std::vector<std::string> Measures, Stop;
    std::vector<TRunEntry> Runs;
};

// Throws ENotASweepError when there is no index at all, so a caller can tell a wrong folder from a
// damaged one. A run without a result file is not an error here; it stays in the list with a null
// Result.
TSweepData ReadSweep(const std::string& outDir) {
    const std::string indexPath = SweepIndexPath(outDir);
    if (!fs::exists(indexPath))
        throw ENotASweepError("Složka \"" + outDir +
                              "\" neobsahuje výsledky série běhů (chybí sweep.json).");
    TSweepData data;
    try {
        json index = ReadJson(indexPath);
        data.Axes = index.at("axes").get<std::vector<std::string>>();
        // Folders of sweeps before measures and stop conditions have neither.
        data.Measures = index.value("measures", std::vector<std::string>());
        data.Stop = index.value("stop", std::vector<std::string>());
        for (const auto& run : index.at("runs")) {
            TRunEntry entry{run, nullptr};
            const std::string id = run.at("id").get<std::string>();
            const std::string path = RunResultPath(outDir, id);
            if (fs::exists(path)) {
                entry.Result = ReadJson(path);
                // The id stored inside the result must match the index entry, otherwise a copied
                // or renamed file would be counted under another run's parameters. A result
                // without an id fails this check too.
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

// Builds one table in memory, field by field. With a tab as separator nothing is quoted and
// awkward characters become spaces; with another separator fields are quoted as in CSV. Callers
// must write the same number of fields in each row, as nothing here checks it.
class TTableWriter {
public:
    explicit TTableWriter(char separator) : Separator(separator) {}

    void Field(const std::string& text) {
        // The separator goes before each field but the first of a line. A flag is needed for that,
        // because an empty first field leaves no trace in Out.
        if (!AtLineStart) Out += Separator;
        AtLineStart = false;
        if (Separator == '\t') {
            // Replaced one for one, because a tab or line break inside a field would shift the
            // columns or split the row.
            for (char c : text)
                Out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
        } else if (text.find_first_of(",\"\r\n") != std::string::npos) {
            Out += '"';
            // Inner quotes are doubled: a,"b" is written as "a,""b""".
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
    // The order here must match HeaderColumns: run, the axes in index order, seed.
    w.Field(index.at("id").get<std::string>());
    for (const auto& axis : data.Axes)
        w.Field(index.at("parameters").at(axis).get<std::string>());
    // Converted to text first, because the numeric overload of Field takes int64_t and a seed
    // above 9223372036854775807 would come out negative.
    w.Field(std::to_string(index.at("seed").get<uint64_t>()));
}

void HeaderColumns(TTableWriter& w, const TSweepData& data) {
    w.Field("run");
    for (const auto& axis : data.Axes)
        w.Field(axis);
    w.Field("seed");
}

// A run with no result is "missing", and a result that carries no status of its own counts as
// "failed".
std::string Status(const TRunEntry& run) {
    return run.Result.is_null() ? "missing" : run.Result.value("status", "failed");
}

// The measures of history row `r` (empty where the run has none).
void MeasureColumns(TTableWriter& w, const TSweepData& data, const json& measured, size_t r) {
    for (size_t m = 0; m < data.Measures.size(); ++m) {
        // Entry 0 of a measured row is skipped, so measure m sits at m + 1. Both bounds are tested
        // first, since operator[] on a const array does no range check.
        const bool has = r < measured.size() && m + 1 < measured[r].size();
        w.Field(has ? measured[r][m + 1].get<std::string>() : std::string());
    }
}

// Fixed decimals: the same numbers give the same bytes everywhere.
std::string Decimal(double v) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

// A species' course in one run: final and peak count, their steps, extinction.
struct TCourse {
    // Peak starts at -1 so that the first row sets it even when the count is 0. An Extinct of -1
    // means the species never died out.
    int64_t Final = 0, Peak = -1, PeakStep = 0, Extinct = -1;
};

// `s` is the species' position in the run's species list; its counts are in column s + 1 because
// column 0 holds the step. The history must not be empty, as the last row is read for Final.
// Counts 5, 9, 9, 0 at steps 0 to 3 give Final 0, Peak 9, PeakStep 1 and Extinct 3.
TCourse CourseOf(const json& history, size_t s) {
    TCourse c;
    bool seen = false;
    for (const auto& row : history) {
        const int64_t count = row.at(s + 1).get<int64_t>(), step = row.at(0).get<int64_t>();
        // The strict comparison keeps the earliest step at which the peak was reached.
        if (count > c.Peak) c.Peak = count, c.PeakStep = step;
        if (count > 0) seen = true;
        // Zeros before the species first appears do not count as extinction. The first drop to
        // zero is kept even if the species comes back later.
        if (count == 0 && seen && c.Extinct < 0) c.Extinct = step;
    }
    c.Final = history.back().at(s + 1).get<int64_t>();
    return c;
}

// runs, complete, extinctions, then mean, sample deviation, min, max of the
// final and of the peak counts of the complete runs.
struct TCombination {
    std::vector<std::string> Values; // the axis values
    int64_t Runs = 0;
    // Also holds species known only from runs that failed, so they get a row with 0 complete runs.
    std::vector<std::string> Species; // in the order first met
    // One course per run with status "ok" and a recorded history; the length of the vector is the
    // "complete" column.
    std::map<std::string, std::vector<TCourse>> Courses;
};

// Writes four fields on either path, so the columns after it stay aligned when there are no
// values.
void StatisticColumns(TTableWriter& w, const std::vector<int64_t>& xs) {
    if (xs.empty()) {
        for (int i = 0; i < 4; ++i)
            w.Field(std::string());
        return;
    }
    double sum = 0;
    for (int64_t x : xs)
        sum += double(x);
    const double mean = sum / double(xs.size());
    double squares = 0;
    for (int64_t x : xs)
        squares += (double(x) - mean) * (double(x) - mean);
    w.Field(Decimal(mean));
    // Divides by n - 1, so a single value has no deviation and the field stays empty. For 2, 4, 6
    // the mean is 4, the squares sum to 8, and the deviation is the root of 8 / 2, which is 2.
    w.Field(xs.size() > 1 ? Decimal(std::sqrt(squares / double(xs.size() - 1))) : std::string());
    w.Field(*std::min_element(xs.begin(), xs.end()));
    w.Field(*std::max_element(xs.begin(), xs.end()));
}

// Runs that share all axis values and so differ in other things, such as the seed, fall into one
// combination. The output has a row per combination and species, in the order first met.
std::string CombinationsTable(const TSweepData& data, char separator) {
    std::vector<TCombination> combinations;
    std::map<std::vector<std::string>, size_t> byValues;
    for (const auto& run : data.Runs) {
        std::vector<std::string> values;
        for (const auto& axis : data.Axes)
            values.push_back(run.Index.at("parameters").at(axis).get<std::string>());
        // The size before insertion is the index the new combination is about to get, so the map
        // and the vector stay in step as long as the push follows at once.
        auto [it, added] = byValues.try_emplace(values, combinations.size());
        if (added) combinations.push_back({values, 0, {}, {}});
        TCombination& c = combinations[it->second];
        ++c.Runs;
        if (run.Result.is_null()) continue;
        const auto species = run.Result.at("species").get<std::vector<std::string>>();
        // Names are registered before the status check below, so species of a failed run are
        // listed although its counts are left out of the statistics.
        for (const auto& name : species)
            if (c.Courses.try_emplace(name).second) c.Species.push_back(name);
        const json& history = run.Result.at("history");
        if (Status(run) != "ok" || history.empty()) continue;
        for (size_t s = 0; s < species.size(); ++s)
            c.Courses[species[s]].push_back(CourseOf(history, s));
    }
    TTableWriter w(separator);
    for (const auto& axis : data.Axes)
        w.Field(axis);
    for (const char* c : {"species", "runs", "complete", "extinctions", "final_mean", "final_sd",
                          "final_min", "final_max", "peak_mean", "peak_sd", "peak_min", "peak_max"})
        w.Field(c);
    w.EndLine();
    for (const auto& c : combinations) {
        // A combination whose runs never started still gets its row.
        std::vector<std::string> species = c.Species;
        // A single empty name makes the loop below run once; it is not found in Courses, so the
        // counts are 0 and the statistics empty.
        if (species.empty()) species.emplace_back();
        for (const auto& name : species) {
            const auto found = c.Courses.find(name);
            const std::vector<TCourse> none;
            const std::vector<TCourse>& courses = found == c.Courses.end() ? none : found->second;
            for (const auto& v : c.Values)
                w.Field(v);
            w.Field(name);
            // Counts all runs of the combination, whatever their status and whether or not this
            // species took part; the next column counts only the courses used.
            w.Field(c.Runs);
            w.Field(int64_t(courses.size()));
            std::vector<int64_t> finals, peaks;
            int64_t extinctions = 0;
            for (const TCourse& course : courses) {
                finals.push_back(course.Final);
                peaks.push_back(course.Peak);
                extinctions += course.Extinct >= 0 ? 1 : 0;
            }
            w.Field(extinctions);
            StatisticColumns(w, finals);
            StatisticColumns(w, peaks);
            w.EndLine();
        }
    }
    // Out is a member, so a plain return would copy the whole table.
    return std::move(w.Out);
}

// A row per run and recorded step, a column per species (every species of
// the sweep, in the order first met; empty where a run has no such species),
// then the measures.
std::string WideTable(const TSweepData& data, char separator) {
    // A linear search over a vector, rather than a set, keeps the order in which species were
    // first met.
    std::vector<std::string> all;
    for (const auto& run : data.Runs)
        if (!run.Result.is_null())
            for (const auto& name : run.Result.at("species"))
                if (std::find(all.begin(), all.end(), name.get<std::string>()) == all.end())
                    all.push_back(name.get<std::string>());
    TTableWriter w(separator);
    HeaderColumns(w, data);
    w.Field("step");
    for (const auto& name : all)
        w.Field(name);
    for (const auto& m : data.Measures)
        w.Field(m);
    w.EndLine();
    for (const auto& run : data.Runs) {
        if (run.Result.is_null()) continue;
        const auto species = run.Result.at("species").get<std::vector<std::string>>();
        const json& history = run.Result.at("history");
        const json measured = run.Result.value("measures", json::array());
        for (size_t r = 0; r < history.size(); ++r) {
            RunColumns(w, data, run.Index);
            w.Field(history[r].at(0).get<int64_t>());
            for (const auto& name : all) {
                // Runs may list their species in a different order, so the column is looked up by
                // name in this run's own list. A species at position 2 has its count in column 3
                // of the history row.
                auto at = std::find(species.begin(), species.end(), name);
                if (at == species.end())
                    w.Field(std::string());
                else
                    w.Field(history[r].at(size_t(at - species.begin()) + 1).get<int64_t>());
            }
            MeasureColumns(w, data, measured, r);
            w.EndLine();
        }
    }
    return std::move(w.Out);
}
} // namespace

// The header and row code below must agree on the optional columns: `withStats` and `withStop` are
// fixed once for the whole sweep and steer both.
TSweepTables CollectSweep(const std::string& outDir, char separator, bool wide) {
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
    for (const auto& m : data.Measures)
        table.Field(m);
    table.EndLine();
    HeaderColumns(summary, data);
    for (const char* c :
         {"status", "steps", "species", "final", "peak", "peak_step", "extinct_step"})
        summary.Field(c);
    // The condition that ended the run and its step, when the plan has any.
    const bool withStop = !data.Stop.empty();
    if (withStop) {
        summary.Field("stopped_by");
        summary.Field("stop_step");
    }
    summary.Field("message");
    summary.EndLine();

    try {
        for (const auto& run : data.Runs) {
            // Each run raises exactly one of the three counters; a status other than "ok" and
            // "missing" counts as failed.
            const std::string status = Status(run);
            (status == "ok" ? tables.Ok : status == "missing" ? tables.Missing : tables.Failed)++;
            std::vector<std::string> species;
            json history = json::array(), statistics = json::array(), measured = json::array();
            // Stays null when the run has no "stopped" entry, which leaves both stop columns
            // empty.
            json stopped;
            if (!run.Result.is_null()) {
                species = run.Result.at("species").get<std::vector<std::string>>();
                history = run.Result.at("history");
                statistics = run.Result.value("statistics", json::array());
                measured = run.Result.value("measures", json::array());
                stopped = run.Result.value("stopped", json());
            }
            // A run without history or species adds no rows here and shows up only in the summary.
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
                        // `statistics` is not const, so indexing past its end would grow the array
                        // instead of failing; the size test prevents that. `none` is a named
                        // object so that the reference has something to bind to for rows without
                        // statistics.
                        const json& values = r < statistics.size() ? statistics[r].at(s + 1) : none;
                        // Must equal the number of statistics names in the header above, or the
                        // measures after them shift to the wrong columns.
                        const size_t columns = 12;
                        for (size_t c = 0; c < columns; ++c) {
                            // Too few values are padded with empty fields. Text values are copied
                            // as they were recorded, so the means are not rounded again.
                            if (c >= values.size())
                                table.Field(std::string());
                            else if (values[c].is_string())
                                table.Field(values[c].get<std::string>());
                            else
                                table.Field(values[c].get<int64_t>());
                        }
                    }
                    MeasureColumns(table, data, measured, r);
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
                // Without history there is no course to compute: the species name, if there is
                // one, is followed by four blanks for final, peak, peak_step and extinct_step.
                if (s >= species.size() || history.empty()) {
                    summary.Field(s < species.size() ? species[s] : std::string());
                    for (int i = 0; i < 4; ++i)
                        summary.Field(std::string());
                } else {
                    const TCourse c = CourseOf(history, s);
                    summary.Field(species[s]);
                    summary.Field(c.Final);
                    summary.Field(c.Peak);
                    summary.Field(c.PeakStep);
                    summary.Field(c.Extinct >= 0 ? std::to_string(c.Extinct) : std::string());
                }
                if (withStop) {
                    summary.Field(stopped.is_null() ? std::string()
                                                    : stopped.at("condition").get<std::string>());
                    summary.Field(stopped.is_null()
                                      ? std::string()
                                      : std::to_string(stopped.at("step").get<int64_t>()));
                }
                summary.Field(message);
                summary.EndLine();
            }
        }
        // Kept inside the try because both tables read the run results again and can meet the same
        // JSON errors.
        tables.Combinations = CombinationsTable(data, separator);
        if (wide) tables.Wide = WideTable(data, separator);
    } catch (const json::exception&) {
        throw EZymError("Výsledky ve složce \"" + outDir + "\" jsou poškozené.");
    }
    tables.Table = std::move(table.Out);
    tables.Summary = std::move(summary.Out);
    return tables;
}

// `by` names the axis that splits the runs into panels. When it is empty the first axis is used,
// and a sweep without axes gives one untitled panel with all its successful runs.
TSweepPlotData CollectPlotData(const std::string& outDir, const std::string& by) {
    const TSweepData data = ReadSweep(outDir);
    std::string axis = by;
    if (axis.empty() && !data.Axes.empty()) axis = data.Axes.front();
    if (!axis.empty() && std::find(data.Axes.begin(), data.Axes.end(), axis) == data.Axes.end())
        throw EZymError("Série běhů nemá osu \"" + axis + "\".");

    struct TPoints {
        // An ordered map, so the steps of a series come out ascending whatever order the runs were
        // read in.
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
            // Only "ok" passes, which also rules out null results, so reading Result below needs
            // no further check.
            if (Status(run) != "ok") continue;
            const std::string value = axis.empty()
                                          ? std::string()
                                          : run.Index.at("parameters").at(axis).get<std::string>();
            auto panel = std::find_if(panels.begin(), panels.end(),
                                      [&](const TPanelPoints& p) { return p.Value == value; });
            if (panel == panels.end()) {
                panels.emplace_back();
                panels.back().Value = value;
                // Adding an element can move the vector's storage, so the iterator has to be taken
                // anew.
                panel = panels.end() - 1;
            }
            ++panel->Runs;
            const auto species = run.Result.at("species").get<std::vector<std::string>>();
            for (size_t s = 0; s < species.size(); ++s) {
                auto [it, added] = panel->Species.try_emplace(species[s]);
                if (added) {
                    it->second.Index = s;
                    panel->Order.push_back(species[s]);
                }
                // Counts from different runs are gathered under their step number, not their row
                // number, so runs recorded at different steps still line up.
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
            // The colour follows the species' position in the first run of this panel that has it,
            // and wraps round when there are more species than colours.
            series.Color = SpeciesColors[points.Index % SpeciesColors.size()];
            // Each step is averaged over the runs that recorded it, so a run that ended early
            // drops out of later points. Counts 4 and 10 at one step give mean 7, low 4 and high
            // 10.
            for (const auto& [step, counts] : points.ByStep) {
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
