/*
 * Turns the runner's argument words into option structs and refuses bad input by raising through
 * Bad. ParseRunOptions walks the words left to right, hands compound values to the small parsers,
 * and tests rules between options after the last word, so their order on the command line does not
 * matter. ParseNumber checks the range of each number before it is narrowed to 32 bits. Names of
 * simulation options are not checked while parsing but in ApplyOptionSettings, when the settings
 * are applied.
 */
#include "cli/RunOptions.h"

#include "core/base/ZymError.h"
#include "core/plugin/CallWatchdog.h"
#include "core/world/Env.h"
#include "media/MovieEncoder.h"

#include "core/plugin/SpeciesSandbox.h"

#include <charconv>
#include <filesystem>

namespace {

// Being noreturn lets callers treat a failed check as the end of the function: ParseSandboxSwitch
// needs no return after it, and the parsers use find positions without testing them again.
[[noreturn]] void Bad(const std::string& what) {
    throw EZymError("Chybný argument: " + what);
}

// A whole decimal number in [lo, hi]; anything else is a bad argument.
int64_t ParseNumber(const std::string& text, int64_t lo, int64_t hi, const std::string& what) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars skips no spaces and takes no plus sign. It stops at the first character that does
    // not fit, so "12x" fails on ptr != end, and a number too big for 64 bits fails on ec. A minus
    // sign is read, so "-1" is refused only by lo.
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi)
        Bad(what + " \"" + text + "\"");
    return value;
}

void ParseSize(const std::string& text, TRunOptions& o) {
    // The first x splits the text. In "1x2x3" the height text is "2x3", which ParseNumber refuses.
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) Bad("velikost \"" + text + "\" (čekáno ŠxV, např. 256x256)");
    o.Width = int32_t(ParseNumber(text.substr(0, x), 1, MaxEnvSize, "šířka"));
    o.Height = int32_t(ParseNumber(text.substr(x + 1), 1, MaxEnvSize, "výška"));
}

// NAME:X,Y[:COUNT]. The name may itself hold colons, so fields are taken from
// the right.
TAddRequest ParseAdd(const std::string& text) {
    TAddRequest add;
    auto last = text.rfind(':');
    if (last == std::string::npos) Bad("--add \"" + text + "\" (čekáno DRUH:X,Y[:POČET])");
    std::string tail = text.substr(last + 1);
    std::string head = text.substr(0, last);
    // Only the cell field holds a comma, so a last field without one must be the count.
    // "a:b:3,4:5" gives count 5, then cell "3,4" and name "a:b"; "a:b:3,4" skips this block and
    // keeps count 1.
    if (tail.find(',') == std::string::npos) {
        add.Count = int32_t(ParseNumber(tail, 1, 1000000, "počet organismů"));
        last = head.rfind(':');
        if (last == std::string::npos) Bad("--add \"" + text + "\" (čekáno DRUH:X,Y[:POČET])");
        tail = head.substr(last + 1);
        head = head.substr(0, last);
    }
    auto comma = tail.find(',');
    if (comma == std::string::npos || head.empty())
        Bad("--add \"" + text + "\" (čekáno DRUH:X,Y[:POČET])");
    add.Species = head;
    // The bound here is the largest world possible, because --size may still follow or the size
    // may come from a file. CheckAddsInside tests the real size.
    add.X = int32_t(ParseNumber(tail.substr(0, comma), 0, MaxEnvSize - 1, "souřadnice X"));
    add.Y = int32_t(ParseNumber(tail.substr(comma + 1), 0, MaxEnvSize - 1, "souřadnice Y"));
    return add;
}

// X,Y[:N] of --trace.
TTraceRequest ParseTrace(const std::string& cell, const std::string& file) {
    TTraceRequest t;
    const std::string form = "--trace \"" + cell + "\" (čekáno X,Y[:N] SOUBOR.jsonl)";
    auto comma = cell.find(',');
    if (comma == std::string::npos) Bad(form);
    // Searching from the comma leaves an earlier colon in the X text, so "1:2,3" fails as a
    // number.
    auto colon = cell.find(':', comma);
    t.X = int32_t(ParseNumber(cell.substr(0, comma), 0, MaxEnvSize - 1, "souřadnice X"));
    // Without a colon, npos as the length takes the rest of the text. In "3,4:2" the comma is at 1
    // and the colon at 3, so the length is 1 and Y is "4".
    t.Y = int32_t(
        ParseNumber(cell.substr(comma + 1, colon == std::string::npos ? colon : colon - comma - 1),
                    0, MaxEnvSize - 1, "souřadnice Y"));
    if (colon != std::string::npos)
        t.Index = int32_t(ParseNumber(cell.substr(colon + 1), 1, INT32_MAX, "pořadí organismu"));
    if (file.empty()) Bad(form);
    t.File = file;
    return t;
}

