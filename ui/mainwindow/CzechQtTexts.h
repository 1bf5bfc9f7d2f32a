// Qt's own texts in Czech: the standard buttons, the file dialogs and the key
// names in menus, whatever the user's locale, because the whole interface is
// Czech.
#pragma once

#include <QString>

class QCoreApplication;

// The file of Qt's Czech translation that holds the widgets' texts.
inline constexpr const char* QtCzechTranslationFile = "qtbase_cs.qm";

// Installs Qt's Czech translation from `folder` (Qt's own translations folder
// when empty) and, over it, this program's Czech for the texts it leaves in
// English or names differently from the program's own dialogs. A missing or
// unreadable translation file costs only the Czech of Qt's texts: the program
// starts anyway and says so in one line on standard error. Returns whether
// Qt's translation was loaded.
bool InstallCzechQtTexts(QCoreApplication& app, const QString& folder = {});
