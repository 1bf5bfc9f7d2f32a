// The options dialog: the controls filled from the options and stored back,
// the live gamma preview and its undo on every way of cancelling, the clamp
// of the energy field.
#include "UiFixture.h"

#include "core/plugin/CallWatchdog.h"
#include "core/world/Env.h"
#include "tests/support/WorldOptions.h"
#include "ui/widgets/UpDown.h"
#include "ui/windows/OptionsDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs `work` inside the modal dialog of ToolsOptions once it is up.
void WhileOptionsOpen(TMainForm& form, std::function<void(TOptionsForm&)> work) {
    // trigger() does not return while the dialog is open, so the work is queued first and runs
    // from the dialog's own event loop. It has to close the dialog, or the test hangs. The lambda
    // holds its own copy of work; form is only referenced, which is enough as the timer fires
    // before this function returns.
    QTimer::singleShot(0, [&form, work] { work(*form.Windows().Options); });
    form.findChild<QAction*>("OptionsItem")->trigger();
}

} // namespace

TEST_F(MainFormTest, OptionsBarAndLabelFollowTheGamma) {
    Start();
    const struct {
        float Gamma;
        int Bar;
        const char* Label;
    } cases[] = {{1.0f, 10, "1,0"},
                 {0.5f, 5, "0,5"},
                 {2.0f, 20, "2,0"},
                 {1.25f, 12, "1,2"},
                 {1.35f, 14, "1,4"}};
    // The bar holds ten times the gamma as a whole number, halves going to the even neighbour:
    // 1.25 gives 12.5 and then 12, 1.35 gives 13.5 and then 14. The label shows the same rounded
    // value with a decimal comma.
    for (const auto& c : cases) {
        SetOption(Env(), &TSimOptions::FoodGamma, c.Gamma);
        WhileOptionsOpen(*Form, [&](TOptionsForm& dialog) {
            EXPECT_EQ(dialog.GammaBar->value(), c.Bar) << c.Gamma;
            EXPECT_EQ(dialog.GammaLabel->text(), QString::fromUtf8(c.Label)) << c.Gamma;
            EXPECT_EQ(dialog.PageControl->currentIndex(), 0);
            dialog.CancelBtn->click();
        });
    }
    SetOption(Env(), &TSimOptions::FoodGamma, 1.0f);
}

TEST_F(MainFormTest, OptionsGammaPreviewIsUndoneOnEveryCancel) {
    Start();
    // Food in cell 0, 0 gives the first pixel of the food image a colour that gamma can change;
    // previewed below relies on that difference.
    Env().SetFood(0, 0, 128);
    SetOption(Env(), &TSimOptions::FoodGamma, 1.0f);
    const uint32_t before = Env().FoodImage()[0];
    const std::function<void(TOptionsForm&)> cancels[] = {
        [](TOptionsForm& d) { d.CancelBtn->click(); },
        [](TOptionsForm& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](TOptionsForm& d) { d.close(); },
    };
    for (size_t i = 0; i < std::size(cancels); ++i) {
        SCOPED_TRACE(i);
        // Stays false if the work did not run at all, so the check after the dialog covers that
        // case too.
        bool previewed = false;
        WhileOptionsOpen(*Form, [&](TOptionsForm& dialog) {
            dialog.GammaBar->setValue(20);
            // The food is recoloured with gamma 2.0 while the dialog is open.
            previewed = Env().Options().FoodGamma == 2.0f && Env().FoodImage()[0] != before &&
                        dialog.GammaLabel->text() == QStringLiteral("2,0");
            cancels[i](dialog);
        });
        EXPECT_TRUE(previewed);
        EXPECT_EQ(Env().Options().FoodGamma, 1.0f);
        EXPECT_EQ(Env().FoodImage()[0], before);
    }
}

