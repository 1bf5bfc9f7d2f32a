// The File commands from the window: caption, dialogs, the question about
// unsaved changes, dropped files and the file named on the command line. One
// test a command shows that the window wires it up; what the commands decide
// is tested against the document (tests/document/FileCommandsTest.cpp).
#include "UiFixture.h"

#include "core/world/Env.h"
#include "core/world/Org.h"
#include "ui/tools/OrgSelection.h"
#include "ui/view/EnvView.h"
#include "ui/view/MapView.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace {

const QString Untitled = QString::fromUtf8("(beze jména)");

class FileCommandsTest : public MainFormTest {
protected:
    QString Path(const char* name) const { return Folder.path() + "/" + name; }
    // Saves the current world as `name` through Save As.
    void SaveAs(const char* name) {
        Form->SaveNames = {Path(name)};
        Action("SaveAsItem")->trigger();
        ASSERT_TRUE(Form->Errors.isEmpty()) << Form->Errors.first().toStdString();
    }
    void WriteGarbage(const char* name) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no environment file at all");
    }
    QTemporaryDir Folder;
};

} // namespace

TEST_F(FileCommandsTest, CaptionAndSaveOfANewDocument) {
    Start();
    EXPECT_EQ(Form->windowTitle(), Untitled + " - Zymora");
    // Save of a document that never had a file asks for a name first.
    Action("SaveItem")->trigger();
    EXPECT_EQ(Form->SaveDialogNames, QStringList{Untitled});
    EXPECT_FALSE(Form->Doc().HasFile);

    SaveAs("pokus.env");
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("pokus - Zymora"));
    EXPECT_EQ(Form->FileMenu().OpenFolder(), Folder.path());
    EXPECT_EQ(Form->FileMenu().SaveFolder(), Folder.path());
    EXPECT_TRUE(QFileInfo::exists(Path("pokus.env")));
}

TEST_F(FileCommandsTest, FailedOpenLeavesCaptionAndWorld) {
    Start();
    Env().NewEnvironment(20, 10);
    Env().AddUserOrg("Vornik", 3, 4);
    SaveAs("dobry.env");
    WriteGarbage("spatny.env");

    Form->OpenNames = {Path("spatny.env")};
    Action("OpenItem")->trigger();
    ASSERT_EQ(Form->Errors.size(), 1);
    EXPECT_EQ(Form->OpenDialogNames, QStringList{Path("dobry.env")});
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("dobry - Zymora"));
    EXPECT_EQ(Env().Width, 20);
    EXPECT_EQ(Env().Orgs().size(), 1u);

    // A good file replaces the world and drops the selection.
    Form->Selection().Select(Env().Orgs()[0]);
    Env().NewEnvironment(5, 5);
    Form->Selection().Select(nullptr);
    Form->OpenNames = {Path("dobry.env")};
    Action("OpenItem")->trigger();
    EXPECT_EQ(Env().Width, 20);
    EXPECT_EQ(Env().Orgs().size(), 1u);
    EXPECT_EQ(Form->Selection().Org(), nullptr);
}

TEST_F(FileCommandsTest, NewAsksAboutUnsavedChanges) {
    Start();
    Env().NewEnvironment(30, 30);
    Action("StepItem")->trigger(); // a step marks the document modified
    ASSERT_TRUE(Form->Doc().Modified);
    const QString question = QString::fromUtf8("Uložit změny v souboru \"(beze jména)\"?");

    // Cancel ends the command: no size dialog, the world stays.
    Form->SaveAnswers = {TSaveChangesAnswer::Cancel};
    Form->NewSizeAnswers = {true};
    Action("NewItem")->trigger();
    EXPECT_EQ(Form->SaveQuestions, QStringList{question});
    EXPECT_EQ(Env().Width, 30);
    EXPECT_EQ(Form->NewSizeAnswers.size(), 1u);

    // Yes with a name saves and goes on.
    Form->SaveAnswers = {TSaveChangesAnswer::Yes};
    Form->SaveNames = {Path("ulozeny.env")};
    Action("NewItem")->trigger();
    EXPECT_TRUE(QFileInfo::exists(Path("ulozeny.env")));
    EXPECT_EQ(Env().Width, 256);
    EXPECT_FALSE(Form->Doc().Modified);
    EXPECT_EQ(Form->windowTitle(), Untitled + " - Zymora");
}

