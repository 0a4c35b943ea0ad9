#include "core/VeroPlugin.h"

#include "support/ParameterChangeForwarder.h"

VeroPlugin::VeroPlugin()
    : VeroParameters(*this, info_)
{
    finishParameterTable();
    // The Pre and Post analyzer taps; no meters, and the editor computes the spectra itself.
    setMeasurementSources(2, 0, 0);
    presetExcludedParameters_ = presetExcludedParameterIndexes();
    // A Post EQ band's Q reads differently for each shape: re-select the display curves on change.
    auto* shapes
        = forwarders().create<ParameterChangeForwarder>(NotifyEvent::handler(this, &VeroPlugin::onPostEQShapeChanged));
    for (int band = 0; band < postEQ.size(); ++band)
        shapes->watch(postEQ[band].shape);
    initialisePresets();
}

ErrorResult VeroPlugin::loadPreset(const std::string& path)
{
    // With Lock Mix on, a preset keeps the Mix in effect (not while the default preset is loaded at
    // creation).
    const float mixBefore = mix.value();
    const bool keepMix = lockMix.value() >= 0.5f && !creatingPreset();
    ErrorResult result = GenericPlugin::loadPreset(path);
    if (keepMix && mix.value() != mixBefore)
        mix.setValue(mixBefore, 0);
    return result;
}

VeroPlugin::~VeroPlugin() = default;

void VeroPlugin::onPostEQShapeChanged(void*)
{
    selectPostEQQCurves();
}
