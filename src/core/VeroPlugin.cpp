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
    // creation). The kept Mix is the musician's choice, not an edit of the preset just loaded: the
    // preset stays unmodified.
    const float mixBefore = mix.value();
    const bool keepMix = lockMix.value() >= 0.5f && !creatingPreset();
    ErrorResult result = GenericPlugin::loadPreset(path);
    if (keepMix && mix.value() != mixBefore) {
        const bool modified = presetState().modified;
        mix.setValue(mixBefore, 0);
        setPresetModified(modified);
    }
    return result;
}

VeroPlugin::~VeroPlugin() = default;

void VeroPlugin::onPostEQShapeChanged(void*)
{
    selectPostEQQCurves();
}
