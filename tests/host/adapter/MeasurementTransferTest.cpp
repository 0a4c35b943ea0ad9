// The measurement transfer from the processor to the core: the analyzer taps' chunks, the tempo and the
// transport stamps of the latest block arrive in the core's proxies when the core asks for them.

#include "AdapterTestSupport.h"

#include "analysis/MeasurementProxies.h"
#include "host/clap/ClapAbi.h"

#include <gtest/gtest.h>

using namespace analysis;

namespace {
// Test fixture that drives the adapter with a full CLAP process call carrying a playing transport,
// so the measurement stamps can be checked against known tempo, beat and steady-time values.
class MeasurementTransferTest : public AdapterTest
{
protected:
    // One process call with a transport at `tempo` and `beats`, starting at the host's `steadyTime`.
    void processWithTransport(StereoBlock& block, uint32_t frames, int64_t steadyTime, double tempo, double beats)
    {
        tinyhost::InputEventList none;
        tinyhost::OutputEventList sink(1024);
        clap_event_transport_t transport {};
        transport.header.size = sizeof(transport);
        transport.header.type = CLAP_EVENT_TRANSPORT;
        transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
        transport.tempo = tempo;
        // Beat positions travel as fixed point: 4.0 beats times CLAP_BEATTIME_FACTOR (2^31) gives
        // 4 << 31.
        transport.song_pos_beats = static_cast<clap_beattime>(beats * double(CLAP_BEATTIME_FACTOR));
        clap_process_t call {};
        call.steady_time = steadyTime;
        call.frames_count = frames;
        call.transport = &transport;
        call.audio_inputs = &block.input;
        call.audio_inputs_count = 1;
        call.audio_outputs = &block.output;
        call.audio_outputs_count = 1;
        call.in_events = none.record();
        call.out_events = sink.record();
        // An ASSERT failure here only returns from this helper, so the calling test keeps running
        // after it.
        ASSERT_EQ(adapter->process(&call), CLAP_PROCESS_CONTINUE);
    }
};
} // namespace

TEST_F(MeasurementTransferTest, ChunksTempoAndStampsReachTheCore)
{
    activate(512);
    MeasurementProxies& m = core().measurements();
    ASSERT_EQ(m.audioSourceCount(), 2);

    // A transfer before any processing still counts, but the first audio source holds no chunks
    // yet.
    core().transferMeasurements();
    EXPECT_EQ(m.transferCount(), 1u);
    // The chunk count is read between lock and unlock because unlocking consumes the chunks.
    m.audioSource(0).lock();
    EXPECT_EQ(m.audioSource(0).chunkCount(), 0) << "nothing processed yet";
    m.audioSource(0).unlock();

    StereoBlock block(512);
    block.fillNoise(7);
    int64_t steady = 480000;
    // Three 512-frame calls with steady times 480000, 480512 and 481024 at 4, 5 and 6 beats; the
    // stamps must describe only the last of them.
    for (int call = 0; call < 3; ++call, steady += 512)
        processWithTransport(block, 512, steady, 132.0, 4.0 + call);
    core().transferMeasurements();

    EXPECT_EQ(m.tempo(), 132.0f);
    // The last block started 1024 frames in and ended at 1536, with song position 6 beats, which
    // is 6 << 31.
    EXPECT_EQ(m.stamps().steadyTime, 480000 + 2 * 512);
    EXPECT_EQ(m.stamps().blockStart, 2 * 512);
    EXPECT_EQ(m.stamps().position, 3 * 512);
    EXPECT_EQ(m.stamps().beatTime, int64_t(6) << 31);
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        AudioSourceProxy& a = m.audioSource(s);
        a.lock();
        ASSERT_EQ(a.chunkCount(), 3) << "three blocks of 512 samples make three chunks";
        EXPECT_EQ(a.channelCount(), 2);
        EXPECT_EQ(a.chunkLength(), 512);
        float energy = 0.0f;
        for (int k = 0; k < a.chunkCount(); ++k)
            for (int i = 0; i < a.chunkLength(); ++i)
                energy += a.chunkData(k, 0)[i] * a.chunkData(k, 0)[i];
        a.unlock();
        // Only the first tap is checked for energy; the second one's content is not asserted.
        if (s == 0) {
            EXPECT_GT(energy, 1.0f) << "the Pre tap carries the noise";
        }
        a.lock();
        EXPECT_EQ(a.chunkCount(), 0) << "the unlock consumed the chunks";
        a.unlock();
    }
}

// Without a host transport the stamps still move with the processed samples; the steady time reads -1.
TEST_F(MeasurementTransferTest, StampsWithoutTransportFollowTheProcessedSamples)
{
    activate(512);
    StereoBlock block(256);
    process(block, 256);
    process(block, 200);
    core().transferMeasurements();
    const TransportStamps& stamps = core().measurements().stamps();
    // With no transport, blocks of 256 then 200 frames give blockStart 256 and position 256 + 200
    // = 456, and the tempo reads 120.
    EXPECT_EQ(stamps.steadyTime, -1);
    EXPECT_EQ(stamps.blockStart, 256);
    EXPECT_EQ(stamps.position, 456);
    EXPECT_EQ(core().measurements().tempo(), 120.0f);
}
