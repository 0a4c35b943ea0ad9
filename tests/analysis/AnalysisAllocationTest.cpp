// The editor's side of the analyzer allocates nothing after its first frame: the transfer stream,
// the core's proxies and the analyzer reuse their storage. A replaced global operator new counts every
// allocation made while frames run.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AllocationTrap.h"
#include "analysis/MeasurementProxies.h"
#include "analysis/RealTimeAudioBuffer.h"
#include "analysis/RealTimeFrequencyAnalyzer.h"
#include "wave/Environment.h"
#include "wave/Input.h"

using namespace analysis;

// 48 kHz stereo at 60 frames per second: 800 samples of audio per frame through the real buffer,
// the transfer stream, the core's proxies and the analyzer.
TEST(AnalysisFrames, NoAllocationAfterTheFirstFrame)
{
    wave::Environment env;
    env.setSampleRate(48000.0f);
    RealTimeAudioBuffer buffer(&env, 2);
    std::vector<std::unique_ptr<wave::Input>> inputs;
    for (int s = 0; s < 2; ++s)
        for (int c = 0; c < 2; ++c) {
            inputs.push_back(std::make_unique<wave::Input>(&env));
            buffer.measurement(s).setTap(c, inputs.back().get());
        }
    env.reset(wave::Environment::ResetKind::Active);
    MeasurementProxies proxies(2, 0, 0);
    proxies.setSampleRate(48000.0f);
    RealTimeFrequencyAnalyzer analyzer;
    analyzer.measurement(0).setSource(&proxies.audioSource(0));
    analyzer.measurement(1).setSource(&proxies.audioSource(1));
    std::string stream;
    std::vector<float> signal(200);
    long t = 0;

    auto frame = [&](int blocks) {
        for (int b = 0; b < blocks; ++b) {
            for (float& v : signal)
                v = 0.3f * std::sin(0.01f * float(t++));
            for (auto& in : inputs)
                in->setSource(signal.data(), 200);
            env.beginCycle();
            env.advance(200);
        }
        stream.clear();
        buffer.writeAudioSources(stream);
        measurement::appendFloat(stream, 120.0f);
        for (int i = 0; i < 4; ++i)
            measurement::appendInt64(stream, 0);
        ASSERT_TRUE(proxies.read(stream));
        analyzer.measurement(0).lock();
        analyzer.measurement(1).lock();
        analyzer.measurement(1).unlock();
        analyzer.measurement(0).unlock();
    };
    frame(4); // the first frame sizes the stream and the proxies' rings
    const uint32_t before = analyzer.measurement(0).updateCount();
    allocation_trap::start();
    for (int i = 0; i < 120; ++i)
        frame(i == 60 ? 100 : 4); // one long stall in between: the buffer overflows and starts over
    EXPECT_EQ(allocation_trap::stop(), 0);
    EXPECT_GE(analyzer.measurement(0).updateCount() - before, 180u) << "the frames were analysed";
}
