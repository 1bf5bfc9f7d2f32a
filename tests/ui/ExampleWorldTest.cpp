// Nápověda > Ukázkový svět: opens the example world beside the program as an
// unnamed copy, and says so when it is missing.
#include "UiFixture.h"

#include "tests/support/WorldCheck.h"
#include "ui/windows/AboutBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace {

TEST_F(MainFormTest, ExampleWorldOpensAsAnUnnamedCopyOrSaysItIsMissing) {
    Start({"Lovec", "Roj", "Vornik"});
    const int32_t width = Env().Width;
    const QString path = ExampleWorldPath();
    ASSERT_FALSE(QFile::exists(path)) << "the test program has no examples folder beside it";
    Action("ExampleWorldItem")->trigger();
    ASSERT_EQ(Form->Errors.size(), 1);
    EXPECT_TRUE(Form->Errors.first().contains(QStringLiteral("ekosystem.env")))
        << Form->Errors.first().toStdString();
    EXPECT_EQ(Env().Width, width); // the world is left as it was

    const QString folder = QApplication::applicationDirPath() + QStringLiteral("/examples");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZYM_EXAMPLE_WORLD), path));
    const QString open = Form->FileMenu().OpenFolder(), save = Form->FileMenu().SaveFolder();
    Action("ExampleWorldItem")->trigger();
    // The dialogs stay in the user's folders, not the shipped example's.
    EXPECT_EQ(Form->FileMenu().OpenFolder(), open);
    EXPECT_EQ(Form->FileMenu().SaveFolder(), save);
    QDir(folder).removeRecursively();
    EXPECT_EQ(Form->Errors.size(), 1);
    EXPECT_EQ(Env().Width, 96);
    EXPECT_EQ(Env().Height, 96);
    for (int32_t s = 0; s < Env().SpeciesCount(); ++s)
        EXPECT_GT(Env().GetHistory(0, s), 0) << Env().GetSpeciesName(s);
    EXPECT_EQ(CheckWorld(Env()), "");
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("ekosystem - Zymora"));

    // Save asks for a name rather than overwriting the shipped example.
    Form->SaveNames.clear();
    Action("SaveItem")->trigger();
    EXPECT_EQ(Form->SaveDialogNames.size(), 1);
}

} // namespace
