// The About box: its two sizes, the program's texts, the links' colours and
// clicks, and the help command without a help folder.
#include "UiFixture.h"

#include "ui/windows/AboutBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLockFile>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>

#include <zlib.h>

namespace {

// Records the addresses the box would hand to the desktop.
struct TUrlRecorder {
    // OpenUrl is a static hook shared by all About boxes. The constructor keeps the old handler
    // and installs a lambda that captures this object, and the destructor puts the old one back,
    // so later tests do not call into a dead recorder.
    TUrlRecorder() {
        Saved = TAboutDlg::OpenUrl;
        TAboutDlg::OpenUrl = [this](const QUrl& url) {
            Opened.append(url);
            return Opens;
        };
    }
    ~TUrlRecorder() { TAboutDlg::OpenUrl = Saved; }
    QList<QUrl> Opened;
    bool Opens = true; // whether a desktop program takes the address
    std::function<bool(const QUrl&)> Saved;
};

// The event is delivered straight to the widget before the call returns, so the real pointer's
// position does not matter and no event loop has to run.
void MoveOver(QWidget* widget) {
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

void Click(QWidget* widget) {
    // A click is a press followed by a release. On release the left button is named as the cause
    // but is no longer among the held buttons, as Qt reports it for a real mouse.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

QColor Colour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

} // namespace

TEST(AboutBox, EmptyNoteShrinksTheBox) {
    // Without a note all four measures are smaller by the same 136 pixels: 320 - 184, 286 - 150,
    // 274 - 138 and 202 - 66. The button and the bevel therefore keep their distance from the
    // bottom edge.
    const struct {
        const char* Note;
        int Height, OkTop, Bevel2Top, PanelHeight;
    } cases[] = {{"", 184, 150, 138, 66}, {"Poznámka", 320, 286, 274, 202}};
    for (const auto& c : cases) {
        TAboutDlg dialog;
        dialog.Fill("Zymora", "M2", "C", QString::fromUtf8(c.Note), "a@b", "http://c");
        EXPECT_EQ(dialog.height(), c.Height) << c.Note;
        EXPECT_EQ(dialog.OKBtn->y(), c.OkTop) << c.Note;
        EXPECT_EQ(dialog.Bevel2->y(), c.Bevel2Top) << c.Note;
        EXPECT_EQ(dialog.Panel->height(), c.PanelHeight) << c.Note;
        // The memo shows only inside the full panel.
        const bool memoShown = dialog.AdditionalMemo->geometry().bottom() < dialog.Panel->height();
        EXPECT_EQ(memoShown, *c.Note != 0) << c.Note;
        EXPECT_EQ(dialog.AdditionalMemo->toPlainText(), QString::fromUtf8(c.Note));
    }
}

// A link wider than the box widens it, and the note keeps its margins.
TEST(AboutBox, AWiderBoxWidensItsNoteToo) {
    TAboutDlg dialog;
    dialog.Fill("Zymora", "M2", "C", "Poznámka", "a@b",
                "https://example.org/" + QString(60, QLatin1Char('x')));
    ASSERT_GT(dialog.width(), 296);
    EXPECT_GE(dialog.width(), dialog.WWWLabel->geometry().right() + dialog.Panel->x());
    EXPECT_EQ(dialog.AdditionalMemo->x(), 32);
    EXPECT_EQ(dialog.width() - dialog.AdditionalMemo->geometry().right() - 1, 296 - 273);
}

TEST_F(MainFormTest, AboutBoxOfTheProgram) {
    Start();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TAboutDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("O aplikaci"));
        EXPECT_EQ(dialog->NameLabel->text(), QStringLiteral("Zymora"));
        EXPECT_EQ(dialog->VersionLabel->text(), QStringLiteral("Verze M2 (\"Velmora\")"));
        EXPECT_TRUE(dialog->CopyrightLabel->text().contains(QStringLiteral("Harvelo")));
        const QString note = dialog->AdditionalMemo->toPlainText();
        EXPECT_TRUE(note.startsWith(QString::fromUtf8("Zymora je svobodný software pod licencí "
                                                      "GPL-3.0-or-later")));
        EXPECT_TRUE(note.contains(
            QString::fromUtf8("Program využívá tyto součásti třetích stran:\n\nZLib ")));
        EXPECT_TRUE(note.contains(QStringLiteral("ZLib ") + QString::fromLatin1(zlibVersion())));
        EXPECT_EQ(dialog->height(), 320);
        dialog->OKBtn->click();
    });
    Action("AboutItem")->trigger();
    EXPECT_TRUE(seen);
}

