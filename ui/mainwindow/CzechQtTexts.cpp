#include "ui/mainwindow/CzechQtTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <cstring>

namespace {

// Texts Qt's Czech translation keeps in English or words otherwise than this
// program: the paging keys in the Simulace menu, the cancel button, which the
// program's own dialogs call "Storno", and the file dialog's type column,
// whose kinds moved to a context of their own the translation does not have
// (a file's type is its MIME type's comment, already in the user's language).
class TCzechOverrides : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override {
        struct TText {
            const char* Context;
            const char* Source;
            const char* Czech;
        };
        static const TText texts[] = {
            {"QShortcut", "PgUp", "Stránka nahoru"},
            {"QShortcut", "PgDown", "Stránka dolů"},
            {"QPlatformTheme", "Cancel", "Storno"},
            {"QAbstractFileIconProvider", "Folder", "Složka"},
            {"QAbstractFileIconProvider", "Drive", "Disková jednotka"},
            {"QAbstractFileIconProvider", "Shortcut", "Zkratka"},
            {"QAbstractFileIconProvider", "Alias", "Přezdívka"},
            {"QAbstractFileIconProvider", "Unknown", "Neznámý"},
        };
        if (!context || !sourceText) return {};
        for (const TText& t : texts)
            if (std::strcmp(context, t.Context) == 0 && std::strcmp(sourceText, t.Source) == 0)
                return QString::fromUtf8(t.Czech);
        return {};
    }

    bool isEmpty() const override { return false; }
};

} // namespace

bool InstallCzechQtTexts(QCoreApplication& app, const QString& folder) {
    const QString dir =
        folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto* qt = new QTranslator(&app);
    const bool loaded = qt->load(QString::fromLatin1(QtCzechTranslationFile), dir);
    if (loaded) {
        QCoreApplication::installTranslator(qt);
    } else {
        delete qt;
        const QString path = QDir(dir).filePath(QString::fromLatin1(QtCzechTranslationFile));
        std::fprintf(stderr,
                     "Zymora: překlad Qt %s nelze načíst; standardní tlačítka a dialogy "
                     "zůstanou anglicky.\n",
                     path.toLocal8Bit().constData());
    }
    // Installed last, so asked first.
    QCoreApplication::installTranslator(new TCzechOverrides(&app));
    return loaded;
}
