// Random numbers.
#pragma once

#include <random>

namespace platform {

// A random-number generator, seeded afresh from the system's entropy when created.
class RandomGenerator
{
public:
    RandomGenerator();
    // An integer from lo to hi inclusive, each equally likely.
    int inRange(int lo, int hi);

private:
    std::mt19937 m_engine;
};

} // namespace platform
