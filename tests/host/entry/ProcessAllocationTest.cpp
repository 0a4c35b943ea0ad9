// Proves that the plug-in's process call allocates and frees nothing: this program replaces the C
// allocator (which operator new and the plug-in's own allocations go through) and counts every call
// made on a thread while that thread is armed.
#include "PluginInstanceFixture.h"
#include "StateStreams.h"

#include <atomic>
#include <cstddef>
#include <malloc.h>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

// Constant-initialised, so reading them never allocates.
thread_local bool tArmed = false;
std::atomic<int> gAllocations { 0 };
std::atomic<int> gFrees { 0 };

void noteAllocation()
{
    if (tArmed)
        gAllocations.fetch_add(1, std::memory_order_relaxed);
}

struct Trap
{
    Trap()
    {
        gAllocations = 0;
        gFrees = 0;
        tinyhost::Host::markAudioThread(true);
        tArmed = true;
    }
    ~Trap()
    {
        tArmed = false;
        tinyhost::Host::markAudioThread(false);
    }
};

} // namespace

extern "C" {

void* malloc(std::size_t size)
{
    noteAllocation();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size)
{
    noteAllocation();
    return __libc_realloc(pointer, size);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size)
{
    noteAllocation();
    void* pointer = __libc_memalign(alignment, size);
    if (pointer == nullptr)
        return 12; // ENOMEM
    *result = pointer;
    return 0;
}

void free(void* pointer)
{
    if (tArmed && pointer != nullptr)
        gFrees.fetch_add(1, std::memory_order_relaxed);
    __libc_free(pointer);
}

} // extern "C"

namespace {

using plugin_file::Audio;
using plugin_file::PluginInstanceTest;

TEST(AllocationTrap, SeesAllocationsInsideThePlugin)
{
    {
        Trap trap;
        void* volatile p = std::malloc(64);
        std::free(p);
    }
    EXPECT_EQ(gAllocations.load(), 1);
    EXPECT_EQ(gFrees.load(), 1);
}

TEST_F(PluginInstanceTest, TrapReachesThePluginFile)
{
    // Saving state allocates inside the plug-in: the trap must see it, or it proves nothing.
    tinyhost::StateOutputStream stream;
    stream.failAfter(0); // the host side then allocates nothing
    const auto* state = instance->extension<clap_plugin_state>(CLAP_EXT_STATE);
    ASSERT_NE(state, nullptr);
    {
        Trap trap;
        state->save(instance->plugin(), stream.record());
    }
    EXPECT_GT(gAllocations.load(), 0);
}

TEST_F(PluginInstanceTest, ProcessAllocatesNothing)
{
    constexpr uint32_t kBlock = 512;
    ASSERT_TRUE(instance->activate(48000, 1, kBlock));
    ASSERT_TRUE(instance->startProcessing());

    Audio input = Audio::noise(2, kBlock);
    const Audio silence(2, kBlock);
    Audio output(2, kBlock);
    const float* sound[] = { input.channels[0].data(), input.channels[1].data() };
    const float* quiet[] = { silence.channels[0].data(), silence.channels[1].data() };
    float* outputs[] = { output.channels[0].data(), output.channels[1].data() };
    tinyhost::InputEventList in(64);
    tinyhost::OutputEventList out(1024);
    clap_event_transport_t transport {};
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_IS_PLAYING | CLAP_TRANSPORT_HAS_BEATS_TIMELINE;
    transport.tempo = 120;

    // Sound, then fifteen seconds of silence (the instance falls asleep and sleeps with parameter
    // events coming in), then sound again (it wakes) with events of every kind.
    constexpr int kSilenceFrom = 60, kSoundAgainFrom = 1460, kBlocks = 1860;
    int allocations = 0;
    int frees = 0;
    int sleeping = 0;
    for (int block = 0; block < kBlocks; ++block) {
        const bool silent = block >= kSilenceFrom && block < kSoundAgainFrom;
        in.clear();
        out.clear();
        // Parameter changes inside the blocks, MIDI, and a tempo change now and then.
        if (block == kSilenceFrom - 20) {
            // A short room before the silence, so that its tail is over well within it.
            in.addParamValue(0, 0, 0.0);
            in.addParamValue(0, 1, -1.0);
        }
        if (block >= kSoundAgainFrom || (silent && block % 100 == 0)) {
            in.addParamValue(uint32_t(block * 37 % kBlock), clap_id(block % 85), (block % 7) / 7.0);
            in.addParamValue(uint32_t(block * 91 % kBlock), 6, double(block % 100));
        }
        if (block % 10 == 0 && !silent)
            in.addMidi(3, 0xB0, 1, uint8_t(block % 128));
        if (block % 50 == 0)
            in.addTransport(0, transport);
        in.sortByTime();
        transport.song_pos_beats += CLAP_BEATTIME_FACTOR;
        {
            Trap trap;
            if (instance->process(silent ? quiet : sound, 2, outputs, 2, kBlock, in, out, &transport)
                == CLAP_PROCESS_SLEEP)
                ++sleeping;
            allocations += gAllocations.load();
            frees += gFrees.load();
        }
    }
    {
        Trap trap;
        instance->stopProcessing();
        allocations += gAllocations.load();
        frees += gFrees.load();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(frees, 0);
    EXPECT_GT(sleeping, 0);
    EXPECT_TRUE(plugin_file::cleanAudio(output));
}

} // namespace
