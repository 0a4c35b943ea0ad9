#pragma once
// [main-thread] An observer of a plug-in core (usually the editor), and the codes it is told.

#include <cstdint>

namespace core {

class PluginListener
{
public:
    // Codes of the notifications sent to listeners.
    enum Notification : int32_t
    {
        ParametersChanged = -1025, // argument: parameter index, or -1 for several
        PresetChanged = -1026, // the current preset was loaded or renamed
        ProcessorNotification = -1027, // posted by the processor (MIDI learn)
        ExtraListRestored = -1028,
        ControllerMapChanged = -1029,
        SpeakerSetChanged = -1030,
        ExtrasRead = -1031,
        CustomValuesChanged = -1032,
        TrackContextChanged = -1033,
    };

    virtual ~PluginListener() = default;
    virtual void pluginNotification(int32_t code, int32_t argument) = 0;
};

} // namespace core
