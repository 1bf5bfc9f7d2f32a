/*
 * Turns the words after `sweep` into either a collection of finished results or a sweep, and the
 * outcome into an exit status. The sweep path reads and checks the plan before it touches the
 * output folder, then writes the index, and either submits a Slurm array or runs its share of the
 * runs here. A process started with a task number takes part of the same plan, so it must expand
 * to the same run order as its siblings. Errors travel as exceptions to `SweepMain`, where their
 * type decides between status 1 and 2.
 */
#include "cli/sweep/SweepCommand.h"

#include "cli/sweep/SweepCollect.h"
#include "cli/sweep/SweepLocal.h"
#include "cli/sweep/SweepPlan.h"
#include "cli/sweep/SweepResult.h"
#include "cli/sweep/SweepSlurm.h"

#include "core/base/ErrnoText.h"
#include "core/base/ZymError.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>

// A namespace-scope `const` has internal linkage by default; the `extern` declaration in the
// included header is what lets other sources link to this text.
const char SweepUsage[] =
    "  zymora-cli sweep PLÁN.toml --out SLOŽKA [--jobs N] [--keep-failed] [--sandbox on|off]\n"
    "  zymora-cli sweep PLÁN.toml --out SLOŽKA --slurm [--partition P] [--time ČAS] [--dry-run]\n"
    "                                               [--keep-failed] [--sandbox on|off]\n"
    "  zymora-cli sweep PLÁN.toml --out SLOŽKA --task I --tasks T [--jobs N] [--keep-failed]\n"
    "                                               [--sandbox on|off]\n"
    "  zymora-cli sweep collect SLOŽKA [--format csv|tsv] [--wide] [--plot OBRÁZEK.svg|png]\n"
    "                                  [--by OSA]\n";

namespace {

namespace fs = std::filesystem;

// A type of its own, so that `SweepMain` can add the usage text and return 2 for a mistyped
// command line but not for other errors.
struct TBadArgument : EZymError {
    using EZymError::EZymError;
};

[[noreturn]] void Bad(const std::string& what) {
    throw TBadArgument("Chybný argument: " + what);
}

// The whole text must be one decimal integer within lo..hi, both included. `12x` is refused
// because parsing stops before the end, `+5` because `from_chars` takes no plus sign, and a value
// too large for 64 bits through `ec`.
int64_t Number(const std::string& text, int64_t lo, int64_t hi, const std::string& what) {
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value < lo ||
        value > hi)
        Bad(what + " \"" + text + "\"");
    return value;
}

// Falls back to the path as given when the current directory cannot be determined. The path need
// not exist, since normalising works on the text alone.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return (ec ? fs::path(path) : p).lexically_normal().string();
}

