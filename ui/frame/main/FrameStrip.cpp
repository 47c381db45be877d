/*
 * Turns setting texts into field tables and works out which placed fields fit the frame, without
 * keeping state. The new strip goes from three parallel lists to BuildIndexFieldSpecs; the classic
 * strip goes from comma-separated text through ParseClassicPlacements to ClassicFieldRects, which
 * relies on the sorted order. Once field windows exist, LayoutIndexFields gives their edges, and
 * RefreshFields uses edges of that form to decide overflow and visibility.
 */
#include "ui/frame/main/FrameStrip.h"

#include <algorithm>

#include "common/StringToInt.h"

namespace nbui::frame {

using plat::RECT;
using nbcommon::StringToIntExact;

namespace FrameStrip {

namespace {

bool IsStripBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string TrimBlanks(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsStripBlank(s[b])) ++b;
  while (e > b && IsStripBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// In Windows-style label text a single "&" marks the next letter as a shortcut and is not drawn,
// so "MP&L" becomes "MP&&L" to show as written.
std::string DoubleAmpersands(const std::string& s) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  // The test includes start == size so that a trailing comma still yields its empty last item:
  // "a,b," gives three items. Keeping empty items matters because callers count in groups of four.
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

std::optional<int32_t> ToInt(const std::string& s) { return StringToIntExact<int32_t>(TrimBlanks(s)); }

}  // namespace

// Works on UTF-8 bytes. U+00DB is the pair C3 9B, and both bytes are consumed. A lone DB byte
// parts the entry only when no continuation byte follows, because DB followed by 80 to BF is a
// valid two-byte character and must stay in the text. "Exposure|Exp" gives the pair Exposure and
// Exp; "a|b|c" has three parts and gives nothing.
std::optional<std::pair<std::string, std::string>> SplitFieldName(const std::string& entry) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < entry.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(entry[i]);
    const unsigned char next = i + 1 < entry.size() ? static_cast<unsigned char>(entry[i + 1]) : 0;
    if (c == 0xC3 && next == 0x9B) {  // U+00DB
      parts.emplace_back();
      ++i;
    } else if (c == '|' || (c == 0xDB && (next & 0xC0) != 0x80)) {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(c);
    }
  }
  if (parts.size() != 2) return std::nullopt;
  return std::make_pair(TrimBlanks(parts[0]), TrimBlanks(parts[1]));
}

int32_t AccountFigureCode(const std::string& abbreviation) {
  // One figure, two names: "HPM" in the default field list, "CPM" as the settings page writes it.
  static const std::pair<const char*, int32_t> kCodes[] = {
      {"MP&L", 1},    {"Exp", 2},     {"Cnt", 3},     {"M Avg", 4},    {"Val", 5},     {"Pos", 6},     {"Pend", 7},
      {"CP&L", 8},    {"BP", 10},     {"F BP", 11},   {"OP&L", 16},    {"Shrs", 17},   {"BP Use", 18}, {"UnrMod", 19},
      {"Rem BP", 20}, {"Cntrcts", 21}, {"Eq", 22},    {"Added", 23},   {"PM", 24},     {"HPM", 25},
      {"CPM", 25}};
  // Exact match, including case and inner blanks, so the caller trims first.
  for (const auto& [a, code] : kCodes)
    if (abbreviation == a) return code;
  return -1;
}

std::vector<IndexFieldSpec> BuildIndexFieldSpecs(const std::vector<std::string>& names,
                                                 const std::vector<std::string>& abbreviations,
                                                 const std::vector<std::string>& types) {
  std::vector<IndexFieldSpec> out;
  // Reading stops at the shortest list, so lists of unequal length cannot be indexed past their
  // end.
  const size_t n = std::min({names.size(), abbreviations.size(), types.size()});
  double x = 5;
  for (size_t i = 0; i < n; ++i) {
    auto parts = SplitFieldName(names[i]);
    if (!parts) continue;
    IndexFieldSpec f;
    // The position in the lists, not in the result: skipped entries leave gaps in these numbers.
    f.fieldNumber = static_cast<int32_t>(i);
    f.longName = parts->first;
    f.label = DoubleAmpersands(parts->second);
    f.abbreviation = TrimBlanks(abbreviations[i]);
    f.left = x;
    if (types[i] == "symbol") {
      f.isIndex = true;
      f.right = x + 95;
      // Advances by the width plus a gap of 1.5 units. A symbol first runs from 5 to 100, and an
      // account figure after it from 101.5 to 161.5.
      x += 96.5;
    } else if (types[i] == "acc_info") {
      f.accountCode = AccountFigureCode(f.abbreviation);
      // Leaves before x moves, so an unknown abbreviation takes no room and the next field closes
      // up.
      if (f.accountCode < 0) continue;
      f.right = x + 60;
      x += 61.5;
    } else {
      continue;
    }
    out.push_back(std::move(f));
  }
  return out;
}

// The tests build on each other: everything under 16, negatives included, is Account, 16 to 19 is
// Index, and 20 falls through to UserIndex along with 22 and above.
ClassicKind ClassicKindOf(int32_t type) {
  if (type < 16) return ClassicKind::Account;
  if (type <= 19) return ClassicKind::Index;
  if (type == 21) return ClassicKind::Time;
  return ClassicKind::UserIndex;
}

std::string ClassicTooltip(int32_t type) {
  static const char* const kTips[23] = {" ",
                                        "Marked P&L",
                                        "Exposure",
                                        "Quantity Traded",
                                        "Moving Average",
                                        "Initial Margin",
                                        "Open Positions",
                                        "Pending Orders",
                                        "Closed P&L",
                                        "Average",
                                        "Buying Power",
                                        "Fut Buying Power",
                                        "Max Intraday",
                                        "Long/Short Pos",
                                        "Marked P&L Pos Neg",
                                        "Value Pos Neg",
                                        "Dow Jones Industrial Average",
                                        "S&P 500 Stock Index Futures Contract",
                                        "NASDAQ-100 Stock Index Futures Contract",
                                        "NASDAQ Composite Index",
                                        "Click to Enter Index",
                                        "Time of Day",
                                        "Click to Enter Equity"};
  // The bound must match the table's length. Type 0 is inside it and returns a single blank, not
  // an empty string.
  if (type < 0 || type >= 23) return std::string();
  return kTips[type];
}

std::vector<ClassicPlacement> ParseClassicPlacements(const std::string& text) {
  const std::vector<std::string> items = SplitCommas(text);
  std::vector<ClassicPlacement> out;
  // Steps by whole groups, so a bad group is dropped without shifting those after it, and an
  // incomplete group at the end is ignored.
  for (size_t i = 0; i + 3 < items.size(); i += 4) {
    auto type = ToInt(items[i]), row = ToInt(items[i + 1]), x = ToInt(items[i + 2]);
    if (!type || !row || !x) continue;
    out.push_back(ClassicPlacement{*type, *row, *x, items[i + 3]});
  }
  std::stable_sort(out.begin(), out.end(), [](const ClassicPlacement& a, const ClassicPlacement& b) {
    // Row and x form one key: row 1, x 20 gives 10020 and follows row 0, x 900. Rows stay apart as
    // long as x lies between 0 and 9999. The 64-bit product cannot overflow for any int32_t row.
    return int64_t{a.row} * 10000 + a.x < int64_t{b.row} * 10000 + b.x;
  });
  return out;
}

std::map<int32_t, std::string> ParseCatalogueLabels(const std::string& text, const std::string& userText) {
  std::map<int32_t, std::string> out;
  // The user text is read second, so its label overwrites the one of the same type; within one
  // text the last duplicate wins.
  for (const std::string* source : {&text, &userText}) {
    const std::vector<std::string> items = SplitCommas(*source);
    for (size_t i = 0; i + 3 < items.size(); i += 4)
      if (auto type = ToInt(items[i])) out[*type] = items[i + 3];
  }
  return out;
}

std::vector<RECT> ClassicFieldRects(const std::vector<ClassicPlacement>& sorted, int32_t topBase, int32_t bottomBase) {
  std::vector<RECT> out;
  const int32_t top0 = 1 + topBase, top1 = 2 + bottomBase;
  for (size_t i = 0; i < sorted.size(); ++i) {
    const ClassicPlacement& p = sorted[i];
    // In sorted input the next row is never smaller, so this test means the same row. Fields at x
    // 5 and 120 in one row end at 118 and 1020.
    const int32_t right = i + 1 < sorted.size() && sorted[i + 1].row <= p.row ? sorted[i + 1].x - 2 : 1020;
    const int32_t top = p.row == 0 ? top0 : top1;
    out.push_back(RECT{p.x, top, right, top + 17});
  }
  return out;
}

FieldEdges LayoutIndexFields(const std::vector<RECT>& windows, const RECT& frame) {
  FieldEdges out;
  for (const RECT& r : windows) {
    out.edges.push_back(r.left);
    // Both comparisons are strict, so a window touching the frame's edge counts as outside. A side
    // that receives no window keeps its INT_MIN and INT_MAX starting values, which callers must
    // not take for positions.
    if (r.left > frame.left && r.right < frame.right) {
      out.insideRight = std::max(out.insideRight, static_cast<int32_t>(r.right));
      out.insideLeft = std::min(out.insideLeft, static_cast<int32_t>(r.left));
    } else {
      out.outsideRight = std::max(out.outsideRight, static_cast<int32_t>(r.right));
      out.outsideLeft = std::min(out.outsideLeft, static_cast<int32_t>(r.left));
    }
  }
  if (!windows.empty()) out.edges.push_back(windows.back().right);
  return out;
}

FieldVisibility RefreshFields(const std::vector<int32_t>& edges, const std::vector<RECT>& windows, const RECT& frame,
                              int32_t gap, int32_t buttonWidth) {
  FieldVisibility out;
  int32_t L = frame.left, R = frame.right;
  // Both flags are decided against the full frame before either side is narrowed, so room taken by
  // one page button cannot cause overflow on the other side.
  if (!edges.empty()) {
    out.leftOverflow = edges.front() < L;
    out.rightOverflow = edges.back() > R;
  }
  if (out.rightOverflow) R -= gap + buttonWidth;
  if (out.leftOverflow) L += gap + buttonWidth;
  // Fields are shown whole or not at all. With a frame from 0 to 500, a last edge at 620, gap 2
  // and button 20, R becomes 478: a field from 400 to 470 shows, one from 430 to 490 does not.
  for (const RECT& r : windows) out.shown.push_back(r.left > L && r.right < R);
  return out;
}

}  // namespace FrameStrip

}  // namespace nbui::frame
