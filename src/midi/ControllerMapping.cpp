/*
 * Keeps the controller-to-target table in atomic entries and serialises it as the QWCM block.
 * Every change goes through setTarget, which raises the changed flag and calls notify. notify
 * never nests: changes made by a handler cause one more firing after the current one. assign keeps
 * a target on one controller, while read, copyFrom, loadFile and loadFactoryMap apply values
 * through setTarget so handlers hear each change.
 */
#include "midi/ControllerMapping.h"

#include "presets/BinaryDataReader.h"
#include "presets/BinaryDataWriter.h"
#include "presets/BinaryFileReader.h"
#include "presets/BinaryFileWriter.h"
#include "presets/BinaryResourceReader.h"
#include "support/Paths.h"
#include "support/ResourceService.h"

#include <sstream>

using presets::BinaryDataReader;
using presets::BinaryDataWriter;
using presets::BinaryFileReader;
using presets::BinaryFileWriter;
using presets::BinaryResourceReader;
using support::ensureFolder;
using support::fileExists;
using support::folderOf;
using support::resourceExists;

namespace midi {

ControllerMapping::ControllerMapping()
{
    // Every controller starts unassigned.
    for (auto& target : targets_)
        target.store(-1, std::memory_order_relaxed);
}

int ControllerMapping::controllerFor(int32_t target) const
{
    // Returns the lowest-numbered controller that holds the target.
    for (int c = 0; c < kControllerCount; ++c)
        if (this->target(c) == target)
            return c;
    return -1;
}

void ControllerMapping::setTarget(int controller, int32_t target)
{
    // No range check here, so callers must pass 0 to 127.
    targets_[static_cast<size_t>(controller)].store(target, std::memory_order_relaxed);
    changedFlag_ = true;
    notify();
}

void ControllerMapping::notify()
{
    // A call made from inside a handler only marks a pending change. The outer loop then fires
    // again, so changes made during a firing cause one extra firing.
    if (dispatching_ > 0) {
        pendingDuringDispatch_ = true;
        return;
    }
    ++dispatching_;
    changed.fire(this);
    while (pendingDuringDispatch_) {
        pendingDuringDispatch_ = false;
        changed.fire(this);
    }
    --dispatching_;
}

void ControllerMapping::assign(int controller, int32_t target)
{
    // Only -1 to 127 are accepted, and anything else is ignored silently.
    if (controller >= kControllerCount || controller < -1)
        return;
    // Assigning a controller its current target changes nothing and fires nothing.
    if (controller != -1 && this->target(controller) == target)
        return;
    // Example: assign(7, 12) while controller 3 holds 12 first sets 3 to -1, then sets 7 to 12,
    // with one notification each.
    for (int c = 0; c < kControllerCount; ++c)
        if (c != controller && this->target(c) == target)
            setTarget(c, -1);
    if (controller != -1)
        setTarget(controller, target);
}

void ControllerMapping::clearAll()
{
    // Only assigned controllers are touched, so clearing an empty map fires nothing.
    for (int c = 0; c < kControllerCount; ++c)
        if (target(c) != -1)
            setTarget(c, -1);
}

void ControllerMapping::write(BinaryDataWriter& writer) const
{
    // Writes the header, then 128 targets in controller order.
    writer.writeHeader(kTag, kVersion);
    for (int c = 0; c < kControllerCount; ++c)
        writer.writeInt32(target(c));
}

bool ControllerMapping::read(BinaryDataReader& reader)
{
    if (!reader.readHeader(kTag))
        return false;
    for (int c = 0; c < kControllerCount; ++c) {
        const int32_t value = reader.readInt32();
        // On a truncated block the values read so far stay applied and the rest keep their old
        // targets.
        if (!reader.good())
            break;
        // Unchanged entries are skipped, so a read only notifies about real changes.
        if (value != target(c))
            setTarget(c, value);
    }
    return reader.good();
}

void ControllerMapping::copyFrom(const ControllerMapping& other)
{
    // The block round-trips through an in-memory stream, and `other` is only read.
    std::stringstream block;
    BinaryDataWriter writer(&block);
    other.write(writer);
    BinaryDataReader reader(&block);
    read(reader);
}

bool ControllerMapping::loadFile(const std::string& path)
{
    if (!fileExists(path))
        return false;
    BinaryFileReader reader(path);
    return reader.good() && read(reader);
}

bool ControllerMapping::saveFile(const std::string& path) const
{
    if (!ensureFolder(folderOf(path)))
        return false;
    // The block has a fixed size, so an existing file is rewritten in place.
    BinaryFileWriter writer(path, fileExists(path) ? BinaryFileWriter::Update : BinaryFileWriter::Write);
    if (!writer.good())
        return false;
    write(writer);
    // Flushing first lets a write error show up in the good() result.
    writer.stream()->flush();
    return writer.good();
}

void ControllerMapping::loadFactoryMap()
{
    // Clearing first means the map ends empty when there is no resource.
    clearAll();
    if (!resourceExists(kFileName))
        return;
    BinaryResourceReader reader(kFileName);
    read(reader);
}

} // namespace midi
