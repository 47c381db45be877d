/*
 * Splits and joins the page-name text, turns commands into page numbers, and decides window limits
 * and list order, keeping no state of its own. StepForCommand takes a command id and hands the
 * stepping ids to the four step functions; the two non-empty ones ask the caller's isEmpty about
 * each candidate. Pages 0 to 9 form the ring, 10 is the page of kCmdLaptopPage, and -1 means no
 * page.
 */
#include "ui/frame/main/FramePages.h"

#include <vector>

namespace nbui::frame {

namespace FramePages {
namespace {

constexpr const char* kDefaultPageNames =
    "Homepage^Homepage^Page 1^Page1^Page 2^Page2^Page 3^Page3^Page 4^Page4^Page 5^Page5^Page 6^Page6^Page "
    "7^Page7^Page 8^Page8^Page 9^Page9";

std::vector<std::string> SplitPageNames(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t at = text.find('^', start);
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return out;
}

bool IsNormalPage(int page) { return page >= 0 && page <= 9; }

}  // namespace

std::string LongPageKey(int page) { return page == 0 ? "Homepage" : "Page " + std::to_string(page); }
std::string ShortPageKey(int page) { return page == 0 ? "Homepage" : "Page" + std::to_string(page); }

std::string ReplacePageNames(const std::string& joined, int page, const std::string& longName,
                             const std::string& shortName) {
  std::vector<std::string> names = SplitPageNames(joined);
  const std::vector<std::string> defaults = SplitPageNames(kDefaultPageNames);
  // Fills only entries past the end; one that is present but empty stays empty. At least 20
  // entries then exist, so the highest index below, 2 * 9 + 1 = 19, is valid.
  for (size_t i = names.size(); i < defaults.size(); ++i) names.push_back(defaults[i]);
  if (IsNormalPage(page)) {
    names[2 * page] = longName;
    names[2 * page + 1] = shortName;
  }
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) out += (i ? "^" : "") + names[i];
  return out;
}

int NextPage(int c) {
  if (c == -1) return 2;
  return c >= 0 && c <= 8 ? c + 1 : 0;
}

int PrevPage(int c) {
  if (c == -1) return 2;
  return c == 0 ? 9 : c - 1;
}

int NextNonEmptyPage(int c, const std::function<bool(int)>& isEmpty) {
  // With no current page the walk starts at 1, so 2 is tried first, as in NextPage. The start page
  // itself is not tested: from 7 the order is 8, 9, 0 and on to 6, then -1.
  const int b = c == -1 ? 1 : (c < 9 ? c : 9);
  for (int p = (b + 1) % 10; p != b; p = (p + 1) % 10)
    if (!isEmpty(p)) return p;
  return -1;
}

int PrevNonEmptyPage(int c, const std::function<bool(int)>& isEmpty) {
  const int a = c == -1 ? 3 : (c > 9 ? 0 : c);
  // Adding 9 modulo 10 steps back one page without a negative remainder: 0 gives 9.
  for (int p = (a + 9) % 10; p != a; p = (p + 9) % 10)
    if (!isEmpty(p)) return p;
  return -1;
}

int StepForCommand(unsigned id, int c, const std::function<bool(int)>& isEmpty) {
  if (id >= kCmdPage0 && id <= kCmdPage0 + 9) return static_cast<int>(id - kCmdPage0);
  switch (id) {
    case kCmdNextPage: return NextPage(c);
    case kCmdPrevPage: return PrevPage(c);
    case kCmdNextPageNonEmpty: return NextNonEmptyPage(c, isEmpty);
    case kCmdPrevPageNonEmpty: return PrevNonEmptyPage(c, isEmpty);
    case kCmdLaptopPage: return 10;
    default: return -1;
  }
}

bool IsWindowTypeMessage(unsigned m) {
  static constexpr unsigned kSingles[] = {3024, 3025, 3027, 3044, 3048, 3049, 3052, 3055, 3057, 3068};
  for (unsigned s : kSingles)
    if (m == s) return true;
  return (m >= 3038 && m <= 3041) || (m >= 3059 && m <= 3066) || (m >= 3070 && m <= 3072) ||
         (m >= 3075 && m <= 3078) || (m >= 3081 && m <= 3085) || (m >= 3087 && m <= 3126);
}

bool WindowLimitAllows(int32_t limit, bool applyMaxLimits, int open) {
  if (limit == 0) return true;
  if (limit > 0 && !applyMaxLimits) return true;
  // Widened before negating, since INT32_MIN has no positive int32_t counterpart. A negative limit
  // binds even without applyMaxLimits: -5 allows another window at 4 open and refuses at 5.
  const int64_t bound = limit < 0 ? -static_cast<int64_t>(limit) : limit;
  return open < bound;
}

std::string WindowLimitText(const std::string& typeName) {
  return "You have already reached the limit on the\r\nnumber of " + typeName + " windows that can be opened.";
}

bool FrameListOrder(const FrameListKey& a, const FrameListKey& b) {
  // Group 0 is mapped to a huge number so that ungrouped frames follow the ordinary groups.
  auto group = [](int32_t g) { return g == 0 ? 0x7FFFFFFE : g; };
  if (group(a.groupNumber) != group(b.groupNumber)) return group(a.groupNumber) < group(b.groupNumber);
  if (a.orderNumber != b.orderNumber) return a.orderNumber < b.orderNumber;
  if (a.title != b.title) return a.title < b.title;  // bytewise, a prefix first
  // std::less orders unrelated pointers totally, which a plain < does not promise.
  return std::less<const void*>()(a.address, b.address);
}

}  // namespace FramePages

}  // namespace nbui::frame
