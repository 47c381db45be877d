#pragma once
// A version text of up to three decimal numbers separated by full stops (major.minor.patch),
// ordered by its numbers.
#include <cstdint>
#include <string>
#include <string_view>

namespace nbui::draw {

class VersionNumber {
 public:
  explicit VersionNumber(std::string text) : text_(std::move(text)) {}

  // Missing, empty or non-numeric parts read as 0; anything after the third part is ignored.
  static void Parse(std::string_view text, uint32_t& major, uint32_t& minor, uint32_t& patch);

  const std::string& Text() const { return text_; }

  // True when a is an older version than b.
  friend bool operator<(const VersionNumber& a, const VersionNumber& b);

 private:
  std::string text_;
};

}  // namespace nbui::draw
