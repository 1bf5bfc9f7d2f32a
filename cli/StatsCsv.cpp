/*
 * Writes per-species figures as CSV, one row per species and step. The constructor opens the file
 * and sets the number format, WriteStep joins each species' step counters with its current
 * population, and Close reports lost output.
 */
#include "cli/StatsCsv.h"

#include "core/base/ZymError.h"
#include "core/world/Env.h"
#include "core/world/SpeciesStats.h"

#include <iomanip>
#include <locale>
#include <vector>

const char StatsCsvHeader[] =
    "cycle,species,organisms,births,deaths_energy,deaths_mass,deaths_age,deaths_killed,"
    "deaths_lost_attack,deaths_die,mean_mass,mean_energy,mean_vacuole,moves,chem_emissions,"
    "orgrun_ns";

namespace {

// A species name comes from a file name and may hold a comma or a quote:
// such a field is quoted, its quotes doubled.
void WriteField(std::ostream& out, const std::string& text) {
    // Plain names go out unchanged; a"b,c is written as "a""b,c".
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out << text;
        return;
    }
    out << '"';
    for (char c : text)
        out << (c == '"' ? "\"\"" : std::string(1, c));
    out << '"';
}

[[noreturn]] void CannotWrite(const std::string& fileName) {
    throw EZymError("Soubor \"" + fileName + "\" nelze zapsat.");
}

} // namespace

TStatsCsv::TStatsCsv(const std::string& fileName) : FileName(fileName), Out(fileName) {
    if (!Out) CannotWrite(FileName);
    // Decimal points whatever the user's locale.
    Out.imbue(std::locale::classic());
    // Fixed notation applies to the means, so 1.5 is written as 1.500; counts stay whole.
    Out << std::fixed << std::setprecision(3) << StatsCsvHeader << "\n";
}

void TStatsCsv::WriteStep(const TEnv& env, int64_t cycle) {
    const std::vector<TSpeciesPopulation> population = SpeciesPopulation(env);
    for (const auto& species : env.SpeciesList) {
        const TSpeciesCounters& c = species->Stats.LastStep;
        // The species' Index, not its position in the loop, selects the entry.
        const TSpeciesPopulation& p = population[size_t(species->Index)];
        Out << cycle << ',';
        WriteField(Out, species->Name);
        Out << ',' << p.Count << ',' << c.Births;
        // The order of Deaths must match the deaths_ columns of the header.
        for (int64_t deaths : c.Deaths)
            Out << ',' << deaths;
        Out << ',' << p.MeanMass << ',' << p.MeanEnergy << ',' << p.MeanVacuole << ',' << c.Moves
            << ',' << c.Emissions << ',' << c.RunNanoseconds << '\n';
    }
}

void TStatsCsv::Close() {
    // Closing flushes the rest. Stream errors stay set, so the test also catches an earlier failed
    // write.
    Out.close();
    if (!Out) CannotWrite(FileName);
}
