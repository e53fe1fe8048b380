/*
 * Does the IDE's pixel work on plain arrays: blending, greying, banded gradients, colour
 * conversion and resampling. AlphaDrawBitmap mixes source pixels into the destination through the
 * channel helper of the chosen engine, after greying a copy if asked. FillGradient paints the
 * bands that GradientBands works out with MulDiv. StretchBitmap builds weight lists with
 * Contributors and applies them with Weighted, first across and then down. Nothing is kept between
 * calls. Images hold pixels as 0xAARRGGBB, while gradient and HSL colours are 0x00BBGGRR, so red
 * and blue change places between the two.
 */
#include "ide/shell/Drawing.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ide {

namespace {

// In the default rounding mode a tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

int OffsetStep(int v) { return std::clamp(v, 0, 255); }  // offset 0: unchanged

// With `a` between 0 and 1 the result lies between s and d, so no clamp is needed.
int SoftwareChannel(int s, int d, double a) { return RoundEven(s * a + (1.0 - a) * d); }

// Whole-number blend that drops the fraction: s 200 over d 100 at alpha 128 gives (12800 + 25600)
// / 256 = 150. Alpha 0 leaves d exactly as it was.
int MMXChannel(int s, int d, int alpha) { return OffsetStep((d * (256 - alpha) + s * alpha) / 256); }

}  // namespace

void DesaturateBitmap(Image32& image) {
    for (Pixel& p : image.pixels) {
        const long double g = 0.56L * Red(p) + 0.33L * Green(p) + 0.11L * Blue(p);
        const int grey = std::clamp(static_cast<int>(std::nearbyintl(g)), 0, 255);
        p = MakePixel(grey, grey, grey, Alpha(p));
    }
}

void PremultiplyAlpha(Image32& image) {
    for (Pixel& p : image.pixels) {
        const int a = Alpha(p);
        // The fraction is cut, not rounded: channel 200 at alpha 128 is 100.39 and becomes 100.
        auto m = [a](int c) { return static_cast<int>(c * a / 255.0); };
        p = MakePixel(m(Red(p)), m(Green(p)), m(Blue(p)), a);
    }
}

void AlphaDrawBitmap(const Image32& sourceIn, Image32& dest, int x, int y, AlphaEngine engine, bool desaturate) {
    Image32 grey;
    const Image32* source = &sourceIn;
    if (desaturate) {
        // Greying works in place, so it is done on a copy and the caller's image keeps its
        // colours.
        grey = sourceIn;
        DesaturateBitmap(grey);
        source = &grey;
    }
    for (int row = 0; row < source->height; ++row) {
        const int dy = y + row;
        if (dy < 0 || dy >= dest.height) continue;
        for (int col = 0; col < source->width; ++col) {
            const int dx = x + col;
            if (dx < 0 || dx >= dest.width) continue;
            const Pixel s = source->at(col, row);
            Pixel& d = dest.at(dx, dy);
            const int alpha = Alpha(s);
            if (engine == AlphaEngine::MMX) {
                // The alpha byte is blended by itself as well, so an opaque destination does not
                // stay opaque: 255 under a source alpha of 128 becomes (32640 + 16384) / 256 =
                // 191.
                d = MakePixel(MMXChannel(Red(s), Red(d), alpha), MMXChannel(Green(s), Green(d), alpha),
                              MMXChannel(Blue(s), Blue(d), alpha), MMXChannel(alpha, Alpha(d), alpha));
            } else {
                // The system engine's premultiplied "over" gives the same exact result.
                const double a = alpha / 255.0;
                // The destination's alpha is kept, so an opaque background stays opaque.
                d = MakePixel(SoftwareChannel(Red(s), Red(d), a), SoftwareChannel(Green(s), Green(d), a),
                              SoftwareChannel(Blue(s), Blue(d), a), Alpha(d));
            }
        }
    }
}

// Multiplies in 64 bits, then rounds halves away from zero: 5/2 gives 3 and -5/2 gives -3. The
// sign matters to GradientBands, whose channel differences may be negative. A zero divisor gives
// -1.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const long long n = static_cast<long long>(a) * b;
    const double q = static_cast<double>(n) / c;
    return static_cast<int>(q < 0 ? std::ceil(q - 0.5) : std::floor(q + 0.5));
}

