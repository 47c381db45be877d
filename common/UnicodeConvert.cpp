/*
 * Converts text between UTF-8, UTF-16 and UTF-32 by passing single code points from readers to
 * writers. The readers step a caller's cursor and report through cp; the buffer and string forms
 * loop over the forward ones until the text is used up or a writer fails. EncodeUtf8 is the one
 * place that builds UTF-8 bytes, so PutUtf8 and AppendCodePointUtf8 treat byte escapes and the
 * upper limit alike. No state is kept between calls.
 */
#include "common/UnicodeConvert.h"

#include <cstring>

#include "runtime/Utf8.h"

using nbrt::AppendUtf16;
using nbrt::DecodeUtf8;

namespace nbcommon {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool IsByteEscape(char32_t cp) { return cp >= 0xDC00 && cp <= 0xDDFF; }

// Encodes into a scratch area; returns the length, 0 above U+10FFFF.
size_t EncodeUtf8(char32_t cp, char* out) {
  if (cp > 0x10FFFF) return 0;
  // Must come before the range tests, or an escape would take the three-byte branch: U+DCFF has to
  // leave as the single byte FF, not as ED B3 BF.
  if (IsByteEscape(cp)) {
    out[0] = static_cast<char>(cp & 0xFF);
    return 1;
  }
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  // U+20AC, for example, gives E2 82 AC: the top 4 bits, then two groups of 6.
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
}  // namespace

bool NextUtf8(const char*& cursor, const char* end, char32_t& cp) {
  if (cursor >= end) return false;
  const size_t n = DecodeUtf8(std::string_view(cursor, end - cursor), 0, cp);
  if (n == 0) {
    cp = 0xDC00 + static_cast<unsigned char>(*cursor);
    ++cursor;
  } else {
    cursor += n;
  }
  return true;
}

bool NextUtf16(const char16_t*& cursor, const char16_t* end, char32_t& cp) {
  if (cursor >= end) return false;
  const char16_t u = *cursor;
  // A surrogate in last place is refused here, which also makes cursor[1] readable in the pair
  // test below.
  if (u >= 0xD800 && u <= 0xDFFF && cursor + 1 == end) return false;
  if (IsHigh(u) && IsLow(cursor[1])) {
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (cursor[1] - 0xDC00);
    cursor += 2;
  } else {
    cp = u;
    ++cursor;
  }
  return true;
}

bool PutUtf8(char32_t cp, char*& current, char* end) {
  char scratch[4];
  const size_t n = EncodeUtf8(cp, scratch);
  // Room is checked for the whole sequence before the copy, so a failure writes nothing and leaves
  // current where it was.
  if (n == 0 || static_cast<size_t>(end - current) < n) return false;
  std::memcpy(current, scratch, n);
  current += n;
  return true;
}

bool AppendCodePointUtf8(std::string& out, char32_t cp) {
  char scratch[4];
  const size_t n = EncodeUtf8(cp, scratch);
  out.append(scratch, n);
  return n != 0;
}

bool PrevUtf8(const char* begin, const char*& cursor, char32_t& cp) {
  if (cursor <= begin) return false;
  // Walk back over up to three continuation bytes to a lead byte that spans to the cursor.
  const char* p = cursor - 1;
  int continuation = 0;
  while (p > begin && continuation < 3 && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) {
    --p;
    ++continuation;
  }
  if (continuation > 0) {
    const auto lead = static_cast<unsigned char>(*p);
    const int need = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    char32_t v;
    // The lead byte must announce exactly the continuation bytes counted, and the decoder must
    // accept them all. For C3 A9 A9 the count is 2 but C3 needs 1, so the last A9 comes out alone
    // as U+DCA9 and the next call joins C3 A9 into U+00E9.
    if (need == continuation &&
        DecodeUtf8(std::string_view(p, cursor - p), 0, v) == static_cast<size_t>(continuation + 1)) {
      cp = v;
      cursor = p;
      return true;
    }
  } else {
    const auto b = static_cast<unsigned char>(cursor[-1]);
    // A byte of 80 or more ends no sequence here and falls through to the escape.
    if (b < 0x80) {
      cp = b;
      --cursor;
      return true;
    }
  }
  cp = 0xDC00 + static_cast<unsigned char>(cursor[-1]);
  --cursor;
  return true;
}

bool PrevUtf16(const char16_t* begin, const char16_t*& cursor, char32_t& cp) {
  if (cursor <= begin) return false;
  const char16_t u = cursor[-1];
  if (u >= 0xD800 && u <= 0xDFFF && cursor - 1 == begin) return false;
  if (IsLow(u) && cursor - 1 > begin && IsHigh(cursor[-2])) {
    cp = 0x10000 + ((char32_t(cursor[-2]) - 0xD800) << 10) + (u - 0xDC00);
    cursor -= 2;
  } else {
    cp = u;
    --cursor;
  }
  return true;
}

bool Utf16ToUtf8Buffer(const char16_t* text, const char16_t* textEnd, char*& current, char* end) {
  bool clean = true;
  while (text < textEnd) {
    char32_t cp;
    if (!NextUtf16(text, textEnd, cp)) {
      if (!PutUtf8(kReplacement, current, end)) return false;
      clean = false;
      // NextUtf16 leaves the cursor alone when it refuses a unit, so without this step the loop
      // would never end.
      ++text;
      continue;
    }
    if (!PutUtf8(cp, current, end)) return false;
  }
  return clean;
}

bool Utf8ToUtf32Buffer(const char* text, const char* textEnd, char32_t*& current, char32_t* end) {
  char32_t cp;
  while (NextUtf8(text, textEnd, cp)) {
    // A text that exactly fills the array still succeeds, because NextUtf8 ends the loop before
    // room is tested again.
    if (cp > 0x10FFFF || current >= end) return false;
    *current++ = cp;
  }
  return true;
}

std::string Utf32ToUtf8String(std::u32string_view text) {
  std::string out;
  for (char32_t cp : text) {
    if (!AppendCodePointUtf8(out, cp)) break;
  }
  return out;
}

std::u16string Utf32ToUtf16String(std::u32string_view text) {
  std::u16string out;
  for (char32_t cp : text) {
    if (cp > 0x10FFFF) break;
    AppendUtf16(out, cp);
  }
  return out;
}

std::u16string Utf8ToUtf16String(std::string_view text) {
  std::u16string out;
  const char* p = text.data();
  const char* end = p + text.size();
  char32_t cp;
  while (NextUtf8(p, end, cp)) AppendUtf16(out, cp);
  return out;
}

std::u32string Utf8ToUtf32String(std::string_view text) {
  std::u32string out;
  const char* p = text.data();
  const char* end = p + text.size();
  char32_t cp;
  while (NextUtf8(p, end, cp)) out += cp;
  return out;
}

std::u32string Utf16ToUtf32String(std::u16string_view text) {
  std::u32string out;
  const char16_t* p = text.data();
  const char16_t* end = p + text.size();
  while (p < end) {
    char32_t cp;
    // As p is below end, a refusal means a surrogate in last place: 0041 D83D becomes U+0041
    // U+FFFD.
    if (!NextUtf16(p, end, cp)) {
      out += kReplacement;
      ++p;
      continue;
    }
    out += cp;
  }
  return out;
}

std::string Utf16ToUtf8String(std::u16string_view text) {
  std::string out;
  const char16_t* p = text.data();
  const char16_t* end = p + text.size();
  while (p < end) {
    char32_t cp;
    if (!NextUtf16(p, end, cp)) {
      AppendCodePointUtf8(out, kReplacement);
      ++p;
      continue;
    }
    AppendCodePointUtf8(out, cp);
  }
  return out;
}

}  // namespace nbcommon
