// What a sweep plot shows, free of any drawing library: one panel per value
// of the chosen parameter, in each a curve per species with the mean count
// over the panel's runs and the band from their lowest to highest count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TPlotSeries {
    std::string Species;
    uint32_t Color = 0; // 0x00BBGGRR
    std::vector<int64_t> Steps;
    std::vector<double> Mean, Low, High;
};

struct TPlotPanel {
    std::string Title; // "parameter = value", or empty for a single panel
    int64_t Runs = 0;  // successful runs averaged
    std::vector<TPlotSeries> Series;
};

struct TSweepPlotData {
    std::vector<TPlotPanel> Panels;
};

// Draws the panels, up to four side by side and more in a grid, each with
// its axes labelled (step, number of organisms), to `file`: an SVG when it ends in .svg, a PNG
// when it ends in .png. Raises EZymError with a Czech message otherwise or
// when the file cannot be written.
void DrawSweepPlot(const TSweepPlotData& data, const std::string& file);
