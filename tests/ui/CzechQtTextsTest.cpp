// Qt's own texts read Czech whatever the locale: a question's standard
// buttons, the save dialog's title and the key names the menus show.
#include "UiFixture.h"

#include "ui/widgets/PlainMessageBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace {

// Compares texts that Qt supplies by itself with fixed Czech strings. They are read from live
// objects: a message box and a context menu, which both hold the caller until they close, and a
// file dialog that is shown and left open. For the two that block, a zero timer is queued first;
// it fires inside the nested event loop, collects the texts and closes the widget, and the strings
// are compared once the call has returned.
TEST(CzechQtTexts, QuestionButtonsDialogsAndKeyNamesReadCzech) {
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            buttons << box->button(button)->text();
        // The click ends the modal call below and becomes its answer, so the texts are read before
        // it.
        box->button(QMessageBox::Cancel)->click();
    });
    const auto answer = ShowPlainMessage(nullptr, QMessageBox::Question, QStringLiteral("Zymora"),
                                         QString::fromUtf8("Uložit změny?"),
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(answer, QMessageBox::Cancel);
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Ano"), QStringLiteral("&Ne"),
                                    QStringLiteral("Storno")}));

    // The dialog gets no title and is never shown: the title follows from the accept mode alone.
    QFileDialog save;
    save.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_EQ(save.windowTitle(), QString::fromUtf8("Uložit jako"));

    // NativeText is the translated form; PortableText would give the same English names under any
    // translation.
    EXPECT_EQ(QKeySequence(Qt::Key_PageUp).toString(QKeySequence::NativeText),
              QString::fromUtf8("Stránka nahoru"));
    EXPECT_EQ(QKeySequence(Qt::Key_PageDown).toString(QKeySequence::NativeText),
              QString::fromUtf8("Stránka dolů"));
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText),
              QStringLiteral("Ctrl+S"));
}

// Qt's own file dialog, as every file command shows it: the columns' titles,
// a folder's type, the tool buttons' tips and the context menu read Czech.
TEST(CzechQtTexts, FileDialogReadsCzechInEveryPart) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("svety")));
    QFileDialog dialog(nullptr, QStringLiteral("Zymora"));
    // The lookups of children below need the dialog built from Qt's own widgets; a platform dialog
    // does not offer them.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    // The spy stands before setDirectory, so a load that ends early is still counted.
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog.setDirectory(root.path());
    dialog.show();
    // The count is looked at first, because wait() takes only a later signal and would time out if
    // the load were already done.
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(5000));

    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c)
        headers << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{QString::fromUtf8("Název"), QStringLiteral("Velikost"),
                                    QStringLiteral("Typ"), QString::fromUtf8("Datum změny")}));
    const QModelIndex folder = model->index(root.path() + QStringLiteral("/svety"));
    EXPECT_EQ(model->type(folder), QString::fromUtf8("Složka"));

    QStringList tips;
    for (const char* name : {"backButton", "forwardButton", "toParentButton", "newFolderButton",
                             "listModeButton", "detailModeButton"}) {
        auto* button = dialog.findChild<QToolButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        tips << button->toolTip();
    }
    EXPECT_EQ(tips, (QStringList{QString::fromUtf8("Zpět"), QString::fromUtf8("Dopředu"),
                                 QString::fromUtf8("Nadřazený adresář"),
                                 QString::fromUtf8("Vytvořit novou složku"),
                                 QString::fromUtf8("Pohled se seznamem"),
                                 QString::fromUtf8("Podrobný pohled")}));

    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    // The folder made above is the only entry of the temporary root, so row 0 is that folder, and
    // Rename and Delete have an item to act on.
    view->setCurrentIndex(view->model()->index(0, 0, view->rootIndex()));
    QStringList items;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // Separators carry no text and would add empty strings to the list.
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) items << action->text();
        menu->close();
    });
    // The first point is in the viewport's coordinates, in the middle of the folder's row; the
    // second is a place on the screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse,
                            view->visualRect(view->currentIndex()).center(),
                            view->viewport()->mapToGlobal(QPoint()));
    QApplication::sendEvent(view->viewport(), &event);
    EXPECT_EQ(items, (QStringList{QString::fromUtf8("&Přejmenovat"), QString::fromUtf8("&Smazat"),
                                  QString::fromUtf8("&Ukázat skryté soubory"),
                                  QString::fromUtf8("&Nová složka")}));
}

} // namespace
