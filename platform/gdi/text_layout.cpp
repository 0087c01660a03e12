#include "platform/gdi/text_layout.h"

#include <algorithm>

namespace gdi {
namespace {

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

// Characters that must not begin a line (closing marks, small kana, the long
// vowel mark) and ones that must not end it (opening marks).
bool NoLineStart(char32_t c) {
  static constexpr std::u32string_view kSet =
      U"、。，．・：；？！ー―‐～…‥」』）］｝〕〉》】〙〗’”ゝゞヽヾ々ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
      U"｡｣､･ｰﾞﾟｧｨｩｪｫｯｬｭｮ,.!?:;)]}%";
  return kSet.find(c) != std::u32string_view::npos;
}
bool NoLineEnd(char32_t c) {
  static constexpr std::u32string_view kSet = U"「『（［｛〔〈《【〘〖‘“｢([{";
  return kSet.find(c) != std::u32string_view::npos;
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

bool CanBreakBetween(char32_t before, char32_t after) {
  if (IsSpace(after)) return false; // spaces hang at the end of the line
  if (IsSpace(before)) return true;
  if (!IsCjk(before) && !IsCjk(after)) return false;
  return !NoLineStart(after) && !NoLineEnd(before);
}

void WrapParagraph(std::u32string_view text, std::size_t begin, std::size_t end, const std::vector<std::int64_t>& x,
                   std::int64_t max_width, std::vector<TextLine>& lines) {
  auto width = [&](std::size_t a, std::size_t b) { return x[b] - x[a]; };
  auto emit = [&](std::size_t a, std::size_t b) {
    std::size_t e = b;
    while (e > a && IsSpace(text[e - 1])) --e;
    lines.push_back({a, e, width(a, e)});
  };
  std::size_t start = begin;
  std::size_t last_break = begin; // the latest break opportunity after start
  std::size_t i = begin;
  while (i < end) {
    if (i > start && CanBreakBetween(text[i - 1], text[i])) last_break = i;
    if (IsSpace(text[i]) || width(start, i + 1) <= max_width) {
      ++i;
      continue;
    }
    // Cut at the last opportunity; a word wider than the line is cut before
    // the character that overflows, and a line holds at least one character.
    std::size_t cut = last_break > start ? last_break : std::max(i, start + 1);
    emit(start, cut);
    start = last_break = i = cut;
  }
  if (start < end) emit(start, end);
}

} // namespace

std::u32string DecodeUtf16(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      out.push_back(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      out.push_back(c >= 0xD800 && c <= 0xDFFF ? U'\uFFFD' : c);
    }
  }
  return out;
}

std::vector<TextLine> LayoutLines(std::u32string_view text, const std::function<int(char32_t)>& advance,
                                  std::int64_t max_width, LineBreaks breaks) {
  std::vector<std::int64_t> x(text.size() + 1, 0);
  for (std::size_t i = 0; i < text.size(); ++i) x[i + 1] = x[i] + advance(text[i]);

  std::vector<TextLine> lines;
  if (breaks == LineBreaks::None) {
    lines.push_back({0, text.size(), x.back()});
    return lines;
  }
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    bool line_end = i == text.size() || text[i] == U'\n' || text[i] == U'\r';
    if (!line_end) continue;
    std::size_t lines_before = lines.size();
    if (breaks == LineBreaks::ExplicitAndWrap) WrapParagraph(text, begin, i, x, max_width, lines);
    if (lines.size() == lines_before) lines.push_back({begin, i, x[i] - x[begin]});
    if (i + 1 < text.size() && text[i] == U'\r' && text[i + 1] == U'\n') ++i; // CR LF is one line end
    begin = i + 1;
  }
  return lines;
}

} // namespace gdi
