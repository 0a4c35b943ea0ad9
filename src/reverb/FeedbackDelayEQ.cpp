#include "reverb/FeedbackDelayEQ.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "wave/Environment.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kFloorDb = -180.0;
constexpr double kFloorTriggerDb = -200.0; // ratio of gains at most 1e-10
constexpr double kGolden = 0.618034;
constexpr int kGoldenIterations = 10;
constexpr double kGoldenTolerance = 1e-4;
constexpr double kSmallGainDb = 0.05;
constexpr double kMinGainDb = 0.01;
constexpr double kTopOctaves = 14.872674; // 30 kHz
constexpr double kLowestGridOctaves = 3.321928; // 10 Hz

bool isShelfShape(rv::Shape s)
{
  return s == rv::Shape::LowShelf || s == rv::Shape::HighShelf || s == rv::Shape::LowShelfFixedCorner ||
         s == rv::Shape::HighShelfFixedCorner;
}

// |H(e^jw)|^2 of a digital section as a rational function of phi = sin^2(w/2).
double sectionMagnitudeSquared(const rv::DigitalSection& s, double omega)
{
  const double sn = std::sin(omega * 0.5);
  const double phi = sn * sn;
  auto poly = [phi](double b0, double b1, double b2) {
    const double h = (b0 + b1 + b2) * 0.5;
    const double c = -4.0 * b0 * b2 - (b0 + b2) * b1;
    return h * h + c * phi + 4.0 * b0 * b2 * phi * phi;
  };
  const double den = poly(1.0, s.a1, s.a2);
  return den > 0.0 ? std::max(poly(s.b0, s.b1, s.b2), 0.0) / den : 0.0;
}
#if defined(__SSE2__) || defined(_M_X64)
// S bands in series over four lines, with every state in a register for the whole block.
template <int S>
void runChain(const double (&c)[6][6][4], double (&z)[6][2][4], float* const* x, int count)
{
  __m128d z1A[S], z1B[S], z2A[S], z2B[S];
  for (int s = 0; s < S; ++s)
  {
    z1A[s] = _mm_load_pd(z[s][0]);
    z1B[s] = _mm_load_pd(z[s][0] + 2);
    z2A[s] = _mm_load_pd(z[s][1]);
    z2B[s] = _mm_load_pd(z[s][1] + 2);
  }
  float* x0 = x[0];
  float* x1 = x[1];
  float* x2 = x[2];
  float* x3 = x[3];
  for (int k = 0; k < count; ++k)
  {
    __m128d inA = _mm_set_pd(x1[k], x0[k]);
    __m128d inB = _mm_set_pd(x3[k], x2[k]);
    for (int s = 0; s < S; ++s)
    {
      const __m128d yA = _mm_add_pd(_mm_mul_pd(_mm_load_pd(c[s][0]), inA), z1A[s]);
      const __m128d yB = _mm_add_pd(_mm_mul_pd(_mm_load_pd(c[s][0] + 2), inB), z1B[s]);
      z1A[s] = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(_mm_load_pd(c[s][1]), inA), _mm_mul_pd(_mm_load_pd(c[s][3]), yA)),
                          z2A[s]);
      z1B[s] = _mm_add_pd(
          _mm_sub_pd(_mm_mul_pd(_mm_load_pd(c[s][1] + 2), inB), _mm_mul_pd(_mm_load_pd(c[s][3] + 2), yB)), z2B[s]);
      z2A[s] = _mm_sub_pd(_mm_mul_pd(_mm_load_pd(c[s][2]), inA), _mm_mul_pd(_mm_load_pd(c[s][4]), yA));
      z2B[s] = _mm_sub_pd(_mm_mul_pd(_mm_load_pd(c[s][2] + 2), inB), _mm_mul_pd(_mm_load_pd(c[s][4] + 2), yB));
      inA = _mm_add_pd(inA, _mm_mul_pd(_mm_sub_pd(yA, inA), _mm_load_pd(c[s][5])));
      inB = _mm_add_pd(inB, _mm_mul_pd(_mm_sub_pd(yB, inB), _mm_load_pd(c[s][5] + 2)));
    }
    const __m128 fA = _mm_cvtpd_ps(inA);
    const __m128 fB = _mm_cvtpd_ps(inB);
    x0[k] = _mm_cvtss_f32(fA);
    x1[k] = _mm_cvtss_f32(_mm_shuffle_ps(fA, fA, 1));
    x2[k] = _mm_cvtss_f32(fB);
    x3[k] = _mm_cvtss_f32(_mm_shuffle_ps(fB, fB, 1));
  }
  for (int s = 0; s < S; ++s)
  {
    _mm_store_pd(z[s][0], z1A[s]);
    _mm_store_pd(z[s][0] + 2, z1B[s]);
    _mm_store_pd(z[s][1], z2A[s]);
    _mm_store_pd(z[s][1] + 2, z2B[s]);
  }
}
#endif
} // namespace

