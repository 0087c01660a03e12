#include "platform/forms/message_box.h"

#include <algorithm>
#include <vector>

#include "platform/forms/application.h"
#include "platform/forms/paint.h"

namespace forms {
namespace {

constexpr int kMargin = 16, kButtonW = 88, kButtonH = 25;
constexpr int kWidestText = 600;
// What the desktop's frame takes around the client area, when no window
// can tell: a title bar and thin borders.
constexpr int kFrameAllowanceW = 16, kFrameAllowanceH = 40;

// The area the box must fit in, in the units of the window it will stand
// over (a dialog takes its owner's scale), less that window's frame.
Rect AreaForBox() {
  Application& app = Application::Current();
  backend::Backend& be = app.backend();
  Window* owner = app.input_window();
  if (!owner && !app.windows().empty()) owner = app.windows().back();
  Rect area{};
  int frame_w = kFrameAllowanceW, frame_h = kFrameAllowanceH;
  if (owner && owner->native_id()) {
    area = be.WorkArea(owner->native_id());
    const FrameSizes f = owner->frame_sizes();
    frame_w = std::max(frame_w, f.left + f.right);
    frame_h = std::max(frame_h, f.top + f.bottom);
  }
  if (area.width <= 0 || area.height <= 0) {
    area.x = area.y = 0;
    be.ScreenSize(&area.width, &area.height);
  }
  area.width -= frame_w;
  area.height -= frame_h;
  return area;
}

std::vector<std::u16string_view> Lines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
    lines.push_back(text.substr(begin, i - begin));
    if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
    begin = i + 1;
  }
  return lines;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A path too wide for one line keeps both ends, "…" between them: where a
// file lives and what it is called both matter, and wrapped, a long path
// would fill the box.
std::u16string ShortenPath(std::u16string_view path, gdi::HFONT font, int width) {
  if (MeasureText(path, font, 0).width <= width) return std::u16string(path);
  std::size_t lo = 0, hi = path.size() / 2; // characters kept at each end
  // Never half a character: a surrogate pair at either cut goes whole.
  const auto shortened = [&](std::size_t keep) {
    const std::size_t front = keep - (keep > 0 && IsHighSurrogate(path[keep - 1]) ? 1 : 0);
    const std::size_t back = keep - (keep > 0 && IsLowSurrogate(path[path.size() - keep]) ? 1 : 0);
    return std::u16string(path.substr(0, front)) + u"…" + std::u16string(path.substr(path.size() - back));
  };
  while (lo < hi) {
    const std::size_t mid = (lo + hi + 1) / 2;
    if (MeasureText(shortened(mid), font, 0).width <= width) lo = mid;
    else hi = mid - 1;
  }
  return shortened(lo);
}

// The text as the box shows it: absolute paths shortened to one line, and
// lines beyond `height` left out, the last one shown ending in "…".
std::u16string FitText(std::u16string_view text, gdi::HFONT font, int width, int height) {
  std::u16string out;
  for (std::u16string_view line : Lines(text)) {
    const std::u16string shown =
        !line.empty() && line.front() == u'/' ? ShortenPath(line, font, width) : std::u16string(line);
    const std::u16string next = out.empty() ? shown : out + u"\r\n" + shown;
    if (MeasureText(next, font, gdi::DT_WORDBREAK, width).height > height) {
      if (out.empty()) return u"…";
      return out + u"…";
    }
    out = next;
  }
  return out;
}

} // namespace

MessageBoxWindow::MessageBoxWindow(std::u16string text, std::u16string title)
    : Window("MsgBox"), text_(std::move(text)) {
  set_caption(std::move(title));
  set_border_style(WindowBorder::FixedDialog);
  set_show_in_taskbar(false);
  set_start_position(StartPosition::CenterScreen);
  set_back_color(gdi::SystemColour(gdi::COLOR_BTNFACE));
  set_key_preview(true);

  const Rect area = AreaForBox();
  const TextLook look; // the label's own font: the default
  const int widest = std::clamp(area.width - 2 * kMargin, 1, kWidestText);
  const int tallest = std::max(1, area.height - 3 * kMargin - kButtonH - 4);
  const std::u16string shown = FitText(text_, look.handle(), widest, tallest);
  label_.set_caption(shown);
  const TextSize s = MeasureText(shown, look.handle(), 0);
  const int text_w = std::clamp(s.width, 1, widest);
  const TextSize wrapped = MeasureText(shown, look.handle(), gdi::DT_WORDBREAK, text_w);
  // Wide enough for the title too, in a title bar that also holds the
  // desktop's icon and buttons and may use a larger font than ours.
  gdi::FontSpec bold = DefaultFont();
  bold.weight = gdi::FW_BOLD;
  TextLook title_look;
  title_look.set(bold);
  const int title_w = MeasureText(caption(), title_look.handle(), 0).width;
  constexpr int kTitleBarExtras = 120; // icon, minimise and close boxes, padding
  const int client_w = std::min(
      std::max({text_w + 2 * kMargin, kButtonW + 2 * kMargin, std::min(title_w * 3 / 2 + kTitleBarExtras, 800)}),
      std::max(area.width, kButtonW + 2 * kMargin));
  label_.Move(kMargin, kMargin, text_w, wrapped.height);
  label_.set_back_style(BackStyle::Transparent);
  ok_.set_caption(u"OK");
  ok_.set_default(true);
  ok_.Move((client_w - kButtonW) / 2, kMargin * 2 + wrapped.height, kButtonW, kButtonH);
  set_client_size(client_w, ok_.top() + kButtonH + kMargin / 2 + 4);
  ok_.on_click = [this] { Unload(); };
  on_key_down = [this](int& key, int) {
    if (key == key::Return || key == key::Space || key == key::Escape) {
      key = 0;
      Unload();
    }
  };
}

} // namespace forms
