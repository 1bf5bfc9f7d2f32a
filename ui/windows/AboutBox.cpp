#include "ui/windows/AboutBox.h"

#include "core/base/InstallLayout.h"
#include "ui/widgets/Appearance.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <zlib.h>

#include <algorithm>

// Held in a static function object so that opening a link can be redirected without touching the
// dialog; by default the desktop's handler for the address is used.
std::function<bool(const QUrl&)> TAboutDlg::OpenUrl = [](const QUrl& url) {
    return QDesktopServices::openUrl(url);
};

namespace {

// The Czech literals hold characters outside ASCII, so they are decoded as UTF-8.
QString U(const char* text) {
    return QString::fromUtf8(text);
}

QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    // Sized after the font is set, because bold text is wider. A label made with empty text needs
    // another adjustSize once its text is known.
    label->adjustSize();
    return label;
}

QFrame* MakeBevel(QWidget* parent, int top) {
    auto* bevel = new QFrame(parent);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    // 296 is the box's normal width; Fill stretches the line when the box grows.
    bevel->setGeometry(0, top, 296, 2);
    return bevel;
}

void SetLinkColor(QLabel* link, bool hot) {
    QPalette palette = link->palette();
    palette.setColor(QPalette::WindowText, hot ? Qt::red : Qt::blue);
    link->setPalette(palette);
}

} // namespace

