#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "ReverbHarness.h"

namespace
{
double energy(const std::vector<float>& x, size_t from, size_t to)
{
  double e = 0.0;
  for (size_t i = from; i < to && i < x.size(); ++i)
    e += static_cast<double>(x[i]) * x[i];
  return e;
}
} // namespace

TEST(VeroReverb, ImpulseResponseIsFiniteAndDecays)
{
  ReverbHarness h;
  std::vector<float> l, r;
  const int n = 48000 * 6;
  const auto t0 = std::chrono::steady_clock::now();
  h.impulse(l, r, n);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("6 s of stereo audio in %.3f s (real-time factor %.4f)\n", secs, secs / 6.0);
  for (size_t i = 0; i < l.size(); ++i)
    ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << i;
  const double early = energy(l, 0, 48000) + energy(r, 0, 48000);
  const double late = energy(l, 48000 * 5, 48000 * 6) + energy(r, 48000 * 5, 48000 * 6);
  std::printf("energy first second %g, sixth second %g\n", early, late);
  EXPECT_GT(early, 1e-3);
  EXPECT_LT(late, early * 1e-3);
}
