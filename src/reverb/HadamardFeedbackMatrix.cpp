/*
 * Mixes N input signals by an unnormalised Hadamard transform and writes one output block per
 * input. The constructor works out the normalisation factor for the owner to read. setInputs or
 * setInput binds each slot to a producer; inputs_ holds null pointers until then. produceAll
 * fetches every input block through output(0). It then either passes all sixteen blocks to a
 * vectorised kernel or runs the butterfly stages directly in the output blocks.
 */
#include "reverb/HadamardFeedbackMatrix.h"

#include <cmath>

#include "reverb/BlockKernels.h"
#include "wave/Environment.h"

namespace rv {

HadamardFeedbackMatrix::HadamardFeedbackMatrix(wave::Environment* env, int size)
    : wave::MultiProducer(env, size)
    , inputs_(static_cast<size_t>(size), nullptr)
{
    // stages is ceil(log2(size)); for example, size 16 gives 4, and size 12 also gives 4.
    int stages = 0;
    while ((1 << stages) < size)
        ++stages;
    // For 16 lines this is 0.70710677^4 = 0.25 = 1/sqrt(16). For a size that is not a power of
    // two, it is 1/sqrt of the next power of two. produceAll never applies it.
    normalisation_ = static_cast<float>(std::pow(0.70710677, stages));
}

void HadamardFeedbackMatrix::setInputs(wave::MultiProducer* source)
{
    // Sources are reused modulo their output count, so a 2-output source bound to a 4-wide matrix
    // feeds inputs 0, 1, 0, 1.
    for (int i = 0; i < outputCount(); ++i)
        inputs_[static_cast<size_t>(i)] = &source->output(i % source->outputCount());
}

void HadamardFeedbackMatrix::produceAll(wave::Block** y, int count, int)
{
    const int n = outputCount();
    // Exactly 16 lines take the kernel path. Every other size goes through the generic stages
    // below.
    if (n == 16) {
        const float* in[16];
        float* out[16];
        for (int i = 0; i < 16; ++i) {
            in[i] = output(0).fetchFrom(inputs_[static_cast<size_t>(i)], count).data();
            out[i] = y[i]->data();
            y[i]->setConstant(false);
        }
        rv::blockKernels().hadamard16(in, out, count);
        return;
    }
    // The generic path needs n to be a power of two. For n = 8 the first stage pairs (0,4), (1,5),
    // (2,6), (3,7) and reads straight from the inputs, so no copy is needed.
    const int half = n / 2;
    // First stage reads the inputs, later stages work in place; every loop runs over time, so each
    // butterfly is a pair of vector adds over the block.
    for (int i = 0; i < half; ++i) {
        const float* a = output(0).fetchFrom(inputs_[static_cast<size_t>(i)], count).data();
        const float* b = output(0).fetchFrom(inputs_[static_cast<size_t>(i + half)], count).data();
        float* __restrict s = y[i]->data();
        float* __restrict d = y[i + half]->data();
        for (int k = 0; k < count; ++k) {
            const float av = a[k], bv = b[k];
            s[k] = av + bv;
            d[k] = bv - av;
        }
    }
    // h halves down to 1. For n = 8 the next stages pair (0,2), (1,3), (4,6), (5,7) and then
    // neighbours (0,1), (2,3), and so on, each in place in y.
    for (int h = half / 2; h >= 1; h /= 2)
        for (int base = 0; base < n; base += 2 * h)
            for (int i = base; i < base + h; ++i) {
                float* __restrict s = y[i]->data();
                float* __restrict d = y[i + h]->data();
                for (int k = 0; k < count; ++k) {
                    const float av = s[k], bv = d[k];
                    s[k] = av + bv;
                    d[k] = bv - av;
                }
            }
    for (int i = 0; i < n; ++i)
        y[i]->setConstant(false);
}

} // namespace rv
