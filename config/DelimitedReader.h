#pragma once
// Reads fields written by DelimitedWriter. Typed reads take the next field when there is
// one and leave the target unchanged otherwise.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nbconfig {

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

 protected:
  // The next field as a piece of the text, escapes still in it.
  bool NextRawField(std::string_view& field);

 private:
  std::string_view text_;
  size_t pos_ = 0;
  char32_t separator_;
};

// The reader of the settings texts: the text, flag, number, points and time-point items of
// DelimitedWriter. Each read takes the next field into its target and leaves the target
// unchanged when there is none.
class FieldTokenizer : public DelimitedReader {
 public:
  using DelimitedReader::DelimitedReader;
  bool ReadText(std::string& value) { return Read(value); }
  bool ReadFlag(bool& value) { return Read(value); }
  bool ReadSigned(int32_t& value) { return Read(value); }
  bool ReadDouble(double& value) { return Read(value); }
  // Unsigned decimal modulo 2^32; a sign is not accepted ("-5" reads 0).
  bool ReadNumber(uint32_t& value);
  // A number rounded to three decimals; whatever follows it (the "p") is ignored.
  bool ReadPoints(double& value);
};

// Points rounding of the settings texts: sign * trunc((|x| * 10000 + 5) / 10) / 1000.
double RoundPoints(double value);

}  // namespace nbconfig
