// Where a window's content sits in a native window larger than it (filling
// the screen): enlarged by the largest whole factor that fits, centred, the
// rest black. Shared by every backend so the
// headless one places and maps exactly as the real one.
#pragma once

#include <algorithm>

namespace backend {

struct ContentFit {
  int scale = 1;    // screen pixels per window pixel
  int x = 0, y = 0; // the content's top left inside the native window, screen pixels
};

// outer: the native window in screen pixels; content: the window's own
// pixels; base: the enlargement of the display it is on (1 or more).
inline ContentFit FitContent(int outer_width, int outer_height, int content_width, int content_height, int base) {
  const int cw = std::max(content_width, 1), ch = std::max(content_height, 1);
  base = std::max(base, 1);
  const int zoom = std::max(1, std::min(outer_width / (cw * base), outer_height / (ch * base)));
  ContentFit f;
  f.scale = base * zoom;
  // A native window smaller than the content (the desktop insisted) shows
  // its top left part rather than cutting both sides.
  f.x = std::max(0, (outer_width - cw * f.scale) / 2);
  f.y = std::max(0, (outer_height - ch * f.scale) / 2);
  return f;
}

// The scale a window opens at: the largest whole number from `wanted` down
// to 1 at which its content (content_width x content_height window pixels)
// and the desktop's frame around it (frame_width x frame_height screen
// pixels, both sides together) lie within the work area; 1 where even that
// does not fit. An unknown area (0 x 0) leaves `wanted` as it is.
inline int FitScale(int wanted, int content_width, int content_height, int frame_width, int frame_height,
                    int area_width, int area_height) {
  int scale = std::max(wanted, 1);
  if (area_width <= 0 || area_height <= 0) return scale;
  while (scale > 1 &&
         (content_width * scale + frame_width > area_width || content_height * scale + frame_height > area_height))
    --scale;
  return scale;
}

inline int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
inline int CeilDiv(int a, int b) { return a >= 0 ? (a + b - 1) / b : -(-a / b); }

// A native-window point in the content's own pixels; false over the black
// border (or outside).
inline bool ContentPoint(const ContentFit& f, int content_width, int content_height, int px, int py, int* x, int* y) {
  *x = FloorDiv(px - f.x, f.scale);
  *y = FloorDiv(py - f.y, f.scale);
  return *x >= 0 && *y >= 0 && *x < content_width && *y < content_height;
}

} // namespace backend
