// The core's side of the measurement transfer: the stream the processor writes, read into proxies.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analysis/MeasurementProxies.h"
#include "analysis/MeasurementStream.h"

using namespace analysis;

namespace {
using measurement::appendFloat;
using measurement::appendInt;
using measurement::appendInt64;

// One audio source's part of a transfer: chunk k, channel c, sample i carries base + k*1000 + c*100 + i.
void appendAudio(std::string& out, int channels, int chunks, int length, float base)
{
    appendInt(out, channels);
    appendInt(out, chunks);
    appendInt(out, length);
    // Writes no samples when chunks or length is zero or negative, so such a header stands alone.
    if (chunks * length <= 0)
        return;
    for (int k = 0; k < chunks; ++k)
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < length; ++i)
                appendFloat(out, base + static_cast<float>(k * 1000 + c * 100 + i));
}

// Written after all sources, in the order the reader takes them: the tempo as a float, then the
// four stamps as 64-bit integers.
void appendTail(std::string& out, float tempo, const TransportStamps& s)
{
    appendFloat(out, tempo);
    appendInt64(out, s.steadyTime);
    appendInt64(out, s.blockStart);
    appendInt64(out, s.position);
    appendInt64(out, s.beatTime);
}

// A complete transfer of two audio sources and no level or spectrum sources, matching proxies
// constructed as (2, 0, 0).
std::string transfer(int chunks0, float base0, int chunks1, float base1, int length = 8, int channels = 2)
{
    std::string out;
    appendAudio(out, channels, chunks0, length, base0);
    appendAudio(out, channels, chunks1, length, base1);
    appendTail(out, 120.0f, TransportStamps {});
    return out;
}
} // namespace

TEST(MeasurementProxies, ChunksArriveInOrderAndTheLastUnlockConsumesThem)
{
    MeasurementProxies proxies(2, 0, 0);
    // Source 0 queues two chunks with base 0, then one with base 2000. Chunk k therefore starts at
    // k * 1000, and sample 3 of chunk k, channel c reads k * 1000 + c * 100 + 3.
    ASSERT_TRUE(proxies.read(transfer(2, 0.0f, 1, 50000.0f)));
    ASSERT_TRUE(proxies.read(transfer(1, 2000.0f, 0, 0.0f)));
    AudioSourceProxy& pre = proxies.audioSource(0);
    AudioSourceProxy& post = proxies.audioSource(1);
    EXPECT_EQ(pre.chunkCount(), 0) << "nothing is visible outside a lock";
    // lock() returns the nesting depth, and the chunks become visible from the first lock.
    EXPECT_EQ(pre.lock(), 1);
    EXPECT_EQ(pre.lock(), 2);
    ASSERT_EQ(pre.chunkCount(), 3);
    EXPECT_EQ(pre.chunkLength(), 8);
    EXPECT_EQ(pre.channelCount(), 2);
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(pre.chunkData(k, c)[3], static_cast<float>(k * 1000 + c * 100 + 3));
    // A chunk or channel index past the end returns nullptr instead of pointing past the data.
    EXPECT_EQ(pre.chunkData(3, 0), nullptr);
    EXPECT_EQ(pre.chunkData(0, 2), nullptr);
    // A transfer while locked appends behind the locked chunks and stays for the next lock.
    ASSERT_TRUE(proxies.read(transfer(1, 3000.0f, 0, 0.0f)));
    EXPECT_EQ(pre.chunkCount(), 3);
    pre.unlock();
    EXPECT_EQ(pre.chunkCount(), 3) << "one lock is still held";
    pre.unlock();
    pre.unlock(); // an extra unlock is harmless
    pre.lock();
    // Only the chunk that arrived during the lock remains: base 3000, so channel 1, sample 0 reads
    // 3000 + 100.
    ASSERT_EQ(pre.chunkCount(), 1);
    EXPECT_EQ(pre.chunkData(0, 1)[0], 3100.0f);
    pre.unlock();
    post.lock();
    ASSERT_EQ(post.chunkCount(), 1);
    // Source 1 kept its one chunk from the first transfer: 50000 + 0 * 100 + 7.
    EXPECT_EQ(post.chunkData(0, 0)[7], 50007.0f);
    post.unlock();
}