TEST(AboutBox, LinksTurnRedUnderTheMouseAndOpenThroughTheDesktop) {
    TUrlRecorder urls;
    TAboutDlg dialog;
    dialog.Fill("Zymora", "M2", "C", "", ZymoraEmail(), ZymoraWeb());
    dialog.show();
    const QColor red(Qt::red), blue(Qt::blue);
    EXPECT_EQ(Colour(dialog.EmailLabel), blue);
    EXPECT_TRUE(dialog.EmailLabel->font().underline());

    // The rows run in order on one dialog, so each starts from the colours the row before left.
    // ContactLabel is expected to show the e-mail link red right after EmailLabel, while
    // NameLabel, the panel, the button and the bare dialog give two blue links.
    const struct {
        QWidget* Over;
        QColor Email, Web;
    } moves[] = {{dialog.EmailLabel, red, blue}, {&dialog, blue, blue},
                 {dialog.WWWLabel, blue, red},   {dialog.Panel, blue, blue},
                 {dialog.EmailLabel, red, blue}, {dialog.ContactLabel, red, blue},
                 {dialog.NameLabel, blue, blue}, {dialog.WWWLabel, blue, red},
                 {dialog.OKBtn, blue, blue}};
    for (const auto& m : moves) {
        MoveOver(m.Over);
        EXPECT_EQ(Colour(dialog.EmailLabel), m.Email) << m.Over->objectName().toStdString();
        EXPECT_EQ(Colour(dialog.WWWLabel), m.Web) << m.Over->objectName().toStdString();
    }

    Click(dialog.EmailLabel);
    Click(dialog.WWWLabel);
    // The name is not a link, so this click must add nothing and the count below stays at 2.
    Click(dialog.NameLabel);
    ASSERT_EQ(urls.Opened.size(), 2);
    EXPECT_EQ(urls.Opened[0], QUrl(QStringLiteral("mailto:zymora@example.org")));
    EXPECT_EQ(urls.Opened[1], QUrl(QStringLiteral("https://example.org/zymora")));
}

// The help folder beside the test program, which the help tests make and
// remove: ctest runs each test in a process of its own, several at once, so
// the folder is held under a lock file beside it for the test's length.
class THelpFolderLock {
public:
    THelpFolderLock() : Lock(QApplication::applicationDirPath() + QStringLiteral("/help.lock")) {
        Held = Lock.lock();
    }
    bool Held = false;

private:
    QLockFile Lock;
};

TEST_F(MainFormTest, HelpOpensOnlyWhenTheHelpFolderExists) {
    const THelpFolderLock lock;
    ASSERT_TRUE(lock.Held);
    Start();
    TUrlRecorder urls;
    const QString index = HelpIndexPath();
    ASSERT_FALSE(QFile::exists(index)) << "the test program has no help folder beside it";
    Action("HelpContentsItem")->trigger();
    EXPECT_TRUE(urls.Opened.isEmpty());

    const QString folder = QApplication::applicationDirPath() + QStringLiteral("/help");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(index);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Action("HelpContentsItem")->trigger();
    QDir(folder).removeRecursively();
    ASSERT_EQ(urls.Opened.size(), 1);
    EXPECT_EQ(urls.Opened[0], QUrl::fromLocalFile(index));
}

TEST_F(MainFormTest, HelpShowsInAWindowOfItsOwnWhenNoBrowserOpensIt) {
    const THelpFolderLock lock;
    ASSERT_TRUE(lock.Held);
    Start();
    TUrlRecorder urls;
    urls.Opens = false;
    const QString folder = QApplication::applicationDirPath() + QStringLiteral("/help");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(HelpIndexPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A command line that cannot wrap, as the help's own: on a screen of
    // 1280 pixels and more, wider than the 720 pixels the window once had.
    const bool wide = QGuiApplication::primaryScreen()->availableGeometry().width() >= 1280;
    file.write("<html><body><p>Obsah</p><pre>" + QByteArray(wide ? 100 : 60, 'x') +
               "</pre></body></html>");
    file.close();
    Action("HelpContentsItem")->trigger();
    Action("HelpContentsItem")->trigger();
    QDir(folder).removeRecursively();
    const auto browsers = Form->findChildren<QTextBrowser*>(QStringLiteral("HelpBrowser"));
    ASSERT_EQ(browsers.size(), 1); // the second F1 raises the same window
    EXPECT_TRUE(browsers[0]->isVisible());
    EXPECT_TRUE(browsers[0]->isWindow());
    EXPECT_TRUE(browsers[0]->toPlainText().contains(QStringLiteral("Obsah")));
    // Sized from its font and page: the line shows whole, the window stands on
    // the screen, centred over the main window.
    QApplication::processEvents();
    EXPECT_EQ(browsers[0]->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(browsers[0]->screen()->availableGeometry().contains(browsers[0]->frameGeometry()));
    EXPECT_TRUE(Form->frameGeometry().contains(browsers[0]->frameGeometry().center()));
}

// The About box and the package's copyright file name the same third-party
// components, each with its licence.
TEST(AboutBox, NamesEveryThirdPartyComponentWithItsLicenceAsThePackageDoes) {
    QFile file(QStringLiteral(ZYM_COPYRIGHT_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString copyright = QString::fromUtf8(file.readAll());
    const QString note = ZymoraAdditionalNote();
    for (const char* part : {"Qt 6", "FFmpeg", "libavcodec", "libavformat", "libswscale",
                             "libavutil", "x264", "libvpx", "libaom", "ZLib", "libdeflate", "libdw",
                             "libelf", "libseccomp", "toml++", "nlohmann-json"})
        EXPECT_TRUE(note.contains(QString::fromUtf8(part))) << part;
    for (const TThirdPartyComponent& c : ThirdPartyComponents()) {
        const QString licence = QString::fromUtf8(c.Licence);
        EXPECT_TRUE(note.contains(QString::fromUtf8(c.Name).section(' ', 0, 0))) << c.Name;
        EXPECT_TRUE(note.contains("Licence: " + licence)) << c.Name;
        // The copyright file gives each component a stanza with its licence
        // and the name in its comment.
        const QString first = QString::fromUtf8(c.Name).section(' ', 0, 0);
        const QRegularExpression stanza("License: " + QRegularExpression::escape(licence) +
                                        "\nComment: " + QRegularExpression::escape(first));
        EXPECT_TRUE(copyright.contains(stanza)) << c.Name;
    }
}
