#pragma once
// Pixel arithmetic of the IDE's drawing: blending 32-bit images with straight alpha over a
// background (three engines, all portable code here), greying disabled images, and the banded
// gradient with its RGB/HSL conversions. Pure functions on pixel arrays, drawn by the widgets.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ide {

// One pixel as the bytes lie in memory: blue, green, red, alpha (0xAARRGGBB as a number).
using Pixel = std::uint32_t;
struct Image32 {
    int width = 0, height = 0;
    std::vector<Pixel> pixels;  // rows top-down
    Image32() = default;
    Image32(int w, int h, Pixel fill = 0) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
    Pixel& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    Pixel at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline int Blue(Pixel p) { return p & 0xFF; }
inline int Green(Pixel p) { return (p >> 8) & 0xFF; }
inline int Red(Pixel p) { return (p >> 16) & 0xFF; }
inline int Alpha(Pixel p) { return (p >> 24) & 0xFF; }
inline Pixel MakePixel(int r, int g, int b, int a = 255) {
    return (static_cast<Pixel>(a) << 24) | (static_cast<Pixel>(r) << 16) | (static_cast<Pixel>(g) << 8) | static_cast<Pixel>(b);
}

enum class AlphaEngine { Software, MMX, System };

// Blends `source` over `dest` at (x, y) with the chosen engine (the part outside `dest` is cut).
// Software and System round exactly (opaque white over black stays 255); the MMX engine divides
// by 256 (opaque white over black gives 254) and blends the alpha byte too.
void AlphaDrawBitmap(const Image32& source, Image32& dest, int x, int y, AlphaEngine engine, bool desaturate = false);
// Grey = 0.56 red + 0.33 green + 0.11 blue, rounded to even; alpha kept.
void DesaturateBitmap(Image32& image);
void PremultiplyAlpha(Image32& image);

// A gradient as its solid bands along the direction (0/1 top to bottom, 2/3 left to right; 1 and
// 3 start from the end colour). Colours are 0x00BBGGRR.
struct GradientBand {
    int start = 0, size = 0;
    std::uint32_t colour = 0;
};
std::vector<GradientBand> GradientBands(int extent, std::uint32_t startColour, std::uint32_t endColour, int direction,
                                        int colourCount);
// Fills the rectangle of `image` (pixels 0xAARRGGBB, alpha 255).
void FillGradient(Image32& image, int left, int top, int right, int bottom, std::uint32_t startColour,
                  std::uint32_t endColour, int direction, int colourCount);

struct HSL {
    double h = 0, s = 0, l = 0;
};
HSL RGBToHSL(std::uint32_t colour);
std::uint32_t HSLToRGB(const HSL& hsl);
int HueToChannel(double h, double p, double q);
int MulDiv(int a, int b, int c);

}  // namespace ide

namespace ide {

// Resampling filters: B-Spline (support 2), Lanczos3 (3), Mitchell (2).
double FilterBSpline(double x);
double FilterLanczos3(double x);
double FilterMitchell(double x);
// Two-pass separable resampling of `source` onto `dest` (its size already set), each byte of a
// pixel weighted, clamped and rounded to even; indices outside the source mirror at its edges.
void StretchBitmap(const Image32& source, Image32& dest, double (*filter)(double), float fwidth);
// Every pixel's alpha scaled to `percent` (0..100; other values do nothing).
void FadeImage(Image32& image, int percent);

}  // namespace ide