// ---- MultiEQFilter

FeedbackDelayEQ::MultiEQFilter::MultiEQFilter(int lines)
    : sections_(static_cast<size_t>(lines)), blend_(static_cast<size_t>(lines), 1.0f), state_(lines * 2),
      scratch_(256)
{
}

void FeedbackDelayEQ::MultiEQFilter::setSection(int line, const rv::DigitalSection& section, float blend)
{
  sections_[static_cast<size_t>(line)] = section;
  blend_[static_cast<size_t>(line)] = blend;
}

void FeedbackDelayEQ::MultiEQFilter::reset()
{
  for (int i = 0; i < state_.count(); ++i)
    state_[i] = 0.0;
}

void FeedbackDelayEQ::MultiEQFilter::process(float* const* lines, int count)
{
  if (!enabled)
    return;
  const int n = static_cast<int>(sections_.size());
  constexpr int kGroup = 4;
  float* spare = scratch_.data(); // the padding lane of a short last group
  for (int first = 0; first < n; first += kGroup)
  {
    float* x[kGroup];
    double b0[kGroup], b1[kGroup], b2[kGroup], a1[kGroup], a2[kGroup], bl[kGroup], z1[kGroup], z2[kGroup];
    for (int j = 0; j < kGroup; ++j)
    {
      const int i = first + j;
      if (i < n)
      {
        const rv::DigitalSection& c = sections_[static_cast<size_t>(i)];
        x[j] = lines[i];
        b0[j] = c.b0;
        b1[j] = c.b1;
        b2[j] = c.b2;
        a1[j] = c.a1;
        a2[j] = c.a2;
        bl[j] = blend_[static_cast<size_t>(i)];
        z1[j] = state_[2 * i];
        z2[j] = state_[2 * i + 1];
      }
      else
      {
        x[j] = spare;
        b0[j] = 1.0;
        b1[j] = b2[j] = a1[j] = a2[j] = z1[j] = z2[j] = 0.0;
        bl[j] = 1.0;
      }
    }
#if defined(__SSE2__) || defined(_M_X64)
    // Four lines' recursions in two 2-wide vectors, in 64-bit state.
    const __m128d b0A = _mm_loadu_pd(b0), b0B = _mm_loadu_pd(b0 + 2);
    const __m128d b1A = _mm_loadu_pd(b1), b1B = _mm_loadu_pd(b1 + 2);
    const __m128d b2A = _mm_loadu_pd(b2), b2B = _mm_loadu_pd(b2 + 2);
    const __m128d a1A = _mm_loadu_pd(a1), a1B = _mm_loadu_pd(a1 + 2);
    const __m128d a2A = _mm_loadu_pd(a2), a2B = _mm_loadu_pd(a2 + 2);
    const __m128d blA = _mm_loadu_pd(bl), blB = _mm_loadu_pd(bl + 2);
    __m128d z1A = _mm_loadu_pd(z1), z1B = _mm_loadu_pd(z1 + 2);
    __m128d z2A = _mm_loadu_pd(z2), z2B = _mm_loadu_pd(z2 + 2);
    float* x0 = x[0];
    float* x1 = x[1];
    float* x2 = x[2];
    float* x3 = x[3];
    for (int k = 0; k < count; ++k)
    {
      const __m128d inA = _mm_set_pd(x1[k], x0[k]);
      const __m128d inB = _mm_set_pd(x3[k], x2[k]);
      const __m128d yA = _mm_add_pd(_mm_mul_pd(b0A, inA), z1A);
      const __m128d yB = _mm_add_pd(_mm_mul_pd(b0B, inB), z1B);
      z1A = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(b1A, inA), _mm_mul_pd(a1A, yA)), z2A);
      z1B = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(b1B, inB), _mm_mul_pd(a1B, yB)), z2B);
      z2A = _mm_sub_pd(_mm_mul_pd(b2A, inA), _mm_mul_pd(a2A, yA));
      z2B = _mm_sub_pd(_mm_mul_pd(b2B, inB), _mm_mul_pd(a2B, yB));
      const __m128 fA = _mm_cvtpd_ps(_mm_add_pd(inA, _mm_mul_pd(_mm_sub_pd(yA, inA), blA)));
      const __m128 fB = _mm_cvtpd_ps(_mm_add_pd(inB, _mm_mul_pd(_mm_sub_pd(yB, inB), blB)));
      x0[k] = _mm_cvtss_f32(fA);
      x1[k] = _mm_cvtss_f32(_mm_shuffle_ps(fA, fA, 1));
      x2[k] = _mm_cvtss_f32(fB);
      x3[k] = _mm_cvtss_f32(_mm_shuffle_ps(fB, fB, 1));
    }
    _mm_storeu_pd(z1, z1A);
    _mm_storeu_pd(z1 + 2, z1B);
    _mm_storeu_pd(z2, z2A);
    _mm_storeu_pd(z2 + 2, z2B);
