// TDialogPrompts: the program's answers to IMainPrompts, from message boxes
// and dialogs over `window`. The open and save dialogs are made once and keep
// what the user last chose in them.
#pragma once

#include "ui/mainwindow/MainPrompts.h"

#include <QObject>

class QWidget;

class TDialogPrompts : public QObject, public IMainPrompts {
    Q_OBJECT
public:
    explicit TDialogPrompts(QWidget* window);

    void ShowError(const QString& text) override;
    void ShowWarning(const QString& text) override;
    void ShowUnknownSpecies(const QString& title, const QString& text) override;
    void ShowLoadReport(const QString& text) override;
    std::optional<TNewSize> AskNewSize(TNewForm& dialog) override;
    std::optional<std::string> AskOpenFileName(const QString& folder,
                                               const std::string& proposed) override;
    std::optional<std::string> AskSaveFileName(const QString& folder,
                                               const std::string& proposed) override;
    std::optional<QString> AskExportFileName(const QString& title, const QString& folder,
                                             const QStringList& filters, int& filter) override;
    TSaveChangesAnswer AskSaveChanges(const std::string& question) override;
    bool AskOpenRecovery(const QString& question) override;
    TPluginErrorAction AskPluginErrorAction(const QString& text) override;
    std::optional<int64_t> AskStepCount() override;

private:
    QWidget* Window;
    QFileDialog* OpenDlg;
    QFileDialog* SaveDlg;
};
