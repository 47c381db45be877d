#pragma once
// The main frame's page bookkeeping that needs no window: the page-name keys, the joined
// page-name text, the page-stepping commands, the window-count limit and the order the
// detached frames are listed in.
#include <cstdint>
#include <functional>
#include <string>

namespace nbui::frame {

namespace FramePages {

// Page-stepping and page commands.
constexpr unsigned kCmdPage0 = 30051;  // to 30060 for page 9
constexpr unsigned kCmdNextPage = 30367;
constexpr unsigned kCmdNextPageNonEmpty = 30368;
constexpr unsigned kCmdPrevPage = 30428;
constexpr unsigned kCmdPrevPageNonEmpty = 30429;
constexpr unsigned kCmdLaptopPage = 31601;

// "Homepage" for page 0, "Page 3" / "Page3" for pages 1 to 9.
std::string LongPageKey(int page);
std::string ShortPageKey(int page);

// The joined names ("^" between, two per page) with entries 2n and 2n+1 replaced; missing
// entries come from the default text.
std::string ReplacePageNames(const std::string& joined, int page, const std::string& longName,
                             const std::string& shortName);

// The page a stepping command shows from the current page c; -1 when it shows none.
int NextPage(int c);
int PrevPage(int c);
int NextNonEmptyPage(int c, const std::function<bool(int page)>& isEmpty);
int PrevNonEmptyPage(int c, const std::function<bool(int page)>& isEmpty);
// The page a page command shows; -1 for any other command.
int StepForCommand(unsigned id, int c, const std::function<bool(int page)>& isEmpty);

// The window-type messages the frame opens windows for (3024: a type without its own).
constexpr unsigned kMsgUnknownWindowType = 3024;
bool IsWindowTypeMessage(unsigned message);

// True while a window of a type with this limit may be opened next to `open` live ones.
bool WindowLimitAllows(int32_t limit, bool applyMaxLimits, int open);
std::string WindowLimitText(const std::string& typeName);

// What the listing of the detached frames compares.
struct FrameListKey {
  int32_t groupNumber = 0;  // 0: no group
  int32_t orderNumber = 0;
  std::string title;
  const void* address = nullptr;
};
bool FrameListOrder(const FrameListKey& a, const FrameListKey& b);

}  // namespace FramePages

}  // namespace nbui::frame
