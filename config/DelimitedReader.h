#pragma once
// Reads fields written by DelimitedWriter. Typed reads take the next field when there is
// one and leave the target unchanged otherwise.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class DelimitedReader {
 public:
  DelimitedReader(std::string_view text, char32_t separator);

  // The next field, unescaped; false when the text is used up.
  bool NextField(std::string& field);

  bool Read(std::string& value);
  bool Read(int32_t& value);
  bool Read(int64_t& value);
  bool Read(bool& value);
  bool Read(double& value);
  bool Read(std::vector<std::string>& list);

 private:
  std::string_view text_;
  size_t pos_ = 0;
  char32_t separator_;
};