#else
    for (int k = 0; k < count; ++k)
      for (int j = 0; j < kGroup; ++j)
      {
        const double in = x[j][k];
        const double y = b0[j] * in + z1[j];
        z1[j] = b1[j] * in - a1[j] * y + z2[j];
        z2[j] = b2[j] * in - a2[j] * y;
        x[j][k] = static_cast<float>(in + (y - in) * bl[j]);
      }
#endif
    for (int j = 0; j < kGroup && first + j < n; ++j)
    {
      const int i = first + j;
      const bool finite = std::isfinite(z1[j]) && std::isfinite(z2[j]); // bad input never stays
      state_[2 * i] = finite ? z1[j] : 0.0;
      state_[2 * i + 1] = finite ? z2[j] : 0.0;
    }
  }
}

void FeedbackDelayEQ::MultiEQFilter::processChain(MultiEQFilter* const* stages, int stageCount,
                                                 float* const* lines, int count)
{
  // Every enabled band in series, four lines at a time, the samples staying in 64-bit registers
  // from the first band to the last.
  const int n = static_cast<int>(stages[0]->sections_.size());
  constexpr int kGroup = 4;
  constexpr int kMaxStages = 6;
  float* spare = stages[0]->scratch_.data();
  for (int first = 0; first < n; first += kGroup)
  {
    float* x[kGroup];
    alignas(16) double c[kMaxStages][6][kGroup]; // b0 b1 b2 a1 a2 blend per lane
    alignas(16) double z[kMaxStages][2][kGroup];
    for (int j = 0; j < kGroup; ++j)
      x[j] = first + j < n ? lines[first + j] : spare;
    for (int s = 0; s < stageCount; ++s)
      for (int j = 0; j < kGroup; ++j)
      {
        const int i = first + j;
        if (i < n)
        {
          const rv::DigitalSection& d = stages[s]->sections_[static_cast<size_t>(i)];
          c[s][0][j] = d.b0;
          c[s][1][j] = d.b1;
          c[s][2][j] = d.b2;
          c[s][3][j] = d.a1;
          c[s][4][j] = d.a2;
          c[s][5][j] = stages[s]->blend_[static_cast<size_t>(i)];
          z[s][0][j] = stages[s]->state_[2 * i];
          z[s][1][j] = stages[s]->state_[2 * i + 1];
        }
        else
        {
          c[s][0][j] = 1.0;
          c[s][1][j] = c[s][2][j] = c[s][3][j] = c[s][4][j] = 0.0;
          c[s][5][j] = 1.0;
          z[s][0][j] = z[s][1][j] = 0.0;
        }
      }
#if defined(__SSE2__) || defined(_M_X64)
    switch (stageCount)
    {
      case 2: runChain<2>(c, z, x, count); break;
      case 3: runChain<3>(c, z, x, count); break;
      case 4: runChain<4>(c, z, x, count); break;
      case 5: runChain<5>(c, z, x, count); break;
      default: runChain<6>(c, z, x, count); break;
    }
#else
    for (int k = 0; k < count; ++k)
      for (int j = 0; j < kGroup; ++j)
      {
        double in = x[j][k];
        for (int s = 0; s < stageCount; ++s)
        {
          const double y = c[s][0][j] * in + z[s][0][j];
          z[s][0][j] = c[s][1][j] * in - c[s][3][j] * y + z[s][1][j];
          z[s][1][j] = c[s][2][j] * in - c[s][4][j] * y;
          in += (y - in) * c[s][5][j];
        }
        x[j][k] = static_cast<float>(in);
      }
#endif
    for (int s = 0; s < stageCount; ++s)
      for (int j = 0; j < kGroup && first + j < n; ++j)
      {
        const int i = first + j;
        const bool finite = std::isfinite(z[s][0][j]) && std::isfinite(z[s][1][j]); // bad input never stays
        stages[s]->state_[2 * i] = finite ? z[s][0][j] : 0.0;
        stages[s]->state_[2 * i + 1] = finite ? z[s][1][j] : 0.0;
      }
  }
}