// Splits the extent into equal bands plus one for the remainder. Extent 10 with 4 colours gives
// bands of 2 at 0, 2, 4 and 6, then a last band of 2 at 8 in the final colour. An empty extent
// gives no bands; fewer than two colours give a single band in the start colour.
std::vector<GradientBand> GradientBands(int extent, std::uint32_t startColour, std::uint32_t endColour, int direction,
                                        int colourCount) {
    std::vector<GradientBand> bands;
    if (extent <= 0) return bands;
    if (colourCount < 2) {
        bands.push_back({0, extent, startColour});
        return bands;
    }
    const bool fromStart = direction == 0 || direction == 2;
    const std::uint32_t base = fromStart ? startColour : endColour, other = fromStart ? endColour : startColour;
    // At least 2 keeps the divisor n - 1 above zero; at most `extent` keeps a band from being
    // thinner than a pixel. Only an extent of 1 still ends up with size 0.
    const int n = std::max(2, std::min(colourCount, extent));
    const int size = extent / n;
    auto ch = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    if (size > 0)
        for (int i = 0; i < n; ++i) {
            std::uint32_t colour = 0;
            for (int shift : {0, 8, 16}) {
                const int b = ch(base, shift), diff = ch(other, shift) - b;
                // The first band gets exactly `base` and band n - 1 exactly `other`. A channel
                // going from 0 to 255 over 4 bands takes 0, 85, 170 and 255.
                colour |= static_cast<std::uint32_t>(std::clamp(b + MulDiv(i, diff, n - 1), 0, 255)) << shift;
            }
            bands.push_back({i * size, size, colour});
        }
    const int rest = extent % n;
    // Covers the pixels lost by the whole-number division. For an extent of 1 no band was made
    // above, and this one takes the whole extent.
    if (rest > 0 || size == 0) bands.push_back({size * n, size == 0 ? extent : rest, fromStart ? endColour : startColour});
    return bands;
}

void FillGradient(Image32& image, int left, int top, int right, int bottom, std::uint32_t startColour,
                  std::uint32_t endColour, int direction, int colourCount) {
    if (right <= left || bottom <= top) return;
    const bool vertical = direction == 0 || direction == 1;
    const int extent = vertical ? bottom - top : right - left;
    // The bands are laid over the full rectangle and clipped per pixel below, so a rectangle
    // partly outside the image shows the matching part of its gradient.
    for (const GradientBand& b : GradientBands(extent, startColour, endColour, direction, colourCount)) {
        const Pixel p = MakePixel(b.colour & 0xFF, (b.colour >> 8) & 0xFF, (b.colour >> 16) & 0xFF);
        for (int k = b.start; k < b.start + b.size; ++k)
            for (int j = vertical ? left : top; j < (vertical ? right : bottom); ++j) {
                const int x = vertical ? j : left + k, y = vertical ? top + k : j;
                if (x >= 0 && y >= 0 && x < image.width && y < image.height) image.at(x, y) = p;
            }
    }
}

HSL RGBToHSL(std::uint32_t colour) {
    const double r = (colour & 0xFF) / 255.0, g = ((colour >> 8) & 0xFF) / 255.0, b = ((colour >> 16) & 0xFF) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    HSL out;
    out.l = (mx + mn) / 2;
    // A grey has no hue; leaving here with h and s at 0 also avoids dividing by a zero range.
    if (mx == mn) return out;
    const double d = mx - mn;
    out.s = out.l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    // The hue is counted in sixths of the circle from the strongest channel. Magenta has r as its
    // maximum and g - b = -1, which gives -1/6 and wraps to 5/6 below.
    double h = mx == r ? (g - b) / d : mx == g ? 2 + (b - r) / d : 4 + (r - g) / d;
    h /= 6;
    if (h < 0) h += 1;
    out.h = h;
    return out;
}

// One turn of wrapping is enough because HSLToRGB shifts a hue in 0..1 by a third at most. For
// pure red p is 0 and q is 1: the red channel, at 1/3, gets q and so 255, while green, at 0, gets
// p and so 0.
int HueToChannel(double h, double p, double q) {
    if (h < 0) h += 1;
    if (h > 1) h -= 1;
    double v;
    if (6 * h < 1) v = p + (q - p) * 6 * h;
    else if (2 * h < 1) v = q;
    else if (3 * h < 2) v = p + (q - p) * (2.0L / 3.0L - h) * 6;
    else v = p;
    return std::clamp(RoundEven(v * 255), 0, 255);
}

std::uint32_t HSLToRGB(const HSL& c) {
    if (c.s == 0) {
        const int g = std::clamp(RoundEven(c.l * 255), 0, 255);
        return static_cast<std::uint32_t>(g | (g << 8) | (g << 16));
    }
    const double q = c.l <= 0.5 ? c.l * (1 + c.s) : c.l + c.s - c.l * c.s;
    const double p = 2 * c.l - q;
    const int r = HueToChannel(c.h + 1.0L / 3.0L, p, q), g = HueToChannel(c.h, p, q),
              b = HueToChannel(c.h - 1.0L / 3.0L, p, q);
    return static_cast<std::uint32_t>(r | (g << 8) | (b << 16));
}

}  // namespace ide

