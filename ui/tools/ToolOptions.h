// TToolOptions: what the tools window edits and the tools read, the current
// tool and each tool's settings; TToolOptionsModel holds the one value the
// program works with and tells its readers when it changed.
//
// Contract: the tools window writes the model from its controls and shows it
// again on Changed; the tools read it at every use and never write the
// controls of a window. Set emits Changed only for a value that differs, so
// a window that writes back what it was shown ends the round.
#pragma once

#include "ui/tools/ViewTools.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

// The shape of the map-editing brush.
enum class TBrushShape : int { Round = 0, Square = 1, Spray = 2 };

// The tools by number, in the order of the tools window's buttons and of the
// keys Q, W, E, R, T.
enum TToolNumber : int {
    ToolSelect = 0,
    ToolAddOrg = 1,
    ToolEditMap = 2,
    ToolDropper = 3,
    ToolMassKill = 4,
};

struct TToolOptions {
    // The current tool, 0..4; a number outside (from an edited settings
    // file) means no tool acts and none of the window's buttons is down.
    int Tool = ToolAddOrg;
    // The species the add tool puts down, compared without regard to case.
    QString AddSpecies;
    // The map-editing brush: 0..50 cells, its shape, what it does and the
    // food value 0..255 it adds, takes or sets.
    TEditKind EditKind = TEditKind::Add;
    TBrushShape EditShape = TBrushShape::Round;
    int32_t EditSize = 5;
    uint8_t Value = 255;
    // The mass-kill brush: 0..50 cells, round or square, and the names of
    // the species it kills.
    int32_t KillSize = 5;
    bool KillSquare = false;
    QStringList KillSpecies;

    bool operator==(const TToolOptions&) const = default;

    // The food brush these options describe.
    TFoodBrush FoodBrush() const;
};

class TToolOptionsModel : public QObject {
    Q_OBJECT
public:
    explicit TToolOptionsModel(QObject* parent = nullptr) : QObject(parent) {}

    const TToolOptions& Get() const { return Options; }
    // Takes `options`; emits Changed when they differ from the held ones.
    void Set(const TToolOptions& options);
    // Changes one part: Update([](TToolOptions& o) { o.Value = 0; }).
    template <class F> void Update(F change) {
        TToolOptions options = Options;
        change(options);
        Set(options);
    }

signals:
    void Changed();

private:
    TToolOptions Options;
};
