// TAboutDlg: the modal box "O aplikaci" with the product's name, version,
// copyright, contact links and an optional note; ShowAboutBox fills and shows
// it. The e-mail and web lines are links: red under the mouse, blue
// otherwise, and a click hands them to the desktop (mail program, browser).
#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAboutDlg(QWidget* parent = nullptr);

    // Puts the texts into the box; an empty note shrinks it to 184 pixels.
    void Fill(const QString& name, const QString& version, const QString& copyright,
              const QString& additional, const QString& email, const QString& web);

    // Opens an address through the desktop; false when no program took it.
    // A test may replace it.
    static std::function<bool(const QUrl&)> OpenUrl;

    QLabel* IconImage;
    QLabel* NameLabel;
    QLabel* VersionLabel;
    QLabel* CopyrightLabel;
    QFrame* Bevel1;
    QFrame* Panel;
    QLabel* ContactLabel;
    QLabel* EmailCaption;
    QLabel* EmailLabel;
    QLabel* WWWCaption;
    QLabel* WWWLabel;
    QLabel* AdditionalCaption;
    QPlainTextEdit* AdditionalMemo;
    QFrame* Bevel2;
    QPushButton* OKBtn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetLinkColors(bool emailHot, bool webHot);
};

// Shows the About box modally with the six texts; true when it was closed
// with OK.
bool ShowAboutBox(const QString& name, const QString& version, const QString& copyright,
                  const QString& additional, const QString& email, const QString& web);

// The texts of this program's About box.
QString ZymoraVersionText(); // "M2 (\"Velmora\")"
QString ZymoraCopyright();   // the copyright line
// The note: Zymora's licence, then every third-party component the programs
// use, each with its copyright and licence (the list packaging/copyright
// gives the Debian package).
QString ZymoraAdditionalNote();

// A third-party component of the programs, its holders and its licence
// (an SPDX expression).
struct TThirdPartyComponent {
    const char* Name;
    const char* Copyright;
    const char* Licence;
};
const std::vector<TThirdPartyComponent>& ThirdPartyComponents();
QString ZymoraEmail();
QString ZymoraWeb();

// The help's start page: index.htm in the program's help folder (beside the
// program, else the installed one; see ShippedFolder).
QString HelpIndexPath();
// The example world: ekosystem.env in the program's examples folder.
QString ExampleWorldPath();