namespace ide {

namespace {

double Sinc(double x) {
    if (x == 0) return 1;
    const double px = 3.14159265358979323846 * x;
    return std::sin(px) / px;
}

struct Contributor {
    int pixel;
    float weight;
};

// Lists, for each target pixel, the source pixels it draws on and their weights. The scale is
// taken between pixel centres: from 3 to 5 pixels it is 4 / 2 = 2, so target 4 sits on source 2. A
// single source pixel has no such span and uses the plain ratio.
std::vector<std::vector<Contributor>> Contributors(int dst, int src, double (*filter)(double), float fwidth) {
    std::vector<std::vector<Contributor>> list(static_cast<size_t>(dst));
    const float scale = src == 1 ? static_cast<float>(dst) / src : static_cast<float>(dst - 1) / static_cast<float>(src - 1);
    for (int i = 0; i < dst; ++i) {
        auto& c = list[static_cast<size_t>(i)];
        const float centre = static_cast<float>(i) / scale;
        const bool shrink = scale < 1;
        // When shrinking, the filter is widened so that no source pixel is skipped, and its
        // weights are lowered to match. From 9 to 5 pixels the scale is 0.5, so a width of 2
        // becomes 4 and each weight is halved.
        const float w = shrink ? fwidth / scale : fwidth, s = shrink ? 1 / scale : 1;
        c.reserve(static_cast<size_t>(2 * w + 1));
        for (int j = static_cast<int>(std::floor(centre - w)); j <= static_cast<int>(std::ceil(centre + w)); ++j) {
            const float weight = static_cast<float>(filter((centre - static_cast<float>(j)) / s) / s);
            if (weight == 0) continue;
            // Reflects an index that falls outside: -2 reads pixel 2, and with 10 source pixels 11
            // reads pixel 8.
            int n = j < 0 ? -j : j >= src ? 2 * src - 1 - j : j;
            n = std::clamp(n, 0, src - 1);  // a source narrower than the filter mirrors only once
            c.push_back({n, weight});
        }
    }
    return list;
}

// Lanczos3 and Mitchell have negative weights, so a sum near a hard edge can leave 0..255 and must
// be cut before it is packed into a byte.
int ClampRound(float v) {
    if (v > 255) return 255;
    if (v < 0) return 0;
    return static_cast<int>(std::nearbyint(v));
}

// `at` hides whether the indices run along a row or down a column, so both passes of StretchBitmap
// share this sum.
Pixel Weighted(const std::vector<Contributor>& contributors, const std::function<Pixel(int)>& at) {
    float b = 0, g = 0, r = 0, a = 0;
    for (const Contributor& c : contributors) {
        const Pixel p = at(c.pixel);
        b += Blue(p) * c.weight;
        g += Green(p) * c.weight;
        r += Red(p) * c.weight;
        a += Alpha(p) * c.weight;
    }
    return MakePixel(ClampRound(r), ClampRound(g), ClampRound(b), ClampRound(a));
}

}  // namespace

// Both pieces give 1/6 at distance 1, so the curve has no step there. The peak is only 2/3, which
// is why this filter softens even an image of unchanged size.
double FilterBSpline(double x) {
    const double a = std::fabs(x);
    if (a < 1) return a * a * a / 2 - a * a + 2.0 / 3.0;
    if (a < 2) return (2 - a) * (2 - a) * (2 - a) / 6;
    return 0;
}

double FilterLanczos3(double x) { return std::fabs(x) < 3 ? Sinc(x) * Sinc(x / 3) : 0; }

// The two pieces meet at 1/18 at distance 1; beyond it the curve dips below zero, which keeps
// edges crisper than the B-spline does.
double FilterMitchell(double x) {
    const double a = std::fabs(x);
    if (a < 1) return (7 * a * a * a - 12 * a * a + 16.0 / 3.0) / 6;
    if (a < 2) return (-7.0 / 3.0 * a * a * a + 12 * a * a - 20 * a + 32.0 / 3.0) / 6;
    return 0;
}

// `fwidth` must cover the filter's support, since source pixels further away are not looked at. If
// either image is empty, `dest` is left untouched.
void StretchBitmap(const Image32& source, Image32& dest, double (*filter)(double), float fwidth) {
    const int sw = source.width, sh = source.height, dw = dest.width, dh = dest.height;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    // The halfway image already has the target width but still the source height; the second pass
    // reads from it alone.
    Image32 work(dw, sh);
    const auto columns = Contributors(dw, sw, filter, fwidth);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < dw; ++x)
            work.at(x, y) = Weighted(columns[static_cast<size_t>(x)], [&](int j) { return source.at(j, y); });
    const auto rows = Contributors(dh, sh, filter, fwidth);
    for (int x = 0; x < dw; ++x)
        for (int y = 0; y < dh; ++y)
            dest.at(x, y) = Weighted(rows[static_cast<size_t>(y)], [&](int j) { return work.at(x, j); });
}

void FadeImage(Image32& image, int percent) {
    if (percent < 0 || percent > 100) return;
    // The colour bytes stay as they are because alpha is straight, not premultiplied. At 50
    // percent an alpha of 255 gives 127.5, which rounds to 128.
    for (Pixel& p : image.pixels)
        p = (p & 0x00FFFFFF) | (static_cast<Pixel>(std::nearbyint(percent / 100.0 * Alpha(p))) << 24);
}

}  // namespace ide
