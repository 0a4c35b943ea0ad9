/*
 * Test doubles that capture how the core talks outward. RecordingAdapter logs the indices passed
 * to parametersChanged, the kinds passed to stateChanged and each gesture begin and end, and drops
 * the arguments of its other overrides. RecordingListener logs every notification as a code and
 * argument pair. Tests read the vectors afterwards.
 */
#pragma once

#include "core/GenericPlugin.h"
#include "core/GenericPluginProcessor.h"

#include <vector>

// Records what the core asks of its host adapter.
class RecordingAdapter : public core::GenericPluginAdapter
{
public:
    std::vector<int> parametersChangedCalls;
    std::vector<int> stateChangedCalls;
    std::vector<int> gestures;

    void parameterValueChanged(int, float) override { }
    void controllerMapChanged() override { }
    // Ends are stored as -1 - index so they share one vector with begins and stay distinct even
    // for index 0: ending gesture 7 records -8, and ending gesture 0 records -1.
    void endParameterGesture(int index) override { gestures.push_back(-1 - index); }
    void latencyChanged() override { }
    void sendMidiToProcessor(const uint8_t*) override { }
    void parametersChanged(int index) override { parametersChangedCalls.push_back(index); }
    void stateChanged(int kind) override { stateChangedCalls.push_back(kind); }
    void transferMeasurements() override { }
    void forwardToProcessor(int, int) override { }
    void beginParameterGesture(int index) override { gestures.push_back(index); }
    void publishParameterValue(int, float) override { }
};

// Records the core's notifications.
class RecordingListener : public core::PluginListener
{
public:
    std::vector<std::pair<int, int>> notifications;
    void pluginNotification(int32_t code, int32_t argument) override { notifications.emplace_back(code, argument); }
    // Counts the entries whose code matches and ignores their argument; gives 0 when nothing has
    // been recorded.
    int count(int code) const
    {
        int n = 0;
        for (auto& entry : notifications)
            n += entry.first == code;
        return n;
    }
};