TEST_F(FileCommandsTest, ClosingAsksAndCancelKeepsTheWindow) {
    Start();
    Action("StepItem")->trigger();
    Form->SaveAnswers = {TSaveChangesAnswer::Cancel};
    EXPECT_FALSE(Form->close());
    EXPECT_TRUE(Form->isVisible());

    // A save that fails keeps the window too, and says why.
    Form->SaveAnswers = {TSaveChangesAnswer::Yes};
    Form->SaveNames = {Folder.path()}; // a folder cannot be written as a file
    EXPECT_FALSE(Form->close());
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Form->Errors.size(), 1);

    Form->SaveAnswers = {TSaveChangesAnswer::No};
    EXPECT_TRUE(Form->close());
}

TEST_F(FileCommandsTest, DroppedFilesOpenTheFirstOnly) {
    Start();
    Env().NewEnvironment(12, 12);
    SaveAs("prvni.env");
    Env().NewEnvironment(13, 13);
    SaveAs("druhy.env");
    Action("StepItem")->trigger();

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Path("prvni.env")), QUrl::fromLocalFile(Path("druhy.env")),
                  QUrl::fromLocalFile(Path("treti.env"))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    Form->SaveAnswers = {TSaveChangesAnswer::No};
    QCoreApplication::sendEvent(Form.get(), &drop);
    // The drop is taken up once the event has been handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->SaveQuestions.isEmpty(); }, 5000));
    // The question names the title, not the path, for a dropped file.
    EXPECT_EQ(Form->SaveQuestions,
              QStringList{QString::fromUtf8("Uložit změny v souboru \"druhy\"?")});
    EXPECT_EQ(Env().Width, 12);
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("prvni - Zymora"));
    EXPECT_TRUE(Form->Errors.isEmpty());
}

TEST_F(FileCommandsTest, FileNamedOnTheCommandLine) {
    {
        Start();
        Env().NewEnvironment(40, 20);
        SaveAs("start.env");
        Form->close();
        Form.reset();
    }
    StartIn(Species->Path(), {Path("start.env")});
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("start - Zymora"));
    EXPECT_EQ(Env().Width, 40);
    EXPECT_EQ(Form->FileMenu().OpenFolder(), Folder.path());
    EXPECT_TRUE(Form->Doc().HasFile);
    Form->close();
    Form.reset();

    // A file that cannot be read: its error, and the window as without one.
    WriteGarbage("zly.env");
    StartIn(Species->Path(), {Path("zly.env")});
    EXPECT_EQ(Form->Errors.size(), 1);
    EXPECT_EQ(Form->windowTitle(), Untitled);
    EXPECT_EQ(Form->EnvView().Canvas()->size(),
              QSize(256 * Form->EnvView().Scale(), 256 * Form->EnvView().Scale()));
}

TEST_F(FileCommandsTest, UnknownSpeciesAreReported) {
    TSpeciesFolder both({"Vornik", "Lovec"});
    StartIn(both.Path());
    Env().NewEnvironment(16, 16);
    Env().AddUserOrg("Vornik", 1, 1);
    Env().AddUserOrg("Lovec", 2, 2);
    Env().AddUserOrg("Lovec", 3, 3);
    SaveAs("oba.env");
    Form->close();
    Form.reset();

    Start({"Vornik"});
    Form->OpenNames = {Path("oba.env")};
    Action("OpenItem")->trigger();
    ASSERT_EQ(Form->UnknownSpeciesTexts.size(), 1);
    EXPECT_EQ(Form->UnknownSpeciesTitles.first(), QString::fromUtf8("Neznámé druhy organismů"));
    EXPECT_EQ(Form->UnknownSpeciesTexts.first(),
              QString::fromUtf8("Při otevírání souboru \"") + Path("oba.env") +
                  QString::fromUtf8("\" byly nalezeny následující neznámé druhy organismů:\r\n\r\n"
                                    "• Lovec\r\n\r\nOrganismy těchto druhů byly z prostředí "
                                    "vymazány."));
    EXPECT_EQ(Env().Orgs().size(), 1u);
}
