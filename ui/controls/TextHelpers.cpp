/*
 * Builds numbers digit by digit in reverse and writes them padded into a StringWriter's string;
 * also trims and splits text. Both number formats share FormatDigits and differ only in base and
 * group size. The trimming and splitting functions return views, so the caller's text must outlive
 * the results.
 */
#include "ui/controls/TextHelpers.h"

#include <array>

#include "runtime/Utf8.h"

using nbrt::AppendUtf8;
using nbrt::DecodeUtf8;
using nbrt::FieldSpec;

namespace nbui::controls {

namespace {

void WriteField(StringWriter& writer, const std::string& reversed, const FieldSpec& spec) {
  std::string& out = writer.Target();
  const auto length = static_cast<int32_t>(reversed.size());
  // Fills on the left only. The width counts bytes, and a longer number is written whole.
  if (spec.width > length) out.append(static_cast<size_t>(spec.width - length), spec.fill);
  out.append(reversed.rbegin(), reversed.rend());
}

void FormatDigits(StringWriter& writer, uint64_t value, unsigned base, int groupSize, char32_t separator,
                  int signMode, const FieldSpec& spec) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string sep;
  if (separator != 0) AppendUtf8(sep, separator);
  // The whole number is reversed at the end, so the separator's bytes go in backwards to come out
  // as valid UTF-8.
  const std::string sepReversed(sep.rbegin(), sep.rend());
  std::string reversed;
  const bool zero = value == 0;
  int count = 0;
  // Runs at least once, so 0 gives "0". With groups of three and a comma, 1234567 is built as
  // "765,432,1"; a "+" added last comes out first, as "+1,234,567".
  do {
    if (count > 0 && count % groupSize == 0) reversed += sepReversed;
    reversed.push_back(kDigits[value % base]);
    value /= base;
    ++count;
  } while (value != 0);
  if (signMode == 1 || (signMode == 0 && !zero)) reversed.push_back('+');
  WriteField(writer, reversed, spec);
}

constexpr std::array<bool, 256> kBlanks = [] {
  std::array<bool, 256> t{};
  t[' '] = t['\t'] = t['\r'] = t['\n'] = true;
  return t;
}();

// Without the cast, bytes from 0x80 up could be negative indexes where char is signed.
bool IsBlank(char c) { return kBlanks[static_cast<unsigned char>(c)]; }

}  // namespace

void FormatIntegerGrouped(StringWriter& writer, uint64_t value, char32_t separator, int signMode,
                          const FieldSpec& spec) {
  FormatDigits(writer, value, 10, 3, separator, signMode, spec);
}

void FormatHexByte(StringWriter& writer, uint8_t value, char32_t separator, int signMode, const FieldSpec& spec) {
  // A byte has at most two digits, so a group of four is never filled and the separator never
  // appears.
  FormatDigits(writer, value, 16, 4, separator, signMode, spec);
}

std::string_view TrimLeading(std::string_view view) {
  size_t i = 0;
  while (i < view.size() && IsBlank(view[i])) ++i;
  if (i == view.size()) return view.substr(0, 0);
  return view.substr(i);
}

std::string_view Trim(std::string_view view) {
  view = TrimLeading(view);
  size_t n = view.size();
  while (n > 0 && IsBlank(view[n - 1])) --n;
  return view.substr(0, n);
}

std::vector<std::string_view> SplitUtf8Views(std::string_view text, char32_t codePoint) {
  std::vector<std::string_view> pieces;
  size_t start = 0, i = 0;
  while (i < text.size()) {
    char32_t cp = 0;
    const size_t n = DecodeUtf8(text, i, cp);
    if (n == 0) {  // not the start of a valid sequence: stays inside the piece
      ++i;
      continue;
    }
    if (cp == codePoint) {
      pieces.push_back(text.substr(start, i - start));
      start = i + n;
    }
    i += n;
  }
  // Splitting "a,,b," at the comma gives "a", "" and "b"; an empty text gives no pieces.
  if (start < text.size()) pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace nbui::controls
