// The main window's session: the settings it restores when first shown and
// stores when it closes, in one INI file, and the start-up around them (the
// splash window, the file named on the command line). Each part loads and
// stores its own keys (the tools, map, graph and information windows, the
// view, the size dialog, the runner, the file commands, the simulation
// options, which the window's world holds); Load and Store open the file,
// report a file that cannot be read or written, and compose the parts in one
// fixed order, so that the defaults that depend on the main window's bounds
// see them restored.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

class QMainWindow;
class TEnvView;
class TFileController;
class TRegistryEx;
class TSplashScreen;
class TStatusBar;
class TWorldSession;
struct TSecondaryWindows;
struct TSettingsContext;

class TSessionController : public QObject {
    Q_OBJECT
public:
    struct TParts {
        QMainWindow* Window;
        TWorldSession* Session;
        TFileController* File;
        TEnvView* View;
        TStatusBar* StatusBar;
        const TSecondaryWindows* Windows;
    };
    // `settingsFile` empty: the user's (TRegistryEx::DefaultFileName);
    // `arguments`: the command line after the program's name.
    TSessionController(const TParts& parts, TSplashScreen* splash, QString settingsFile,
                       QStringList arguments);

    // True once, at the window's first showing.
    bool FirstShowing();
    void Load();
    void Store();
    // The file named on the command line; empty when none was.
    QString FileToOpen() const { return Arguments.isEmpty() ? QString() : Arguments.first(); }
    // The view's scroll position as loaded, set again once the first world
    // has given the view its size.
    QPoint RestoredScroll() const { return Scroll; }
    // The splash window goes.
    void CloseSplash();

    // What loading the settings had to correct (a value out of range, a
    // window off every screen), one Czech line each; also on standard error.
    const QStringList& Notes() const { return SettingsNotes; }

private:
    // The main window's own keys: its place and state and the view's scroll
    // position. The bounds restored go into `context` for the windows placed
    // after it.
    void LoadOwnSettings(TRegistryEx& reg, TSettingsContext& context);
    void StoreOwnSettings(TRegistryEx& reg) const;
    QString FileName() const;
    void Note(const QString& text);

    TParts Parts;
    TSplashScreen* Splash;
    QString SettingsFile;
    QStringList Arguments;
    bool Shown = false;
    QPoint Scroll{0, 0};
    QStringList SettingsNotes;
};
