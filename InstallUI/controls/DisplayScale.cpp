/*
 * Converts 96-DPI figures to and from a window's DPI, chooses and locates scaled variants of skin
 * files, and resamples premultiplied 32-bit images. The integer helpers round halves away from
 * zero in 64-bit arithmetic and clamp to the int range, so huge figures saturate instead of
 * wrapping. ResamplePremultiplied is separable: Contributions builds each axis's weight lists
 * once, a horizontal pass fills a float buffer, and a vertical pass reads it into the destination.
 */
#include "controls/DisplayScale.h"

#include <algorithm>
#include <climits>
#include <cmath>

int ScaleToDpi(int figure, int dpi) {
  if (dpi <= 0 || dpi == BASE_DPI) return figure;
  const long long product = static_cast<long long>(figure) * dpi;
  const long long half = BASE_DPI / 2;
  // Example: 3 at 120 DPI gives 360, plus 48 is 408, and 408 / 96 = 4 (3.75 rounded); -3 gives -4,
  // mirrored rather than floored.
  const long long scaled = product >= 0 ? (product + half) / BASE_DPI : -((-product + half) / BASE_DPI);
  return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, scaled)));
}

namespace {

// a * b / c rounded to the nearest, halves away from zero; c > 0.
long long MulDivRounded(long long a, long long b, long long c) {
  const long long product = a * b;
  return product >= 0 ? (product + c / 2) / c : -((-product + c / 2) / c);
}

int Clamped(long long value) { return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value))); }

}  // namespace

// Inverse of ScaleToDpi: 4 pixels at 120 DPI gives (384 + 60) / 120 = 3, and ScaleToDpi(3, 120) is
// 4 again.
int UnscaleFromDpi(int pixels, int dpi) {
  if (dpi <= 0 || dpi == BASE_DPI) return pixels;
  return Clamped(MulDivRounded(pixels, BASE_DPI, dpi));
}

// Goes back to dialog units with the current ratio, rounding, then forward with the 96-DPI ratio:
// 30 pixels at 10 per 4 units is 12 units, and 12 units at 8 per 4 is 24 pixels.
int TemplateFigureAt96(int pixels, int units, int units96, int per) {
  if (units <= 0 || units96 <= 0 || per <= 0) return pixels;
  const long long dialogUnits = MulDivRounded(pixels, per, units);
  return Clamped(MulDivRounded(dialogUnits, units96, per));
}

// 120 DPI gives 12048 / 96 = 125, the half of 125.5 dropped by the integer division.
int ScalePercent(int dpi) { return ScaleToDpi(100, dpi); }

// `above` at 0 means nothing at or above was seen, and `below` starts at 100 because the 100 %
// file always exists. With {125, 200} at 150 the answer is 200; at 250 it is 200 too, as the
// largest below. Percents of 0 or less are ignored.
int ChooseVariantPercent(const std::vector<int>& available, int percent) {
  int above = 0;
  int below = 100;
  auto consider = [&](int p) {
    if (p <= 0) return;
    if (p >= percent) {
      if (above == 0 || p < above) above = p;
    } else if (p > below) {
      below = p;
    }
  };
  consider(100);
  for (int p : available) consider(p);
  return above ? above : below;
}

int ScaleFolderPercent(const std::wstring& name) {
  // At most five digits, so the value cannot overflow an int before the 10000 check; "0" fails the
  // leading-zero test.
  if (name.empty() || name.size() > 5 || name[0] == L'0') return 0;
  int value = 0;
  for (wchar_t c : name) {
    if (c < L'0' || c > L'9') return 0;
    value = value * 10 + (c - L'0');
  }
  return value == 100 || value > 10000 ? 0 : value;
}

std::wstring VariantPath(const std::wstring& path, int percent) {
  if (percent == 100 || path.empty()) return path;
  const size_t slash = path.find_last_of(L"\\/");
  // With no separator the folder goes first: "btn.png" at 150 becomes "150\btn.png". The inserted
  // separator is always a backslash.
  const size_t name = slash == std::wstring::npos ? 0 : slash + 1;
  return path.substr(0, name) + std::to_wstring(percent) + L"\\" + path.substr(name);
}

int ImageSizeAtDpi(int size, int madeFor, int dpi) {
  // A `madeFor` of 0 or less takes `size` as the 100 % size. Example: 48 pixels made for 200 is 24
  // at 100 %, which is 36 at 144 DPI.
  const long long at100 = madeFor > 0 ? MulDivRounded(size, 100, madeFor) : size;
  return std::max(1, ScaleToDpi(Clamped(at100), dpi));
}

