// The main window under test: it answers its own questions from queues the
// test fills and records every message it would show.
#pragma once

#include "ui/mainwindow/AppMainForm.h"
#include "ui/mainwindow/EditController.h"
#include "ui/mainwindow/FileController.h"
#include "ui/mainwindow/SessionController.h"
#include "ui/mainwindow/SimulationController.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/mainwindow/ToolsController.h"
#include "ui/mainwindow/ViewController.h"
#include "ui/run/SimulationRunner.h"

#include <QAction>
#include <QMenu>
#include <QSlider>
#include <QStringList>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWindow>

#include <ostream>

// Test failures print Qt's strings as text. Declared before the test
// framework's printers, which look for it.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <memory>
#include <string>

// The window's questions answered from queues the test fills, and every
// message it would show recorded.
class TFakePrompts : public IMainPrompts {
public:
    // Answers to "Uložit změny..."; Cancel when empty.
    std::deque<TSaveChangesAnswer> SaveAnswers;
    std::deque<bool> NewSizeAnswers; // OK (true) or Storno for the size dialog
    std::deque<QString> OpenNames;   // chosen in the open dialog; cancelled when empty
    std::deque<QString> SaveNames;   // chosen in the save dialog; cancelled when empty
    QStringList SaveQuestions;       // the questions asked
    QStringList OpenDialogNames;     // the name field shown by the open dialog
    QStringList SaveDialogNames;     // the name field shown by the save dialog
    // The export dialogs: the names chosen (cancelled when empty; the
    // file type chosen is the one shown first), and the titles and folders
    // they showed.
    std::deque<QString> ExportNames;
    QStringList ExportTitles;
    QStringList ExportFolders;
    QStringList Errors;
    QStringList Warnings;
    QStringList UnknownSpeciesTitles;
    QStringList UnknownSpeciesTexts;
    QStringList RecoveryQuestions;
    std::deque<bool> RecoveryAnswers; // open (true) or delete each offered world; delete when empty
    // Answers to the box after a plug-in's error (whose text goes to
    // Errors); Leave when empty.
    std::deque<TPluginErrorAction> PluginErrorAnswers;
    QStringList LoadReports;        // the start-up warnings about libraries not loaded
    std::deque<int64_t> StepCounts; // for "Spustit N kroků…"; cancelled when empty

    void ShowError(const QString& text) override;
    void ShowWarning(const QString& text) override;
    void ShowUnknownSpecies(const QString& title, const QString& text) override;
    void ShowLoadReport(const QString& text) override;
    std::optional<TNewSize> AskNewSize(TNewForm& dialog) override;
    std::optional<std::string> AskOpenFileName(const QString& folder,
                                               const std::string& proposed) override;
    std::optional<std::string> AskSaveFileName(const QString& folder,
                                               const std::string& proposed) override;
    std::optional<QString> AskExportFileName(const QString& title, const QString& folder,
                                             const QStringList& filters, int& filter) override;
    TSaveChangesAnswer AskSaveChanges(const std::string& question) override;
    bool AskOpenRecovery(const QString& question) override;
    TPluginErrorAction AskPluginErrorAction(const QString& text) override;
    std::optional<int64_t> AskStepCount() override;
};

// The main window under test, answering through its own fake prompts.
class TTestMainForm : public TFakePrompts, public TMainForm {
public:
    TTestMainForm(TSplashScreen* splash, TStartOptions options)
        : TMainForm(splash, WithPrompts(std::move(options), this)) {}

    // Whether the window stood on the screen at each start-up box (the
    // warning about libraries, the recovery questions).
    QList<bool> StandingAtBoxes;
    void ShowLoadReport(const QString& text) override {
        StandingAtBoxes.append(windowHandle() && windowHandle()->isExposed());
        TFakePrompts::ShowLoadReport(text);
    }
    bool AskOpenRecovery(const QString& question) override {
        StandingAtBoxes.append(windowHandle() && windowHandle()->isExposed());
        return TFakePrompts::AskOpenRecovery(question);
    }

private:
    static TStartOptions WithPrompts(TStartOptions options, IMainPrompts* prompts) {
        options.Prompts = prompts;
        return options;
    }
};

// A species folder for one test holding copies of the named plug-ins.
class TSpeciesFolder {
public:
    explicit TSpeciesFolder(std::initializer_list<const char*> species);
    // Adds a copy of `fileName` from `fromDir`.
    void Add(const char* fromDir, const char* fileName);
    std::string Path() const { return Dir.path().toStdString(); }

private:
    QTemporaryDir Dir;
};

class MainFormTest : public ::testing::Test {
protected:
    // Makes the windows with the given species and shows the main window,
    // which runs its first showing.
    void Start(std::initializer_list<const char*> species = {"Vornik"},
               const QStringList& arguments = {});
    // Makes the windows on an existing species folder.
    void StartIn(const std::string& orgDir, const QStringList& arguments = {});
    // The settings file of this test's windows; none exists before the
    // first close. A test may name another in SettingsPath before starting.
    QString SettingsFile() const {
        return SettingsPath.isEmpty() ? Config.path() + "/Harvelo/Zymora/M2.ini" : SettingsPath;
    }
    void TearDown() override;

    TEnv& Env() { return Form->Env(); }
    // The window's menu items and buttons, menus, tool bars and the speed
    // slider, found by their object names as a user finds them by sight.
    QAction* Action(const char* name) const { return Child<QAction>(name); }
    QMenu* Menu(const char* name) const { return Child<QMenu>(name); }
    QToolBar* Bar(const char* name) const { return Child<QToolBar>(name); }
    QSlider* SpeedTrack() const { return Child<QSlider>("SpeedTrack"); }
    // The view as the user sees it now.
    QImage ViewPicture();

    QTemporaryDir Config; // each test starts as a first run
    QString SettingsPath;
    std::unique_ptr<TSpeciesFolder> Species;
    std::unique_ptr<TTestMainForm> Form;
    // The answers the next window gives to the recovery offers at its start.
    std::deque<bool> RecoveryAnswers;

private:
    // Fails the test when the window has no such child.
    template <typename T> T* Child(const char* name) const {
        T* child = Form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
};