TAboutDlg::TAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutDlg");
    setWindowTitle(U("O aplikaci"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(QFont("Tahoma", 8));
    setFixedSize(296, 320);

    IconImage = new QLabel(this);
    IconImage->setObjectName("IconImage");
    IconImage->setGeometry(12, 8, 33, 33);
    NameLabel = MakeLabel(this, {}, 56, 8, true);
    NameLabel->setObjectName("NameLabel");
    VersionLabel = MakeLabel(this, {}, 56, 24);
    VersionLabel->setObjectName("VersionLabel");
    CopyrightLabel = MakeLabel(this, {}, 56, 48);
    CopyrightLabel->setObjectName("CopyrightLabel");
    // This gives 70: the line is 2 pixels high and so ends at 72, where Panel begins.
    Bevel1 = MakeBevel(this, 62 + 10 - 2);
    Bevel1->setObjectName("Bevel1");

    Panel = new QFrame(this);
    Panel->setObjectName("Panel");
    Panel->setFrameShape(QFrame::NoFrame);
    // The panel ends at 72 + 202 = 274, exactly where Bevel2 is placed.
    Panel->setGeometry(0, 72, 297, 202);
    ApplyLightPanelColor(Panel);
    ContactLabel = MakeLabel(Panel, U("Kontakt:"), 16, 8, true);
    EmailCaption = MakeLabel(Panel, U("E-mail:"), 32, 25);
    EmailLabel = MakeLabel(Panel, {}, 72, 25);
    EmailLabel->setObjectName("EmailLabel");
    WWWCaption = MakeLabel(Panel, U("WWW:"), 32, 41);
    WWWLabel = MakeLabel(Panel, {}, 72, 41);
    WWWLabel->setObjectName("WWWLabel");
    // The links differ from plain labels only in underline, pointing hand and colour; clicks on
    // them are recognised in eventFilter.
    for (QLabel* link : {EmailLabel, WWWLabel}) {
        QFont font = link->font();
        font.setUnderline(true);
        link->setFont(font);
        link->setCursor(Qt::PointingHandCursor);
        SetLinkColor(link, false);
    }
    AdditionalCaption = MakeLabel(Panel, U("Dodatečné informace:"), 16, 64, true);
    AdditionalMemo = new QPlainTextEdit(Panel);
    AdditionalMemo->setObjectName("AdditionalMemo");
    AdditionalMemo->setGeometry(32, 84, 241, 105);
    AdditionalMemo->setReadOnly(true);
    AdditionalMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Bevel2 = MakeBevel(this, 274);
    Bevel2->setObjectName("Bevel2");
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setGeometry(212, 286, 75, 25);
    OKBtn->setDefault(true);
    // OK is also the cancel button: Enter and Esc both close with OK.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    // Every control reports the mouse moving over it; the filter decides
    // the colours of the links.
    setMouseTracking(true);
    // Runs after all controls are created, since findChildren finds only those that exist by now,
    // including nested ones such as the inner widgets of the memo. A control added below this loop
    // would neither report moves nor pass through the filter.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }
    UseFallbackFont(this);
}

// Expects a freshly built dialog: the shortened layout for an empty note is not undone by a later
// call with a note.
void TAboutDlg::Fill(const QString& name, const QString& version, const QString& copyright,
                     const QString& additional, const QString& email, const QString& web) {
    NameLabel->setText(name);
    VersionLabel->setText(U("Verze ") + version);
    CopyrightLabel->setText(copyright);
    IconImage->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    EmailLabel->setText(email);
    WWWLabel->setText(web);
    for (QLabel* label : {NameLabel, VersionLabel, CopyrightLabel, EmailLabel, WWWLabel})
        label->adjustSize();
    // The links stand at x 72 unless a larger font makes their captions
    // reach that far; then they move right so that caption and link never
    // overlap.
    const int linkX =
        std::max({72, EmailCaption->geometry().right() + 6, WWWCaption->geometry().right() + 6});
    // A caption ending at pixel 80 puts both links at 86; captions ending at 60 would give 66, so
    // 72 stands.
    EmailLabel->move(linkX, EmailLabel->y());
    WWWLabel->move(linkX, WWWLabel->y());
    if (additional.isEmpty()) {
        // Without a note everything below the links moves up by 136: the panel ends at 72 + 66 =
        // 138, where the bevel goes, and the button keeps its 12 pixels below it. The memo, at 84
        // inside the panel, is clipped away.
        setFixedSize(296, 184);
        Bevel2->move(0, 138);
        Panel->resize(Panel->width(), 66);
        OKBtn->move(OKBtn->x(), 150);
    } else {
        // The note's lines end in CR LF; the memo breaks lines at LF.
        QString text = additional;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        AdditionalMemo->setPlainText(text);
    }
    // At the usual fonts every text fits the box's 296 pixels; a larger font
    // widens the box (never narrows it) so that no name or link is cut off,
    // and the note with it, so that its lines grow with the font too.
    int right = 0;
    for (QLabel* label : {NameLabel, VersionLabel, CopyrightLabel})
        right = std::max(right, label->geometry().right());
    // These labels are positioned inside Panel, so its own offset is added to compare them with
    // the labels placed directly on the dialog.
    for (QLabel* label : {EmailLabel, WWWLabel})
        right = std::max(right, Panel->x() + label->geometry().right());
    // Leaves 12 pixels beside the longest text. A right edge of 340 gives a width of 352, a memo
    // 297 wide and the button at 268, which keeps the same margin to the right as at 296.
    const int width = std::max(296, right + 12);
    if (width > 296) {
        // The height was settled above, with or without a note, and must be kept here.
        setFixedSize(width, height());
        Panel->resize(width + 1, Panel->height());
        Bevel1->resize(width, Bevel1->height());
        Bevel2->resize(width, Bevel2->height());
        AdditionalMemo->resize(241 + width - 296, AdditionalMemo->height());
        OKBtn->move(width - 84, OKBtn->y());
    }
}

void TAboutDlg::SetLinkColors(bool emailHot, bool webHot) {
    SetLinkColor(EmailLabel, emailHot);
    SetLinkColor(WWWLabel, webHot);
}

// Returning true consumes the event, so the control never sees it. Moves over anything but a link,
// the dialog included, turn both links blue again, apart from the three controls skipped first.
bool TAboutDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        // The caption "Kontakt:" and the two bevels leave the links as they are.
        if (watched == ContactLabel || watched == Bevel1 || watched == Bevel2) return true;
        if (watched == EmailLabel)
            SetLinkColors(true, false);
        else if (watched == WWWLabel)
            SetLinkColors(false, true);
        else
            SetLinkColors(false, false);
        // Handled here: a plain move must not reach the parent and reset the
        // colours; a drag (selecting in the memo) goes on to its control.
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) return true;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The label shows the bare address, so the scheme is added here; for the web link
        // fromUserInput also accepts text without a scheme.
        if (watched == EmailLabel) OpenUrl(QUrl(U("mailto:") + EmailLabel->text()));
        if (watched == WWWLabel) OpenUrl(QUrl::fromUserInput(WWWLabel->text()));
    }
    // Clicks on links are not consumed and still reach their label.
    return QDialog::eventFilter(watched, event);
}

