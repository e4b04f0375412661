/*
 * Makes darker or lighter shades by moving each of the red, green and blue channels by kStep,
 * clamped at kDarkest or kLightest; the result's alpha bits are left zero.
 */
#include "palette.h"

#include <algorithm>

namespace palette {

namespace {
template <typename Channel> QRgb eachChannel(QRgb colour, Channel channel)
{
    return QRgb(
        channel(qRed(colour)) << 16 | channel(qGreen(colour)) << 8 | channel(qBlue(colour)));
}
} // namespace

QRgb darker(QRgb colour)
{
    return eachChannel(colour, [](int v) { return std::max(v - kStep, kDarkest); });
}

QRgb lighter(QRgb colour)
{
    return eachChannel(colour, [](int v) { return std::min(v + kStep, kLightest); });
}

} // namespace palette
