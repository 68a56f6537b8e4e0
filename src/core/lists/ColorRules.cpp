// Colour arithmetic: integer HLS on the 0..240 scale, channel shading and the gradient rule.
#include "core/lists/ColorRules.h"

#include <algorithm>
#include <utility>

namespace {
// The cached colour count, where 0 means not yet computed.
int g_colorCount = 0;
std::function<int()> g_depthSource;

// Saturates at the channel range, so -5 gives 0 and 300 gives 255.
int ClampChannel(long long v)
{
    return int(std::clamp<long long>(v, 0, 255));
}

// Applies `f` to each channel of `c`; the result has a zero high byte.
template <typename F> COLORREF PerChannel(COLORREF c, F f)
{
    return MakeColor(ClampChannel(f(ColorRed(c))), ClampChannel(f(ColorGreen(c))),
                     ClampChannel(f(ColorBlue(c))));
}

template <typename F> COLORREF PerChannel2(COLORREF a, COLORREF b, F f)
{
    return MakeColor(ClampChannel(f(ColorRed(a), ColorRed(b))), ClampChannel(f(ColorGreen(a), ColorGreen(b))),
                     ClampChannel(f(ColorBlue(a), ColorBlue(b))));
}

// Keeps the colour's hue and saturation and sets its lightness, clamped to 0..240.
COLORREF WithLightness(COLORREF colour, int lightness)
{
    const HlsColor hls = RgbToHls(colour);
    return HlsToRgb(hls.hue, std::uint16_t(std::clamp(lightness, 0, kHlsMax)), hls.saturation);
}
} // namespace

int DisplayColorCountFromDepth(int depth)
{
    // Depths other than 2, 4 and 8, such as 16, 24 or 32, count as 64000 colours.
    switch (depth) {
    case 2:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 64000;
    }
}

void SetDisplayDepthSource(std::function<int()> source)
{
    g_depthSource = std::move(source);
    g_colorCount = 0;
}

int GetDisplayColorCount(bool force)
{
    // Without a depth source the depth is taken as 32, which gives 64000.
    if (g_colorCount == 0 || force)
        g_colorCount = DisplayColorCountFromDepth(g_depthSource ? g_depthSource() : 32);
    return g_colorCount;
}

HlsColor RgbToHls(COLORREF colour)
{
    const int r = ColorRed(colour), g = ColorGreen(colour), b = ColorBlue(colour);
    const int mx = std::max({r, g, b});
    const int mn = std::min({r, g, b});
    HlsColor out;
    // Lightness is the mid-range of the channels scaled to 0..240 and rounded. Pure red (255, 0,
    // 0) gives (255 × 240 + 255) / 510 = 120.
    const int l = ((mx + mn) * kHlsMax + 255) / 510;
    out.lightness = std::uint16_t(l);
    if (mx == mn) {
        out.saturation = 0;
        out.hue = kUndefinedHue;
        return out;
    }
    const int sum = mx + mn;
    const int diff = mx - mn;
    // Below mid-lightness the spread is divided by the channel sum, above it by the sum's distance
    // from white (510 - sum). For pure red this is (255 × 240 + 127) / 255 = 240.
    const int s = l <= kHlsMax / 2 ? (diff * kHlsMax + sum / 2) / sum
                                   : (diff * kHlsMax + (510 - sum) / 2) / (510 - sum);
    // Each delta is how far a channel lies below the maximum, on a 0..40 scale. The hue is
    // measured from the sector of the largest channel: red at 0, green at 80, blue at 160. Pure
    // red has equal green and blue deltas, so its hue is 0.
    const int rd = ((mx - r) * (kHlsMax / 6) + diff / 2) / diff;
    const int gd = ((mx - g) * (kHlsMax / 6) + diff / 2) / diff;
    const int bd = ((mx - b) * (kHlsMax / 6) + diff / 2) / diff;
    int h;
    if (r == mx)
        h = bd - gd;
    else if (g == mx)
        h = kHlsMax / 3 + rd - bd;
    else
        h = 2 * kHlsMax / 3 + gd - rd;
    if (h < 0)
        h += kHlsMax;
    if (h > kHlsMax)
        h -= kHlsMax;
    out.hue = std::uint16_t(h);
    out.saturation = std::uint16_t(s);
    return out;
}

