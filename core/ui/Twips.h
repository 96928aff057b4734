#pragma once

// Window geometry is reasoned about in twips, as the layouts give it, and becomes pixels only
// when it reaches a widget: 15 twips per pixel at 96 dpi.
namespace Twips {
constexpr int PerPixel = 15;
constexpr int toPixels(int twips) { return twips / PerPixel; }
constexpr int fromPixels(int pixels) { return pixels * PerPixel; }
} // namespace Twips
