#pragma once
// Drives a VeroReverb outside the processor: one environment, two inputs, blocks of at most 256.

#include <algorithm>
#include <memory>
#include <vector>

#include "reverb/VeroReverb.h"
#include "wave/Environment.h"
#include "wave/Input.h"

struct ReverbHarness
{
    explicit ReverbHarness(float sampleRate = 48000.0f, bool stereo = true)
    {
        env.setSampleRate(sampleRate);
        left = std::make_unique<wave::Input>(&env);
        right = std::make_unique<wave::Input>(&env);
        reverb = std::make_unique<rv::VeroReverb>(&env, stereo);
        reverb->setInput(0, left.get());
        reverb->setInput(1, stereo ? right.get() : left.get());
        env.reset(wave::Environment::ResetKind::Active);
    }

    // Processes n frames; outputs may alias nothing.
    void process(const float* inL, const float* inR, float* outL, float* outR, int n, int block = 256)
    {
        for (int start = 0; start < n; start += block) {
            const int m = std::min(block, n - start);
            left->setSource(inL + start, m);
            right->setSource(inR + start, m);
            env.beginCycle();
            const wave::Block& a = reverb->output(0).fetch(m);
            const wave::Block& b = reverb->output(1).fetch(m);
            for (int i = 0; i < m; ++i) {
                outL[start + i] = a.isConstant() ? a[0] : a[i];
                outR[start + i] = b.isConstant() ? b[0] : b[i];
            }
            env.advance(m);
        }
    }

    // The response of both outputs to a unit impulse on the left (and right when both) input.
    void impulse(std::vector<float>& outL, std::vector<float>& outR, int n, bool both = true)
    {
        std::vector<float> inL(static_cast<size_t>(n), 0.0f), inR(static_cast<size_t>(n), 0.0f);
        inL[0] = 1.0f;
        if (both)
            inR[0] = 1.0f;
        outL.assign(static_cast<size_t>(n), 0.0f);
        outR.assign(static_cast<size_t>(n), 0.0f);
        process(inL.data(), inR.data(), outL.data(), outR.data(), n);
    }

    wave::Environment env;
    std::unique_ptr<wave::Input> left, right;
    std::unique_ptr<rv::VeroReverb> reverb;
};
