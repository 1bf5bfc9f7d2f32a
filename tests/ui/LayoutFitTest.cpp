// Every window and dialog shows its texts whole: no label, check box, radio
// button, button, table or list header or cell narrower than its text needs,
// at the platform's font. (With QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=144
// the same walk sees fonts half as large again.)
#include "UiFixture.h"

#include "tests/support/WorldCheck.h"

#include "ui/windows/AboutBox.h"
#include "ui/windows/GraphWindow.h"
#include "ui/windows/InfoWindow.h"
#include "ui/windows/MapWindow.h"
#include "ui/windows/NewWorldDialog.h"
#include "ui/windows/OptionsDialog.h"
#include "ui/windows/ToolsWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace {

// Gives the text as it is drawn: "R&&D &Lab" becomes "R&D Lab". The doubled signs are parked as
// \x01 while the single ones are removed.
QString Plain(QString text) {
    // A single '&' marks the mnemonic and takes no room.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    // This must come after the pairs are parked, or "&&" would vanish and the text would measure
    // too narrow.
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Width of the widest line, since a header or caption may be broken by line feeds. An empty text
// gives 0.
int TextWidth(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : Plain(text).split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The widgets of `window` (shown) whose text does not fit, each as
// "class 'text': needs N, has M".
QStringList Clipped(QWidget* window) {
    QStringList found;
    // Adds a line only when the need exceeds the width, so a text that fits exactly is not listed.
    auto report = [&](QWidget* w, const QString& text, int needs, int has) {
        if (needs > has)
            found << QStringLiteral("%1 '%2': needs %3, has %4")
                         .arg(QString::fromLatin1(w->metaObject()->className()), text)
                         .arg(needs)
                         .arg(has);
    };
    // findChildren goes through all levels, so widgets nested in panels and pages are measured
    // too.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Widgets on a notebook page that is not in front are skipped here, so the caller has to
        // bring up each page and call again.
        if (!w->isVisibleTo(window) || w->width() <= 0) continue;
        QStyle* style = w->style();
        // The order of the casts matters: check boxes and radio buttons are QAbstractButtons too,
        // and in the general button branch the room for their indicator would not be counted.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A wrapped label may be narrower than its text, and for rich text the tags would be
            // measured as if they were drawn.
            if (label->text().isEmpty() || label->wordWrap() ||
                label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
                continue;
            // The margin lies inside the contents rectangle, so it is added to the need on both
            // sides. A QLabel's indent is -1 when unset, which must not reduce the need, hence the
            // lower limit of 0.
            report(w, label->text(),
                   TextWidth(label->fontMetrics(), label->text()) + 2 * label->margin() +
                       std::max(0, label->indent()),
                   label->contentsRect().width());
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            // Indicator, gap and text stand side by side, so their widths add up against the full
            // width of the widget.
            report(w, check->text(),
                   style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                       style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w) +
                       TextWidth(check->fontMetrics(), check->text()),
                   check->width());
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            report(w, radio->text(),
                   style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                       style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w) +
                       TextWidth(radio->fontMetrics(), radio->text()),
                   radio->width());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // Null for any button that is not a tool button; the test for icon-only style applies
            // to tool buttons alone, which may keep a text they do not draw.
            auto* tool = qobject_cast<QToolButton*>(w);
            if (button->text().isEmpty() ||
                (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
                continue;
            // An icon takes its own width and 4 pixels more, so one of 16 pixels adds 20; without
            // an icon nothing is added.
            int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            report(w, button->text(),
                   TextWidth(button->fontMetrics(), button->text()) + icon +
                       2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w),
                   button->width());
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            const QFontMetrics metrics = tree->fontMetrics();
            // Item views inset the text by the focus frame's margin on both sides, so a column
            // must be wider than the bare text.
            const int margin = 2 * style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 2;
            const int headerMargin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, w);
            for (int c = 0; c < tree->columnCount(); ++c) {
                const int has = tree->columnWidth(c);
                // A hidden header draws nothing, so its texts make no demand on the column.
                if (!tree->header()->isHidden())
                    report(w, tree->headerItem()->text(c),
                           tree->header()->fontMetrics().horizontalAdvance(
                               tree->headerItem()->text(c)) +
                               headerMargin,
                           has);
                // Only top-level items are measured; children of an item are not visited.
                for (int r = 0; r < tree->topLevelItemCount(); ++r) {
                    const QTreeWidgetItem* item = tree->topLevelItem(r);
                    // Without this an empty cell would still need its margins, and a very narrow
                    // column would be listed for no text at all.
                    if (item->text(c).isEmpty()) continue;
                    const int icon = item->icon(c).isNull() ? 0 : tree->iconSize().width() + 4;
                    // The raw text is measured, not passed through Plain, because an item view
                    // draws '&' as an ordinary character.
                    report(w, item->text(c),
                           metrics.horizontalAdvance(item->text(c)) + margin + icon, has);
                }
            }
        } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
            const QFontMetrics metrics = table->fontMetrics();
            const int margin = 2 * style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 2;
            const int headerMargin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, w);
            for (int c = 0; c < table->columnCount(); ++c) {
                // A hidden column has width 0, so each of its texts would be listed as clipped.
                if (table->isColumnHidden(c)) continue;
                const int has = table->columnWidth(c);
                // The header item is null for a column that was never given one, so the pointer is
                // tested before its text is read.
                if (QTableWidgetItem* h = table->horizontalHeaderItem(c);
                    h && table->horizontalHeader()->isVisible())
                    report(w, h->text(),
                           TextWidth(table->horizontalHeader()->fontMetrics(), h->text()) +
                               headerMargin,
                           has);
                // Cells without an item or without text are passed over, as neither draws
                // anything.
                for (int r = 0; r < table->rowCount(); ++r)
                    if (QTableWidgetItem* item = table->item(r, c); item && !item->text().isEmpty())
                        report(w, item->text(), metrics.horizontalAdvance(item->text()) + margin,
                               has);
            }
        }
    }
    return found;
}

} // namespace

