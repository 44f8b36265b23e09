// Figures at the display's scale, the choice of a skin variant, and resampling premultiplied
// pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "controls/DisplayScale.h"

namespace {

TEST(DisplayScale, FiguresFollowTheDpi) {
  const struct {
    int figure, dpi, scaled;
  } cases[] = {
      {38, 96, 38},  {38, 120, 48},  {38, 144, 57},  {38, 192, 76},  {1, 144, 2},   {1, 120, 1},
      {5, 144, 8},   {18, 120, 23},  {0, 192, 0},    {-3, 144, -5},  {-2, 120, -3}, {7, 0, 7},
      {7, -96, 7},   {2000000000, 192, 2147483647},  {-2000000000, 192, -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ScaleToDpi(c.figure, c.dpi), c.scaled) << c.figure << " at " << c.dpi;
  EXPECT_EQ(ScalePercent(96), 100);
  EXPECT_EQ(ScalePercent(120), 125);
  EXPECT_EQ(ScalePercent(144), 150);
  EXPECT_EQ(ScalePercent(192), 200);
}

TEST(DisplayScale, VariantClosestAtOrAboveElseLargestBelow) {
  const struct {
    std::vector<int> available;
    int percent, chosen;
  } cases[] = {
      {{}, 100, 100},          {{}, 150, 100},           {{150, 200}, 100, 100},  {{150, 200}, 125, 150},
      {{150, 200}, 150, 150},  {{150, 200}, 175, 200},   {{150, 200}, 250, 200},  {{200, 125}, 150, 200},
      {{125}, 150, 125},       {{0, -50, 300}, 150, 300}, {{100}, 150, 100},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseVariantPercent(c.available, c.percent), c.chosen) << c.percent;
}

// A scale folder's name is read one way by the program and the checker alike: a folder is
// looked in exactly when its percentage names it back.
TEST(DisplayScale, ScaleFolderNames) {
  const struct {
    const wchar_t* name;
    int percent;
  } cases[] = {
      {L"150", 150}, {L"125", 125}, {L"600", 600}, {L"75", 75}, {L"10000", 10000},
      {L"0150", 0},  {L"100", 0},   {L"0", 0},     {L"", 0},    {L"15O", 0},
      {L"150 ", 0},  {L"+150", 0},  {L"10001", 0}, {L"99999999999", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScaleFolderPercent(c.name), c.percent) << std::string(c.name, c.name + wcslen(c.name));
    if (c.percent) {
      EXPECT_EQ(VariantPath(L"Skin\\a.png", c.percent), std::wstring(L"Skin\\") + c.name + L"\\a.png");
    }
  }
}

TEST(DisplayScale, VariantPathAndSize) {
  EXPECT_EQ(VariantPath(L"C:\\pkg\\Skin\\btn_ok.png", 150), L"C:\\pkg\\Skin\\150\\btn_ok.png");
  EXPECT_EQ(VariantPath(L"C:\\pkg\\Skin\\btn_ok.png", 100), L"C:\\pkg\\Skin\\btn_ok.png");
  EXPECT_EQ(VariantPath(L"Z:/pkg/Skin/wifi.png", 200), L"Z:/pkg/Skin/200\\wifi.png");
  EXPECT_EQ(VariantPath(L"wifi.png", 125), L"125\\wifi.png");
  EXPECT_EQ(VariantPath(L"", 125), L"");
}

// An image takes the size its control takes: its 100 % size scaled to the DPI in one step, not
// through a rounded percentage (at 106 DPI, 110 %, a 140-pixel control is 155 pixels wide).
TEST(DisplayScale, ImagesTakeTheSizeOfTheirControls) {
  const struct {
    int size, madeFor, dpi, scaled;
  } cases[] = {
      {140, 100, 144, 210}, {140, 100, 106, 155}, {210, 150, 106, 155}, {280, 200, 106, 155},
      {210, 150, 120, 175}, {26, 100, 120, 33},   {41, 125, 96, 33},    {140, 100, 96, 140},
      {1, 200, 96, 1},      {60, 0, 150, 94},     {20, 100, 134, 28},   {36, 150, 168, 42},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ImageSizeAtDpi(c.size, c.madeFor, c.dpi), c.scaled) << c.size << " made for " << c.madeFor << " at " << c.dpi;
  for (int dpi : {106, 120, 134, 144, 168, 192})
    for (int control : {20, 26, 36, 60, 140, 300})
      EXPECT_EQ(ImageSizeAtDpi(ScaleToDpi(control, 144), 150, dpi), ScaleToDpi(control, dpi)) << control << " at " << dpi;
}

// Figures laid out at a DPI give back their 96-DPI figure, so changes back and forth never add
// up rounding; a template's figure placed with one font's units is found at another's.
TEST(DisplayScale, FiguresBackTo96Dpi) {
  for (int dpi = 96; dpi <= 480; dpi += 2)
    for (int figure = -50; figure <= 1000; ++figure)
      ASSERT_EQ(UnscaleFromDpi(ScaleToDpi(figure, dpi), dpi), figure) << figure << " at " << dpi;
  EXPECT_EQ(UnscaleFromDpi(7, 0), 7);
  EXPECT_EQ(UnscaleFromDpi(38, 72), 51);
  // 70 dialog units across at 9 pixels per 4 (a font at 120 DPI): 158 pixels; at 8 per 4, 140.
  // 18 across at 13 pixels per 4: 59 pixels; at 8 per 4, 36.
  EXPECT_EQ(TemplateFigureAt96(158, 9, 8, 4), 140);
  EXPECT_EQ(TemplateFigureAt96(59, 13, 8, 4), 36);
  EXPECT_EQ(TemplateFigureAt96(20, 0, 8, 4), 20);
}

using Pixels = std::vector<uint8_t>;

Pixels Image(int width, int height, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
  Pixels p(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < p.size(); i += 4) {
    p[i] = b;
    p[i + 1] = g;
    p[i + 2] = r;
    p[i + 3] = a;
  }
  return p;
}

TEST(DisplayScale, ResamplingKeepsFlatAreasAndSizes) {
  const struct {
    int sw, sh, dw, dh;
  } sizes[] = {{20, 20, 30, 30}, {140, 36, 210, 54}, {60, 26, 120, 52}, {280, 72, 210, 54}, {1, 1, 3, 2}, {5, 5, 1, 1}};
  for (const auto& s : sizes) {
    Pixels src = Image(s.sw, s.sh, 0, 40, 200, 200);
    Pixels dst(static_cast<size_t>(s.dw) * s.dh * 4, 0xAB);
    ASSERT_TRUE(ResamplePremultiplied(src.data(), s.sw, s.sh, s.sw * 4, dst.data(), s.dw, s.dh, s.dw * 4));
    for (size_t i = 0; i < dst.size(); i += 4) {
      ASSERT_EQ(dst[i], 0);
      ASSERT_EQ(dst[i + 1], 40);
      ASSERT_EQ(dst[i + 2], 200);
      ASSERT_EQ(dst[i + 3], 200);
    }
  }
}

// An opaque white square on transparent black: straight resampling would darken its edge; on
// premultiplied pixels every edge pixel stays white once divided by its alpha, and no colour
// ever exceeds its alpha (the overshoot of the filter is clamped).
TEST(DisplayScale, AlphaEdgesGetNoDarkFringe) {
  const int n = 8, m = 12;
  Pixels src = Image(n, n, 0, 0, 0, 0);
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 6; ++x)
      for (int ch = 0; ch < 4; ++ch) src[(y * n + x) * 4 + ch] = 255;
  Pixels dst(static_cast<size_t>(m) * m * 4);
  ASSERT_TRUE(ResamplePremultiplied(src.data(), n, n, n * 4, dst.data(), m, m, m * 4));
  int edge = 0;
  for (size_t i = 0; i < dst.size(); i += 4) {
    const int a = dst[i + 3];
    for (int ch = 0; ch < 3; ++ch) ASSERT_LE(dst[i + ch], a);
    if (a > 16 && a < 240) {
      ++edge;
      for (int ch = 0; ch < 3; ++ch) EXPECT_GE(dst[i + ch] * 255 / a, 250) << "a dark fringe at " << i / 4;
    }
  }
  EXPECT_GT(edge, 0) << "the edge is smoothed";
  // The middle of the square is solid white, its far corners transparent.
  EXPECT_EQ(dst[(6 * m + 6) * 4 + 3], 255);
  EXPECT_EQ(dst[0 + 3], 0);
}

TEST(DisplayScale, BottomUpPitchAndEmptyImages) {
  // A two-row image read bottom-up: the top row is the last in memory.
  Pixels src = Image(2, 2, 0, 0, 0, 255);
  for (int ch = 0; ch < 3; ++ch) src[8 + ch] = src[12 + ch] = 255;  // second row in memory: white
  Pixels dst(4 * 4 * 4);
  ASSERT_TRUE(ResamplePremultiplied(src.data() + 8, 2, 2, -8, dst.data(), 4, 4, 16));
  EXPECT_EQ(dst[0], 255) << "the top row is white";
  EXPECT_EQ(dst[(3 * 4) * 4], 0) << "the bottom row is black";
  EXPECT_FALSE(ResamplePremultiplied(nullptr, 2, 2, 8, dst.data(), 4, 4, 16));
  EXPECT_FALSE(ResamplePremultiplied(src.data(), 0, 2, 8, dst.data(), 4, 4, 16));
  EXPECT_FALSE(ResamplePremultiplied(src.data(), 2, 2, 8, dst.data(), 4, 0, 16));
}

}  // namespace
