#include "core/VeroPlugin.h"

#include "support/ParameterChangeForwarder.h"

using params::VeroParameters;
using support::NotifyEvent;
using support::ParameterChangeForwarder;

namespace core {

VeroPlugin::VeroPlugin()
    : VeroParameters(*this, info_)
{
    finishParameterTable();
    // The Pre and Post analyzer taps; no meters, and the editor computes the spectra itself.
    setMeasurementSources(2, 0, 0);
    // A Post EQ band's Q reads differently for each shape: re-select the display curves on change.
    auto* shapes
        = forwarders().create<ParameterChangeForwarder>(NotifyEvent::handler(this, &VeroPlugin::onPostEQShapeChanged));
    for (int band = 0; band < postEQ.size(); ++band)
        shapes->watch(postEQ[band].shape);
    initialisePresets(presetExcludedParameterIndexes());
}

int VeroPlugin::parameterKeptByPresets() const
{
    return lockMix.value() >= 0.5f ? mix.index() : -1;
}

VeroPlugin::~VeroPlugin() = default;

void VeroPlugin::onPostEQShapeChanged(void*)
{
    selectPostEQQCurves();
}

} // namespace core
