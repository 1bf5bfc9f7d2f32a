// The main window under test: it answers its own questions from queues the
// test fills and records every message it would show.
#pragma once

#include "ui/mainwindow/AppMainForm.h"
#include "ui/run/SimulationRunner.h"

#include <QStringList>
#include <QTemporaryDir>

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

class TTestMainForm : public TMainForm {
public:
    using TMainForm::TMainForm;

    // The window's own controls and state, which its users reach only
    // through its commands; the tests check them directly.
    using TMainForm::AboutItem;
    using TMainForm::ChemBtn;
    using TMainForm::ChemItem;
    using TMainForm::DebugBtn;
    using TMainForm::DebugItem;
    using TMainForm::Document;
    using TMainForm::ExampleWorldItem;
    using TMainForm::FileMenu;
    using TMainForm::FocusDone;
    using TMainForm::FoodBtn;
    using TMainForm::FoodItem;
    using TMainForm::GraphBtn;
    using TMainForm::GraphItem;
    using TMainForm::HelpContentsItem;
    using TMainForm::HelpMenu;
    using TMainForm::MapBtn;
    using TMainForm::MapItem;
    using TMainForm::MapView;
    using TMainForm::MapWindow;
    using TMainForm::MouseTools;
    using TMainForm::NewBtn;
    using TMainForm::NewItem;
    using TMainForm::OpenBtn;
    using TMainForm::OpenDlg;
    using TMainForm::OpenInitialDir;
    using TMainForm::OpenItem;
    using TMainForm::OptionsItem;
    using TMainForm::OrgsBtn;
    using TMainForm::OrgsItem;
    using TMainForm::ProgressPosition;
    using TMainForm::ProgressTotal;
    using TMainForm::QuickenItem;
    using TMainForm::QuitItem;
    using TMainForm::Recovery;
    using TMainForm::RecoveryFailureShown;
    using TMainForm::RecoverySchedule;
    using TMainForm::RestoredScroll;
    using TMainForm::RunBtn;
    using TMainForm::RunItem;
    using TMainForm::SaveAsItem;
    using TMainForm::SaveBtn;
    using TMainForm::SaveDlg;
    using TMainForm::SaveInitialDir;
    using TMainForm::SaveItem;
    using TMainForm::Selection;
    using TMainForm::SettingsNotes;
    using TMainForm::SimulationBar;
    using TMainForm::SimulationBarItem;
    using TMainForm::SimulationMenu;
    using TMainForm::SlowItem;
    using TMainForm::SpeedTrack;
    using TMainForm::StandardBar;
    using TMainForm::StandardBarItem;
    using TMainForm::StatusBar;
    using TMainForm::StatusBarItem;
    using TMainForm::StepBtn;
    using TMainForm::StepItem;
    using TMainForm::SuppressNewDialog;
    using TMainForm::ToolbarsMenu;
    using TMainForm::ToolOptions;
    using TMainForm::ToolsBtn;
    using TMainForm::ToolsMenu;
    using TMainForm::ToolsWindow;
    using TMainForm::ToolsWindowItem;
    using TMainForm::UnZoomBtn;
    using TMainForm::View;
    using TMainForm::ViewMenu;
    using TMainForm::ZoomBtn;
    using TMainForm::ZoomGroup;
    using TMainForm::ZoomItems;
    using TMainForm::ZoomMenu;
    // The picture and movie commands.
    using TMainForm::GraphPictureItem;
    using TMainForm::Pictures;
    // Zoom to fit, a number of steps, recent files, the progress window.
    using TMainForm::FileProgress;
    using TMainForm::FitWorldItem;
    using TMainForm::RecentFiles;
    using TMainForm::RecentMenu;
    using TMainForm::RunSteps;
    using TMainForm::RunStepsItem;
    // Undo and redo of world edits (menu Úpravy).
    using TMainForm::EditMenu;
    using TMainForm::Edits;
    using TMainForm::RedoItem;
    using TMainForm::UndoItem;

    // Answers to "Uložit změny..."; Cancel when empty.
    std::deque<TSaveChangesAnswer> SaveAnswers;
    std::deque<bool> NewSizeAnswers; // OK (true) or Storno for the size dialog
    std::deque<QString> OpenNames;   // chosen in the open dialog; cancelled when empty
    std::deque<QString> SaveNames;   // chosen in the save dialog; cancelled when empty
    QStringList SaveQuestions;       // the questions asked
    QStringList OpenDialogNames;     // the name field shown by the open dialog
    QStringList SaveDialogNames;     // the name field shown by the save dialog
    QStringList Errors;
    QStringList Warnings;
    QStringList UnknownSpeciesTitles;
    QStringList UnknownSpeciesTexts;
    QStringList RecoveryQuestions;
    std::deque<bool> RecoveryAnswers; // open (true) or delete each offered world; delete when empty
    // Answers to the box after a plug-in's error (whose text goes to
    // Errors); Leave when empty.
    std::deque<TPluginErrorAction> PluginErrorAnswers;
    QStringList LoadReports; // the start-up warnings about libraries not loaded

protected:
    TSaveChangesAnswer AskSaveChanges(const std::string& question) override;
    std::optional<TNewSize> AskNewSize() override;
    std::optional<std::string> AskOpenFileName(const std::string& proposed) override;
    std::optional<std::string> AskSaveFileName(const std::string& proposed) override;
    void ShowError(const QString& text) override;
    void ShowWarning(const QString& text) override;
    void ShowUnknownSpecies(const QString& title, const QString& text) override;
    bool AskOpenRecovery(const QString& question) override;
    TPluginErrorAction AskPluginErrorAction(const QString& text) override;
    void ShowLoadReport(const QString& text) override;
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
    // The view as the user sees it now.
    QImage ViewPicture();

    QTemporaryDir Config; // each test starts as a first run
    QString SettingsPath;
    std::unique_ptr<TSpeciesFolder> Species;
    std::unique_ptr<TTestMainForm> Form;
    // The answers the next window gives to the recovery offers at its start.
    std::deque<bool> RecoveryAnswers;
};
