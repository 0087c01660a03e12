/*
 * Script lines are taken apart here by position and by commas, without any state kept between
 * calls. Message layout and preload lists share one splitter that works in offsets, so each field
 * can report where it started. Numbers are read by hand in three steps: the shape of the text,
 * then rounding, then the 16-bit range. Bad input comes back as an error value inside the result,
 * not as an exception.
 */
#include "script/syntax.h"

namespace script {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

Number Fail(NumberError error) { return Number{0, error}; }

// Rounds digits.fraction half to even, both given as ASCII digit runs.
// Answers nullopt when the result is far beyond 16 bits.
std::optional<long> RoundMagnitude(std::u16string_view digits, std::u16string_view fraction) {
  while (!digits.empty() && digits.front() == u'0') digits.remove_prefix(1);
  // Six digits are already far over the 16-bit range, and stopping there keeps the sum below from
  // overflowing. Leading zeros are gone by now, so "0000000012" still reads as 12.
  if (digits.size() > 6) return std::nullopt;
  long m = 0;
  for (char16_t c : digits) m = m * 10 + (c - u'0');
  if (fraction.empty()) return m;
  const char16_t first = fraction.front();
  bool up = first > u'5';
  if (first == u'5') {
    bool beyond_half = false;
    for (char16_t c : fraction.substr(1)) beyond_half = beyond_half || c != u'0';
    // An exact half goes up only from an odd number: 2.5 stays 2, 3.5 becomes 4. Any later nonzero
    // digit puts it past the half, so 2.51 becomes 3.
    up = beyond_half || (m % 2 == 1);
  }
  return up ? m + 1 : m;
}

std::string Prefixed(const char* prefix, int n) { return prefix + TwoDigits(n); }

struct Span {
  std::size_t offset;
  std::size_t length;
};

// Every field between ASCII commas; a text without a comma is one field.
std::vector<Span> SplitAtCommas(std::u16string_view text) {
  std::vector<Span> spans;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(u',', start);
    const std::size_t end = comma == std::u16string_view::npos ? text.size() : comma;
    // Empty fields are kept: "a,,b" gives offset and length 0/1, 2/0 and 3/1. After a trailing
    // comma, start equals the text's size and one last empty field follows.
    spans.push_back(Span{start, end - start});
    if (comma == std::u16string_view::npos) return spans;
    start = comma + 1;
  }
}

} // namespace

std::optional<char16_t> CommandCode(std::u16string_view line) {
  if (line.empty()) return std::nullopt;
  const char16_t c = line.front();
  if (IsDigit(c) || (c >= u'A' && c <= u'F')) return c;
  return std::nullopt;
}

LineArgument Argument(std::u16string_view line) {
  if (line.size() <= kArgumentStart) return LineArgument{.text = {}, .missing = true};
  return LineArgument{.text = line.substr(kArgumentStart), .missing = false};
}

Number ParseNumber(std::u16string_view text) {
  text = Trim(text);
  if (text.empty()) return Fail(NumberError::kEmpty);
  bool negative = false;
  if (text.front() == u'+' || text.front() == u'-') {
    negative = text.front() == u'-';
    text.remove_prefix(1);
  }
  std::size_t i = 0;
  while (i < text.size() && IsDigit(text[i])) ++i;
  const std::u16string_view digits = text.substr(0, i);
  std::u16string_view fraction;
  if (i < text.size() && text[i] == u'.') {
    std::size_t j = i + 1;
    while (j < text.size() && IsDigit(text[j])) ++j;
    fraction = text.substr(i + 1, j - i - 1);
    i = j;
  }
  // Digits on either side of the point are enough, so "5." and ".5" are numbers and "." is not.
  // Anything left over fails, including a blank between sign and digits as in "- 5".
  if (i != text.size() || (digits.empty() && fraction.empty())) return Fail(NumberError::kNotANumber);
  const std::optional<long> magnitude = RoundMagnitude(digits, fraction);
  // The negative side reaches one further, so the limit depends on the sign. As rounding came
  // first, 32767.5 has become 32768 and is refused, while -32768.5 rounds to -32768 and passes.
  const long limit = negative ? 32768 : 32767;
  if (!magnitude || *magnitude > limit) return Fail(NumberError::kOutOfRange);
  return Number{static_cast<int16_t>(negative ? -*magnitude : *magnitude), NumberError::kNone};
}

