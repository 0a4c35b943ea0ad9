#pragma once
// Scripted sessions of the windowed host: a command file that a test script appends lines to while
// the editor is open, and a log of what the host saw, written as it happens. Commands (one a line):
//   cc NUMBER VALUE          a MIDI controller on channel 1, sent to the plug-in in the next block
//   param NAME VALUE         host automation: one parameter value event (plain value)
//   ramp NAME FROM TO MS     host automation: a straight ramp over MS milliseconds, a value every block
//   resize W H               the host resizes the editor: adjust_size, then set_size with its answer
//   dump                     logs every parameter's value
//   shot FILE                a screenshot of the window (PNG), logged as "shot FILE" once written
//   quit                     closes the editor
// Log lines:
//   origin X Y               where the editor's (0, 0) lies on the screen, once it is open
//   gesture begin|end NAME   a gesture the plug-in sent
//   value NAME VALUE         the last value the plug-in sent for a parameter within one block
//   adjusted W H unchanged|changed set|refused   a resize: the size adjust_size answered (the one asked
//                            for or another) and what set_size said (refused also when adjust_size failed)
//   requested W H            the plug-in asked the host for this size (its size menu, scaling), and got it
//   param NAME VALUE         a parameter's value, on dump and at the end
// Parameters are named by their CLAP name or id.

#include "EventLists.h"
#include "PluginInstance.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace tinyhost {

class SessionControl
{
public:
    SessionControl(PluginInstance& plugin, const std::string& commandFile, const std::string& logFile);
    ~SessionControl();

    // [main thread] Reads the lines appended since the last call; returns the host commands
    // (resize, quit) for the caller and queues the rest for the audio thread.
    struct HostCommand
    {
        enum Kind
        {
            None,
            Resize,
            Screenshot,
            Quit
        } kind
            = None;
        uint32_t width = 0;
        uint32_t height = 0;
        std::string path;
    };
    std::vector<HostCommand> poll();
    // [main thread] Writes what the audio thread collected to the log.
    void drain();
    void log(const std::string& line);
    void dumpParameters();

    // [audio thread] Adds the queued events for a block of `frames` at `sampleRate`; collects the
    // plug-in's output. Never waits: a busy queue is read in the next block.
    void fillInput(InputEventList& in, uint32_t frames, double sampleRate);
    void takeOutput(const OutputEventList& out);

private:
    struct Ramp
    {
        clap_id id = CLAP_INVALID_ID;
        double from = 0, to = 0;
        double seconds = 0, elapsed = 0;
    };
    struct Pending
    {
        bool midi = false;
        uint8_t data1 = 0, data2 = 0;
        clap_id id = CLAP_INVALID_ID;
        double value = 0;
    };
    std::string nameOf(clap_id id) const;

    PluginInstance& plugin_;
    std::vector<ParameterInfo> parameters_;
    std::string commandFile_;
    long readUpTo_ = 0;
    std::string partial_;
    std::FILE* log_ = nullptr;

    std::mutex queueMutex_;
    std::vector<Pending> pending_;
    std::vector<Ramp> newRamps_;
    std::vector<Ramp> ramps_; // audio thread only

    std::mutex outputMutex_;
    std::vector<EventStorage> output_;
};

} // namespace tinyhost
