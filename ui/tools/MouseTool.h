// IMouseTool: what a tool of the environment view does with the left mouse
// button. Pressing the button begins a use of the tool, each move with the
// button held draws, releasing it ends the use. The view routes its mouse to
// the current tool of the tool options and knows nothing of what each tool
// does; each tool does its own work through its IToolEnvironment.
//
// Contract: Begin and End come from the view's mouse handlers; Draw only
// between them and only while the same tool stays chosen (choosing another
// tool ends the use without an End). Hold comes every 100 ms while the
// button is held, for tools that act when held still. Points are view
// pixels (the whole picture's, not the visible part's). A tool's work runs
// on the UI thread and may take long (mass kill); none of them throws.
#pragma once

#include <QPoint>

#include <array>
#include <cstdint>
#include <memory>

class IToolEnvironment;
struct TToolOptions;

class IMouseTool {
public:
    virtual ~IMouseTool() = default;
    virtual void Begin(QPoint p) = 0;
    virtual void Draw(QPoint p) = 0;
    virtual void End(QPoint p) = 0;
    // Whether the tool keeps acting while the button is held still.
    virtual bool ActsWhenHeld() const { return false; }
    // The button is still held with the mouse at p.
    virtual void Hold(QPoint p) { (void)p; }
    // The outline the view shows around the mouse's cell at `scale` under
    // `options`: half its side in view pixels and whether it is round.
    // False for tools without one.
    virtual bool OutlineShape(const TToolOptions& options, int32_t scale, int32_t& half,
                              bool& round) const {
        (void)options, (void)scale, (void)half, (void)round;
        return false;
    }
};

constexpr int MouseToolCount = 5;

using TMouseTools = std::array<std::unique_ptr<IMouseTool>, MouseToolCount>;

// The tools working in `environment`, by TToolNumber: select, add organism,
// edit map, dropper, mass kill. The environment must outlive them.
TMouseTools MakeMouseTools(IToolEnvironment& environment);