Message SplitMessage(std::u16string_view argument) {
  Message message;
  if (argument.size() < 2) {
    message.error = MessageError::kTooShort;
  } else if (!IsDigit(argument.front())) {
    message.error = MessageError::kNoPosition;
  } else {
    message.position = argument.front() - u'0';
  }
  // A shorter argument must leave here, since substr(2) throws when the text has fewer than two
  // units.
  if (argument.size() < 2) return message;
  const std::u16string_view rest = argument.substr(2);
  for (const Span& span : SplitAtCommas(rest)) {
    // Adding 2 counts the offset from the start of the argument, not of the rest. In "3 A,Hi" the
    // speaker "A" is at 2 and the line "Hi" at 4.
    MessageField field{std::u16string(rest.substr(span.offset, span.length)), span.offset + 2};
    // Only the first field can start at 0, as later ones follow a comma. An empty speaker, as in
    // ",Hi", therefore still takes the speaker's place.
    if (span.offset == 0) {
      message.speaker = std::move(field);
    } else {
      message.lines.push_back(std::move(field));
    }
  }
  return message;
}

namespace {

void ReplaceAll(std::u16string& text, char16_t mark, std::u16string_view name) {
  std::size_t at = 0;
  while ((at = text.find(mark, at)) != std::u16string::npos) {
    text.replace(at, 1, name);
    // Stepping past the inserted name keeps a name that contains the mark from being replaced
    // again without end.
    at += name.size();
  }
}

} // namespace

void ReplacePlaceholders(Message& message, std::u16string_view first, std::u16string_view second) {
  ReplaceAll(message.speaker.text, kFirstHeroMark, first);
  for (MessageField& line : message.lines) ReplaceAll(line.text, kFirstHeroMark, first);
  ReplaceAll(message.speaker.text, kSecondHeroMark, second);
  for (MessageField& line : message.lines) ReplaceAll(line.text, kSecondHeroMark, second);
}

std::vector<PreloadField> SplitPreloadList(std::u16string_view text) {
  std::vector<PreloadField> fields;
  // The splitter would return one empty field for an empty text, which would then show up as a
  // number error.
  if (text.empty()) return fields;
  for (const Span& span : SplitAtCommas(text)) {
    const std::u16string_view field = text.substr(span.offset, span.length);
    // A bad entry keeps its place and carries its own error: "1,x,3" gives three fields, the
    // second with kNotANumber.
    fields.push_back(PreloadField{field, span.offset, ParseNumber(field)});
  }
  return fields;
}

std::string TwoDigits(int n) {
  const long magnitude = n < 0 ? -static_cast<long>(n) : n;
  std::string digits = std::to_string(magnitude);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return n < 0 ? "-" + digits : digits;
}

// The tests run upward, so each needs only its upper bound. The hundreds choose the prefix and the
// rest is the number: 139 gives "sr39", and 40 gives "oa00".
std::string SpriteFileName(int n) {
  if (n < 0) return {};
  if (n < 40) return Prefixed("ed", n);
  if (n < 100) return Prefixed("oa", n - 40);
  if (n < 200) return Prefixed("sr", n - 100);
  if (n < 300) return Prefixed("mw", n - 200);
  if (n < 400) return Prefixed("ob", n - 300);
  return {};
}

std::string BackgroundFileName(int n) { return Prefixed("back", n); }
std::string EventPictureFileName(int n) { return Prefixed("sibent", n); }
std::string ChapterFileName(int n) { return Prefixed("s", n); }

} // namespace script
