/*
 * Implements the power-of-two ring buffer behind every delay. write() appends a block and replaces
 * non-finite samples with 0. The three reads fetch whole, linearly interpolated or all-pass
 * interpolated delays, measured back from the write position. written_ counts the valid samples,
 * so ages beyond it read as fill and clear() stays cheap. pending_ moves the read reference for
 * feedback reads taken before this block is written.
 */
#include "wave/Delay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "wave/Environment.h"
#include "wave/Prefetch.h"

namespace wave {

namespace {
// All-pass interpolation keeps its fractional part in [0.618, 1.618): the coefficient then stays in
// (-0.236, 0.236], where the interpolator's phase delay is flat over most of the band.
constexpr float kAllPassMinFraction = 0.618f;

// True when every sample is finite; written so that it vectorises (eight partial sums).

bool allFinite(const float* x, int count)
{
    float acc[8] = { 0, 0, 0, 0, 0, 0, 0, 0 };
    int i = 0;
    for (; i + 8 <= count; i += 8)
        for (int k = 0; k < 8; ++k)
            acc[k] += x[i + k] * 0.0f; // NaN or inf times 0 is NaN
    for (; i < count; ++i)
        acc[0] += x[i] * 0.0f;
    float sum = 0.0f;
    for (float a : acc)
        sum += a;
    // Finite samples add only zeros, while any NaN product carries through the sum, and NaN == 0
    // is false.
    return sum == 0.0f;
}

inline float clampDelay(float d, float lo, float hi)
{
    d = d > lo ? d : lo; // NaN becomes lo
    return d < hi ? d : hi;
}
} // namespace

Delay::Delay(Environment* environment, int maxDelay)
    : Component(environment)
{
    environment->addMaxBlockSizeListener(this);
    setMaxDelay(maxDelay);
}

Delay::~Delay()
{
    environment_->removeMaxBlockSizeListener(this);
}

int Delay::ringSizeFor(int maxDelay, int maxBlockSize)
{
    // Computed in 64 bits so that maxDelay (up to 2^28) plus the block size cannot overflow. For
    // example, 1000 plus 512 needs 1512, which gives 2048.
    const std::int64_t needed = static_cast<std::int64_t>(maxDelay) + maxBlockSize;
    std::int64_t size = 1;
    while (size < needed)
        size <<= 1;
    return static_cast<int>(size);
}

void Delay::setMaxDelay(int maxDelay)
{
    maxDelay_ = std::clamp(maxDelay, 0, 1 << 28);
    const int size = ringSizeFor(maxDelay_, environment_->maxBlockSize());
    if (size != size_) {
        ring_.resize(0);
        ring_.resize(size);
        size_ = size;
        mask_ = size - 1;
    }
    clear();
}

void Delay::maxBlockSizeChanged()
{
    const int size = ringSizeFor(maxDelay_, environment_->maxBlockSize());
    if (size == size_)
        return;
    AlignedBuffer<float> fresh(size);
    // Copies the newest min(written_, size) samples, oldest first, to ring positions 0..keep-1,
    // with the write position just after them. A shrinking ring drops the older samples.
    const int keep = std::min(written_, size);
    for (int age = keep; age >= 1; --age)
        fresh[keep - age] = sampleAtAge(age);
    ring_.resize(0);
    ring_.resize(size);
    std::memcpy(ring_.data(), fresh.data(), sizeof(float) * static_cast<std::size_t>(keep));
    size_ = size;
    mask_ = size - 1;
    written_ = keep;
    writePos_ = keep & mask_;
}

void Delay::clear()
{
    written_ = 0;
    writePos_ = 0;
    allPassPrevious_ = 0.0f;
    if (size_ > 0)
        ring_[0] = 0.0f;
}

void Delay::write(const float* source, int count)
{
    if (count <= 0 || size_ == 0)
        return;
    // One check per block selects the plain memcpy path; only a block holding a non-finite sample
    // takes the per-sample loop.
    const bool finite = allFinite(source, count);
    int pos = writePos_;
    int left = count;
    const float* src = source;
    while (left > 0) {
        const int chunk = std::min(left, size_ - pos);
        float* dst = ring_.data() + pos;
        if (finite)
            std::memcpy(dst, src, sizeof(float) * static_cast<std::size_t>(chunk));
        else
            for (int i = 0; i < chunk; ++i)
                dst[i] = std::isfinite(src[i]) ? src[i] : 0.0f;
        src += chunk;
        left -= chunk;
        pos = (pos + chunk) & mask_;
    }
    if (!finite)
        sawNonFinite_ = true;
    writePos_ = pos;
    // Saturates at the ring size; once full, every age from 1 to size_ is valid.
    written_ = std::min(written_ + count, size_);
    prefetchSamples(ring_.data() + pos, std::min(count, size_ - pos), true); // the next block's write
}

void Delay::readWhole(int delay, float* destination, int count)
{
    // In a feedback read, delays below pending_ would reach samples not yet written.
    const int d = std::clamp(delay, pending_, std::max(pending_, maxDelay_));
    // Output sample i reads the sample of age d + count - pending - i.
    const int oldestAge = d + count - pending_;
    // Leading outputs older than anything written read the fill value. For example, written_ 100,
    // d 50, count 64 and pending 0 give oldest age 114, so the first 14 outputs are fill.
    const int invalid = std::clamp(oldestAge - written_, 0, count);
    for (int i = 0; i < invalid; ++i)
        destination[i] = fill_;
    int pos = (writePos_ - oldestAge + invalid) & mask_;
    int i = invalid;
    while (i < count) {
        const int chunk = std::min(count - i, size_ - pos);
        std::memcpy(destination + i, ring_.data() + pos, sizeof(float) * static_cast<std::size_t>(chunk));
        i += chunk;
        pos = (pos + chunk) & mask_;
    }
    prefetchSamples(ring_.data() + pos, std::min(count, size_ - pos), false); // the next block's read
}

void Delay::readLinear(const float* delays, float* destination, int count)
{
    const float lo = static_cast<float>(pending_);
    const float hi = std::max(lo, static_cast<float>(maxDelay_));
    const float* ring = ring_.data();
    const int base = count - pending_;
    const bool full = written_ == size_;
    for (int i = 0; i < count; ++i) {
        // a = age of the read point; the two neighbours are at ages ceil(a) and ceil(a) - 1.
        const float a = clampDelay(delays[i], lo, hi) + static_cast<float>(base - i);
        // Example: delay 10.25, count 64, pending 0 and i 63 give a 11.25, ageOld 12 and f 0.75,
        // so the output is 0.25 of age 12 plus 0.75 of age 11.
        const int ageOld = static_cast<int>(std::ceil(a));
        const float f = static_cast<float>(ageOld) - a;
        float older, newer;
        // A full ring needs no bounds check; age 0 occurs only when a is exactly 1, where f is 0.
        if (full) {
            older = ring[(writePos_ - ageOld) & mask_];
            newer = ageOld - 1 >= 1 ? ring[(writePos_ - ageOld + 1) & mask_] : 0.0f;
        } else {
            older = sampleAtAge(ageOld);
            newer = sampleAtAge(ageOld - 1);
        }
        destination[i] = older + (newer - older) * f;
    }
}

void Delay::readAllPass(const float* delays, float* destination, int count)
{
    readAllPass(delays, destination, count, allPassPrevious_);
}

void Delay::readAllPass(const float* delays, float* destination, int count, float& previousOutput)
{
    // With a pending write, the minimum is pending + 0.618, so the interpolator's newer sample has
    // already been written.
    const float lo = pending_ > 0 ? static_cast<float>(pending_) + kAllPassMinFraction : 0.0f;
    const float hi = std::max(lo, static_cast<float>(maxDelay_));
    const int base = count - pending_;
    const float* ring = ring_.data();
    const bool full = written_ == size_;
    float y = previousOutput;
    for (int i = 0; i < count; ++i) {
        float d = clampDelay(delays[i], lo, hi);
        // A smaller delay would need the sample after the current one, so it snaps to 0. Below, f
        // then becomes 1 and eta 0, and the output is the current input.
        if (d <= kAllPassMinFraction)
            d = 0.0f;
        int whole = static_cast<int>(d);
        float f = d - static_cast<float>(whole);
        // Borrowing one whole sample keeps f in [0.618, 1.618). For example, 5.3 becomes whole 4,
        // f 1.3 and eta -0.13.
        if (f < kAllPassMinFraction) {
            whole -= 1;
            f += 1.0f;
        }
        const float eta = (1.0f - f) / (1.0f + f);
        const int age = whole + base - i;
        // A full ring holds every age from 1 to S: only age 0 (not yet written) needs the check.
        const float newer = full ? (age >= 1 ? ring[(writePos_ - age) & mask_] : 0.0f) : sampleAtAge(age);
        const float older = full ? ring[(writePos_ - age - 1) & mask_] : sampleAtAge(age + 1);
        y = eta * (newer - y) + older;
        destination[i] = y;
    }
    // A non-finite state is dropped so the recursion cannot keep it.
    previousOutput = std::isfinite(y) ? y : 0.0f;
}

} // namespace wave
