/*
 * Seeds a Mersenne Twister once per object from std::random_device, then draws inclusive uniform
 * integers from it.
 */
#include "platform/system/random.h"

namespace platform {

RandomGenerator::RandomGenerator()
    : m_engine(std::random_device {}())
{
}

int RandomGenerator::inRange(int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(m_engine);
}

} // namespace platform