// ---- FeedbackDelayEQ

FeedbackDelayEQ::FeedbackDelayEQ(wave::Environment* env) : ReverbToneControl(env)
{
  for (int b = 0; b < kBands; ++b)
    bands_.push_back(std::make_unique<Band>(this));
}

void FeedbackDelayEQ::attach(ReverbNetwork* network)
{
  network_ = network;
  stages_.clear();
  for (int b = 0; b < kBands; ++b)
  {
    stages_.push_back(std::make_unique<MultiEQFilter>(network->lineCount()));
    stages_.back()->enabled = bands_[static_cast<size_t>(b)]->enabled.value();
  }
  rebuildGrid();
  network->attachToneControl(this);
  network->recomputeLoopGains();
}

void FeedbackDelayEQ::propertyChanged(AbstractProperty* property)
{
  for (int b = 0; b < kBands; ++b)
    if (property == &bands_[static_cast<size_t>(b)]->enabled && b < static_cast<int>(stages_.size()))
      stages_[static_cast<size_t>(b)]->enabled = bands_[static_cast<size_t>(b)]->enabled.value();
  peakValid_ = false;
  if (network_ != nullptr)
    network_->recomputeLoopGains();
}

void FeedbackDelayEQ::reset()
{
  for (auto& s : stages_)
    s->reset();
  if (environment()->sampleRate() != sampleRate_)
  {
    rebuildGrid();
    if (network_ != nullptr)
      network_->recomputeLoopGains();
  }
}

void FeedbackDelayEQ::rebuildGrid()
{
  const double sr = environment()->sampleRate();
  sampleRate_ = sr;
  peakValid_ = false;
  double pts[kGridPoints];
  pts[0] = 0.0;
  pts[1] = 1.321928;
  pts[2] = 2.321928;
  const double D = std::log2(sr / 2.0);
  if (D <= kTopOctaves)
  {
    pts[125] = D - 0.035;
    pts[126] = D - 0.01;
    pts[127] = D;
    const double step = (D - 0.1 - kLowestGridOctaves) / 121.0;
    for (int i = 3; i <= 124; ++i)
      pts[i] = kLowestGridOctaves + step * (i - 3);
  }
  else
  {
    pts[127] = std::min(16.872673, D);
    pts[126] = D <= 15.872674 ? (D + kTopOctaves) / 2.0 : 15.872674;
    const double step = (kTopOctaves - kLowestGridOctaves) / 122.0;
    for (int i = 3; i <= 125; ++i)
      pts[i] = kLowestGridOctaves + step * (i - 3);
  }
  grid_[0] = 0.0f;
  for (int i = 1; i < kGridPoints; ++i)
    grid_[static_cast<size_t>(i)] = static_cast<float>(2.0 * kPi * std::exp2(pts[i]) / sr);
}

double FeedbackDelayEQ::curveAt(double omega) const
{
  double c = 1.0;
  for (const auto& s : boosts_)
    c *= sectionMagnitudeSquared(s, omega);
  return c;
}

