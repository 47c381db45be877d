#include "ui/frame/main/FrameMessages.h"

#include <algorithm>
#include <cstdio>

#include "runtime/TimeZoneInfo.h"

namespace nbui::frame {

using nbrt::DateTimeParts;
using nbrt::MarketTimeZone;

namespace FrameMessages {

namespace {

std::string TwoDigits(int32_t v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", static_cast<int>(((v % 100) + 100) % 100));
  return b;
}

std::string TimeText(const Stamp& s) {
  return TwoDigits(s.hour) + ":" + TwoDigits(s.minute) + ":" + TwoDigits(s.second);
}

bool IsBlankOrBreak(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlankOrBreak(s[b])) ++b;
  while (e > b && IsBlankOrBreak(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Byte offsets at which a UTF-8 character starts, and the end.
std::vector<size_t> CharacterBounds(const std::string& text) {
  std::vector<size_t> bounds;
  bounds.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) bounds.push_back(i);
  bounds.push_back(text.size());
  return bounds;
}

}  // namespace

Stamp EasternStamp(int64_t utcTicks) {
  const DateTimeParts p = DateTimeParts::FromUtc(utcTicks, MarketTimeZone());
  return Stamp{p.year, p.month, p.day, p.time.hours, p.time.minutes, p.time.seconds};
}

std::string LineText(const Stamp& s, const std::string& text) { return " [" + TimeText(s) + "]  " + text; }

std::string DateText(const Stamp& s) { return TwoDigits(s.month) + "/" + TwoDigits(s.day) + "/" + TwoDigits(s.year); }

std::string HistoryEntry(const Stamp& s, const std::string& text) {
  std::string entry = " [" + TimeText(s) + " " + DateText(s) + "] ";
  for (char c : text) {
    entry += c;
    if (c == '&') entry += '&';
  }
  return entry;
}

std::string FitTextByDropping(const std::string& text, int32_t available, const Measure& measure) {
  if (measure(text) <= available) return text;
  std::vector<size_t> bounds = CharacterBounds(text);
  size_t n = bounds.size() - 1;  // characters kept
  while (n > 0) {
    --n;
    if (measure(text.substr(0, bounds[n]) + "...") <= available) break;
  }
  return text.substr(0, bounds[n]) + "...";
}

std::string FitText(const std::string& text, int32_t available, const Measure& measure) {
  if (measure(text) <= available) return text;
  const std::vector<size_t> bounds = CharacterBounds(text);
  // The longest prefix of fewer characters than the text that fits with "..."; widths grow
  // with the prefix, so the cut point is searched.
  size_t lo = 0, hi = bounds.size() - 1;  // lo: fits (or 0), hi: too long
  while (hi - lo > 1) {
    const size_t mid = lo + (hi - lo) / 2;
    if (measure(text.substr(0, bounds[mid]) + "...") <= available)
      lo = mid;
    else
      hi = mid;
  }
  return text.substr(0, bounds[lo]) + "...";
}

std::vector<std::string> AddToHistory(std::vector<std::string> history, const std::string& entry, size_t keep) {
  const std::string tail = entry.size() > kStampLength ? entry.substr(kStampLength) : std::string();
  for (auto it = history.begin(); it != history.end(); ++it) {
    const std::string other = it->size() > kStampLength ? it->substr(kStampLength) : std::string();
    if (other == tail) {
      history.erase(it);
      break;
    }
  }
  history.push_back(entry);
  while (history.size() > keep) history.erase(history.begin());
  return history;
}

TodaysHistory HistoryOfDay(const std::vector<std::string>& history, const std::string& today) {
  TodaysHistory out;
  if (history.empty()) {
    out.items.push_back(kEmptyHistory);
    return out;
  }
  for (auto it = history.rbegin(); it != history.rend(); ++it) {
    const std::string& entry = *it;
    if (entry.size() <= 18) continue;
    size_t b = 0;
    while (b < entry.size() && IsBlankOrBreak(entry[b])) ++b;
    const std::string trimmed = entry.substr(b);
    if (trimmed.size() < 10 || trimmed.compare(10, today.size(), today) != 0) continue;
    out.kept.push_back(entry);
    const size_t bracket = entry.find(']');
    std::string display = Trim(entry.substr(0, 10)) + (bracket == std::string::npos ? "" : entry.substr(bracket));
    out.items.push_back(WrapHistoryLine(display));
  }
  std::reverse(out.kept.begin(), out.kept.end());
  return out;
}

std::string WrapHistoryLine(const std::string& text) {
  std::string s = text;
  size_t i = 115;
  size_t lineStart = 0;  // a break is never looked for before the current line
  while (i < s.size()) {
    size_t p = std::string::npos;
    for (size_t k = std::min(i, s.size() - 1) + 1; k-- > lineStart;)
      if (s[k] == ' ') {
        p = k;
        break;
      }
    if (p == std::string::npos) p = s.find(' ', i + 1);
    if (p == std::string::npos) break;  // no blank left anywhere after the line start
    s[p] = '\n';
    lineStart = p + 1;
    i = p + 116;
  }
  std::string out;
  size_t start = 0;
  bool first = true;
  while (true) {
    const size_t nl = s.find('\n', start);
    if (!first) out += "\n" + std::string(17, ' ');
    out += s.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    first = false;
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

std::string AccountText(const std::string& name, const std::string& second) {
  return second.empty() ? name : name + " - " + second;
}

std::string AccountNameOf(const std::string& itemText) { return itemText.substr(0, itemText.find(' ')); }

std::vector<std::string> AccountMenuItems(std::vector<std::pair<std::string, std::string>> accounts) {
  std::stable_sort(accounts.begin(), accounts.end(), [](const auto& a, const auto& b) {
    if (a.second.empty() || b.second.empty()) return !a.second.empty() && b.second.empty();
    return a.second < b.second;
  });
  std::vector<std::string> items;
  for (const auto& [name, second] : accounts) items.push_back(AccountText(name, second));
  return items;
}

}  // namespace FrameMessages

}  // namespace nbui::frame
