// Unicode routes, substring replacement, record fields, URL and base64 codecs.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "admin/diag/SelfTestSuites.h"
#include "common/Codecs.h"
#include "common/FieldFormat.h"
#include "common/ReplaceAll.h"
#include "common/UnicodeConvert.h"
#include "config/ConfigText.h"
#include "runtime/TextHelpers.h"
#include "runtime/Utf8.h"

namespace cfgtext = nbconfig::cfgtext;

using nbrt::AppendFixed;
using nbrt::AppendInteger;
using nbrt::AppendUtf16;
using nbrt::IntegerOptions;
using nbrt::Utf16ToUtf8;
using nbrt::Utf8ToUtf16;
using nbrt::kSignNever;

using nbcommon::AppendBase64;
using nbcommon::AppendBase64Decoded;
using nbcommon::AppendCodePointUtf8;
using nbcommon::NextUtf16;
using nbcommon::NextUtf8;
using nbcommon::PadField;
using nbcommon::PadFieldBytes;
using nbcommon::PrevUtf16;
using nbcommon::PrevUtf8;
using nbcommon::PutCharField;
using nbcommon::PutCharFieldBytes;
using nbcommon::PutFractionField;
using nbcommon::PutUnsignedField;
using nbcommon::PutUtf8;
using nbcommon::UrlDecode;
using nbcommon::UrlEncode;
using nbcommon::Utf16ToUtf32String;
using nbcommon::Utf16ToUtf8Buffer;
using nbcommon::Utf32ToUtf16String;
using nbcommon::Utf32ToUtf8String;
using nbcommon::Utf8ToUtf32Buffer;
using nbcommon::Utf8ToUtf32String;

