#pragma once
// The Space parameter: continuous, in ms, where a bare number up to 20 is read as seconds
// ("3" is 3000 ms), since no room is shorter than 200 ms.

#include "params/FloatPluginParameter.h"

namespace params {

class SpaceParameter : public FloatPluginParameter
{
public:
    using FloatPluginParameter::FloatPluginParameter;

    bool parse(std::string_view text, float& out) const override;
};

} // namespace params
