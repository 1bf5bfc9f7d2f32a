// IOptionsHost: what the options dialog needs of the window that opens it:
// the world whose options it edits, the runner that holds that world while
// the gamma is previewed, and a redraw of the view that shows the preview.
#pragma once

class TEnv;
class TSimulationRunner;

class IOptionsHost {
public:
    virtual ~IOptionsHost() = default;
    // The world; read or written only while it is held (TWorldHold on Runner()).
    virtual TEnv& World() = 0;
    virtual TSimulationRunner& Runner() = 0;
    // The world's options changed how its food looks: the view is drawn again.
    virtual void RedrawView() = 0;
};
