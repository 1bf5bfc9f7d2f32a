// The windows made with the main window (Startup.cpp), its children; the
// main window and its controllers reach them through these and nothing else.
#pragma once

class TDebugForm;
class TGraphForm;
class TMapForm;
class TNewForm;
class TOptionsForm;
class TToolsForm;

struct TSecondaryWindows {
    TGraphForm* Graph = nullptr;
    TDebugForm* Info = nullptr;
    TOptionsForm* Options = nullptr;
    TNewForm* NewWorld = nullptr;
    TMapForm* Map = nullptr;
    TToolsForm* Tools = nullptr;
};
