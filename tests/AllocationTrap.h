#pragma once
// A test program that links verro_allocation_trap runs with a global operator new of its own: it
// counts the allocations made while the trap is set and records the largest single allocation, so a
// test can show that a piece of code allocates nothing, or nothing large.

#include <cstddef>

namespace allocation_trap {

// Counts from zero until stop(), which returns how many allocations were made in between.
void start();
int stop();

// The largest single allocation since the last resetLargest(), trapped or not.
void resetLargest();
std::size_t largest();

} // namespace allocation_trap
