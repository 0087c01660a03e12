#include "player/screenshot.h"

#include <algorithm>

#include "platform/diag/diagnostics.h"
#include "platform/io/utf.h"
#include "player/notice.h"

namespace player {

std::vector<std::uint32_t> CaptureWindow(forms::Window& window, int scale, int* width, int* height) {
  scale = std::max(1, scale);
  const int w = window.client_width(), h = window.client_height();
  *width = w * scale;
  *height = h * scale;
  std::vector<std::uint32_t> out(std::size_t(*width) * std::size_t(*height));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const gdi::COLORREF c = window.PixelAt(x, y);
      const std::uint32_t rgb =
          std::uint32_t(gdi::GetRValue(c)) << 16 | std::uint32_t(gdi::GetGValue(c)) << 8 | gdi::GetBValue(c);
      for (int dy = 0; dy < scale; ++dy) {
        std::uint32_t* row = out.data() + std::size_t(y * scale + dy) * std::size_t(*width);
        std::fill_n(row + x * scale, scale, rgb);
      }
    }
  return out;
}

media::SavedScreenshot TakeScreenshot(forms::Window& window, Notice& notice) {
  // The notice of an earlier key is no part of the picture.
  if (notice.shown()) notice.Hide();
  window.RefreshNow();
  int w = 0, h = 0;
  const std::vector<std::uint32_t> pixels =
      CaptureWindow(window, forms::Application::Current().backend().Scale(), &w, &h);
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
