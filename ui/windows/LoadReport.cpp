/*
 * Turns the environment's rejected libraries into one text, filling path and reason in a single
 * arg call so that a percent mark in a path is never replaced.
 */
#include "ui/windows/LoadReport.h"

#include "core/world/Env.h"

QString LoadReportText(const TEnv& env) {
    if (env.RejectedLibraries.empty()) return {};
    QString text = QString::fromUtf8("Některé knihovny ze složek druhů nebyly načteny:\n");
    for (const TRejectedLibrary& r : env.RejectedLibraries)
        text += QString::fromUtf8("\n%1: %2")
                    .arg(QString::fromUtf8(r.Path), QString::fromUtf8(r.Reason));
    return text;
}