float FeedbackDelayEQ::peakRatio()
{
  if (peakValid_)
    return peak_;
  const double sr = environment()->sampleRate();
  boosts_.clear();
  for (const auto& bp : bands_)
  {
    const Band& b = *bp;
    const rv::Shape shape = static_cast<rv::Shape>(b.shape.value());
    if (!b.enabled.value() || b.ratio.value() <= 1.0f || !AnalogFilterPrototype::hasGain(shape))
      continue;
    rv::BandSettings st;
    st.shape = shape;
    st.slope = 1.0f;
    st.gainDb = std::max(20.0 * std::log10(static_cast<double>(b.ratio.value())), kFloorDb);
    st.q = isShelfShape(shape) ? std::min(b.q.value(), 1.0f) : b.q.value();
    st.omega = rv::octavesToOmega(b.frequency.value(), sr);
    st.compensateBandQ = true;
    rv::DigitalSection sec[rv::kMaxSections];
    const int n = rv::designDigital(st, sec);
    for (int i = 0; i < n; ++i)
      boosts_.push_back(sec[i]);
  }
  if (boosts_.empty())
  {
    peak_ = 1.0f;
    peakValid_ = true;
    return peak_;
  }
  for (int k = 0; k < kGridPoints; ++k)
    curve_[static_cast<size_t>(k)] = static_cast<float>(curveAt(grid_[static_cast<size_t>(k)]));
  double maximum = curve_[0];
  auto refine = [&](double lo, double hi) {
    double x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
    double f1 = curveAt(x1), f2 = curveAt(x2);
    for (int it = 0; it < kGoldenIterations && std::fabs(f1 - f2) > kGoldenTolerance; ++it)
    {
      if (f1 < f2)
      {
        lo = x1;
        x1 = x2;
        f1 = f2;
        x2 = lo + kGolden * (hi - lo);
        f2 = curveAt(x2);
      }
      else
      {
        hi = x2;
        x2 = x1;
        f2 = f1;
        x1 = hi - kGolden * (hi - lo);
        f1 = curveAt(x1);
      }
    }
    maximum = std::max(maximum, std::max(f1, f2));
  };
  for (int k = 0; k + 2 < kGridPoints; ++k)
  {
    const float a = curve_[static_cast<size_t>(k)], b = curve_[static_cast<size_t>(k + 1)],
                c = curve_[static_cast<size_t>(k + 2)];
    maximum = std::max(maximum, static_cast<double>(b));
    if (b >= a && c < b)
      refine(grid_[static_cast<size_t>(k)], grid_[static_cast<size_t>(k + 2)]);
  }
  maximum = std::max(maximum, static_cast<double>(curve_[kGridPoints - 1]));
  if (curve_[kGridPoints - 1] > curve_[kGridPoints - 2])
    refine(grid_[kGridPoints - 2], grid_[kGridPoints - 1]);
  peak_ = static_cast<float>(std::sqrt(std::max(maximum, 1.0)));
  peakValid_ = true;
  return peak_;
}

double FeedbackDelayEQ::computeGains(int line, double L, double T)
{
  const double d = std::pow(10.0, -3.0 * L / T);
  if (stages_.empty())
    return d;
  // G(x): the gain in dB that turns the broadband loop gain into the one of decay time x T.
  auto G = [L, T](double x) {
    const double db = 60.0 * L / T * (1.0 - 1.0 / x);
    return db <= kFloorTriggerDb ? kFloorDb : db;
  };
  const double e = peakRatio();
  const double f = e > 1.0 ? G(e) / std::log(e) : 0.0;
  const double sr = environment()->sampleRate();
  for (int b = 0; b < kBands; ++b)
  {
    const Band& band = *bands_[static_cast<size_t>(b)];
    const rv::Shape shape = static_cast<rv::Shape>(band.shape.value());
    const bool gainShape = AnalogFilterPrototype::hasGain(shape);
    double m = band.q.value();
    if (isShelfShape(shape))
      m = std::min(m, 1.0);
    const double o = band.ratio.value();
    double t = (o > 1.0 && gainShape) ? std::log(o) * f : G(o);
    double blend = 1.0;
    if (gainShape && std::fabs(t) < kSmallGainDb)
    {
      blend = std::fabs(t) * 20.0;
      if (std::fabs(t) < kMinGainDb)
        t = t < 0.0 ? -kMinGainDb : kMinGainDb;
    }
    rv::BandSettings st;
    st.shape = shape;
    st.slope = 1.0f;
    st.gainDb = t;
    st.q = m;
    st.omega = rv::octavesToOmega(band.frequency.value(), sr);
    st.compensateBandQ = AnalogFilterPrototype::isBand(shape);
    rv::DigitalSection sec[rv::kMaxSections];
    rv::designDigital(st, sec);
    stages_[static_cast<size_t>(b)]->setSection(line, sec[0], static_cast<float>(blend));
  }
  return d;
}

void FeedbackDelayEQ::process(float* const* lines, int count)
{
  MultiEQFilter* active[kBands];
  int stages = 0;
  for (auto& s : stages_)
    if (s->enabled)
      active[stages++] = s.get();
  if (stages == 0)
    return;
  if (stages == 1)
  {
    active[0]->process(lines, count);
    return;
  }
  MultiEQFilter::processChain(active, stages, lines, count);
}
