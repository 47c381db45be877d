/*
 * Checks URL and Base64 codecs, Unicode conversion in both directions, the text form of engine
 * values, fixed-width field writers and string replacement. The codecs and field writers add to a
 * caller's string, so the tests clear it or use a fresh one between calls, and the returned counts
 * cover only what was added. The buffer converters and single-character readers instead move a
 * cursor that the caller passes by reference, so consecutive calls depend on each other. Much of
 * the data is deliberately broken text, because the handling of bad input is part of what callers
 * rely on.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/Codecs.h"
#include "common/EngineValue.h"
#include "common/FieldFormat.h"
#include "common/ReplaceAll.h"
#include "common/UnicodeConvert.h"

using nbcommon::AppendBase64;
using nbcommon::AppendBase64Decoded;
using nbcommon::CefValueToString;
using nbcommon::EngineBinary;
using nbcommon::EngineDictionary;
using nbcommon::EngineInvalid;
using nbcommon::EngineList;
using nbcommon::EngineNull;
using nbcommon::EngineValue;
using nbcommon::EngineValuePtr;
using nbcommon::PadField;
using nbcommon::PrevUtf16;
using nbcommon::PrevUtf8;
using nbcommon::PutCharField;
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

namespace {

TEST(UrlDecode, Table) {
  // An escape cut off by the end of the text is copied as it stands, as in "5%2", but one with a
  // wrong digit ends the output, so "ab%G1cd" gives "ab". Strings rather than char pointers hold
  // the rows because "%00" decodes to a zero byte.
  const struct {
    std::string in, out;
  } cases[] = {{"a+b%41", "a b" "A"}, {"100%", "100%"}, {"5%2", "5%2"}, {"ab%G1cd", "ab"},
               {"%e9", "\xE9"},      {"%4", "%4"},     {"%00x", std::string("\0x", 2)}, {"", ""}};
  for (const auto& c : cases) {
    std::string out;
    UrlDecode(out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
  std::string limited;
  // The limit counts decoded bytes, not input characters.
  UrlDecode(limited, "%41%42%43", 2);
  EXPECT_EQ(limited, "AB");
}

TEST(UrlEncode, KeepsUnreservedAndEscapesTheRestInUppercase) {
  std::string out;
  // Seven bytes pass unchanged and six become three characters each: 7 + 18 = 25. The explicit
  // length keeps the final zero byte in the input.
  EXPECT_EQ(UrlEncode(out, std::string("aZ9-._~ %+/\xFF\0", 13)), 25u);
  EXPECT_EQ(out, "aZ9-._~%20%25%2B%2F%FF%00");
  out.clear();
  // After "ab" the escape would need 2 + 3 = 5 characters. Encoding stops there, so the "c" is not
  // written either, although it would fit; an escape is never split.
  EXPECT_EQ(UrlEncode(out, "ab c", 4), 2u);  // the escape would pass the limit
  EXPECT_EQ(out, "ab");
}

TEST(Base64, Rfc4648VectorsBothWays) {
  const struct {
    std::string bytes, text;
  } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},      {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string(1, '\0'), "AA=="}};
  for (const auto& c : cases) {
    std::string enc, dec;
    // The length is four characters for every started group of three bytes, so four bytes give
    // eight.
    EXPECT_EQ(AppendBase64(enc, c.bytes), c.text.size());
    EXPECT_EQ(enc, c.text);
    EXPECT_EQ(AppendBase64Decoded(dec, c.text), c.bytes.size());
    EXPECT_EQ(dec, c.bytes);
  }
}

TEST(Base64, DecoderSkipsForeignBytesAndKeepsPartialGroups) {
  // Each character carries six bits and only whole bytes come out: "Zg" has twelve bits and gives
  // one byte, "Z" has six and gives none.
  const struct {
    std::string text, bytes;
  } cases[] = {{"Zg", "f"}, {"Z", ""}, {"Z m\r\n9\tv", "foo"}, {"Zm\x80\xFF" "9v", "foo"}, {"====", ""}};
  for (const auto& c : cases) {
    // The existing content shows that the decoder appends and that its count leaves out what was
    // there before.
    std::string dec = "x";
    EXPECT_EQ(AppendBase64Decoded(dec, c.text), c.bytes.size());
    EXPECT_EQ(dec, "x" + c.bytes);
  }
}

TEST(Unicode, BackwardReadersAndEscapes) {
  const char16_t lowAlone[] = {0x41, 0xDC00};
  // The cursor starts one past the unit to be read, and each successful read moves it back.
  const char16_t* c16 = lowAlone + 2;
  char32_t cp;
  ASSERT_TRUE(PrevUtf16(lowAlone, c16, cp));
  // A low surrogate without its high half is handed over as it is, not replaced.
  EXPECT_EQ(cp, 0xDC00u);
  ASSERT_TRUE(PrevUtf16(lowAlone, c16, cp));
  EXPECT_EQ(cp, 0x41u);
  EXPECT_FALSE(PrevUtf16(lowAlone, c16, cp));
  const char16_t surrogateFirst[] = {0xD800, 0x42};
  c16 = surrogateFirst + 2;
  ASSERT_TRUE(PrevUtf16(surrogateFirst, c16, cp));
  EXPECT_FALSE(PrevUtf16(surrogateFirst, c16, cp));  // a surrogate that is the first unit

  const char stray[] = "\x41\x80";
  const char* c8 = stray + 2;
  ASSERT_TRUE(PrevUtf8(stray, c8, cp));
  // A byte that is not part of valid UTF-8 becomes 0xDC00 plus the byte, so 0x80 reads as 0xDC80.
  EXPECT_EQ(cp, 0xDC80u);
  ASSERT_TRUE(PrevUtf8(stray, c8, cp));
  EXPECT_EQ(cp, 0x41u);
  EXPECT_FALSE(PrevUtf8(stray, c8, cp));

  // Backward reading agrees with forward reading on broken and overlong sequences.
  const std::string mixed = "A\xF0\x9F\x98\x80\x80\xC3\xA9\xA9\xE0\x80\x80\xED\xA0\x80z";
  std::u32string forward = Utf8ToUtf32String(mixed), backward;
  // Each character goes in at the front to restore reading order. The loop ends when the cursor
  // reaches the start and PrevUtf8 returns false.
  for (const char* p = mixed.data() + mixed.size(); PrevUtf8(mixed.data(), p, cp);) backward.insert(0, 1, cp);
  EXPECT_EQ(forward, backward);
  EXPECT_EQ(Utf32ToUtf8String(forward), mixed);  // the escapes bring every byte back

  char buf[4] = {};
  char* cur = buf;
  // An escape is written back as its low byte alone, so 0xDC41 takes one byte of room rather than
  // three.
  EXPECT_TRUE(PutUtf8(0xDC41, cur, buf + 4));
  EXPECT_EQ(cur - buf, 1);
  EXPECT_EQ(buf[0], 0x41);
  EXPECT_FALSE(PutUtf8(0x110000, cur, buf + 4));
  EXPECT_FALSE(PutUtf8(0x10000, cur, buf + 4));  // needs four bytes, three left
  // Neither refused write moved the cursor, so a caller can go on from the same place.
  EXPECT_EQ(cur - buf, 1);
}

TEST(Unicode, BufferConvertersReportReplacementsAndRoom) {
  const char16_t midHigh[] = {0x61, 0xD800, 0x62};
  char out[16] = {};
  char* cur = out;
  EXPECT_TRUE(Utf16ToUtf8Buffer(midHigh, midHigh + 3, cur, out + sizeof out));
  // A high surrogate in mid-text is written as three bytes of its own and still counts as success.
  // Only one at the very end is replaced by U+FFFD and reported as false.
  EXPECT_EQ(std::string(out, cur), "a\xED\xA0\x80" "b");
  const char16_t lastHigh[] = {0x61, 0xD800};
  cur = out;
  EXPECT_FALSE(Utf16ToUtf8Buffer(lastHigh, lastHigh + 2, cur, out + sizeof out));
  EXPECT_EQ(std::string(out, cur), "a\xEF\xBF\xBD");
  cur = out;
  // The "a" takes one of three bytes, and U+FFFD needs three. False therefore means either a
  // replacement or lack of room.
  EXPECT_FALSE(Utf16ToUtf8Buffer(lastHigh, lastHigh + 2, cur, out + 3));  // no room for U+FFFD

  char32_t cps[2];
  char32_t* c32 = cps;
  const std::string three = "ab\xFF";
  EXPECT_FALSE(Utf8ToUtf32Buffer(three.data(), three.data() + 3, c32, cps + 2));
  c32 = cps;
  // Filling the buffer exactly is a success; no terminator is written.
  EXPECT_TRUE(Utf8ToUtf32Buffer(three.data(), three.data() + 2, c32, cps + 2));

  EXPECT_EQ(Utf16ToUtf32String(u"a\xD800"), U"a\xFFFD");
  EXPECT_EQ(Utf32ToUtf16String(U"a\U0001D124b"), u"a\U0001D124b");
  // 0x110000 lies beyond Unicode, so conversion stops there and the "b" after it is lost.
  EXPECT_EQ(Utf32ToUtf8String(std::u32string{U'a', 0x110000, U'b'}), "a");
}

TEST(EngineValueText, Forms) {
  auto str = [](std::u16string s) { return std::make_shared<EngineValue>(EngineValue{std::move(s)}); };
  auto emptyList = std::make_shared<EngineList>();
  // The line break after the opening bracket is written even when there are no items.
  EXPECT_EQ(CefValueToString(emptyList), "[\n]");

  auto dict = std::make_shared<EngineDictionary>();
  dict->push_back({u"a", str(u"x")});
  EXPECT_EQ(CefValueToString(dict), "{\n\t\"a\" = 'x'\n}");

  auto list = std::make_shared<EngineList>();
  list->push_back(std::make_shared<EngineValue>(EngineValue{dict}));
  list->push_back(std::make_shared<EngineValue>(EngineValue{EngineNull{}}));
  list->push_back(std::make_shared<EngineValue>(EngineValue{true}));
  list->push_back(std::make_shared<EngineValue>(EngineValue{int32_t{-3}}));
  list->push_back(std::make_shared<EngineValue>(EngineValue{2.123456789}));
  list->push_back(std::make_shared<EngineValue>(EngineValue{EngineBinary{"foo"}}));
  list->push_back(std::make_shared<EngineValue>(EngineValue{EngineInvalid{}}));
  list->push_back(str(u"\xD800" u"\U0001D124"));
  // Each nesting level adds one tab, and commas stand between items only. Doubles show eight
  // significant digits, so 2.123456789 becomes 2.1234568. In the last string the lone surrogate
  // turns into U+FFFD while the proper pair stays one character.
  EXPECT_EQ(CefValueToString(list),
            "[\n\t{\n\t\t\"a\" = 'x'\n\t},\n\tnull,\n\ttrue,\n\t-3,\n\t2.1234568,\n\tbase64:Zm9v,\n\tinvalid,\n"
            "\t'\xEF\xBF\xBD\xF0\x9D\x84\xA4'\n]");
  // Any value: a list or dictionary as above, a scalar as itself, none as invalid.
  EXPECT_EQ(CefValueToString(std::make_shared<EngineValue>(EngineValue{list})), CefValueToString(list));
  EXPECT_EQ(CefValueToString(str(u"x")), "'x'");
  EXPECT_EQ(CefValueToString(EngineValuePtr()), "invalid");

  std::string out;
  const size_t sizes[] = {0, 1, 2, 3};
  const char* texts[] = {"", "AQ==", "AQI=", "AQID"};
  for (size_t i = 0; i < 4; ++i) {
    out.clear();
    // The explicit length takes the first 0 to 3 bytes, which covers both kinds of padding and
    // none.
    EXPECT_EQ(AppendBase64(out, std::string("\1\2\3", sizes[i])), std::string(texts[i]).size());
    EXPECT_EQ(out, texts[i]);
  }
}

TEST(FieldWriters, PaddingCuttingAndNumbers) {
  // Text longer than the field is cut on the right. Width counts characters, not bytes: the
  // two-byte \xC3\xA9 and the "x" fill a width of 2 with three bytes.
  const struct {
    bool left;
    int width;
    std::string text, out;
  } pads[] = {{true, 6, "MSFT", "MSFT  "}, {false, 6, "MSFT", "  MSFT"}, {true, 3, "", "   "},
              {true, 3, "ABCDEF", "ABC"},  {false, 4, "ABCD", "ABCD"},   {true, 2, "\xC3\xA9xyz", "\xC3\xA9x"}};
  for (const auto& p : pads) {
    std::string out;
    PadField(out, p.left, p.width, p.text);
    EXPECT_EQ(out, p.out) << p.text;
  }
  std::string out;
  PutUnsignedField(out, 10, 321);
  EXPECT_EQ(out, "       321");
  out.clear();
  // The fraction is rounded to the given decimals first and then filled with zeros up to the
  // width. Ten digits taken straight from the value would end in 100.
  PutFractionField(out, 10, 0.10000001, 2);
  EXPECT_EQ(out, "1000000000");
  out.clear();
  PutFractionField(out, 4, 25.10000002, 4);
  EXPECT_EQ(out, "1000");
  out.clear();
  // Two decimals give 25, but only the first digit fits the width of 1.
  PutFractionField(out, 1, 0.25, 2);
  EXPECT_EQ(out, "2");
  out.clear();
  PutCharField(out, 'C');
  EXPECT_EQ(out, "C");
}

TEST(ReplaceAll, LeftToRightWithoutOverlap) {
  EXPECT_EQ(StringUtil::ReplaceAll("aaaa", "aa", "b"), "bb");
  // Scanning goes on after the inserted text, so the "aa" within "aab" is not matched again. That
  // also makes the call end when the replacement contains the pattern.
  EXPECT_EQ(StringUtil::ReplaceAll("aaa", "aa", "aab"), "aaba");
  // An empty pattern would match everywhere without advancing, so the text is returned unchanged.
  EXPECT_EQ(StringUtil::ReplaceAll("xyz", "", "q"), "xyz");
  EXPECT_EQ(StringUtil::ReplaceAll("", "a", "q"), "");
  EXPECT_EQ(StringUtil::ReplaceAll("<a>b<a>", "<a>", ""), "b");
}

}  // namespace
