// "Storno" in the progress window of a long save or open: the old file and
// the world stay as they were, and nothing is reported as an error.
#include "UiFixture.h"

#include "core/world/Env.h"
#include "tests/support/WorldCheck.h"
#include "ui/mainwindow/FileProgress.h"

#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>

namespace {

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(MainFormTest, StornoLeavesTheOldFileAndTheWorldAsTheyWere) {
    Start();
    QTemporaryDir dir;
    const QString saved = dir.filePath("svet.env"), before = dir.filePath("pred.env"),
                  after = dir.filePath("po.env");
    Form->SaveNames = {saved};
    Action("SaveAsItem")->trigger();
    const QByteArray original = Bytes(saved);
    ASSERT_FALSE(original.isEmpty());
    for (int i = 0; i < 3; ++i)
        Action("StepItem")->trigger();
    Form->SaveNames = {before};
    Action("SaveAsItem")->trigger(); // the world as it now is, for comparison

    TFileProgress& progress = Form->FileMenu().Progress();
    progress.ShowAfterMs = 0;
    bool cancel = true;
    QObject::connect(&progress, &TFileProgress::Shown, [&] {
        ASSERT_NE(progress.Window(), nullptr);
        if (cancel) progress.Window()->cancel();
    });
    // Save over the first file, cancelled: it keeps every byte.
    Form->SaveNames = {saved};
    Action("SaveAsItem")->trigger();
    EXPECT_EQ(Bytes(saved), original);
    // Open it, cancelled: the world is the one saved in "before".
    Form->OpenNames = {saved};
    Action("OpenItem")->trigger();
    EXPECT_EQ(progress.Window(), nullptr); // the window went with the command
    EXPECT_EQ(CheckWorld(Env()), "");
    cancel = false;
    Form->SaveNames = {after};
    Action("SaveAsItem")->trigger();
    EXPECT_EQ(Bytes(after), Bytes(before));
    EXPECT_TRUE(Form->Errors.isEmpty()) << Form->Errors.join('\n').toStdString();
}
