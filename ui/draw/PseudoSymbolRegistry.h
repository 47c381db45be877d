#pragma once
// The symbols most recently entered, most recent first: one list for names beginning with
// "!" and one for all others. One per process; user-interface thread only.
#include <cstdint>
#include <deque>
#include <string>

namespace nbui::draw {

class PseudoSymbolRegistry {
 public:
  static PseudoSymbolRegistry& Instance();

  void Add(const std::string& name);
  // Steps through the "!" list: forward answers the first entry and moves it to the back,
  // backward the last and moves it to the front. Empty when the list is.
  std::string Get(bool forward);

  size_t BangCount() const { return bangNames.size(); }
  // Entry i of the "!" list counted from the most recent, i taken modulo the length.
  const std::string& BangAt(size_t i) const { return bangNames[i % bangNames.size()]; }

  uint64_t limit = 8;
  std::deque<std::string> otherNames;
  std::deque<std::string> bangNames;
};

}  // namespace nbui::draw
