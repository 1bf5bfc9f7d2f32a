// The texts that tell the user which libraries of the species folders were
// not loaded, and why.
#pragma once

#include <QString>

class TEnv;

// "Některé knihovny ze složek druhů nebyly načteny:" and one line per file
// with its reason; empty when every library was loaded. Plain text.
QString LoadReportText(const TEnv& env);