// Blocks until the box is closed and returns true only if it was accepted. With no active window
// the dialog has no parent.
bool ShowAboutBox(const QString& name, const QString& version, const QString& copyright,
                  const QString& additional, const QString& email, const QString& web) {
    TAboutDlg dialog(QApplication::activeWindow());
    dialog.Fill(name, version, copyright, additional, email, web);
    // Centred after Fill, which may change the size. On an available area of 1920 x 1040 at (0,
    // 0), a 296 x 320 box goes to (959 - 147, 519 - 159) = (812, 360).
    if (QScreen* screen = dialog.screen())
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    return dialog.exec() == QDialog::Accepted;
}

QString ZymoraVersionText() {
    return QStringLiteral("%1 (\"%2\")").arg(QStringLiteral("M2"), QStringLiteral("Velmora"));
}

QString ZymoraCopyright() {
    return U("Copyright © 2026 Harvelo");
}

// The list is built on the first call and lives until the program ends, so the returned reference
// may be kept.
const std::vector<TThirdPartyComponent>& ThirdPartyComponents() {
    static const std::vector<TThirdPartyComponent> components = {
        {"ZLib", "Jean-loup Gailly a Mark Adler", "Zlib"},
        {"Qt 6 (Core, Gui, Widgets, Svg)", "The Qt Company Ltd. a další",
         "LGPL-3.0-only OR GPL-2.0-or-later"},
        {"FFmpeg (libavcodec, libavformat, libswscale, libavutil)", "vývojáři FFmpeg",
         "GPL-2.0-or-later"},
        {"x264 (v sestavení FFmpeg v Debianu)", "vývojáři x264", "GPL-2.0-or-later"},
        {"libvpx (v sestavení FFmpeg v Debianu)", "The WebM Project", "BSD-3-Clause"},
        {"libaom (v sestavení FFmpeg v Debianu)", "Alliance for Open Media", "BSD-2-Clause"},
        {"libdeflate", "Eric Biggers", "MIT"},
        {"elfutils (libdw, libelf)", "Red Hat, Inc. a další",
         "GPL-2.0-or-later OR LGPL-3.0-or-later"},
        {"toml++", "Mark Gillard", "MIT"},
        {"JSON for Modern C++ (nlohmann-json)", "Niels Lohmann", "MIT"},
        {"libseccomp", "Paul Moore a další", "LGPL-2.1-only"},
    };
    return components;
}

// Lines end in CR LF, which Fill turns into LF for the memo.
QString ZymoraAdditionalNote() {
    QString note = U("Zymora je svobodný software pod licencí GPL-3.0-or-later s dodatečným "
                     "oprávněním podle jejího článku 7: druhy, které program používají jen "
                     "přes sdk/zymora_org.h, mohou mít jakoukoli licenci. Hlavičkový soubor "
                     "SDK a šablona druhu jsou pod licencí MIT.\r\n"
                     "\r\n"
                     "Program využívá tyto součásti třetích stran:\r\n");
    // The match is on the exact text "ZLib": renaming that entry in the list would silently drop
    // the version number from the note.
    for (const TThirdPartyComponent& c : ThirdPartyComponents()) {
        // zlib's version is the one the program runs with.
        const QString name = QString::fromUtf8(c.Name) == QStringLiteral("ZLib")
                                 ? U("ZLib ") + QString::fromLatin1(zlibVersion())
                                 : QString::fromUtf8(c.Name);
        note += U("\r\n") + name + U("\r\nCopyright © ") + QString::fromUtf8(c.Copyright) +
                U("\r\nLicence: ") + QString::fromUtf8(c.Licence) + U("\r\n");
    }
    return note;
}

// Given without a scheme, as the link's click handler puts "mailto:" in front.
QString ZymoraEmail() {
    return QStringLiteral("zymora@example.org");
}

QString ZymoraWeb() {
    return QStringLiteral("https://example.org/zymora");
}

// Joins the path from the help folder that ShippedFolder gives for the program's directory;
// whether index.htm exists is not checked here.
QString HelpIndexPath() {
    return QString::fromStdString(
               ShippedFolder(QApplication::applicationDirPath().toStdString(), "help")) +
           QStringLiteral("/index.htm");
}

// Found the same way as the help, but in the examples folder.
QString ExampleWorldPath() {
    return QString::fromStdString(
               ShippedFolder(QApplication::applicationDirPath().toStdString(), "examples")) +
           QStringLiteral("/ekosystem.env");
}
