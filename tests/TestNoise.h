#pragma once
// The tests' repeatable noise: a linear congruential generator, values in [-1, 1).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test {

struct Noise
{
    explicit Noise(std::uint32_t seed = 12345u)
        : state(seed)
    {
    }
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<std::int32_t>(state)) * (1.0f / 2147483648.0f);
    }
    std::uint32_t state;
};

// n samples of noise in [-1, 1) from seed.
inline std::vector<float> noise(int n, std::uint32_t seed)
{
    Noise source(seed);
    std::vector<float> v(static_cast<std::size_t>(n));
    for (float& x : v)
        x = source.next();
    return v;
}

} // namespace test
