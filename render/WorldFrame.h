// TWorldFrame: what a picture of the world is drawn from, copied out of the
// world at one moment: its size and cycle, the pixels of the food and
// chemical layers, and every organism's cell, mass and colours in list order.
// The window draws from a frame while the world is stepped on another
// thread; a picture drawn from a frame is the one the world would have given
// at the moment of the capture.
//
// Capture reuses the frame's memory: after the first capture of a world of a
// given population it allocates nothing unless the population grows.
#pragma once

#include "core/world/Palettes.h"

#include <cstdint>
#include <functional>
#include <vector>

class TEnv;
class TOrg;

// One organism as pictures show it.
struct TOrgMark {
    uint8_t X;    // cell column, 0..Width - 1
    uint8_t Y;    // cell row, 0..Height - 1
    uint8_t Mass; // the disc's size
    TColor Color;
    TColor SpeciesColor;
};

class TWorldFrame {
public:
    // Copies what pictures need from `env`, which nothing may change meanwhile.
    void Capture(const TEnv& env);

    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Cycle = 0;
    std::vector<uint32_t> Food; // the world's FoodImage, row by row
    std::vector<uint32_t> Chem; // the world's ChemImage
    std::vector<TOrgMark> Orgs; // in the world's list order
    // The organism of each mark, as an identity only (the selection): the
    // organism may be gone by the time the frame is drawn, so it is never
    // dereferenced through a frame.
    std::vector<const TOrg*> Handles;

    // The index of `org`'s mark, or -1 when the frame has none of it.
    int64_t IndexOf(const TOrg* org) const;
};

// Gives the frame a picture is drawn from now (in the window, the simulation
// runner's Frame()).
using TFrameSource = std::function<const TWorldFrame&()>;
