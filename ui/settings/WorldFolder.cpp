/*
 * Takes the first folder that exists, checking the documents path on disk because Qt may return an
 * empty or not yet created one; the home folder is returned unchecked.
 */
#include "ui/settings/WorldFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

QString DefaultWorldFolder() {
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/Env");
    if (QDir(beside).exists()) return beside;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists()) return documents;
    return QDir::homePath();
}