TEST(MeasurementProxies, TheRingKeepsAQuarterSecondAndNeverOverwritesLockedChunks)
{
    MeasurementProxies proxies(1, 0, 0);
    proxies.setSampleRate(44100.0f);
    std::string one;
    appendAudio(one, 1, 1, 512, 0.0f);
    appendTail(one, 120.0f, {});
    ASSERT_TRUE(proxies.read(one));
    AudioSourceProxy& a = proxies.audioSource(0);
    // 44100 / 4 = 11025 samples, plus 511, is 11536, which over 512 is 22.5, rounded up to 23.
    EXPECT_EQ(a.ringChunks(), 23); // ceil((44100 / 4 + 511) / 512)

    // Forty chunks in one message: only the newest 23 survive, oldest first.
    std::string many;
    appendAudio(many, 1, 40, 512, 0.0f);
    appendTail(many, 120.0f, {});
    ASSERT_TRUE(proxies.read(many));
    a.lock();
    ASSERT_EQ(a.chunkCount(), 23);
    // Chunks 0 to 16 were pushed out, so the oldest survivor is chunk 17, whose first sample is 17
    // * 1000.
    EXPECT_EQ(a.chunkData(0, 0)[0], 17000.0f);
    EXPECT_EQ(a.chunkData(22, 0)[0], 39000.0f);
    // While locked, more than the ring can take drops the incoming chunks, not the locked ones.
    ASSERT_TRUE(proxies.read(many));
    EXPECT_EQ(a.chunkData(0, 0)[0], 17000.0f);
    EXPECT_EQ(a.chunkData(22, 0)[0], 39000.0f);
    a.unlock();

    // A new chunk length reallocates and starts over; so does a new sample rate.
    ASSERT_TRUE(proxies.read(transfer(3, 0.0f, 0, 0.0f, 256, 1).substr(0, 12 + 3 * 256 * 4) + [] {
        // The tail for the cut transfer. The substr before it keeps the 12-byte header and the
        // three chunks of 256 four-byte floats, and it drops the second source's header and the
        // original tail, because these proxies have one source.
        std::string t;
        appendTail(t, 100.0f, {});
        return t;
    }()));
    a.lock();
    // The three 256-sample chunks replace the older 512-sample ones.
    EXPECT_EQ(a.chunkCount(), 3);
    EXPECT_EQ(a.chunkLength(), 256);
    a.unlock();
    proxies.setSampleRate(192000.0f);
    EXPECT_EQ(a.ringChunks(), 189); // ceil((48000 + 255) / 256)
    a.lock();
    // The ring is resized for the new rate, and the chunks held before it are dropped.
    EXPECT_EQ(a.chunkCount(), 0);
    a.unlock();
}

TEST(MeasurementProxies, TempoAndStampsAndMidiAreReadAfterTheSources)
{
    MeasurementProxies proxies(1, 1, 1);
    std::string s;
    appendAudio(s, 2, 0, 512, 0.0f);
    // A level source takes exactly five floats and then an int state, with no count before them;
    // value 1 is -3.0, and index 9, past the five, reads 0 below.
    for (float v : { 0.5f, -3.0f, 1.0f, 2.0f, 4.0f })
        appendFloat(s, v);
    appendInt(s, 7);
    appendInt(s, 42); // spectrum update count
    // The spectrum source's length of 3, followed by its three bins.
    appendInt(s, 3);
    for (float v : { 1.0f, 0.25f, 0.5f })
        appendFloat(s, v);
    // int64_t(3) << 31 is 6442450944, beyond 32 bits, so the stamp compares equal only if all
    // eight bytes go through.
    const TransportStamps stamps { 123456789012345, 1000, 1512, int64_t(3) << 31 };
    appendTail(s, 97.5f, stamps);
    // MIDI follows the tail. Each event here is a 1 byte followed by three message bytes, and a
    // trailing 0 ends the list, which gives two events.
    for (uint8_t b : { 1, 0xB0, 7, 100, 1, 0xB1, 10, 64, 0 })
        s.push_back(static_cast<char>(b));
    ASSERT_TRUE(proxies.read(s));
    EXPECT_EQ(proxies.tempo(), 97.5f);
    EXPECT_EQ(proxies.stamps(), stamps);
    EXPECT_EQ(proxies.levelSource(0).value(1), -3.0f);
    EXPECT_EQ(proxies.levelSource(0).value(9), 0.0f);
    EXPECT_EQ(proxies.levelSource(0).state(), 7);
    EXPECT_EQ(proxies.spectrumSource(0).updateCount(), 42u);
    ASSERT_EQ(proxies.midiEvents().size(), 2u);
    EXPECT_EQ(proxies.midiEvents()[1][0], 0xB1);
    EXPECT_EQ(proxies.midiEvents()[1][2], 64);

    // The events of the next transfer are dropped; the transfer after that keeps its events again.
    proxies.discardMidi();
    ASSERT_TRUE(proxies.read(s));
    EXPECT_TRUE(proxies.midiEvents().empty()) << "discarded once";
    ASSERT_TRUE(proxies.read(s));
    EXPECT_EQ(proxies.midiEvents().size(), 2u) << "the discard flag is cleared after a transfer";

    LevelSourceProxy& level = proxies.levelSource(0);
    level.request(ILevelSource::ResetFirst);
    level.request(ILevelSource::ResetSecond);
    // The two requests are combined into one value, 3, and taking it leaves nothing pending.
    EXPECT_EQ(level.takeRequest(), 3u);
    EXPECT_EQ(level.takeRequest(), 0u);
}