TEST_F(MainFormTest, OptionsStoredOnOkOnly) {
    Start();
    const struct {
        int AttackItem;
        bool Fuzzy;
    } attacks[] = {{0, false}, {1, true}};
    for (const auto& a : attacks) {
        // The options set here start at values other than those chosen in the dialog, so storing
        // nothing would fail the checks below.
        SetOption(Env(), &TSimOptions::FuzzyAttack, !a.Fuzzy);
        SetOption(Env(), &TSimOptions::EnergyPerStep, 1);
        SetOption(Env(), &TSimOptions::DistributeEnergy, true);
        SetOption(Env(), &TSimOptions::ChemGoAway, true);
        SetOption(Env(), &TSimOptions::CompressENVFiles, false);
        WhileOptionsOpen(*Form, [&](TOptionsForm& dialog) {
            EXPECT_EQ(dialog.FuzzyAttackIndex(), a.Fuzzy ? 0 : 1);
            EXPECT_EQ(dialog.EnergyPerStepEdit->text(), QStringLiteral("1"));
            dialog.FuzzyAttackItems[a.AttackItem]->click();
            dialog.EnergyPerStepEdit->setText(QStringLiteral("15"));
            EXPECT_EQ(dialog.EnergyPerStepUpDown->Position(), 10);
            dialog.DistributeEnergyCheck->setChecked(false);
            dialog.ChemGoAwayCheck->setChecked(false);
            dialog.CompressENVFilesCheck->setChecked(true);
            dialog.GammaBar->setValue(5);
            EXPECT_EQ(dialog.CallTimeoutEdit->text(), QStringLiteral("5"));
            dialog.CallTimeoutEdit->setText(QStringLiteral("0"));
            dialog.OKBtn->click();
        });
        EXPECT_EQ(PluginCallTimeout(), 0) << "0 stands for no limit";
        // The timeout lives outside the world's options, so it is put back by hand: the next round
        // expects the field to show 5 again, which stands for 5000 here.
        SetPluginCallTimeout(5000);
        EXPECT_EQ(Env().Options().FuzzyAttack, a.Fuzzy);
        EXPECT_EQ(Env().Options().EnergyPerStep, 10);
        EXPECT_FALSE(Env().Options().DistributeEnergy);
        EXPECT_FALSE(Env().Options().ChemGoAway);
        EXPECT_TRUE(Env().Options().CompressENVFiles);
        EXPECT_EQ(Env().Options().FoodGamma, 0.5f);
    }

    // Storno leaves all six exactly as they were, whatever the controls say.
    SetOption(Env(), &TSimOptions::FoodGamma, 1.0f);
    // A copy of the state the last round left: fuzzy attack on, energy 10, both checks off,
    // compression on. The work below moves each of them, and the gamma, to something else, so a
    // single stored control would break the comparison.
    const TSimOptions saved = Env().Options();
    WhileOptionsOpen(*Form, [](TOptionsForm& dialog) {
        dialog.FuzzyAttackItems[0]->click();
        dialog.EnergyPerStepEdit->setText(QStringLiteral("3"));
        dialog.DistributeEnergyCheck->setChecked(true);
        dialog.ChemGoAwayCheck->setChecked(true);
        dialog.CompressENVFilesCheck->setChecked(false);
        dialog.GammaBar->setValue(17);
        dialog.CancelBtn->click();
    });
    EXPECT_EQ(Env().Options(), saved);
}

TEST_F(MainFormTest, OptionsEnergyFieldIgnoresNonNumbers) {
    Start();
    SetOption(Env(), &TSimOptions::EnergyPerStep, 4);
    WhileOptionsOpen(*Form, [](TOptionsForm& dialog) {
        const struct {
            const char* Typed;
            int Position;
        } cases[] = {{"7", 7}, {"abc", 7}, {"-3", 0}, {"", 0}, {" 9 ", 9}, {"15", 10}};
        // Each row builds on the one before: "abc" keeps the 7, "-3" is a number and goes to the
        // lower limit 0, and the empty text keeps that 0.
        for (const auto& c : cases) {
            dialog.EnergyPerStepEdit->setText(QString::fromLatin1(c.Typed));
            EXPECT_EQ(dialog.EnergyPerStepUpDown->Position(), c.Position) << c.Typed;
        }
        // 15 was typed last, and its clamped position of 10 is what OK stores.
        dialog.OKBtn->click();
    });
    EXPECT_EQ(Env().Options().EnergyPerStep, 10);
}