namespace nbadmin {

// The text with every code point of the set (and the escape marker) in the escape form of
// configuration rows.
std::string EscapeText(std::string_view text, const cfgtext::EscapeSet& set) { return cfgtext::EscapeField(text, set); }

namespace {

// Fills a buffer of n units from its end, each code point encoded whole in front of what it
// holds, stopping when one no longer fits; returns the filled tail.
template <class Unit, class Encode>
std::basic_string<Unit> BackFill(size_t n, const std::vector<char32_t>& lastFirst, Encode encode) {
  // Example with n = 4 and code points of 1, 2 and 3 bytes: at goes 4, 3, 1, then the third does
  // not fit and the loop stops. The result is the last 3 bytes, with no partial code point at the
  // front.
  std::vector<Unit> buffer(n, Unit{});
  size_t at = n;
  for (char32_t cp : lastFirst) {
    std::basic_string<Unit> scratch;
    encode(scratch, cp);
    if (scratch.size() > at) break;
    at -= scratch.size();
    std::memcpy(buffer.data() + at, scratch.data(), scratch.size() * sizeof(Unit));
  }
  return std::basic_string<Unit>(buffer.begin() + at, buffer.end());
}

// The three encoders share one shape, appending a code point to a string, so BackFill and prepend
// can take any of them.
void Utf8Of(std::string& s, char32_t cp) { AppendCodePointUtf8(s, cp); }
void Utf16Of(std::u16string& s, char32_t cp) { AppendUtf16(s, cp); }
void Utf32Of(std::u32string& s, char32_t cp) { s += cp; }

std::vector<char32_t> Reversed(const std::u32string& u) { return std::vector<char32_t>(u.rbegin(), u.rend()); }
// Walks from the end, so the code points come out last first, the order BackFill expects and the
// same as Reversed gives.
std::vector<char32_t> BackwardsUtf8(const std::string& s) {
  std::vector<char32_t> out;
  const char* p = s.data() + s.size();
  char32_t cp;
  while (PrevUtf8(s.data(), p, cp)) out.push_back(cp);
  return out;
}
std::vector<char32_t> BackwardsUtf16(const std::u16string& s) {
  std::vector<char32_t> out;
  const char16_t* p = s.data() + s.size();
  char32_t cp;
  while (PrevUtf16(s.data(), p, cp)) out.push_back(cp);
  return out;
}

// Sends one random text through two sets of conversions and compares every result with the source.
// The fixed buffers go U to A (UTF-8) to D (UTF-16) to E, and U to B (UTF-16) to C (UTF-8) to F.
// The strings go U to S16 to T8 to Q, and U to S8 to T16 to P.
bool UnicodeIteration(test_case& t, std::mt19937_64& g) {
  test_case it(t, {}, true);
  std::uniform_int_distribution<int> length(0, 500);
  // Zero is left out because the buffers below are read up to their first zero.
  std::uniform_int_distribution<uint32_t> point(1, 0x10FFFF);
  std::u32string U;
  const int n = length(g);
  for (int i = 0; i < n; ++i) {
    const char32_t cp = point(g);
    // Surrogates are not characters and have no valid encoding, so they are skipped; U may
    // therefore be shorter than n.
    if (cp < 0xD800 || cp > 0xDFFF) U += cp;
  }

  // Sized for the longest text of 500 code points: 4 bytes each in UTF-8, 2 units each in UTF-16,
  // 1 in UTF-32, plus one zero that stays as the terminator.
  std::vector<char> A(2001, 0), C(2001, 0);
  std::vector<char16_t> B(1001, 0), D(1001, 0);
  std::vector<char32_t> E(501, 0), F(501, 0);
  char* a = A.data();
  for (char32_t cp : U) PutUtf8(cp, a, A.data() + A.size());
  {
    std::u16string b = Utf32ToUtf16String(U);
    std::copy(b.begin(), b.end(), B.begin());
  }
  const char16_t* bEnd = B.data();
  while (*bEnd) ++bEnd;
  char* c = C.data();
  Utf16ToUtf8Buffer(B.data(), bEnd, c, C.data() + C.size());
  {
    const char* p = A.data();
    const char* end = p + std::strlen(p);
    char16_t* d = D.data();
    char32_t cp;
    while (NextUtf8(p, end, cp)) {
      std::u16string units;
      AppendUtf16(units, cp);
      // Stops before a code point that does not fit whole, so a surrogate pair is never split.
      if (d + units.size() > D.data() + D.size()) break;
      for (char16_t u : units) *d++ = u;
    }
  }
  {
    const char16_t* p = D.data();
    const char16_t* end = p;
    while (*end) ++end;
    char32_t* e = E.data();
    while (p < end && e < E.data() + E.size()) {
      char32_t cp;
      // A unit that cannot be decoded becomes the replacement character and is stepped over, which
      // keeps the loop moving.
      if (!NextUtf16(p, end, cp)) {
        cp = 0xFFFD;
        ++p;
      }
      *e++ = cp;
    }
  }
  char32_t* f = F.data();
  Utf8ToUtf32Buffer(C.data(), C.data() + std::strlen(C.data()), f, F.data() + F.size());

  const std::string S8 = Utf32ToUtf8String(U);
  const std::u16string S16 = Utf32ToUtf16String(U);
  const std::string T8 = Utf16ToUtf8(S16);
  const std::u16string T16 = Utf8ToUtf16(S8);
  const std::u32string Q = Utf8ToUtf32String(T8);
  const std::u32string P = Utf16ToUtf32String(T16);
  // The last two units form a surrogate pair, so the four units give three code points, one of
  // them outside the 16-bit range.
  static const char16_t kEscapeUnits[] = {0x0040, 0x007C, 0xD834, 0xDD24};
  static const cfgtext::EscapeSet kEscapeSet = [] {
    cfgtext::EscapeSet set;
    for (char32_t cp : Utf16ToUtf32String(std::u16string_view(kEscapeUnits, 4))) set.push_back(cp);
    return set;
  }();
  // Escaping and unescaping must give back the same text, including any code points of the set
  // that happen to be drawn.
  const std::string X = EscapeText(S8, kEscapeSet);
  std::string Y;
  cfgtext::UnescapeField(X, Y);

  // Cuts a fixed buffer at its first zero, or at its full size if there is none, so it can be
  // compared with a string.
  auto upToZero = [](const auto& v) {
    using Unit = typename std::decay_t<decltype(v)>::value_type;
    size_t k = 0;
    while (k < v.size() && v[k] != Unit{}) ++k;
    return std::basic_string<Unit>(v.begin(), v.begin() + k);
  };

  test_check(it, Q == U, "fC32");
  test_check(it, P == U, "fW32");
  test_check(it, T8 == S8, "tC");
  test_check(it, T16 == S16, "tW");
  test_check(it, upToZero(F) == U, "farraycharC32");
  test_check(it, upToZero(E) == U, "farraycharW32");
  test_check(it, upToZero(C) == S8, "tarraycharC");
  test_check(it, upToZero(D) == S16, "tarraycharW");
  test_check(it, Y == S8, "unescaped");

  const auto lastFirst = Reversed(U);
  // Each code point of the reversed text put in front of what came before it.
  auto prepend = [&](auto text, auto encode) {
    for (char32_t cp : lastFirst) {
      decltype(text) one;
      encode(one, cp);
      // The encoded code point goes in as a whole, so its units keep their order while the code
      // points are turned round.
      text.insert(0, one);
    }
    return text;
  };
  test_check(it, prepend(std::string(), Utf8Of) == S8, "prepended-C");
  test_check(it, BackFill<char>(2001, lastFirst, Utf8Of) == S8, "utf_buffer-C 32");
  // The routes marked iW and iC take their code points from walking the encoded string backwards,
  // so they test the backward readers along with the filling.
  test_check(it, BackFill<char>(2001, BackwardsUtf16(S16), Utf8Of) == S8, "utf_buffer-C iW");
  test_check(it, BackFill<char32_t>(2001, BackwardsUtf8(S8), Utf32Of) == U, "utf_buffer-32 iC");
  test_check(it, prepend(std::u16string(), Utf16Of) == S16, "prepended-W");
  test_check(it, BackFill<char16_t>(1001, lastFirst, Utf16Of) == S16, "utf_buffer-W 32");
  test_check(it, BackFill<char16_t>(1001, BackwardsUtf8(S8), Utf16Of) == S16, "utf_buffer-W iC");
  test_check(it, BackFill<char32_t>(1001, BackwardsUtf16(S16), Utf32Of) == U, "utf_buffer-32 iW");
  // The status is read while the case is still open; the caller uses it to stop at the first
  // failing text.
  return it.status == parent_test_case::kSucceeded;
}

// Gives one encoded character, or an empty string for a surrogate or an angle bracket. Callers can
// thus rely on brackets appearing only where they put them.
std::string DrawPoint(std::mt19937_64& g) {
  std::uniform_int_distribution<uint32_t> point(1, 0x10FFFF);
  const char32_t cp = point(g);
  std::string s;
  if (cp < 0x110000 && (cp < 0xD800 || cp > 0xDFFF) && cp != '<' && cp != '>') AppendCodePointUtf8(s, cp);
  return s;
}

}  // namespace

void unicode_unit_test(test_case& t) {
  // The fixed seed gives the same texts on every run, so a failing case number can be reached
  // again.
  std::mt19937_64 g(kMtSeed);
  for (int i = 0; i < 5000; ++i) {
    if (!UnicodeIteration(t, g)) break;
  }
}

void replace_unit_test(test_case& t) {
  std::mt19937_64 g(kMtSeed);
  std::uniform_int_distribution<int> upTo50(0, 50);
  for (int i = 0; i < 5000; ++i) {
    test_case it(t, {}, true);
    const int k = upTo50(g), a = upTo50(g), b = upTo50(g);
    // Both patterns are enclosed in brackets that nothing else in the text contains. Occurrences
    // therefore cannot overlap, and the new pattern is not in the text beforehand unless it equals
    // the old one. That is why replacing back must restore the text exactly.
    std::string from = "<", to = "<";
    // A draw of 0 gives one character and a draw of 50 gives 17, less those that come out empty.
    for (int j = 0; j < a / 3 + 1; ++j) from += DrawPoint(g);
    from += '>';
    for (int j = 0; j < b / 3 + 1; ++j) to += DrawPoint(g);
    to += '>';
    std::string text;
    for (int j = 0; j < k; ++j) {
      text += DrawPoint(g);
      // Longer patterns are left out less often. At 20 bytes the divisor is 7, so 8 of the 51
      // possible draws skip it; for a bare "<>" the divisor is 1 and it is never added.
      if (upTo50(g) % static_cast<int>(from.size() / 3 + 1) != 0) text += from;
    }
    const std::string r1 = StringUtil::ReplaceAll(text, from, to);
    const std::string r2 = StringUtil::ReplaceAll(r1, to, from);
    const std::string r3 = StringUtil::ReplaceAll(r2, from, to);
    test_check(it, r2 == text, {});
    test_check(it, r3 == r1, {});
    if (it.status != parent_test_case::kSucceeded) break;
  }
}

void executor_format_test(test_case& t) {
  // Throughout, a is written by the fixed-width field writers and b by a second route to the same
  // text. The comma expressions run left to right, so each pair is compared before reset empties
  // it.
  auto same = [&](const std::string& a, const std::string& b) { test_check(t, a == b, {}); };
  std::string a, b;
  auto reset = [&] { a.clear(), b.clear(); };
  const uint64_t plain = IntegerOptions(0, kSignNever);
  // Rounds to the given digits, keeps what follows the point and fills with zeros up to the width.
  // For 0.10000001 with 2 digits and width 10, "0.10" gives "10" and then "1000000000".
  auto fraction2 = [](std::string& out, int width, double v, int digits) {
    std::string fixed;
    AppendFixed(fixed, v, digits, digits);
    std::string f = fixed.substr(fixed.find('.') + 1);
    f.resize(width, '0');
    out += f;
  };

  PutCharField(a, 'C'), PutCharFieldBytes(b, 'C'), same(a, b), reset();
  const struct {
    uint32_t v;
    int width;
  } numbers[] = {{0, 9}, {1, 9}, {321, 10}};
  for (const auto& n : numbers) {
    PutUnsignedField(a, n.width, n.v);
    AppendInteger(b, static_cast<int32_t>(n.v), plain, {n.width, ' '});
    same(a, b), reset();
  }
  // From one character up to exactly the field width, so both padded and full fields are covered.
  for (const char* text : {"FRMTID", " ", "C", "MSFT", "BRK.A"}) {
    PadField(a, true, 6, text), PadFieldBytes(b, true, 6, text), same(a, b), reset();
  }
  PutUnsignedField(a, 9, 25), a += '.', PutFractionField(a, 10, 0.10000001, 2);
  AppendInteger(b, 25, plain, {9, ' '}), b += '.', fraction2(b, 10, 0.10000001, 2);
  // The literal pins the expected text as well, so two routes that are wrong in the same way still
  // fail.
  test_check(t, a == b && a == "       25.1000000000", {}), reset();
  PutUnsignedField(a, 4, 25), a += '.', PutFractionField(a, 4, 0.10000001, 4);
  AppendInteger(b, 25, plain, {4, ' '}), b += '.', fraction2(b, 4, 0.10000001, 4);
  test_check(t, a == b && a == "  25.1000", {}), reset();
  PutUnsignedField(a, 4, 25), a += '.', PutFractionField(a, 4, 0.10000002, 4);
  {
    std::string fixed;
    AppendFixed(fixed, 25.10000001, 4, 4);
    // The number is formatted as a whole here and padded in front: "25.1000" is 7 characters, so
    // width 9 adds two spaces. That equals a field of 4, the point and a field of 4.
    PadFieldBytes(b, false, 9, fixed);
  }
  test_check(t, a == b && a == "  25.1000", {}), reset();
  PadField(a, false, 4, "ABCD"), PadFieldBytes(b, false, 4, "ABCD"), same(a, b), reset();
}

void binary_unit_test(test_case& t) {
  std::mt19937_64 g(kMtSeed);
  // All byte values can occur, zero included, and the length may be 0, so the codecs must go by
  // length and not by a terminator.
  std::uniform_int_distribution<int> length(0, 500), byte(0, 255);
  for (int i = 0; i < 5000; ++i) {
    test_case it(t, {}, true);
    std::string bytes;
    const int n = length(g);
    for (int j = 0; j < n; ++j) bytes += static_cast<char>(byte(g));
    std::string url, urlBack, b64, b64Back;
    UrlEncode(url, bytes);
    UrlDecode(urlBack, url);
    AppendBase64(b64, bytes);
    AppendBase64Decoded(b64Back, b64);
    test_check(it, urlBack == bytes, "urldecoded");
    test_check(it, b64Back == bytes, "base64decoded");
    if (it.status != parent_test_case::kSucceeded) break;
  }
}

void base64_test(test_case& t) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // The inputs cover both padding lengths and none. For "f" the bits 01100110 split into 011001
  // (25, "Z") and 100000 (32, "g"), followed by "==". The zero byte is built with a count, because
  // a literal would end at it.
  const struct {
    std::string bytes, text;
  } pairs[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"},
               {std::string(1, '\0'), "AA=="},
               {kAlphabet, "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9wcXJzdHV2d3h5ejAxMjM0NTY3ODkrLw=="}};
  for (const auto& p : pairs) {
    std::string out;
    AppendBase64(out, p.bytes);
    test_check(t, out == p.text, {});
  }
  // Decoding starts from the expected text, not from the encoder's output, so each direction is
  // tested alone.
  for (const auto& p : pairs) {
    std::string out;
    AppendBase64Decoded(out, p.text);
    test_check(t, out == p.bytes, {});
  }
}

}  // namespace nbadmin
