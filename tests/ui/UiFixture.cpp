#include "UiFixture.h"

#include "Startup.h"
#include "ViewWidgets.h"

#include <QFile>
#include <QTest>

TTestMainForm::TAnswer TTestMainForm::AskSaveChanges(const QString& name) {
    SaveQuestions.append(name);
    if (SaveAnswers.empty()) return TAnswer::Cancel;
    TAnswer answer = SaveAnswers.front();
    SaveAnswers.pop_front();
    return answer;
}

bool TTestMainForm::AskNewSize() {
    if (NewSizeAnswers.empty()) return false;
    bool ok = NewSizeAnswers.front();
    NewSizeAnswers.pop_front();
    return ok;
}

bool TTestMainForm::AskOpenName(QString& fileName) {
    OpenDialogNames.append(fileName);
    if (OpenNames.empty()) return false;
    fileName = OpenNames.front();
    OpenNames.pop_front();
    return true;
}

bool TTestMainForm::AskSaveName(QString& fileName) {
    SaveDialogNames.append(fileName);
    if (SaveNames.empty()) return false;
    fileName = SaveNames.front();
    SaveNames.pop_front();
    return true;
}

void TTestMainForm::ShowError(const QString& text) {
    Errors.append(text);
}

void TTestMainForm::ShowUnknownSpecies(const QString& text) {
    UnknownSpeciesTexts.append(text);
}

TSpeciesFolder::TSpeciesFolder(std::initializer_list<const char*> species) {
    for (const char* name : species)
        Add(ZYM_TEST_ORG_DIR, name);
}

void TSpeciesFolder::Add(const char* fromDir, const char* name) {
    QString file = QString::fromLatin1(name) + ".so";
    EXPECT_TRUE(QFile::copy(QString::fromLatin1(fromDir) + "/" + file, Dir.path() + "/" + file))
        << name;
}

void MainFormTest::Start(std::initializer_list<const char*> species, const QStringList& arguments) {
    Species = std::make_unique<TSpeciesFolder>(species);
    StartIn(Species->Path(), arguments);
}

void MainFormTest::StartIn(const std::string& orgDir, const QStringList& arguments) {
    TStartOptions options;
    options.OrgDir = orgDir;
    options.Arguments = arguments;
    Form = std::make_unique<TTestMainForm>(nullptr, options);
    CreateToolWindows(Form.get());
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
}

void MainFormTest::TearDown() {
    Form.reset();
    Species.reset();
}

QImage MainFormTest::ViewPicture() {
    return Form->PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
