/*
 * Packs the map-editing options into a food brush, and stores changed options before announcing
 * them, so slots read the new value.
 */
#include "ui/tools/ToolOptions.h"

TFoodBrush TToolOptions::FoodBrush() const {
    TFoodBrush brush;
    brush.Size = EditSize;
    brush.Value = Value;
    brush.Square = EditShape == TBrushShape::Square;
    brush.Spray = EditShape == TBrushShape::Spray;
    brush.Kind = EditKind;
    return brush;
}

void TToolOptionsModel::Set(const TToolOptions& options) {
    if (options == Options) return;
    Options = options;
    emit Changed();
}
