#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "config/ConfigText.h"
#include "config/ConfigValue.h"

using nbconfig::ConfigRow;
using nbconfig::LineToRow;
using nbconfig::RowIsUtf8;
using nbconfig::RowToLine;
using nbconfig::ShortRow;
namespace cfgtext = nbconfig::cfgtext;

namespace {

// The plain reading of a row line: cut at every bar, each piece unescaped.
bool SplitPlainly(std::string_view line, ConfigRow& row) {
  row.clear();
  bool ok = true;
  for (size_t start = 0;;) {
    const size_t bar = line.find('|', start);
    const std::string_view raw = line.substr(start, bar == std::string_view::npos ? line.npos : bar - start);
    ok = cfgtext::UnescapeField(raw, row.emplace_back()) && ok;
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return ok;
}

}  // namespace

TEST(RowLine, CutsAtBarsAndUnescapesEachField) {
  struct Case {
    std::string_view line;
    ConfigRow row;
    bool ok;
  };
  const Case cases[] = {
      {"", {""}, true},
      {"|", {"", ""}, true},
      {"a|", {"a", ""}, true},
      {"}|}}|", {"}", "}}", ""}, true},  // bytes one above the bar
      {"0123456|89", {"0123456", "89"}, true},
      {"01234567|9|", {"01234567", "9", ""}, true},
      {"abcdefg\xCF\xB6" "7Cx|y", {"abcdefg|x", "y"}, true},  // the marker across two words
      {"\xCF\x8F|b\xCF", {"\xCF\x8F", "b\xCF"}, true},          // the marker's lead in other text
      {"ab|c\xCF\xB6" "40", {"ab", "c@"}, true},
      {"k|\xCF\xB6u03F6\xCF\xB6U0001F600", {"k", "\xCF\xB6\xF0\x9F\x98\x80"}, true},
      {"a|b\xCF\xB6zz|c", {"a", "b", "c"}, false},  // a bad escape ends its field only
  };
  for (const Case& c : cases) {
    ConfigRow row;
    EXPECT_EQ(LineToRow(c.line, row), c.ok) << c.line;
    EXPECT_EQ(row, c.row) << c.line;
  }
}

// Lines of bars, markers, their bytes and hex digits at every place in and across eight-byte
// words read as the plain cut reads them.
TEST(RowLine, ReadsEveryLineAsThePlainCut) {
  const std::string_view pieces[] = {"a", "|", "}", "\xCF", "\xB6", "\xCF\xB6", "7", "C", "u", "0", "F", "\xC3\xA9"};
  std::mt19937 rng(11);
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    const size_t n = rng() % 24;
    for (size_t k = 0; k < n; ++k) line += pieces[rng() % std::size(pieces)];
    ConfigRow got, want;
    const bool wantOk = SplitPlainly(line, want);
    EXPECT_EQ(LineToRow(line, got), wantOk) << line;
    EXPECT_EQ(got, want) << line;
  }
}

// Fields of delimiters, line ends, NUL, the marker and other UTF-8 text come back whole from
// their line, and the line holds none of the delimiters raw.
TEST(RowLine, LinesGiveBackTheirFields) {
  const std::string_view pieces[] = {"a", "|", "@", "\r", "\n", std::string_view("\0", 1), "\xCF\xB6", "\xC3\xA9",
                                     "\xF0\x9F\x98\x80", "7C", "}"};
  std::mt19937 rng(5);
  for (int i = 0; i < 5000; ++i) {
    ConfigRow row(1 + rng() % 4);
    for (std::string& field : row)
      for (size_t k = rng() % 12; k > 0; --k) field += pieces[rng() % std::size(pieces)];
    const std::string line = RowToLine(row);
    EXPECT_EQ(line.find_first_of(std::string_view("@\r\n\0", 4)), std::string::npos) << line;
    ConfigRow back;
    EXPECT_TRUE(LineToRow(line, back)) << line;
    EXPECT_EQ(back, row) << line;
  }
}

TEST(RowLine, ANonUtf8ByteIsFoundWhereverItLies) {
  // Fields of every length up to three words, the stray byte at each place in each field.
  for (size_t fields = 1; fields <= 3; ++fields) {
    for (size_t size = 0; size <= 24; ++size) {
      ConfigRow row(fields, std::string(size, 'a'));
      ASSERT_TRUE(RowIsUtf8(row)) << size;
      for (size_t f = 0; f < fields; ++f) {
        for (size_t at = 0; at < size; ++at) {
          ConfigRow bad = row;
          bad[f][at] = '\x80';
          EXPECT_FALSE(RowIsUtf8(bad)) << "field " << f << " size " << size << " at " << at;
          bad[f].replace(at, 1, "\xCF\xB6");  // a whole two-byte sequence is kept
          EXPECT_TRUE(RowIsUtf8(bad)) << "field " << f << " size " << size << " at " << at;
        }
      }
    }
  }
}

// A row held in place (up to four fields) or spilled to its vector reads every line as a
// vector row does; one row object is cut again and again, so a spilled row starts afresh.
TEST(RowLine, AShortRowReadsEveryLineAsAVectorRow) {
  const std::string_view pieces[] = {"a", "|", "|", "\xCF\xB6" "7C", "\xCF\xB6zz", "0123456789abcdefghij"};
  std::mt19937 rng(17);
  ShortRow got;
  for (int i = 0; i < 5000; ++i) {
    std::string line;
    for (size_t k = rng() % 16; k > 0; --k) line += pieces[rng() % std::size(pieces)];
    ConfigRow want;
    const bool wantOk = LineToRow(line, want);
    EXPECT_EQ(LineToRow(line, got), wantOk) << line;
    EXPECT_EQ(got, want) << line;
    EXPECT_EQ(ShortRow(want), want) << line;
    EXPECT_EQ(got.ToRow(), want) << line;
  }
}
