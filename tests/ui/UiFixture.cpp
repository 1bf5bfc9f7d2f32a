/*
 * Plays the user's part in the window tests and brings the main window up and down around each
 * test. A prompt that takes an answer uses the front of its queue and removes it, so answers must
 * be queued in the order the questions will come; an empty queue gives a fixed fallback instead of
 * waiting. Start fills a species folder and passes its path to StartIn, which builds the window,
 * shows it and waits for its start-up boxes. TearDown then drops the window and the folder.
 */
#include "UiFixture.h"

#include "ui/mainwindow/Startup.h"
#include "ui/view/EnvView.h"
#include "ui/view/MapView.h"
#include "ui/widgets/UpDown.h"
#include "ui/windows/NewWorldDialog.h"

#include <QFile>
#include <QTest>

TSaveChangesAnswer TFakePrompts::AskSaveChanges(const std::string& question) {
    // Recorded before the queue is looked at, so a question that falls back to Cancel is listed
    // too.
    SaveQuestions.append(QString::fromStdString(question));
    if (SaveAnswers.empty()) return TSaveChangesAnswer::Cancel;
    TSaveChangesAnswer answer = SaveAnswers.front();
    SaveAnswers.pop_front();
    return answer;
}

// The queue holds only OK or Storno; on OK the size is whatever the dialog's two controls hold at
// the moment of the call.
std::optional<TNewSize> TFakePrompts::AskNewSize(TNewForm& dialog) {
    if (NewSizeAnswers.empty()) return std::nullopt;
    bool ok = NewSizeAnswers.front();
    NewSizeAnswers.pop_front();
    if (!ok) return std::nullopt;
    return TNewSize{dialog.WidthUpDown->Position(), dialog.HeightUpDown->Position()};
}

std::optional<std::string> TFakePrompts::AskOpenFileName(const QString&,
                                                         const std::string& proposed) {
    OpenDialogNames.append(QString::fromStdString(proposed));
    if (OpenNames.empty()) return std::nullopt;
    QString name = OpenNames.front();
    OpenNames.pop_front();
    return name.toStdString();
}

std::optional<std::string> TFakePrompts::AskSaveFileName(const QString&,
                                                         const std::string& proposed) {
    SaveDialogNames.append(QString::fromStdString(proposed));
    if (SaveNames.empty()) return std::nullopt;
    QString name = SaveNames.front();
    SaveNames.pop_front();
    return name.toStdString();
}

// The last parameter is never written, so the caller's file type stays as it was.
std::optional<QString> TFakePrompts::AskExportFileName(const QString& title, const QString& folder,
                                                       const QStringList&, int&) {
    ExportTitles.append(title);
    ExportFolders.append(folder);
    if (ExportNames.empty()) return std::nullopt;
    QString name = ExportNames.front();
    ExportNames.pop_front();
    return name;
}

void TFakePrompts::ShowError(const QString& text) {
    Errors.append(text);
}

void TFakePrompts::ShowWarning(const QString& text) {
    Warnings.append(text);
}

void TFakePrompts::ShowUnknownSpecies(const QString& title, const QString& text) {
    UnknownSpeciesTitles.append(title);
    UnknownSpeciesTexts.append(text);
}

bool TFakePrompts::AskOpenRecovery(const QString& question) {
    RecoveryQuestions.append(question);
    if (RecoveryAnswers.empty()) return false;
    bool open = RecoveryAnswers.front();
    RecoveryAnswers.pop_front();
    return open;
}

TPluginErrorAction TFakePrompts::AskPluginErrorAction(const QString& text) {
    // Shares the list with ShowError, so a test that counts Errors sees both kinds in call order.
    Errors.append(text);
    if (PluginErrorAnswers.empty()) return TPluginErrorAction::Leave;
    TPluginErrorAction answer = PluginErrorAnswers.front();
    PluginErrorAnswers.pop_front();
    return answer;
}

void TFakePrompts::ShowLoadReport(const QString& text) {
    LoadReports.append(text);
}

std::optional<int64_t> TFakePrompts::AskStepCount() {
    if (StepCounts.empty()) return std::nullopt;
    const int64_t steps = StepCounts.front();
    StepCounts.pop_front();
    return steps;
}

TSpeciesFolder::TSpeciesFolder(std::initializer_list<const char*> species) {
    for (const char* name : species)
        Add(ZYM_TEST_ORG_DIR, name);
}

// The name comes without its extension: "Vornik" copies "Vornik.so".
void TSpeciesFolder::Add(const char* fromDir, const char* name) {
    QString file = QString::fromLatin1(name) + ".so";
    // QFile::copy does not overwrite, so adding the same name twice fails the test; the check is
    // not fatal and the remaining names are still copied.
    EXPECT_TRUE(QFile::copy(QString::fromLatin1(fromDir) + "/" + file, Dir.path() + "/" + file))
        << name;
}

void MainFormTest::Start(std::initializer_list<const char*> species, const QStringList& arguments) {
    // Held by the fixture because the temporary folder is deleted together with this object, while
    // the window works from its path.
    Species = std::make_unique<TSpeciesFolder>(species);
    StartIn(Species->Path(), arguments);
}

void MainFormTest::StartIn(const std::string& orgDir, const QStringList& arguments) {
    TStartOptions options;
    options.OrgDir = orgDir;
    options.Arguments = arguments;
    options.SettingsFile = SettingsFile();
    Form = std::make_unique<TTestMainForm>(nullptr, options);
    // Copied before show(), so that the answers are there when the start-up boxes ask; later
    // changes to the fixture's queue do not reach this window.
    Form->RecoveryAnswers = RecoveryAnswers;
    CreateToolWindows(Form.get());
    Form->show();
    // A failed ASSERT leaves only this function; the test body goes on unless it checks for the
    // failure itself.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    // Runs the event loop until the boxes are done, for at most 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->StartBoxesDone(); }, 5000));
}

void MainFormTest::TearDown() {
    // The window goes first, while the species folder it was started on still exists.
    Form.reset();
    Species.reset();
}

QImage MainFormTest::ViewPicture() {
    // One fixed format without transparency lets pictures be compared pixel by pixel.
    return Form->EnvView().Canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