// Arguments are checked in full before any result is read, and all tables are built in memory
// before the first is written, so a bad option or an unreadable result leaves the earlier tables
// as they were.
int Collect(const std::vector<std::string>& args) {
    std::string dir, format = "csv", plot, by;
    bool wide = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` on to the value, so the loop does not read it again as an option. `a` stays
        // bound to the option itself, which is why the message still names it.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) Bad(a + " bez hodnoty");
            return args[++i];
        };
        if (a == "--format")
            format = value();
        else if (a == "--plot")
            plot = value();
        else if (a == "--by")
            by = value();
        else if (a == "--wide")
            wide = true;
        else if (dir.empty() && !a.starts_with("--"))
            dir = a;
        else
            Bad("neznámá volba \"" + a + "\"");
    }
    if (dir.empty()) Bad("chybí složka s výsledky");
    if (format != "csv" && format != "tsv") Bad("formát \"" + format + "\" (čekáno csv nebo tsv)");
    if (!by.empty() && plot.empty()) Bad("--by patří k --plot");
    if (!plot.empty() && !plot.ends_with(".svg") && !plot.ends_with(".png"))
        Bad("--plot \"" + plot + "\" (čekáno SOUBOR.svg nebo SOUBOR.png)");

    TSweepTables tables = CollectSweep(dir, format == "csv" ? ',' : '\t', wide);
    // The tables go into the sweep folder, for example `table.csv`, while the path given to
    // `--plot` is used as it stands, relative to the current directory.
    auto path = [&](const char* name) {
        return (fs::path(dir) / (name + ("." + format))).string();
    };
    const std::string table = path("table"), summary = path("summary"),
                      combinations = path("combinations");
    WriteFileAtomically(table, tables.Table);
    WriteFileAtomically(summary, tables.Summary);
    WriteFileAtomically(combinations, tables.Combinations);
    std::cout << "Běhů úspěšných: " << tables.Ok << ", neúspěšných: " << tables.Failed
              << ", chybějících: " << tables.Missing << "\n"
              << "Tabulka:   " << table << "\nSouhrn:    " << summary
              << "\nKombinace: " << combinations << "\n";
    if (wide) {
        WriteFileAtomically(path("wide"), tables.Wide);
        std::cout << "Široká:    " << path("wide") << "\n";
    }
    // Drawn last: when the plot fails, for instance because `--by` names no axis, the tables are
    // already on the disk.
    if (!plot.empty()) {
        DrawSweepPlot(CollectPlotData(dir, by), plot);
        std::cout << "Graf:      " << plot << "\n";
    }
    if (tables.Missing > 0)
        std::cerr << "Výsledky " << tables.Missing
                  << " běhů chybějí; až série doběhne, spusťte collect znovu.\n";
    // Missing runs count as failure too, so a script can tell a partial collection from a full one
    // even though the tables were written.
    return tables.Failed > 0 || tables.Missing > 0 ? 1 : 0;
}

// The optional fields keep "not given" apart from a real value: task 0 is valid, and an absent
// `Sandbox` leaves the plan's own setting in force.
struct TSweepArgs {
    std::string Plan, OutDir, Partition, Time;
    std::optional<int64_t> Jobs, Task, Tasks;
    std::optional<bool> Sandbox; // replaces the plan's key `sandbox`
    bool Slurm = false, DryRun = false, KeepFailed = false;
};

// Options may come in any order, so rules that join two of them are checked after the loop. A
// second word without dashes finds `Plan` already filled and is refused as an unknown option.
TSweepArgs ParseSweepArgs(const std::vector<std::string>& args) {
    TSweepArgs o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) Bad(a + " bez hodnoty");
            return args[++i];
        };
        if (a == "--out")
            o.OutDir = value();
        else if (a == "--jobs")
            o.Jobs = Number(value(), 1, 4096, "počet souběžných běhů");
        else if (a == "--slurm")
            o.Slurm = true;
        else if (a == "--partition")
            o.Partition = value();
        else if (a == "--time")
            o.Time = value();
        else if (a == "--dry-run")
            o.DryRun = true;
        else if (a == "--keep-failed")
            o.KeepFailed = true;
        else if (a == "--sandbox") {
            const std::string& v = value();
            if (v != "on" && v != "off") Bad("--sandbox \"" + v + "\" (čekáno on nebo off)");
            o.Sandbox = v == "on";
        } else if (a == "--task")
            o.Task = Number(value(), 0, INT32_MAX, "číslo úkolu");
        else if (a == "--tasks")
            o.Tasks = Number(value(), 1, INT32_MAX, "počet úkolů");
        else if (o.Plan.empty() && !a.starts_with("--"))
            o.Plan = a;
        else
            Bad("neznámá volba \"" + a + "\"");
    }
    if (o.Plan.empty()) Bad("chybí plán");
    if (o.OutDir.empty()) Bad("chybí --out SLOŽKA");
    if (!o.Slurm && (!o.Partition.empty() || !o.Time.empty() || o.DryRun))
        Bad("--partition, --time a --dry-run patří k --slurm");
    // Both go into a line of the job script.
    for (const std::string* text : {&o.Partition, &o.Time})
        for (unsigned char c : *text)
            if (c <= ' ' || c == '\'' || c == '"' || c == '\\')
                Bad("\"" + *text + "\" (bez mezer a uvozovek)");
    if (o.Task.has_value() != o.Tasks.has_value()) Bad("--task a --tasks patří k sobě");
    // Tasks count from 0, so with `--tasks 4` the valid numbers are 0 to 3. The line above
    // guarantees that `Tasks` is set here.
    if (o.Task && *o.Task >= *o.Tasks) Bad("číslo úkolu musí být menší než počet úkolů");
    if (o.Slurm && o.Task) Bad("--slurm nelze spojit s --task");
    if (o.Slurm && o.Jobs) Bad("--jobs nelze spojit s --slurm (úkol pole běží v jednom procesu)");
    return o;
}

// Slurm refuses larger arrays in its default configuration.
constexpr int64_t MaxArrayTasks = 1000;

int Submit(const TSweepArgs& o, const TSweepPlan& plan) {
    std::error_code ec;
    const fs::path logs = fs::path(o.OutDir) / "slurm";
    fs::create_directories(logs, ec);
    if (ec)
        throw EZymError("Složku \"" + logs.string() +
                        "\" nelze vytvořit: " + ErrnoText(ec.value()));
    // The job runs later and perhaps from another directory, so the program, the plan and the
    // output folder are all passed as absolute paths.
    TSlurmRequest request;
    request.Program = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec) throw EZymError("Nelze zjistit cestu k programu: " + ErrnoText(ec.value()));
    request.Plan = Absolute(o.Plan);
    request.OutDir = Absolute(o.OutDir);
    // One task per run up to the limit, beyond which tasks take several: 2500 runs become 1000
    // tasks, of which the first 500 have three runs and the rest two.
    request.Tasks = std::min<int64_t>(int64_t(plan.Runs.size()), MaxArrayTasks);
    request.Partition = o.Partition;
    request.KeepFailed = o.KeepFailed;
    request.Sandbox = o.Sandbox;
    request.Time = o.Time;
    const std::string script = (fs::path(o.OutDir) / "sweep.sbatch").string();
    WriteFileAtomically(script, SlurmScript(request));
    std::cout << "Skript: " << script << " (" << plan.Runs.size() << " běhů v " << request.Tasks
              << " úkolech pole)\n";
    // A dry run still leaves the folders, the index and the script behind; it skips just the
    // submission.
    if (o.DryRun) return 0;
    // Submitted first: a refusal prints no line of success.
    const std::string job = SubmitSlurmScript(script);
    std::cout << "Úloha odeslána: " << job << "\n";
    return 0;
}

// Reading and checking come before `MakeOutputFolders`, so a faulty plan or an unknown species
// creates nothing.
int Sweep(const std::vector<std::string>& args) {
    const TSweepArgs o = ParseSweepArgs(args);
    const TSweepPlan plan = ReadSweepPlan(o.Plan, o.Sandbox);
    CheckSweepSpecies(plan);
    MakeOutputFolders(o.OutDir);
    // Array tasks share the folder: the index is written by whoever submits.
    if (!o.Task) WriteSweepIndex(plan, o.OutDir);
    if (o.Slurm) return Submit(o, plan);

    // Runs are dealt out in turn: with 10 runs and 4 tasks, task 1 gets runs 1, 5 and 9. The
    // shares are disjoint and together cover the plan as long as the tasks agree on `--tasks`. A
    // task numbered beyond the last run gets an empty share and succeeds.
    std::vector<size_t> share;
    for (size_t i = 0; i < plan.Runs.size(); ++i)
        if (!o.Task || int64_t(i) % *o.Tasks == *o.Task) share.push_back(i);
    // An array task defaults to one run at a time; without a task number the default is the
    // processors this process may use.
    const int jobs = int(o.Jobs.value_or(o.Task ? 1 : AvailableProcessors()));
    const TSweepOutcome outcome = RunSweepLocally(plan, share, o.OutDir, jobs, o.KeepFailed);
    if (outcome.Interrupted) {
        std::cerr << "Přerušeno. Hotové běhy zůstávají; spusťte sérii znovu a bude pokračovat.\n";
        return 130;
    }
    std::cout << "Běhů: " << share.size() << ", hotových již dříve: " << outcome.Skipped
              << ", nyní: " << outcome.Done << ", neúspěšných celkem: " << outcome.Failed << "\n";
    // `Failed` includes runs that failed earlier and were kept by `--keep-failed`, so repeating
    // such a sweep still returns 1.
    return outcome.Failed > 0 ? 1 : 0;
}

} // namespace

// The handlers for derived errors stand before the one for `EZymError`, which would otherwise
// catch them and return 1 instead of 2.
int SweepMain(const std::vector<std::string>& args) {
    try {
        // The word counts only in first place, so a plan file of that name can be given as
        // `./collect`.
        if (!args.empty() && args[0] == "collect")
            return Collect(std::vector<std::string>(args.begin() + 1, args.end()));
        return Sweep(args);
    } catch (const TBadArgument& e) {
        std::cerr << e.what() << "\nPoužití:\n" << SweepUsage;
        return 2;
    } catch (const ESweepPlanError& e) {
        std::cerr << e.what() << "\n";
        return 2;
    } catch (const ENotASweepError& e) {
        std::cerr << e.what() << "\n";
        return 2;
    } catch (const EZymError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const std::bad_alloc&) {
        std::cerr << "Nedostatek paměti.\n";
        return 1;
    }
}
