// Fuzz entry over the decoders and converters: nothing may crash, read or write out of
// bounds, and every round trip that must hold holds. Built as a libFuzzer target with
// -DNB_FUZZ=ON under clang; the corpus is replayed by the ordinary tests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/Codecs.h"
#include "common/StringToInt.h"
#include "common/UnicodeConvert.h"

using nbcommon::AppendBase64;
using nbcommon::AppendBase64Decoded;
using nbcommon::PrevUtf16;
using nbcommon::PrevUtf8;
using nbcommon::StringToInt;
using nbcommon::UrlDecode;
using nbcommon::UrlEncode;
using nbcommon::Utf16ToUtf32String;
using nbcommon::Utf16ToUtf8Buffer;
using nbcommon::Utf32ToUtf8String;
using nbcommon::Utf8ToUtf32Buffer;
using nbcommon::Utf8ToUtf32String;

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // Decoders of outside text.
  std::string decoded;
  UrlDecode(decoded, text);
  Require(decoded.size() <= text.size());
  decoded.clear();
  const size_t n = AppendBase64Decoded(decoded, text);
  Require(n == decoded.size() && n <= text.size());
  (void)StringToInt<int64_t>(text, 2 + size % 35);
  (void)StringToInt<uint16_t>(text);

  // Encoders and decoders undo each other for any bytes.
  std::string encoded, back;
  UrlEncode(encoded, text);
  UrlDecode(back, encoded);
  Require(back == text);
  encoded.clear(), back.clear();
  AppendBase64(encoded, text);
  AppendBase64Decoded(back, encoded);
  Require(back == text);

  // UTF-8 with escapes survives a decode and an encode, forwards and backwards.
  const std::u32string cps = Utf8ToUtf32String(text);
  Require(Utf32ToUtf8String(cps) == text);
  std::u32string backwards;
  char32_t cp;
  for (const char* p = text.data() + text.size(); PrevUtf8(text.data(), p, cp);) backwards.insert(0, 1, cp);
  Require(backwards == cps);

  // The bytes as UTF-16 units: bounded writers never pass their end.
  std::u16string units(size / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  std::vector<char> out(size % 64 + 1, '\x7F');
  char* cur = out.data();
  Utf16ToUtf8Buffer(units.data(), units.data() + units.size(), cur, out.data() + out.size() - 1);
  Require(out.back() == '\x7F' && cur <= out.data() + out.size() - 1);
  std::vector<char32_t> wide(size % 16 + 1, 0x7F);
  char32_t* wcur = wide.data();
  Utf8ToUtf32Buffer(text.data(), text.data() + text.size(), wcur, wide.data() + wide.size() - 1);
  Require(wide.back() == 0x7F);
  const std::u32string fromUnits = Utf16ToUtf32String(units);
  std::u32string unitsBack;
  for (const char16_t* p = units.data() + units.size(); PrevUtf16(units.data(), p, cp);) unitsBack.insert(0, 1, cp);
  (void)fromUnits;
  (void)StringToInt<int32_t>(std::u16string_view(units));
  return 0;
}