// Spectra are replaced once the reader consumed them, otherwise merged bin by bin by their maximum.
TEST(MeasurementProxies, SpectraMergeByMaximumUntilConsumed)
{
    MeasurementProxies proxies(0, 0, 1);
    auto spectrum = [](std::vector<float> values) {
        std::string s;
        // An update count of 1, then the length and the bins.
        appendInt(s, 1);
        appendInt(s, static_cast<int>(values.size()));
        for (float v : values)
            appendFloat(s, v);
        appendTail(s, 120.0f, {});
        return s;
    };
    SpectrumSourceProxy& p = proxies.spectrumSource(0);
    // Bin by bin by maximum: max(1, 0.5), max(0, 2) and max(3, 1) give 1, 2 and 3.
    ASSERT_TRUE(proxies.read(spectrum({ 1.0f, 0.0f, 3.0f })));
    ASSERT_TRUE(proxies.read(spectrum({ 0.5f, 2.0f, 1.0f })));
    p.lock();
    ASSERT_EQ(p.length(), 3);
    EXPECT_EQ(p.data()[0], 1.0f);
    EXPECT_EQ(p.data()[1], 2.0f);
    EXPECT_EQ(p.data()[2], 3.0f);
    p.unlock();
    // The unlock above consumed the merged spectrum, so bin 2 becomes 0.5 rather than max(3, 0.5).
    ASSERT_TRUE(proxies.read(spectrum({ 0.5f, 0.5f, 0.5f })));
    EXPECT_EQ(p.data()[2], 0.5f) << "replaced after the reader consumed it";
    ASSERT_TRUE(proxies.read(spectrum({ 1.0f, 1.0f })));
    EXPECT_EQ(p.length(), 2) << "a new length replaces";
}

// A damaged or short stream stops the reading where it fails; nothing half-read is stored, and
// nothing reads past the end.
TEST(MeasurementProxies, DamagedStreamsAreRefusedSafely)
{
    const std::string good = transfer(2, 0.0f, 2, 0.0f);
    std::vector<std::pair<const char*, std::string>> cases;
    // The cuts at 0, 5 and 12 bytes fall before, inside or just after the first 12-byte header;
    // the cut at 100 falls inside the first source's 128 bytes of samples.
    for (size_t cut : { size_t(0), size_t(5), size_t(12), size_t(100) })
        cases.emplace_back("truncated", good.substr(0, cut));
    std::string huge;
    appendInt(huge, 2);
    // 0x7fffffff chunks of 512 samples promise far more than the single float that follows.
    appendInt(huge, 0x7fffffff);
    appendInt(huge, 512);
    appendFloat(huge, 1.0f);
    cases.emplace_back("chunk count past the data", huge);
    std::string negative;
    appendInt(negative, 2);
    appendInt(negative, -4);
    appendInt(negative, 512);
    cases.emplace_back("negative count", negative);
    std::string wide;
    appendAudio(wide, 1000, 1, 1, 0.0f);
    cases.emplace_back("too many channels", wide);
    for (const auto& [name, stream] : cases) {
        SCOPED_TRACE(name);
        MeasurementProxies proxies(2, 0, 0);
        EXPECT_FALSE(proxies.read(stream));
        proxies.audioSource(0).lock();
        EXPECT_EQ(proxies.audioSource(0).chunkCount(), 0);
        proxies.audioSource(0).unlock();
        // 120 is the tempo before any transfer, so an unchanged tempo shows that no tail was
        // applied.
        EXPECT_EQ(proxies.tempo(), 120.0f);
    }
    // Cut inside the stamps: the sources read before stay, the tempo and stamps do not change.
    MeasurementProxies late(2, 0, 0);
    // Dropping the last byte cuts into the final stamp after both sources were read.
    EXPECT_FALSE(late.read(good.substr(0, good.size() - 1)));
    late.audioSource(1).lock();
    EXPECT_EQ(late.audioSource(1).chunkCount(), 2);
    late.audioSource(1).unlock();
    EXPECT_EQ(late.stamps(), TransportStamps {});

    MeasurementProxies spectra(0, 0, 1);
    std::string s;
    appendInt(s, 1);
    // A negative spectrum length after an update count of 1 is refused, and the length stays 0.
    appendInt(s, -1);
    EXPECT_FALSE(spectra.read(s));
    EXPECT_EQ(spectra.spectrumSource(0).length(), 0);

    // A tempo that is no number falls back to 120.
    MeasurementProxies proxies(0, 0, 0);
    std::string t;
    appendTail(t, std::numeric_limits<float>::quiet_NaN(), {});
    // With no sources, the tail alone makes a complete transfer.
    EXPECT_TRUE(proxies.read(t));
    EXPECT_EQ(proxies.tempo(), 120.0f);
}
