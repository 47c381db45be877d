/*
 * Keeps used symbols in three orders, and converts a linked window's description to and from text.
 * Each symbol is stored once in entries_, while alpha_, recent_ and frequent_ hold indexes into
 * it, so a repeated use moves indexes and leaves the entries in place. An index must stand in all
 * three lists, since NoteUse erases it from two of them relying on finding it.
 */
#include "config/SymbolHistory.h"

#include <algorithm>

#include "config/ConfigText.h"
#include "runtime/TextHelpers.h"

namespace nbconfig {

using nbrt::ToLowerUtf8;

namespace {
bool LessNoCase(const std::string& a, const std::string& b) { return ToLowerUtf8(a) < ToLowerUtf8(b); }
}  // namespace

const SymbolHistory::Entry* SymbolHistory::Find(const std::string& symbol) const {
  // Cut to 23 bytes as in NoteUse, so a longer symbol still finds the entry stored from its cut
  // form.
  std::string key = ToLowerUtf8(symbol.substr(0, 23));
  for (size_t i : alpha_)
    if (ToLowerUtf8(entries_[i].symbol) == key) return &entries_[i];
  return nullptr;
}

void SymbolHistory::NoteUse(const std::string& symbol, uint32_t tickCount) {
  std::string s = symbol.substr(0, 23);
  std::string key = ToLowerUtf8(s);
  // The size serves as the not-found mark and is also the index a new entry gets.
  size_t index = entries_.size();
  for (size_t i : alpha_)
    if (ToLowerUtf8(entries_[i].symbol) == key) index = i;
  if (index < entries_.size()) {
    recent_.erase(std::find(recent_.begin(), recent_.end(), index));
    frequent_.erase(std::find(frequent_.begin(), frequent_.end(), index));
  } else {
    entries_.push_back(Entry{s});
    auto pos = std::find_if(alpha_.begin(), alpha_.end(), [&](size_t i) { return LessNoCase(s, entries_[i].symbol); });
    alpha_.insert(pos, index);
  }
  // Taken after push_back, which may move the entries and leave an earlier reference dangling.
  Entry& e = entries_[index];
  ++e.uses;
  e.lastUse = tickCount;
  recent_.insert(recent_.begin(), index);
  // Goes before the first entry with fewer uses, hence behind those with equal counts: an entry
  // reaching 3 uses joins counts 5, 3, 1 in third place.
  auto pos = std::find_if(frequent_.begin(), frequent_.end(), [&](size_t i) { return entries_[i].uses < e.uses; });
  frequent_.insert(pos, index);
}

namespace {
std::vector<std::string> Names(const std::vector<SymbolHistory::Entry>& entries, const std::vector<size_t>& order) {
  std::vector<std::string> out;
  for (size_t i : order) out.push_back(entries[i].symbol);
  return out;
}
}  // namespace

std::vector<std::string> SymbolHistory::Alphabetical() const { return Names(entries_, alpha_); }
std::vector<std::string> SymbolHistory::Recent() const { return Names(entries_, recent_); }
std::vector<std::string> SymbolHistory::Frequent() const { return Names(entries_, frequent_); }

std::string LinkedAppWindow::StoredField(std::string text) {
  // ToText separates its fields with "&", so a name must not contain one; Parse does not undo the
  // replacement.
  for (char& c : text)
    if (c == '/' || c == '&') c = '_';
  return text;
}

std::string LinkedAppWindow::ToText() const {
  std::string out = StoredField(processName) + "&" + StoredField(windowClass) + "&";
  for (int32_t v : rect) out += std::to_string(v) + "_";
  return out + "&";
}

bool LinkedAppWindow::Parse(const std::string& text, bool* hasFourth) {
  if (hasFourth) *hasFourth = false;
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t amp = text.find('&', start);
    parts.push_back(text.substr(start, amp == std::string::npos ? std::string::npos : amp - start));
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  if (parts.size() < 3 || parts[0].empty() || parts[1].empty()) return false;
  processName = parts[0];
  windowClass = parts[1];
  std::vector<std::string> numbers;
  start = 0;
  const std::string& r = parts[2];
  while (start < r.size()) {
    size_t us = r.find('_', start);
    numbers.push_back(r.substr(start, us == std::string::npos ? std::string::npos : us - start));
    if (us == std::string::npos) break;
    start = us + 1;
  }
  // Three numbers are required and the fourth is optional: "a&b&1_2_3" returns true, leaves
  // rect[3] as it was and reports hasFourth as false.
  for (int i = 0; i < 4; ++i) {
    bool present = i < static_cast<int>(numbers.size()) && !numbers[i].empty();
    if (!present) {
      if (i < 3) return false;
      break;
    }
    rect[i] = static_cast<int32_t>(cfgtext::ParseSignedText(numbers[i]));
    if (i == 3 && hasFourth) *hasFourth = true;
  }
  return true;
}

}  // namespace nbconfig
