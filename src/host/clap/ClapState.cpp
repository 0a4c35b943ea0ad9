// The state extension: the core's state chunk and editor extras, moved through the host's streams.

#include "host/clap/ClapPluginAdapter.h"

#include "presets/BinaryDataReader.h"
#include "presets/BinaryDataWriter.h"
#include "presets/MemoryInputStream.h"

#include <exception>
#include <sstream>
#include <string>
#include <vector>

using presets::BinaryDataReader;
using presets::BinaryDataWriter;
using presets::MemoryInputStream;

namespace host {

bool ClapPluginAdapter::saveState(const clap_ostream_t* stream)
{
    if (!core_ || stream == nullptr || stream->write == nullptr)
        return false;
    // The state saved includes what the audio thread changed since the last main-thread callback.
    core_->changes().deliverPending();
    std::string chunk;
    try {
        std::ostringstream buffer;
        BinaryDataWriter writer(&buffer);
        if (!core_->state().write(writer) || !core_->state().writeExtras(writer) || !writer.good())
            return false;
        chunk = buffer.str();
    } catch (const std::exception&) {
        return false;
    }
    // The host may take part of what remains on each call.
    size_t written = 0;
    while (written < chunk.size()) {
        const int64_t n = stream->write(stream, chunk.data() + written, chunk.size() - written);
        if (n <= 0 || static_cast<uint64_t>(n) > chunk.size() - written)
            return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

bool ClapPluginAdapter::loadState(const clap_istream_t* stream)
{
    if (!core_ || stream == nullptr || stream->read == nullptr)
        return false;
    // Earlier changes of the audio thread are delivered first, so the state read has the last word.
    core_->changes().deliverPending();
    bool accepted = false;
    try {
        std::vector<char> chunk;
        char block[kStateReadChunk];
        for (;;) {
            const int64_t n = stream->read(stream, block, sizeof block);
            if (n == 0)
                break;
            // An error, a reply larger than asked, or a stream that never ends refuses the load.
            if (n < 0 || static_cast<uint64_t>(n) > sizeof block || chunk.size() + uint64_t(n) > kMaxStateSize)
                return false;
            chunk.insert(chunk.end(), block, block + n);
        }
        MemoryInputStream input(chunk.data(), chunk.size());
        BinaryDataReader reader(&input);
        accepted = core_->state().read(reader) && core_->state().readExtras(reader);
    } catch (const std::exception&) {
        accepted = false;
    }
    // Whatever the core took, the processor follows it.
    synchroniseProcessor(SeveralParameters);
    return accepted;
}

} // namespace host