TOptionSetting ParseSetting(const std::string& text) {
    // A second equals sign stays in the value and fails as a number. An empty name passes here and
    // is refused as unknown by ApplyOptionSettings.
    auto eq = text.find('=');
    if (eq == std::string::npos) Bad("--set \"" + text + "\" (čekáno VOLBA=HODNOTA)");
    return {text.substr(0, eq),
            int32_t(ParseNumber(text.substr(eq + 1), INT32_MIN, INT32_MAX, "hodnota volby"))};
}

} // namespace

bool ParseSandboxSwitch(const std::string& value) {
    if (value == "on") return true;
    if (value == "off") return false;
    Bad("--sandbox \"" + value + "\" (čekáno on nebo off)");
}

void ResolveRunPaths(TRunOptions& o) {
    auto resolve = [](std::string& path) {
        // An empty path means the option was not given and has to stay empty, since later code
        // tests for that.
        if (path.empty() || path.front() == '/') return;
        std::error_code error;
        std::filesystem::path absolute = std::filesystem::absolute(path, error);
        // If the working folder cannot be found the path stays as typed. Otherwise, with /w as the
        // working folder, "out/../a.png" becomes "/w/a.png".
        if (!error) path = absolute.lexically_normal().string();
    };
    for (std::string& folder : o.OrgDirs)
        resolve(folder);
    // A new file option has to be added to this list, or it stays relative to whatever the working
    // folder is later.
    for (std::string* file :
         {&o.HistoryFile, &o.OpenFile, &o.SaveFile, &o.StatsFile, &o.PngFile, &o.MovieFile})
        resolve(*file);
    if (o.Trace) resolve(o.Trace->File);
}

void CheckAddsInside(const std::vector<TAddRequest>& adds, int32_t width, int32_t height) {
    // Cells count from 0, so at width 256 the last valid X is 255. ParseAdd has already ruled out
    // negative values.
    for (const auto& add : adds)
        if (add.X >= width || add.Y >= height)
            Bad("buňka " + std::to_string(add.X) + "," + std::to_string(add.Y) +
                " leží mimo prostředí");
}

TInfoOptions ParseInfoOptions(const std::vector<std::string>& args) {
    TInfoOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--org-dir") {
            if (i + 1 >= args.size()) Bad(a + " bez hodnoty");
            o.OrgDirs.push_back(args[++i]);
        } else if (a == "--json") {
            o.Json = true;
        } else if (o.File.empty() && !a.starts_with("--")) {
            o.File = a;
        } else {
            // A second file name also ends here, because File is already filled.
            Bad("neznámá volba \"" + a + "\"");
        }
    }
    if (o.File.empty()) Bad("chybí jméno souboru");
    return o;
}

