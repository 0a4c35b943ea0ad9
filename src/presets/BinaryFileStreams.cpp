// The file and resource variants of the binary reader and writer.

#include "presets/BinaryFileReader.h"
#include "presets/BinaryFileWriter.h"
#include "presets/BinaryResourceReader.h"

#include "support/Paths.h"
#include "support/ResourceService.h"

using support::openFileStream;
using support::openResource;

namespace presets {

// The base starts with no stream and is given the owned file's stream once it is opened; a null or
// failed result leaves good() false.
BinaryFileReader::BinaryFileReader(const std::string& path)
    : BinaryDataReader(nullptr)
{
    file_ = openFileStream(path, std::ios::in | std::ios::binary);
    stream_ = file_.get();
}

BinaryFileReader::~BinaryFileReader() = default;

namespace {

// Maps each writer mode to open flags; a value outside the enum falls back to plain truncating
// output.
std::ios::openmode modeFor(BinaryFileWriter::Mode mode)
{
    switch (mode) {
    case BinaryFileWriter::Update:
        return std::ios::in | std::ios::out | std::ios::binary;
    case BinaryFileWriter::Rewrite:
        return std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary;
    case BinaryFileWriter::Write:
    default:
        return std::ios::out | std::ios::trunc | std::ios::binary;
    }
}

} // namespace

// file_ owns the fstream and stream_ only points into it, so the file stays open for as long as
// this writer lives.
BinaryFileWriter::BinaryFileWriter(const std::string& path, Mode mode)
    : BinaryDataWriter(nullptr)
{
    file_ = openFileStream(path, modeFor(mode));
    stream_ = file_.get();
}

BinaryFileWriter::~BinaryFileWriter() = default;

// Owns the resource stream and lends it to the base, in the same way as the file variants.
BinaryResourceReader::BinaryResourceReader(const std::string& name)
    : BinaryDataReader(nullptr)
{
    resource_ = openResource(name);
    stream_ = resource_.get();
}

BinaryResourceReader::~BinaryResourceReader() = default;

} // namespace presets
