#pragma once
// The main frame's message line and its history: the time-stamped line cut to the space
// left of 1020 units, the history entries kept in "PreviousAdminMessages", the day's
// entries shown by the history popup and their wrapping, and the account drop-down's text.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nbui::frame {

namespace FrameMessages {

// An Eastern wall-clock time.
struct Stamp {
  int32_t year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
// The Eastern time of UTC ticks (100 ns since 1970).
Stamp EasternStamp(int64_t utcTicks);

// " [HH:MM:SS] " + " " + text: the message line before fitting.
std::string LineText(const Stamp& s, const std::string& text);
// "MM/DD/YY", as the history stamp writes the date.
std::string DateText(const Stamp& s);
// " [HH:MM:SS MM/DD/YY] " + text with every "&" doubled.
std::string HistoryEntry(const Stamp& s, const std::string& text);
// Length of the history entry's stamp.
constexpr size_t kStampLength = 21;

// Width of a text in pixels.
using Measure = std::function<int32_t(const std::string& text)>;
// The text when it fits in available pixels; else the longest prefix (whole characters)
// that fits with "..." appended, "..." alone when none does. Searches for the cut point.
std::string FitText(const std::string& text, int32_t available, const Measure& measure);
// The same by dropping one character at a time (measures once per dropped character).
std::string FitTextByDropping(const std::string& text, int32_t available, const Measure& measure);

// The history after adding entry: the earlier entry with the same text after its stamp
// removed, the entry appended, the oldest dropped beyond keep.
std::vector<std::string> AddToHistory(std::vector<std::string> history, const std::string& entry, size_t keep);

// The history popup's lines, newest first, and the entries kept (oldest first): those of
// the day written as today ("MM/DD/YY"); shorter entries and other days are dropped.
struct TodaysHistory {
  std::vector<std::string> items;
  std::vector<std::string> kept;
};
TodaysHistory HistoryOfDay(const std::vector<std::string>& history, const std::string& today);
constexpr const char* kEmptyHistory = "Message history is empty.";

// Breaks a history line at blanks near every 115 characters; continuation lines start
// with 17 blanks.
std::string WrapHistoryLine(const std::string& text);

// The account drop-down's text: name, then " - " and the second name when not empty.
std::string AccountText(const std::string& name, const std::string& second);
// The account name of a menu item's text: up to its first blank.
std::string AccountNameOf(const std::string& itemText);
// The account menu's items: (name, second) pairs with a second first, in ascending byte
// order of second, then the rest in their order.
std::vector<std::string> AccountMenuItems(std::vector<std::pair<std::string, std::string>> accounts);

}  // namespace FrameMessages

}  // namespace nbui::frame
