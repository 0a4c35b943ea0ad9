/*
 * Reads a command file that keeps growing while the host runs and turns each complete line into
 * either a host command returned to the caller, or MIDI, parameter and ramp events queued under a
 * mutex for the audio thread. It also logs what the plug-in sends back. poll and drain run on the
 * main thread, while fillInput and takeOutput run on the audio thread and only try their locks. A
 * busy lock therefore delays queued input to a later block, or drops that block's output. Every
 * log line is flushed at once.
 */
#include "SessionControl.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

namespace tinyhost {

SessionControl::SessionControl(PluginInstance& plugin, const std::string& commandFile, const std::string& logFile)
    : plugin_(plugin)
    , parameters_(plugin.parameters())
    , commandFile_(commandFile)
{
    if (!logFile.empty())
        log_ = std::fopen(logFile.c_str(), "wb");
    // fillInput and takeOutput push only while size is below capacity, so the 16 and 4096 reserved
    // here cap the running ramps and the output held between drains; anything beyond is dropped.
    pending_.reserve(256);
    newRamps_.reserve(16);
    ramps_.reserve(16);
    output_.reserve(4096);
}

SessionControl::~SessionControl()
{
    if (log_ != nullptr)
        std::fclose(log_);
}

std::string SessionControl::nameOf(clap_id id) const
{
    for (const ParameterInfo& p : parameters_)
        if (p.id == id)
            return p.name;
    // A parameter not in the list is named by its id as text.
    return std::to_string(id);
}

void SessionControl::log(const std::string& line)
{
    if (log_ == nullptr)
        return;
    std::fprintf(log_, "%s\n", line.c_str());
    std::fflush(log_);
}

void SessionControl::dumpParameters()
{
    for (const ParameterInfo& p : parameters_) {
        const auto v = plugin_.value(p.id);
        char text[64];
        // A parameter the plug-in reports no value for is logged as 0.
        std::snprintf(text, sizeof text, "%.6g", v ? *v : 0.0);
        log("param " + p.name + " " + text);
    }
}

std::vector<SessionControl::HostCommand> SessionControl::poll()
{
    std::vector<HostCommand> result;
    if (commandFile_.empty())
        return result;
    // Opened afresh each time from where the last read ended: a stream that once met the end of
    // the file does not see lines appended later on every system.
    std::FILE* commands = std::fopen(commandFile_.c_str(), "rb");
    if (commands == nullptr)
        return result;
    // readUpTo_ is the offset just past the last read; if the seek fails, nothing is read and the
    // next poll tries again from the same place.
    if (std::fseek(commands, readUpTo_, SEEK_SET) != 0) {
        std::fclose(commands);
        return result;
    }
    char buffer[512];
    std::vector<std::string> lines;
    // fgets returns at most 511 characters, so a longer line arrives in several pieces that
    // partial_ joins.
    while (std::fgets(buffer, sizeof buffer, commands) != nullptr)
        lines.emplace_back(buffer);
    readUpTo_ = std::ftell(commands);
    std::fclose(commands);
    for (const std::string& piece : lines) {
        partial_ += piece;
        // A piece without its newline (a line still being written, or a long line split by fgets)
        // waits in partial_, possibly across polls.
        if (partial_.empty() || partial_.back() != '\n')
            continue; // the rest of the line comes later
        std::istringstream line(partial_);
        partial_.clear();
        std::string verb, name;
        line >> verb;
        if (verb == "cc") {
            int number = 0, value = 0;
            // Missing numbers stay 0; "cc 74 200" sends controller 74 with value 127.
            line >> number >> value;
            Pending p;
            p.midi = true;
            p.data1 = uint8_t(std::clamp(number, 0, 127));
            p.data2 = uint8_t(std::clamp(value, 0, 127));
            std::lock_guard<std::mutex> lock(queueMutex_);
            pending_.push_back(p);
        } else if (verb == "param" || verb == "ramp") {
            line >> std::ws;
            std::getline(line, name);
            // The name may hold spaces: the numbers are the last words.
            std::istringstream words(name);
            std::vector<std::string> parts;
            for (std::string w; words >> w;)
                parts.push_back(w);
            // For example, "ramp Dry Wet 0 1 500" splits into five words; the last three are
            // numbers, so the name is "Dry Wet", from 0, to 1 over 0.5 s.
            const std::size_t numbers = verb == "param" ? 1 : 3;
            // There must be more words than numbers so that at least one word is left for the
            // name.
            if (parts.size() <= numbers) {
                log("error " + verb + " wants a name and " + std::to_string(numbers) + " number(s)");
                continue;
            }
            std::string joined;
            for (std::size_t i = 0; i + numbers < parts.size(); ++i)
                joined += (i > 0 ? " " : "") + parts[i];
            const auto id = plugin_.findParameter(joined);
            if (!id) {
                log("error no parameter " + joined);
                continue;
            }
            // atof yields 0 for a word that is not a number.
            const double first = std::atof(parts[parts.size() - numbers].c_str());
            std::lock_guard<std::mutex> lock(queueMutex_);
            if (verb == "param") {
                Pending p;
                p.id = *id;
                p.value = first;
                pending_.push_back(p);
            } else {
                Ramp r;
                r.id = *id;
                r.from = first;
                r.to = std::atof(parts[parts.size() - 2].c_str());
                // Converts milliseconds to seconds, with a 1 ms floor so the division in fillInput
                // never divides by zero.
                r.seconds = std::max(0.001, std::atof(parts.back().c_str()) / 1000.0);
                newRamps_.push_back(r);
            }
        } else if (verb == "resize") {
            HostCommand c;
            c.kind = HostCommand::Resize;
            // Missing numbers leave the width or height at 0.
            line >> c.width >> c.height;
            result.push_back(c);
        } else if (verb == "shot") {
            HostCommand c;
            c.kind = HostCommand::Screenshot;
            line >> std::ws;
            std::getline(line, c.path);
            result.push_back(c);
        } else if (verb == "dump") {
            dumpParameters();
        } else if (verb == "quit") {
            HostCommand c;
            c.kind = HostCommand::Quit;
            result.push_back(c);
        } else if (!verb.empty()) {
            log("error unknown command " + verb);
        }
    }
    return result;
}

void SessionControl::fillInput(InputEventList& in, uint32_t frames, double sampleRate)
{
    // If poll holds the lock, the queued events wait for the next block; ramps_ still advance,
    // since only this thread touches it.
    std::unique_lock<std::mutex> lock(queueMutex_, std::try_to_lock);
    if (lock.owns_lock()) {
        for (const Pending& p : pending_) {
            if (p.midi)
                in.addMidi(0, 0xB0, p.data1, p.data2);
            else
                in.addParamValue(0, p.id, p.value);
        }
        pending_.clear();
        for (const Ramp& r : newRamps_)
            if (ramps_.size() < ramps_.capacity())
                ramps_.push_back(r);
        newRamps_.clear();
    }
    // For example, 256 frames at 48000 Hz is about 5.33 ms, so a 500 ms ramp sends about 94
    // values.
    const double seconds = double(frames) / sampleRate;
    for (Ramp& r : ramps_) {
        // Clamping elapsed makes the last value sent exactly `to`.
        r.elapsed = std::min(r.seconds, r.elapsed + seconds);
        in.addParamValue(0, r.id, r.from + (r.to - r.from) * (r.elapsed / r.seconds));
    }
    // Ramps are removed only after their final value has gone out.
    ramps_.erase(std::remove_if(ramps_.begin(), ramps_.end(), [](const Ramp& r) { return r.elapsed >= r.seconds; }),
        ramps_.end());
}

void SessionControl::takeOutput(const OutputEventList& out)
{
    if (out.size() == 0)
        return;
    // If drain holds the lock, this block's output is dropped instead of waited for.
    std::unique_lock<std::mutex> lock(outputMutex_, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    for (const EventStorage& e : out.events())
        if (output_.size() < output_.capacity())
            output_.push_back(e);
}

void SessionControl::drain()
{
    std::vector<EventStorage> events;
    {
        std::lock_guard<std::mutex> lock(outputMutex_);
        // Copying out under the lock keeps file writes from blocking the audio thread's try_lock.
        events.assign(output_.begin(), output_.end());
        output_.clear();
    }
    // Values are logged once per parameter per drain (the last one), gestures as they came.
    std::map<clap_id, double> values;
    auto flushValues = [&] {
        for (const auto& [id, v] : values) {
            char text[64];
            std::snprintf(text, sizeof text, "%.6g", v);
            log("value " + nameOf(id) + " " + text);
        }
        values.clear();
    };
    for (const EventStorage& e : events) {
        // Events outside the core space are ignored.
        if (e.header.space_id != CLAP_CORE_EVENT_SPACE_ID)
            continue;
        if (e.header.type == CLAP_EVENT_PARAM_VALUE)
            values[e.paramValue.param_id] = e.paramValue.value;
        else if (e.header.type == CLAP_EVENT_PARAM_GESTURE_BEGIN || e.header.type == CLAP_EVENT_PARAM_GESTURE_END) {
            // Flushing first puts the values sent during a gesture ahead of its end line in the
            // log.
            if (e.header.type == CLAP_EVENT_PARAM_GESTURE_END)
                flushValues();
            log(std::string("gesture ") + (e.header.type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? "begin " : "end ")
                + nameOf(e.paramGesture.param_id));
        }
    }
    // Logs values that arrived after the last gesture end, or in a drain that had no gesture.
    flushValues();
}

} // namespace tinyhost
