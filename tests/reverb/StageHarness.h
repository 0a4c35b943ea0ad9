#pragma once
// Runs single stages of the reverb in their own environment.

#include <algorithm>
#include <functional>
#include <vector>

#include "wave/Environment.h"
#include "wave/Input.h"

struct StageHarness
{
    explicit StageHarness(float sampleRate = 48000.0f) { env.setSampleRate(sampleRate); }

    // Feeds `input` through `input_` in blocks and collects what `pull` returns for each block.
    std::vector<float> run(
        const std::vector<float>& in, const std::function<const wave::Block&(int)>& pull, int block = 256)
    {
        std::vector<float> out(in.size(), 0.0f);
        const int n = static_cast<int>(in.size());
        for (int start = 0; start < n; start += block) {
            const int m = std::min(block, n - start);
            input.setSource(in.data() + start, m);
            env.beginCycle();
            const wave::Block& b = pull(m);
            for (int i = 0; i < m; ++i)
                out[static_cast<size_t>(start + i)] = b.isConstant() ? b[0] : b[i];
            env.advance(m);
        }
        return out;
    }

    static std::vector<float> impulse(int n)
    {
        std::vector<float> x(static_cast<size_t>(n), 0.0f);
        x[0] = 1.0f;
        return x;
    }

    wave::Environment env;
    wave::Input input { &env };
};
