// filter-plot: draws the magnitude of one EQ band, its analog prototype against the digital filter
// the audio path runs, as an SVG file, and prints the largest difference over the audio band. With
// the magnitude-matched calculation (calc 0, every audio EQ of the product) the digital curve is
// measured: an impulse runs through the stage the product runs for its post EQ bands and input
// filters (rv::EQStage) and its response is evaluated by a DFT. Other calculations show the designed
// cascade. The survey designs with the same function the stage calls (EQFilter::designSections).
//
//   filter-plot --shape 7 --slope 1 --freq 1000 --gain 9 --q 1 --rate 48000 [--calc 0] [--out band.svg]
//   filter-plot --survey full|typical
//
// The survey prints, per shape and slope the product uses, the largest difference between digital
// and analog magnitude (20 Hz to 20 kHz, both curves floored at -60 dB) over a grid of frequencies
// (22.6 Hz to 32 kHz, or to 8 kHz for "typical"), gains (-30 to 30 dB), Qs (0.025 to 40, or 0.1 to 10)
// and sample rates (44.1, 48, 96 kHz).
//
// Shapes: 0 High Cut, 2 Low Shelf, 3 Low Cut, 4 fixed-corner High Shelf, 5 High Shelf, 7 Bell,
// 10 Notch. Slopes: 0, 1, 3, 6, 8 for 6, 12, 24, 48, 96 dB/oct. calc: 0 magnitude-matched,
// 1 bilinear, 2 bilinear with band compensation.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "reverb/EQStage.h"
#include "wave/EQFilter.h"
#include "wave/Environment.h"
#include "wave/Input.h"

using namespace wave;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Options
{
    int shape = 7;
    float slope = 1.0f;
    double frequencyHz = 1000.0;
    float gainDb = 9.0f;
    float q = 1.0f;
    float sampleRate = 48000.0f;
    int calc = 0;
    std::string out = "filter.svg";
};

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i];
        const char* v = argv[i + 1];
        if (k == "--shape")
            o.shape = std::atoi(v);
        else if (k == "--slope")
            o.slope = static_cast<float>(std::atof(v));
        else if (k == "--freq")
            o.frequencyHz = std::atof(v);
        else if (k == "--gain")
            o.gainDb = static_cast<float>(std::atof(v));
        else if (k == "--q")
            o.q = static_cast<float>(std::atof(v));
        else if (k == "--rate")
            o.sampleRate = static_cast<float>(std::atof(v));
        else if (k == "--calc")
            o.calc = std::atoi(v);
        else if (k == "--out")
            o.out = v;
        else
            return false;
    }
    return (argc % 2) == 1 && o.shape >= 0 && o.shape <= 12 && o.frequencyHz > 0.0 && o.sampleRate >= 8000.0f;
}

// |H(e^jw)|^2 of a direct-form cascade.
double digitalPower(const EQFilter::Coefficients* k, int sections, double wetMix, double w)
{
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
    std::complex<double> h = 1.0;
    for (int s = 0; s < sections; ++s) {
        const double* c = k[s].c;
        h *= (c[0] + c[1] * z1 + c[2] * z2) / (1.0 + c[3] * z1 + c[4] * z2);
    }
    h = 1.0 + (h - 1.0) * wetMix;
    return std::norm(h);
}

// |H|^2 of the impulse response of the stage the audio runs, at each of the angular frequencies.
std::vector<double> measuredPower(const Options& o, const std::vector<double>& omegas)
{
    wave::Environment env;
    env.setSampleRate(o.sampleRate);
    wave::Input input(&env);
    rv::EQStage stage(&env, static_cast<AnalogFilterPrototype::Shape>(o.shape), o.slope);
    stage.setInput(&input);
    stage.frequency = static_cast<float>(std::log2(o.frequencyHz));
    stage.gain = o.gainDb;
    stage.q = o.q;
    constexpr int kLength = 1 << 16, kBlock = 256;
    std::vector<float> x(kBlock, 0.0f), h(kLength, 0.0f);
    for (int start = 0; start < kLength; start += kBlock) {
        // The impulse follows a sample of silence, so the stage's run starts from zero state (a run
        // that starts on a non-zero sample starts settled on it); the delay leaves |H|^2 unchanged.
        x[1] = start == 0 ? 1.0f : 0.0f;
        input.setSource(x.data(), kBlock);
        env.beginCycle();
        const wave::Block& b = stage.fetch(kBlock);
        for (int i = 0; i < kBlock; ++i)
            h[static_cast<std::size_t>(start + i)] = b.isConstant() ? b[0] : b[i];
        env.advance(kBlock);
    }
    std::vector<double> power;
    for (double w : omegas) {
        std::complex<double> sum = 0.0;
        for (int n = 0; n < kLength; ++n)
            sum += static_cast<double>(h[static_cast<std::size_t>(n)]) * std::polar(1.0, -w * n);
        power.push_back(std::norm(sum));
    }
    return power;
}

