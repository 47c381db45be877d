#pragma once
// Small text helpers of the controls: a string builder, grouped integer and hex formatting,
// trimming blanks and splitting UTF-8 text at a code point.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/TextHelpers.h"  // FieldSpec

namespace nbui::controls {

class StringWriter {
 public:
  StringWriter() : target_(&own_) {}
  explicit StringWriter(std::string& target) : target_(&target), startLength_(target.size()) {}
  StringWriter(const StringWriter&) = delete;
  StringWriter& operator=(const StringWriter&) = delete;

  StringWriter& Append(std::string_view text) {
    target_->append(text);
    return *this;
  }
  // Moves the target's text out; the target is left empty.
  std::string Take() {
    std::string out = std::move(*target_);
    target_->clear();
    return out;
  }
  std::string& Target() { return *target_; }
  size_t StartLength() const { return startLength_; }

 private:
  std::string own_;
  std::string* target_;
  size_t startLength_ = 0;
};

// Unsigned values (AppendInteger of the runtime is the signed 32-bit twin). signMode 0: "+"
// unless the value is 0; 1: always "+"; 2: no sign. separator 0: none.
void FormatIntegerGrouped(StringWriter& writer, uint64_t value, char32_t separator, int signMode,
                          const nbrt::FieldSpec& spec = {});
void FormatHexByte(StringWriter& writer, uint8_t value, char32_t separator, int signMode, const nbrt::FieldSpec& spec = {});

std::string_view TrimLeading(std::string_view view);
std::string_view Trim(std::string_view view);
// Pieces between the code point's occurrences; a trailing empty piece is dropped.
std::vector<std::string_view> SplitUtf8Views(std::string_view text, char32_t codePoint);

}  // namespace nbui::controls
