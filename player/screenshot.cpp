/*
 * Draws a window's picture into a memory buffer and hands the pixels to the screenshot writer.
 * TakeScreenshot clears an earlier notice and repaints before it captures, then tells the result
 * in a new notice.
 */
#include "player/screenshot.h"

#include <algorithm>

#include "platform/diag/diagnostics.h"
#include "platform/io/utf.h"
#include "player/notice.h"

namespace player {

std::vector<std::uint32_t> CaptureWindow(forms::Window& window, int scale, int* width, int* height) {
  // A scale of 0 or less counts as 1. At scale 2 a client area of 600 x 396 gives a buffer of 1200
  // x 792.
  scale = std::max(1, scale);
  *width = window.client_width() * scale;
  *height = window.client_height() * scale;
  std::vector<std::uint32_t> out(std::size_t(*width) * std::size_t(*height));
  // The row stride is in bytes, four to a pixel.
  window.DrawAtScale(scale, out.data(), std::ptrdiff_t(*width) * 4);
  return out;
}

media::SavedScreenshot TakeScreenshot(forms::Window& window, Notice& notice) {
  // The notice of an earlier key is no part of the picture.
  if (notice.shown()) notice.Hide();
  window.RefreshNow();
  int w = 0, h = 0;
  const std::vector<std::uint32_t> pixels = CaptureWindow(window, window.presentation_scale(), &w, &h);
  const media::SavedScreenshot saved = media::SaveScreenshot(pixels, w, h);
  if (saved.ok) {
    notice.Show(u"スクリーンショットを保存しました");
  } else {
    diag::Report(saved.path, "the screenshot cannot be saved", saved.reason);
    notice.Show(u"スクリーンショットを保存できません（" + io::Utf8ToUtf16(saved.reason) + u"）：" +
                io::Utf8ToUtf16(saved.path));
  }
  return saved;
}

} // namespace player