int HueToRgb(int m1, int m2, std::uint16_t hue)
{
    // The hue is unsigned: one that went below 0 is a large value and falls through to m1.
    if (hue > kHlsMax)
        hue = std::uint16_t(hue - kHlsMax);
    // The function is piecewise: a ramp from m1 to m2 over hues 0..40, m2 up to 120, a ramp back
    // down until 160, and m1 beyond. Each ramp rounds by adding 20 before dividing by 40.
    if (hue < kHlsMax / 6)
        return m1 + ((m2 - m1) * hue + kHlsMax / 12) / (kHlsMax / 6);
    if (hue < kHlsMax / 2)
        return m2;
    if (hue < kHlsMax * 2 / 3)
        return m1 + ((m2 - m1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
    return m1;
}

COLORREF HlsToRgb(std::uint16_t hue, std::uint16_t lightness, std::uint16_t saturation)
{
    const int l = lightness, s = saturation;
    if (s == 0) {
        // Greys truncate: lightness 120 gives 127.
        const int v = l * 255 / kHlsMax;
        return MakeColor(ClampChannel(v), ClampChannel(v), ClampChannel(v));
    }
    // m2 and m1 are the highest and lowest channel values on the 0..240 scale. For lightness 120
    // and saturation 240 they are 240 and 0, so hue 0 gives back (255, 0, 0).
    const int m2 = l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax
                                    : l + s - (l * s + kHlsMax / 2) / kHlsMax;
    const int m1 = 2 * l - m2;
    auto scale = [](int v) { return ClampChannel((v * 255LL + kHlsMax / 2) / kHlsMax); };
    // Red and blue sample the hue shifted by a third either way, and scale maps 0..240 back to
    // 0..255 with rounding.
    const int r = scale(HueToRgb(m1, m2, std::uint16_t(hue + kHlsMax / 3)));
    const int g = scale(HueToRgb(m1, m2, hue));
    const int b = scale(HueToRgb(m1, m2, std::uint16_t(hue - kHlsMax / 3)));
    return MakeColor(r, g, b);
}

COLORREF DarkenHlsThird(COLORREF colour)
{
    return WithLightness(colour, RgbToHls(colour).lightness / 3);
}

COLORREF DarkenHlsTwoThirds(COLORREF colour)
{
    return WithLightness(colour, RgbToHls(colour).lightness * 2 / 3);
}

COLORREF LightenHlsHalfway(COLORREF colour)
{
    // Moves the lightness halfway to white, so 100 becomes 170.
    return WithLightness(colour, std::min(RgbToHls(colour).lightness / 2 + kHlsMax / 2, kHlsMax));
}

COLORREF LightenColor(int amount, COLORREF colour)
{
    // Each channel moves toward 255 by amount/255 of its distance; with amount 40, a channel of
    // 100 becomes about 124.
    return PerChannel(colour, [amount](int c) { return c + MulDiv(255 - c, amount, 255); });
}

COLORREF DarkenColor(int amount, COLORREF colour)
{
    // Each channel is scaled by (255 - amount) / 255, so amount 255 gives black.
    return PerChannel(colour, [amount](int c) { return MulDiv(c, 255 - amount, 255); });
}

COLORREF MixColors86(COLORREF a, COLORREF b)
{
    return PerChannel2(a, b,
                       [](int x, int y) { return std::min(255, MulDiv(86, x, 100) + MulDiv(14, y, 100)); });
}

COLORREF MixColors70(COLORREF a, COLORREF b)
{
    return PerChannel2(a, b, [](int x, int y) { return std::min(255, MulDiv(7, x, 10) + MulDiv(3, y, 10)); });
}

COLORREF BlendColors(COLORREF a, COLORREF b, int weight)
{
    // A second colour of "no colour" makes the blend "no colour" too.
    if (b == kNoColor)
        return kNoColor;
    // The weight is out of 255 but the sum is divided by 256, so weight 0 still gives slightly
    // less than a: 255 becomes 254.
    return PerChannel2(a, b, [weight](int x, int y) { return (x * (255 - weight) + y * weight) / 256; });
}

bool IsLightColor(COLORREF colour)
{
    // A colour is light when its channel sum is above 384, an average above 128.
    return ColorRed(colour) + ColorGreen(colour) + ColorBlue(colour) > 384;
}

COLORREF GetNearestScreenColor(COLORREF colour)
{
    return colour;
}

GradientPair MakeGradientPair(COLORREF colour)
{
    // "No colour" has no shades either; it goes through unchanged like white.
    if (GetDisplayColorCount() <= 256 || colour == kWhite || colour == kNoColor)
        return {colour, colour};
    // Shades are made only on screens with more than 256 colours.
    const HlsColor hls = RgbToHls(colour);
    const int l = hls.lightness;
    int light, dark;
    // Light colours get a small step up and a larger step down (+10, -30), dark ones the reverse
    // (+40, -20), each clamped to 0..240. Lightness 220 in a light colour gives 230 and 190.
    if (IsLightColor(colour)) {
        light = l > 230 ? kHlsMax : l + 10;
        dark = l < 30 ? 0 : l - 30;
    } else {
        light = l > 200 ? kHlsMax : l + 40;
        dark = l < 20 ? 0 : l - 20;
    }
    return {HlsToRgb(hls.hue, std::uint16_t(light), hls.saturation),
            HlsToRgb(hls.hue, std::uint16_t(dark), hls.saturation)};
}

COLORREF GetPaleShade(COLORREF c)
{
    return LightenColor(40, c);
}
COLORREF GetSoftShade(COLORREF c)
{
    // The lightness is cut to two thirds, then the result is lightened by 100/255 toward white.
    return LightenColor(100, DarkenHlsTwoThirds(c));
}
COLORREF GetSoftShadeDarker(COLORREF c)
{
    return DarkenColor(40, GetSoftShade(c));
}
