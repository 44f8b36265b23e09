// The arithmetic of drawing at the display's scale: every pixel figure of the program is a
// 96-DPI figure, scaled by the DPI of the window it is drawn in. Platform-free, so host-tested.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int BASE_DPI = 96;

// `figure` (a 96-DPI figure) at `dpi`, rounded to the nearest pixel (halves away from zero).
// A DPI of 0 or below counts as 96. Every size and position the program draws at a DPI, of
// windows and of images alike, is this one step from its 96-DPI figure.
int ScaleToDpi(int figure, int dpi);

// The 96-DPI figure that ScaleToDpi took to `pixels` at `dpi`: exact for any DPI of 96 or more
// (there each 96-DPI figure gives a figure of its own); below 96 the nearest.
int UnscaleFromDpi(int pixels, int dpi);

// A figure of a dialog template the dialog manager placed at `pixels` with `units` pixels per
// `per` dialog units (4 across, 8 down), as it places it with `units96` pixels per `per`: the
// template's figure at 96 DPI.
int TemplateFigureAt96(int pixels, int units, int units96, int per);

// The scale of `dpi` in percent, rounded: 96 -> 100, 120 -> 125, 144 -> 150, 192 -> 200.
int ScalePercent(int dpi);

// Which variant of a skin file to draw at `percent`: among `available` percents (the 100 %
// file always exists, listed or not), the closest at or above it, else the largest below.
int ChooseVariantPercent(const std::vector<int>& available, int percent);

// The percentage a folder beside the skin files stands for, as the program looks for variants:
// "150" -> 150. 0 for any other name: one with anything but digits, a leading zero ("0150",
// which the program would never look in: it names the folder "150"), 100 (the files beside the
// folder are the 100 % ones) or a value beyond 10000.
int ScaleFolderPercent(const std::wstring& name);

// The variant of the skin file `path` in its `percent` folder beside it:
// "C:\pkg\Skin\btn_ok.png" at 150 -> "C:\pkg\Skin\150\btn_ok.png". At 100 the path itself.
std::wstring VariantPath(const std::wstring& path, int percent);

// The size a picture of `size` pixels made for `madeFor` percent takes at `dpi`: its 100 % size
// scaled to the DPI as every other figure is, so an image made for its control fills it at
// any DPI. At least 1.
int ImageSizeAtDpi(int size, int madeFor, int dpi);

// Resamples premultiplied blue, green, red, alpha pixels (4 bytes each; rows top first, `pitch`
// bytes apart) to another size with a Catmull-Rom filter, widened when shrinking so every
// source pixel counts. Filtering premultiplied colours keeps transparent pixels' colours out of
// the edges; results are clamped so no colour exceeds its alpha. False (nothing written) for
// empty or null images.
bool ResamplePremultiplied(const uint8_t* src, int srcWidth, int srcHeight, std::ptrdiff_t srcPitch, uint8_t* dst,
                           int dstWidth, int dstHeight, std::ptrdiff_t dstPitch);