TEST_F(MainFormTest, EveryWindowShowsItsTextsWhole) {
    Start();
    // A crowded world: counts and sums of five and more digits in the lists.
    for (int i = 0; i < 20000; ++i)
        Env().AddUserOrg("Vornik", i % 256, i / 256);
    // The organisms were added straight to the world; the step passes the crowd on to the windows
    // in view, while the information window fills when it is shown below.
    Action("StepItem")->trigger();
    TToolsForm* tools = &Form->Tools();
    TDebugForm* info = Form->Windows().Info;
    // The dialog is a child of the main window but lives on the stack. It is destroyed at the end
    // of the test, before the form, and so leaves its parent in time not to be deleted twice.
    TAboutDlg about(Form.get());
    // The texts are put in before measuring, since labels without text are skipped.
    about.Fill(QStringLiteral("Zymora"), ZymoraVersionText(), ZymoraCopyright(),
               ZymoraAdditionalNote(), ZymoraEmail(), ZymoraWeb());
    // Each row gives a window, its number of pages and the way to bring one up. The functions hold
    // references to the local pointers above, so the table must not outlive this test.
    const struct {
        const char* Name;
        QWidget* Window;
        int Pages; // notebook pages to look at one by one
        std::function<void(int)> ShowPage;
    } windows[] = {
        {"MainForm", Form.get(), 1, [](int) {}},
        {"Tools", tools, tools->Notebook->count(),
         [&](int i) { tools->Notebook->setCurrentIndex(i); }},
        {"Info", info, info->PageControl->count(),
         [&](int i) { info->PageControl->setCurrentIndex(i); }},
        {"Graph", Form->Windows().Graph, 1, [](int) {}},
        {"Map", &Form->MapForm(), 1, [](int) {}},
        {"Options", Form->Windows().Options, 1, [](int) {}},
        {"NewWorld", Form->Windows().NewWorld, 1, [](int) {}},
        {"About", &about, 1, [](int) {}},
    };
    for (const auto& w : windows) {
        ASSERT_NE(w.Window, nullptr) << w.Name;
        // Remembered so that a window opened only for measuring is hidden again afterwards.
        const bool wasVisible = w.Window->isVisible();
        w.Window->show();
        for (int page = 0; page < w.Pages; ++page) {
            w.ShowPage(page);
            // A page just shown gets its layout through pending events; measured earlier, its
            // widgets could still have their old widths.
            QApplication::processEvents();
            // Comparing with an empty list, not just testing for emptiness, makes a failure print
            // each clipped text with both widths.
            EXPECT_EQ(Clipped(w.Window), QStringList()) << w.Name << " page " << page;
        }
        if (!wasVisible) w.Window->hide();
    }
    // Showing and measuring the windows must leave the crowded world consistent.
    EXPECT_EQ(CheckWorld(Env()), "");
}
