#pragma once
// A BinaryDataWriter on a file it opens (UTF-8 path) and owns. The mode says what happens to an
// existing file: Write truncates it; Update opens it for reading and writing in place; Rewrite reads
// and writes after truncating.

#include "presets/BinaryDataWriter.h"

#include <fstream>
#include <memory>
#include <string>

namespace presets {

class BinaryFileWriter : public BinaryDataWriter
{
public:
    enum Mode
    {
        Write, // output, truncate
        Update, // input and output, no truncation
        Rewrite, // input and output, truncate
    };

    explicit BinaryFileWriter(const std::string& path, Mode mode = Write);
    ~BinaryFileWriter() override;

    // The file stream, for callers that seek (Update) or read back (Update, Rewrite).
    std::fstream& file() { return *file_; }

private:
    std::unique_ptr<std::fstream> file_;
};

} // namespace presets