namespace {

// Catmull-Rom: sharp enough for edges drawn at 100 %, smooth enough for gradients.
double CatmullRom(double x) {
  x = std::fabs(x);
  // The kernel is 1 at 0 and 0 at 1 and 2, so pixels at whole offsets do not blur when the scale
  // is 1.
  if (x < 1.0) return 1.5 * x * x * x - 2.5 * x * x + 1.0;
  if (x < 2.0) return -0.5 * x * x * x + 2.5 * x * x - 4.0 * x + 2.0;
  return 0.0;
}

// The source pixels and weights behind each destination pixel of one axis.
struct Contribution {
  int first = 0;
  std::vector<float> weights;
};

// `centre` maps a destination pixel's centre into source coordinates. Shrinking 200 to 100 gives
// ratio 2 and support 4, so destination 0 (centre 0.5) takes source 0 to 4 once clipped at the
// edge.
std::vector<Contribution> Contributions(int srcSize, int dstSize) {
  std::vector<Contribution> result(static_cast<size_t>(dstSize));
  const double ratio = static_cast<double>(srcSize) / dstSize;
  const double widen = std::max(1.0, ratio);  // shrinking: the filter spans every source pixel
  const double support = 2.0 * widen;
  for (int d = 0; d < dstSize; ++d) {
    const double centre = (d + 0.5) * ratio - 0.5;
    int first = static_cast<int>(std::floor(centre - support)) + 1;
    int last = static_cast<int>(std::floor(centre + support));
    first = std::max(first, 0);
    last = std::min(last, srcSize - 1);
    Contribution& c = result[static_cast<size_t>(d)];
    c.first = first;
    double total = 0.0;
    for (int s = first; s <= last; ++s) {
      const double w = CatmullRom((s - centre) / widen);
      c.weights.push_back(static_cast<float>(w));
      total += w;
    }
    if (c.weights.empty()) {  // cannot happen for sizes above 0; kept safe anyway
      c.first = std::min(std::max(static_cast<int>(centre + 0.5), 0), srcSize - 1);
      c.weights.push_back(1.0f);
      total = 1.0;
    }
    // Normalised so the weights sum to 1; a flat colour then stays the same, even where the image
    // edge clipped off part of the kernel.
    for (float& w : c.weights) w = static_cast<float>(w / total);
  }
  return result;
}

uint8_t ToByte(float v) {
  // The kernel's negative lobes can push sums below 0 or above 255; `!(v > 0)` also maps NaN to 0.
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<uint8_t>(v + 0.5f);
}

}  // namespace

bool ResamplePremultiplied(const uint8_t* src, int srcWidth, int srcHeight, std::ptrdiff_t srcPitch, uint8_t* dst,
                           int dstWidth, int dstHeight, std::ptrdiff_t dstPitch) {
  if (!src || !dst || srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0) return false;
  const std::vector<Contribution> across = Contributions(srcWidth, dstWidth);
  const std::vector<Contribution> down = Contributions(srcHeight, dstHeight);

  // Across first, every source row into floats; then down into the destination.
  std::vector<float> rows(static_cast<size_t>(srcHeight) * dstWidth * 4);
  for (int y = 0; y < srcHeight; ++y) {
    const uint8_t* in = src + y * srcPitch;
    float* out = &rows[static_cast<size_t>(y) * dstWidth * 4];
    for (int x = 0; x < dstWidth; ++x) {
      const Contribution& c = across[static_cast<size_t>(x)];
      float sum[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < c.weights.size(); ++k) {
        const uint8_t* p = in + (static_cast<std::ptrdiff_t>(c.first) + static_cast<std::ptrdiff_t>(k)) * 4;
        for (int ch = 0; ch < 4; ++ch) sum[ch] += c.weights[k] * p[ch];
      }
      for (int ch = 0; ch < 4; ++ch) out[x * 4 + ch] = sum[ch];
    }
  }
  for (int y = 0; y < dstHeight; ++y) {
    const Contribution& c = down[static_cast<size_t>(y)];
    uint8_t* out = dst + y * dstPitch;
    for (int x = 0; x < dstWidth; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < c.weights.size(); ++k) {
        const float* p = &rows[(static_cast<size_t>(c.first) + k) * dstWidth * 4 + static_cast<size_t>(x) * 4];
        for (int ch = 0; ch < 4; ++ch) sum[ch] += c.weights[k] * p[ch];
      }
      const uint8_t alpha = ToByte(sum[3]);
      // Ringing can leave a colour above its alpha, which is not a valid premultiplied pixel;
      // clamping to alpha restores that rule, so for example alpha 0 forces every colour to 0.
      for (int ch = 0; ch < 3; ++ch) out[x * 4 + ch] = std::min(ToByte(sum[ch]), alpha);
      out[x * 4 + 3] = alpha;
    }
  }
  return true;
}