TRunOptions ParseRunOptions(const std::vector<std::string>& args, bool speciesCommand) {
    TRunOptions o;
    // This replaces the struct's own default; a --sandbox among the arguments then overrides it.
    o.Sandbox = SpeciesSandboxByDefault();
    bool sized = false;
    // These flags record that an option was given, which its value cannot show: "--png-scale 4"
    // equals the default.
    bool pngScaled = false, movieTuned = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i past the value so the loop does not read it as an option. The reference a stays
        // on the option word, so messages still name the option.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) Bad(a + " bez hodnoty");
            return args[++i];
        };
        // The order of this chain matters: branches before the speciesCommand test serve both
        // commands, those after it only a run. An option meant for both has to go before that
        // test.
        if (a == "--org-dir")
            o.OrgDirs.push_back(value());
        else if (a == "--json")
            o.Json = true;
        else if (a == "--call-timeout")
            o.CallTimeout = int32_t(ParseNumber(value(), 0, MaxCallTimeoutSeconds, "limit volání"));
        else if (a == "--sandbox")
            o.Sandbox = ParseSandboxSwitch(value());
        else if (speciesCommand)
            Bad("neznámá volba \"" + a + "\"");
        else if (a == "--size") {
            ParseSize(value(), o);
            sized = true;
        } else if (a == "--open")
            o.OpenFile = value();
        else if (a == "--save")
            o.SaveFile = value();
        else if (a == "--seed")
            o.Seed = uint64_t(ParseNumber(value(), 0, INT64_MAX, "semínko"));
        else if (a == "--set")
            o.Settings.push_back(ParseSetting(value()));
        else if (a == "--add")
            o.Adds.push_back(ParseAdd(value()));
        else if (a == "--steps")
            o.Steps = ParseNumber(value(), 0, INT64_MAX, "počet kroků");
        else if (a == "--history")
            o.HistoryFile = value();
        else if (a == "--stats")
            o.StatsFile = value();
        else if (a == "--orgs")
            o.Orgs = true;
        else if (a == "--trace") {
            // One organism per run: a second --trace would silently replace
            // the first, so it is refused.
            if (o.Trace)
                Bad("volbu --trace lze zadat jen jednou (sleduje jeden organismus; "
                    "pro další spusťte další běh)");
            // The cell is read in its own statement because C++ does not fix the order in which
            // arguments are evaluated; two value() calls in one argument list could swap cell and
            // file.
            const std::string cell = value();
            o.Trace = ParseTrace(cell, value());
        } else if (a == "--png")
            o.PngFile = value();
        else if (a == "--png-scale") {
            o.PngScale = int32_t(ParseNumber(value(), 1, 64, "zvětšení obrázku"));
            pngScaled = true;
        } else if (a == "--movie")
            o.MovieFile = value();
        else if (a == "--every") {
            o.MovieEvery = int32_t(ParseNumber(value(), 1, INT32_MAX, "krok videa"));
            movieTuned = true;
        } else if (a == "--movie-scale") {
            o.MovieScale = int32_t(ParseNumber(value(), 1, 64, "zvětšení videa"));
            movieTuned = true;
        } else
            Bad("neznámá volba \"" + a + "\"");
    }
    if (pngScaled && o.PngFile.empty()) Bad("--png-scale platí jen spolu s --png");
    if (movieTuned && o.MovieFile.empty()) Bad("--every a --movie-scale platí jen spolu s --movie");
    // Testing the ending here refuses a wrong movie name before any step is run.
    if (!o.MovieFile.empty() && !TMovieEncoder::KnownExtension(o.MovieFile))
        Bad("--movie \"" + o.MovieFile + "\" (čekáno SOUBOR.mp4 nebo SOUBOR.webm)");
    if (o.Orgs && !o.Json) Bad("--orgs platí jen spolu s --json");
    if (sized && !o.OpenFile.empty()) Bad("--size nelze spojit s --open (velikost dá soubor)");
    // With --open the size is the file's; the runner checks the cells then.
    if (o.OpenFile.empty()) CheckAddsInside(o.Adds, o.Width, o.Height);
    return o;
}

// Settings apply in order, so the last of two with the same name wins. When one raises, those
// before it are already written to options.
void ApplyOptionSettings(const std::vector<TOptionSetting>& settings, TSimOptions& options) {
    for (const auto& s : settings) {
        auto flag = [&](bool& option) {
            if (s.Value != 0 && s.Value != 1) Bad(s.Name + " přijímá jen 0 nebo 1");
            option = s.Value == 1;
        };
        if (s.Name == "FuzzyAttack")
            flag(options.FuzzyAttack);
        else if (s.Name == "DistributeEnergy")
            flag(options.DistributeEnergy);
        else if (s.Name == "ChemGoAway")
            flag(options.ChemGoAway);
        else if (s.Name == "CompressENVFiles")
            flag(options.CompressENVFiles);
        else if (s.Name == "EnergyPerStep") {
            if (s.Value < 0 || s.Value > 10) Bad("EnergyPerStep musí ležet v rozsahu 0..10");
            options.EnergyPerStep = s.Value;
        } else
            Bad("neznámá volba simulace \"" + s.Name + "\"");
    }
}

// Has to match the names that ApplyOptionSettings passes to flag. EnergyPerStep and unknown names
// both give false.
bool IsFlagOption(const std::string& name) {
    return name == "FuzzyAttack" || name == "DistributeEnergy" || name == "ChemGoAway" ||
           name == "CompressENVFiles";
}