double toDb(double power)
{
    return 10.0 * std::log10(std::max(power, 1e-12));
}

int survey(bool typical)
{
    using Shape = AnalogFilterPrototype::Shape;
    struct Config
    {
        Shape shape;
        std::vector<float> slopes;
    };
    const Config configs[] = {
        { Shape::HighCut, { 0, 1, 3, 6, 8 } },
        { Shape::LowCut, { 0, 1, 3, 6, 8 } },
        { Shape::LowShelf, { 1 } },
        { Shape::HighShelf, { 1 } },
        { Shape::HighShelfFixedCorner, { 0, 1 } },
        { Shape::Bell, { 1 } },
        { Shape::Notch, { 1 } },
    };
    const std::vector<float> qs = typical
        ? std::vector<float> { 0.1f, 0.5f, 0.7f, 1.0f, 2.0f, 4.0f, 10.0f }
        : std::vector<float> { 0.025f, 0.1f, 0.5f, 0.7f, 1.0f, 2.0f, 4.0f, 10.0f, 40.0f };
    const float fMax = typical ? 13.0f : 15.0f;
    for (const Config& c : configs)
        for (float slope : c.slopes) {
            double worst = 0.0, wf = 0, wg = 0, wq = 0, wsr = 0, whz = 0;
            for (float sr : { 44100.0f, 48000.0f, 96000.0f }) {
                AnalogFilterPrototype prototype;
                for (float f = 4.5f; f <= fMax; f += 0.25f)
                    for (float g : { -30.0f, -12.0f, -3.0f, 0.5f, 6.0f, 18.0f, 30.0f })
                        for (float q : qs) {
                            EQFilter::Coefficients sets[EQFilter::kMaxSections];
                            float mix = 1.0f;
                            const int n = EQFilter::designSections(prototype, c.shape, slope, f, g, q, sr,
                                EQFilter::CoefficientCalculation::MagnitudeMatched, sets, mix);
                            for (double hz = 20.0; hz <= 20000.0 && hz < 0.5 * sr; hz *= 1.02) {
                                const double w = hz * 2.0 * kPi / sr;
                                const double a = mix == 1.0f
                                    ? prototype.magnitudeSquared(w)
                                    : std::norm(1.0 + (prototype.response(w) - 1.0) * static_cast<double>(mix));
                                const double d = digitalPower(sets, n, mix, w);
                                const double e = std::fabs(toDb(std::max(d, 1e-6)) - toDb(std::max(a, 1e-6)));
                                if (e > worst) {
                                    worst = e;
                                    wf = std::exp2(f);
                                    wg = g;
                                    wq = q;
                                    wsr = sr;
                                    whz = hz;
                                }
                            }
                        }
            }
            std::printf(
                "shape %2d slope %g: largest difference %.2f dB (band at %.0f Hz, %g dB, Q %g, rate %g, at %.0f Hz)\n",
                static_cast<int>(c.shape), slope, worst, wf, wg, wq, wsr, whz);
        }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--survey") == 0)
        return survey(std::strcmp(argv[2], "typical") == 0);
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
            "usage: filter-plot --shape N --slope S --freq HZ --gain DB --q Q --rate SR [--calc C] "
            "[--out FILE.svg]\n");
        return 2;
    }
    AnalogFilterPrototype proto;
    EQFilter::Coefficients sets[EQFilter::kMaxSections];
    float wetMix = 1.0f;
    const int sections = EQFilter::designSections(proto, static_cast<AnalogFilterPrototype::Shape>(o.shape),
        std::round(o.slope), static_cast<float>(std::log2(o.frequencyHz)), o.gainDb, o.q, o.sampleRate,
        static_cast<EQFilter::CoefficientCalculation>(o.calc), sets, wetMix);

    // Curves over 10 Hz .. Nyquist on a log axis.
    const double fLo = 10.0, fHi = 0.5 * o.sampleRate;
    const int points = 600;
    std::vector<double> hz(points), analogDb(points), digitalDb(points), omegas(points);
    for (int i = 0; i < points; ++i)
        omegas[static_cast<std::size_t>(i)]
            = fLo * std::pow(fHi / fLo, static_cast<double>(i) / (points - 1)) * 2.0 * kPi / o.sampleRate;
    const std::vector<double> measured = o.calc == 0 ? measuredPower(o, omegas) : std::vector<double> {};
    double worst = 0.0, worstHz = 0.0, lo = 1e9, hi = -1e9;
    for (int i = 0; i < points; ++i) {
        hz[static_cast<std::size_t>(i)] = fLo * std::pow(fHi / fLo, static_cast<double>(i) / (points - 1));
        const double w = hz[static_cast<std::size_t>(i)] * 2.0 * kPi / o.sampleRate;
        // The analog band with the same small-gain blend as the audio path.
        const double a = wetMix == 1.0f ? proto.magnitudeSquared(w)
                                        : std::norm(1.0 + (proto.response(w) - 1.0) * static_cast<double>(wetMix));
        analogDb[static_cast<std::size_t>(i)] = toDb(a);
        digitalDb[static_cast<std::size_t>(i)]
            = toDb(measured.empty() ? digitalPower(sets, sections, wetMix, w) : measured[static_cast<std::size_t>(i)]);
        lo = std::min({ lo, analogDb[static_cast<std::size_t>(i)], digitalDb[static_cast<std::size_t>(i)] });
        hi = std::max({ hi, analogDb[static_cast<std::size_t>(i)], digitalDb[static_cast<std::size_t>(i)] });
        const double both = std::max(analogDb[static_cast<std::size_t>(i)], digitalDb[static_cast<std::size_t>(i)]);
        if (hz[static_cast<std::size_t>(i)] <= 20000.0 && both > -60.0) {
            const double d = std::fabs(analogDb[static_cast<std::size_t>(i)] - digitalDb[static_cast<std::size_t>(i)]);
            if (d > worst) {
                worst = d;
                worstHz = hz[static_cast<std::size_t>(i)];
            }
        }
    }
    lo = std::max(std::floor(lo / 6.0) * 6.0 - 6.0, -96.0);
    hi = std::ceil(hi / 6.0) * 6.0 + 6.0;

    FILE* f = std::fopen(o.out.c_str(), "w");
    if (f == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", o.out.c_str());
        return 1;
    }
    const double W = 900, H = 500, left = 60, right = 20, top = 40, bottom = 40;
    auto xOf = [&](double x) { return left + (W - left - right) * std::log(x / fLo) / std::log(fHi / fLo); };
    auto yOf = [&](double db) { return top + (H - top - bottom) * (hi - std::clamp(db, lo, hi)) / (hi - lo); };
    std::fprintf(f,
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" font-family=\"sans-serif\" "
        "font-size=\"12\">\n<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n",
        W, H);
    for (double g = 10.0; g <= fHi; g *= 10.0)
        for (int m = 1; m < 10; ++m) {
            const double x = g * m;
            if (x < fLo || x > fHi)
                continue;
            std::fprintf(f, "<line x1=\"%.1f\" y1=\"%g\" x2=\"%.1f\" y2=\"%g\" stroke=\"#ddd\"/>\n", xOf(x), top,
                xOf(x), H - bottom);
            if (m == 1)
                std::fprintf(
                    f, "<text x=\"%.1f\" y=\"%g\" text-anchor=\"middle\">%g Hz</text>\n", xOf(x), H - bottom + 16, x);
        }
    for (double db = lo; db <= hi; db += 6.0) {
        std::fprintf(f, "<line x1=\"%g\" y1=\"%.1f\" x2=\"%g\" y2=\"%.1f\" stroke=\"#ddd\"/>\n", left, yOf(db),
            W - right, yOf(db));
        std::fprintf(f, "<text x=\"%g\" y=\"%.1f\" text-anchor=\"end\">%g dB</text>\n", left - 4, yOf(db) + 4, db);
    }
    auto path = [&](const std::vector<double>& db, const char* colour, const char* dash) {
        std::fprintf(f, "<polyline fill=\"none\" stroke=\"%s\" stroke-width=\"2\" stroke-dasharray=\"%s\" points=\"",
            colour, dash);
        for (int i = 0; i < points; ++i)
            std::fprintf(f, "%.1f,%.1f ", xOf(hz[static_cast<std::size_t>(i)]), yOf(db[static_cast<std::size_t>(i)]));
        std::fprintf(f, "\"/>\n");
    };
    path(analogDb, "#1f5fbf", "none");
    path(digitalDb, "#e07000", "6,4");
    std::fprintf(f,
        "<text x=\"%g\" y=\"22\">shape %d, slope %g, %g Hz, %g dB, Q %g, %g Hz rate, calc %d: %d sections; "
        "largest difference %.3f dB at %.0f Hz</text>\n",
        left, o.shape, o.slope, o.frequencyHz, o.gainDb, o.q, o.sampleRate, o.calc, sections, worst, worstHz);
    std::fprintf(f, "<text x=\"%g\" y=\"%g\" fill=\"#1f5fbf\">analog prototype</text>\n", W - 260, top + 16);
    std::fprintf(f, "<text x=\"%g\" y=\"%g\" fill=\"#e07000\">%s</text>\n", W - 140, top + 16,
        measured.empty() ? "designed filter" : "measured stage");
    std::fprintf(f, "</svg>\n");
    std::fclose(f);
    std::printf("%s: %d sections, largest difference %.3f dB at %.0f Hz (20 Hz .. 20 kHz, above -60 dB)\n",
        o.out.c_str(), sections, worst, worstHz);
    return 0;
}
