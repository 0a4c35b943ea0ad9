/*
 * Stores spectra from the stream. receive checks the length, reads into a scratch buffer, then
 * either swaps it in or merges it by per-bin maximum. The last unlock marks the stored spectrum
 * consumed, so the next arrival replaces it.
 */
#include "analysis/SpectrumSourceProxy.h"

#include <algorithm>

namespace analysis {

void SpectrumSourceProxy::receive(uint32_t updateCount, int length, measurement::Reader& reader)
{
    if (length < 0 || length > kMaxLength) {
        reader.fail();
        return;
    }
    incoming_.resize(static_cast<size_t>(length));
    // If the read fails, the stored spectrum and update count stay as they were.
    if (!reader.readFloats(incoming_.data(), incoming_.size()))
        return;
    updateCount_ = updateCount;
    if (incoming_.size() != spectrum_.size() || consumed_) {
        spectrum_.swap(incoming_);
        consumed_ = false;
        return;
    }
    for (size_t i = 0; i < spectrum_.size(); ++i)
        spectrum_[i] = std::max(spectrum_[i], incoming_[i]);
}

void SpectrumSourceProxy::unlock()
{
    if (locks_ == 0 || --locks_ > 0)
        return;
    consumed_ = true;
}

} // namespace analysis
