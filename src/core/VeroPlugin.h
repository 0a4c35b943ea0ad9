#pragma once
// The product's core: the generic core with Verro's parameter table.

#include "core/GenericPlugin.h"
#include "params/VeroParameters.h"

namespace core {

class VeroPlugin : public GenericPlugin, public params::VeroParameters
{
public:
    VeroPlugin();
    ~VeroPlugin() override;

    // With Lock Mix on, a preset file keeps the Mix in effect.
    int parameterKeptByPresets() const override;

private:
    void onPostEQShapeChanged(void* sender);
};

} // namespace core
