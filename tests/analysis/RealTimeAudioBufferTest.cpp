// The hand-over of audio chunks from the audio thread to a reader.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "analysis/RealTimeAudioBuffer.h"
#include "wave/Environment.h"
#include "wave/Input.h"

using namespace analysis;

namespace {
struct Fixture
{
    explicit Fixture(float rate = 44100.0f, int channels = 2)
    {
        env.setSampleRate(rate);
        buffer = std::make_unique<RealTimeAudioBuffer>(&env, channels);
        for (int s = 0; s < 2; ++s)
            for (int c = 0; c < channels; ++c) {
                inputs.push_back(std::make_unique<wave::Input>(&env));
                buffer->measurement(s).setTap(c, inputs.back().get());
            }
        env.reset(wave::Environment::ResetKind::Active);
    }

    // One cycle of n samples; tap k carries the value base + k * 1000 + sample index.
    void cycle(int n, float base)
    {
        data.assign(inputs.size(), std::vector<float>(static_cast<size_t>(n)));
        for (size_t k = 0; k < inputs.size(); ++k) {
            for (int i = 0; i < n; ++i)
                data[k][static_cast<size_t>(i)] = base + static_cast<float>(k) * 1000.0f + static_cast<float>(i);
            inputs[k]->setSource(data[k].data(), n);
        }
        env.beginCycle();
        env.advance(n);
    }

    wave::Environment env;
    std::unique_ptr<RealTimeAudioBuffer> buffer;
    std::vector<std::unique_ptr<wave::Input>> inputs;
    std::vector<std::vector<float>> data;
};
} // namespace

TEST(RealTimeAudioBuffer, SetCountFollowsTheSampleRate)
{
    EXPECT_EQ(Fixture(44100.0f).buffer->setCount(), 20);
    EXPECT_EQ(Fixture(192000.0f).buffer->setCount(), 40);
}

TEST(RealTimeAudioBuffer, TwoBlocksOf256FillOneSetInOrder)
{
    Fixture f;
    auto& m0 = f.buffer->measurement(0);
    auto& m1 = f.buffer->measurement(1);
    f.cycle(256, 0.0f);
    m0.lock();
    EXPECT_EQ(m0.chunkCount(), 0); // half a set is not handed over
    m0.unlock();
    f.cycle(256, 256.0f);
    m0.lock();
    m1.lock();
    ASSERT_EQ(m0.chunkCount(), 1);
    EXPECT_EQ(m0.chunkLength(), 512);
    EXPECT_EQ(m0.channelCount(), 2);
    for (int i = 0; i < 512; ++i) {
        EXPECT_EQ(m0.chunkData(0, 0)[i], static_cast<float>(i)); // source 0, channel 0
        EXPECT_EQ(m0.chunkData(0, 1)[i], 1000.0f + static_cast<float>(i)); // source 0, channel 1
        EXPECT_EQ(m1.chunkData(0, 1)[i], 3000.0f + static_cast<float>(i)); // source 1, channel 1
    }
    m1.unlock();
    m0.unlock();
    m0.lock();
    EXPECT_EQ(m0.chunkCount(), 0); // the reader returned the set
    m0.unlock();
}

TEST(RealTimeAudioBuffer, OverflowStopsThenTheNextReaderStartsFresh)
{
    Fixture f;
    auto& m = f.buffer->measurement(0);
    for (int b = 0; b < 2 * 20 + 10; ++b) // more than 20 sets
        f.cycle(256, static_cast<float>(b));
    EXPECT_TRUE(f.buffer->overflowed());
    m.lock();
    EXPECT_EQ(m.chunkCount(), 0); // stale audio discarded
    m.unlock();
    EXPECT_FALSE(f.buffer->overflowed());
    f.cycle(256, 5000.0f);
    f.cycle(256, 5256.0f);
    m.lock();
    ASSERT_EQ(m.chunkCount(), 1);
    EXPECT_EQ(m.chunkData(0, 0)[0], 5000.0f);
    m.unlock();
}

TEST(RealTimeAudioBuffer, DisabledMeasurementsMakeTheBufferInactive)
{
    Fixture f;
    f.buffer->measurement(0).enabled = false;
    EXPECT_TRUE(f.buffer->isActive());
    f.buffer->measurement(1).enabled = false;
    EXPECT_FALSE(f.buffer->isActive());
    f.cycle(512, 0.0f);
    f.buffer->measurement(0).lock();
    EXPECT_EQ(f.buffer->measurement(0).chunkCount(), 0);
    f.buffer->measurement(0).unlock();
}

TEST(RealTimeAudioBuffer, ReaderAndAudioThreadRunTogether)
{
    Fixture f(48000.0f, 1);
    std::atomic<bool> done { false };
    std::atomic<long> chunks { 0 };
    std::thread reader([&] {
        auto& m = f.buffer->measurement(0);
        while (!done.load()) {
            m.lock();
            for (int k = 0; k < m.chunkCount(); ++k) {
                const float* d = m.chunkData(k, 0);
                // Every chunk is whole: consecutive values (counting modulo 65536, as the audio side does;
                // a slow reader lets the audio side run past the wrap).
                for (int i = 1; i < m.chunkLength(); ++i)
                    if (d[i] != std::fmod(d[i - 1] + 1.0f, 65536.0f))
                        ADD_FAILURE() << "torn chunk";
                ++chunks;
            }
            m.unlock();
            std::this_thread::yield();
        }
    });
    // Run the audio side until the reader has taken a good number of chunks (or two seconds pass).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (int b = 0; chunks.load() < 50 && std::chrono::steady_clock::now() < until; ++b) {
        f.cycle(128, static_cast<float>(b * 128 % 65536));
        if (b % 16 == 0)
            std::this_thread::yield();
    }
    done = true;
    reader.join();
    EXPECT_GT(chunks.load(), 0);
}
