// The analyzer's real transform against kissfft's, the reference (native builds only).

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <random>
#include <vector>

extern "C" {
#include <kissfft/kiss_fftr.h>
}

#include "analysis/RealFourierTransform.h"

using namespace analysis;

// Our transform gives the bins of kissfft's real transform (the reference) for every size we use.
TEST(RealFourierTransform, AgreesWithKissfft)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int n : { 4, 8, 16, 64, 512, 2048, 8192 }) {
        SCOPED_TRACE(n);
        std::vector<float> x(static_cast<size_t>(n));
        for (float& v : x)
            v = u(random);
        RealFourierTransform ours(n);
        ASSERT_EQ(ours.size(), n);
        std::vector<float> re(static_cast<size_t>(n / 2 + 1)), im(re.size());
        ours.transform(x.data(), re.data(), im.data());

        kiss_fftr_cfg cfg = kiss_fftr_alloc(n, 0, nullptr, nullptr);
        std::vector<kiss_fft_cpx> ref(static_cast<size_t>(n / 2 + 1));
        kiss_fftr(cfg, x.data(), ref.data());
        kiss_fftr_free(cfg);
        double worst = 0.0;
        for (size_t k = 0; k < ref.size(); ++k)
            worst = std::max(worst, double(std::abs(std::complex<float>(re[k] - ref[k].r, im[k] - ref[k].i))));
        EXPECT_LT(worst, 2e-6 * n) << "largest bin error";
    }
    EXPECT_EQ(RealFourierTransform(1000).size(), 1024);
    EXPECT_EQ(RealFourierTransform(1).size(), 4);
}
