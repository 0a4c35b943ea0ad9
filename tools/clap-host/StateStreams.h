#pragma once
// The host's side of state save and load: CLAP streams (clap_ostream, clap_istream) over bytes in
// memory. Both can be limited to a number of bytes per call, as hosts that stream in small pieces
// do, down to one byte at a time, and can be made to fail.

#include "host/clap/ClapAbi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tinyhost {

class StateOutputStream
{
public:
    explicit StateOutputStream(std::size_t maxPerCall = SIZE_MAX);
    const clap_ostream* record() const { return &record_; }
    const std::vector<uint8_t>& data() const { return data_; }
    // Writes fail (-1) once this many bytes were taken.
    void failAfter(std::size_t bytes) { failAfter_ = bytes; }
    int calls() const { return calls_; }

private:
    static int64_t write(const clap_ostream* stream, const void* buffer, uint64_t size);

    std::vector<uint8_t> data_;
    std::size_t maxPerCall_;
    std::size_t failAfter_ = SIZE_MAX;
    int calls_ = 0;
    clap_ostream record_ {};
};

class StateInputStream
{
public:
    explicit StateInputStream(std::vector<uint8_t> data, std::size_t maxPerCall = SIZE_MAX);
    const clap_istream* record() const { return &record_; }
    // Reads fail (-1) once this many bytes were delivered.
    void failAfter(std::size_t bytes) { failAfter_ = bytes; }
    std::size_t position() const { return position_; }
    int calls() const { return calls_; }

private:
    static int64_t read(const clap_istream* stream, void* buffer, uint64_t size);

    std::vector<uint8_t> data_;
    std::size_t position_ = 0;
    std::size_t maxPerCall_;
    std::size_t failAfter_ = SIZE_MAX;
    int calls_ = 0;
    clap_istream record_ {};
};

} // namespace tinyhost
