// The look at zero bytes that tells unmarked UTF-16.
#include "exchange/delimited/UnmarkedUtf16.h"

#include <algorithm>

namespace {
bool IsBreak(char c)
{
    return c == '\n' || c == '\r' || c == '\t';
}
} // namespace

ByteOrderMark FindUnmarkedUtf16(const QByteArray &head)
{
    const qsizetype units = head.size() / 2;
    // Zero bytes in the first or the second byte of a unit, and line ends and tabs of either order.
    qsizetype zeroFirst = 0, zeroSecond = 0, breaksLittle = 0, breaksBig = 0;
    for (qsizetype i = 0; i < units; ++i) {
        const char first = head[2 * i], second = head[2 * i + 1];
        if (first == 0 && second == 0)
            return ByteOrderMark::None; // a zero character: no text
        zeroFirst += first == 0;
        zeroSecond += second == 0;
        breaksLittle += second == 0 && IsBreak(first);
        breaksBig += first == 0 && IsBreak(second);
    }
    if (units < 2)
        return ByteOrderMark::None;
    if (breaksLittle + breaksBig >= 2) {
        // A character such as U+0A0D reads as a break of the other order: few of them.
        if (breaksLittle >= 4 * breaksBig)
            return ByteOrderMark::Utf16LE;
        if (breaksBig >= 4 * breaksLittle)
            return ByteOrderMark::Utf16BE;
        return ByteOrderMark::None;
    }
    // At least one ASCII character in each 64 (and a few in all), and few zero bytes on the other
    // side (characters such as U+4E00, whose lower byte is zero).
    const qsizetype more = std::max(zeroFirst, zeroSecond), fewer = std::min(zeroFirst, zeroSecond);
    if (more < std::min<qsizetype>(4, units) || more * 64 < units || fewer * 8 > more)
        return ByteOrderMark::None;
    return zeroSecond > zeroFirst ? ByteOrderMark::Utf16LE : ByteOrderMark::Utf16BE;
}
