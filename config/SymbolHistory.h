#pragma once
// Symbols the trader used, for symbol completion: in alphabetical order (case-insensitive),
// most recently used first and most used first. Not persisted.
#include <cstdint>
#include <string>
#include <vector>

namespace nbconfig {

class SymbolHistory {
 public:
  struct Entry {
    std::string symbol;  // at most 23 characters
    uint32_t lastUse = 0;
    uint16_t uses = 0;
  };
  void NoteUse(const std::string& symbol, uint32_t tickCount);
  std::vector<std::string> Alphabetical() const;
  std::vector<std::string> Recent() const;
  std::vector<std::string> Frequent() const;
  const Entry* Find(const std::string& symbol) const;

 private:
  std::vector<Entry> entries_;
  std::vector<size_t> alpha_, recent_, frequent_;
};

// Another program's window linked to ours: "process&class&left_top_right_bottom_&".
struct LinkedAppWindow {
  std::string processName;
  std::string windowClass;
  int32_t rect[4] = {0, 0, 0, 0};
  // Name and class as stored: '/' and '&' would split the stored list, so they become '_'.
  static std::string StoredField(std::string text);
  std::string ToText() const;
  // False when the process name, the class or one of the first three numbers is missing;
  // hasFourth tells whether the fourth number was there.
  bool Parse(const std::string& text, bool* hasFourth = nullptr);
};

}  // namespace nbconfig
