#pragma once
// The shape of an EQ band: a list of filter shapes, with the editor's icon codes.

#include "params/TypedPluginParameter.h"
#include "wave/AnalogFilterPrototype.h"

namespace params {

class EQShapeParameter : public IndexedPluginParameter<wave::AnalogFilterPrototype::Shape>
{
public:
    using Shape = wave::AnalogFilterPrototype::Shape;

    template <class Owner>
    EQShapeParameter(
        Owner& owner, std::string name, std::vector<Shape> items, int defaultIndex, std::string_view valueNames)
        : IndexedPluginParameter<Shape>(owner, std::move(name), std::move(items), defaultIndex, valueNames)
    {
    }
    EQShapeParameter(std::string name, std::vector<Shape> items, int defaultIndex, std::string_view valueNames)
        : IndexedPluginParameter<Shape>(std::move(name), std::move(items), defaultIndex, valueNames)
    {
    }

    // By the current shape: the cuts and the fixed-corner shelves have icons of their own (3, 5, 2, 4);
    // every other shape (bell, the shelves, notch) shows 1.
    int styleCode() const override { return styleCodeOf(itemValue()); }

    static int styleCodeOf(Shape shape)
    {
        switch (shape) {
        case Shape::HighCut:
            return 3;
        case Shape::LowShelfFixedCorner:
            return 2;
        case Shape::LowCut:
            return 5;
        case Shape::HighShelfFixedCorner:
            return 4;
        default:
            return 1;
        }
    }
};

} // namespace params
