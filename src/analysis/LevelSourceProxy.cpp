/*
 * Reads the five values and the state word of one transfer; when the stream runs short, the values
 * from the previous transfer stay in place.
 */
#include "analysis/LevelSourceProxy.h"

namespace analysis {

void LevelSourceProxy::receive(measurement::Reader& reader)
{
    std::array<float, kValueCount> values;
    for (float& v : values)
        v = reader.readFloat();
    const int32_t state = reader.readInt();
    if (reader.failed())
        return;
    values_ = values;
    state_ = state;
}

} // namespace analysis
