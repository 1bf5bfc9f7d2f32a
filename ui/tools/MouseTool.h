// IMouseTool: what a tool of the environment view does with the left mouse
// button. Pressing the button begins a use of the tool, each move with the
// button held draws, releasing it ends the use. The main window routes its
// view's mouse to the tool whose button is down in the tools window and
// knows nothing of what each tool does.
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
#include <memory>

class TMainForm;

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
};

constexpr int MouseToolCount = 5;

// The tools of `main`'s view in the order of the tools window's buttons:
// select, add organism, edit map, dropper, mass kill. They live as long as
// the window.
std::array<std::unique_ptr<IMouseTool>, MouseToolCount> MakeMouseTools(TMainForm& main);
