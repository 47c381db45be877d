#pragma once
// Cursor over one delimited server message: fields separated by '|', the message
// ended by '@'. Malformed fields set error bits (or throw in throwing mode).
// The byte at the end position must be readable (the terminator or a string's 0).
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace nbnet {

// Market code table of the quote codec: code point to 4-character market name.
using MarketCodeTable = std::unordered_map<uint32_t, std::string>;

class FieldSpan {
 public:
  FieldSpan(const char* begin, size_t length) : end_(begin + length), cursor_(begin) {}
  // The cursor, or null once it has passed the end.
  const char* End() const { return cursor_ > end_ ? nullptr : cursor_; }

 protected:
  const char* end_;
  const char* cursor_;
};

class FieldReader : public FieldSpan {
 public:
  enum Error : uint64_t {
    field_overflow = 0x01,
    premature_stream_end = 0x02,
    premature_field_end = 0x04,
    missing_separator = 0x08,
    invalid_time_format = 0x10,
    unknown_message_type = 0x20,
  };

  FieldReader(const char* begin, size_t length, bool throwing = false)
      : FieldSpan(begin, length), throwing_(throwing) {}

  // The UTC start of the Eastern day that time-of-day fields count from, taken once per
  // received block (nbnet::EasternDayCache); without it time fields count from the current
  // market day (CurrentUtcDay, renewed at midnight).
  void SetDayStart(int64_t utcDayStart) { dayStart_ = utcDayStart; }

  uint64_t Errors() const { return errors_; }
  void SetError(uint64_t bits) { errors_ |= bits; }
  const char* Cursor() const { return cursor_; }
  std::string ErrorText() const;

  bool AtFieldEnd() {
    if (cursor_ > end_) {
      FailStreamEnd();
      return true;
    }
    return *cursor_ == '|' || *cursor_ == '@';
  }
  bool AtMessageEnd() const;
  void SkipField() {
    const char* p = cursor_;
    // Eight bytes at a time while all eight lie within the readable range (end_ included).
    while (end_ - p >= 7) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      if (uint64_t hit = StopBytes(w)) {
        cursor_ = p + (__builtin_ctzll(hit) >> 3);
        return;
      }
      p += 8;
    }
    while (p <= end_ && *p != '|' && *p != '@') ++p;
    cursor_ = p;
    if (p > end_) FailStreamEnd();
  }
  bool ExpectSeparator() {
    if (AtFieldEnd()) {
      ++cursor_;
      return true;
    }
    Fail(missing_separator, "Missing separator");
    return false;
  }

  // The field's text, up to its separator. Every field read passes here: kept inline.
  [[gnu::always_inline]] std::string_view ReadSpan() {
    const char* start = cursor_;
    SkipField();
    // A field that ran over the end position stops at it: nothing past the range is handed out.
    const char* stop = cursor_ > end_ ? end_ : cursor_;
    return start < stop ? std::string_view(start, static_cast<size_t>(stop - start)) : std::string_view();
  }
  bool ReadString(std::string& out);
  bool SkipToMessageEnd(std::string& out);
  bool ReadRest(std::string& out);
  // Numbers: the leading number of the field's text; an empty field or text without one
  // reads 0. Neither sets an error.
  int32_t ReadInt();
  int64_t ReadInt64();
  double ReadPrice();
  // One byte; 0 past the end (premature_stream_end).
  char ReadChar();
  bool ReadUntil(char stop, std::string_view& out);
  bool ReadStringUntil(char stop, std::string& out);
  bool ReadTime(int64_t& out);
  void ReadTimeMs() { SkipField(); }
  bool ReadDateTimeValue(int64_t& out);
  bool ReadDateTime(int64_t& out);
  static void ReadMarketCode(std::string_view text, std::string& out, const MarketCodeTable& table);
  bool ReadMarketCodeField(std::string& out, const MarketCodeTable& table);

  // Update-mode reads of the quote stream.
  template <class Holder>
  bool ReadStringUpdate(bool update, std::string& out, const std::string& previous, Holder&& holder,
                        bool& keptPrevious) {
    if (update && IsEmptyField()) {
      keptPrevious = true;
      out = previous;
      return true;
    }
    ReadString(out);
    if (update && out != previous) holder(out);
    return true;
  }
  bool ReadPriceDelta(double& out, double emptyValue);
  bool ReadPriceUpdate(bool update, bool delta, double& out, double& previous, double emptyDelta);
  bool ReadPriceOffsetFrom(bool update, bool fromPrevious, double& out, double base, double& previous);
  bool ReadPriceAbove(double& out, double base);
  bool ReadPriceBelow(double& out, double base);
  bool ReadPriceDeltaEx(double& out, double base, double zeroValue);
  bool ReadScaledPrice(bool update, double& out, double offset, double scale);
  bool ReadSizeUpdate(bool update, int64_t& out, int64_t previous);
  bool ReadFlags3Update(bool update, int32_t& out, const int32_t& previous);
  bool ReadTimeUpdate(bool update, int64_t& out, int64_t& previous);
  bool ReadTickIntUpdate(bool update, int32_t& out, int32_t& previous);
  bool ReadCharOr(bool update, char& out, char def);
  bool ReadStringOr(bool update, std::string& out, const std::string& def);
  bool ReadSideUpdate(bool update, bool keep, char& out, char& previous);
  bool ReadMarketCodeUpdate(bool update, bool keep, std::string& out, std::string& previous,
                            const MarketCodeTable& table);
  static void ExpandMarketCode(bool update, std::string& text, std::string& previous,
                               const MarketCodeTable& table, bool keep);

  // Rounds half away from zero to 6 decimals; infinities and NaN pass unchanged.
  static double RoundPrice(double v);
  static double ParseDouble(std::string_view text);
  static int64_t ParseInt(std::string_view text);

 private:
  void Fail(uint64_t bit, const char* what);
  void FailStreamEnd();
  bool IsEmptyField() { return AtFieldEnd(); }
  // High bit set in each byte of w that is '|' or '@' (exact: no false positives).
  static uint64_t StopBytes(uint64_t w) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;
    // Per byte: 0x80 when the byte is 0, without carries from one byte into the next.
    auto zeroBytes = [](uint64_t x) { return ~(((x & kLows) + kLows) | x | kLows); };
    return zeroBytes(w ^ (kOnes * '|')) | zeroBytes(w ^ (kOnes * '@'));
  }
  // Reads the field with an optional unit prefix: value and divisor.
  void ReadDeltaParts(double& value, double& unit);

  static constexpr int64_t kNoDayStart = INT64_MIN;

  uint64_t errors_ = 0;
  int64_t dayStart_ = kNoDayStart;
  bool throwing_;
};

// Cut text at any of the separators; empty inner parts are kept, an empty last
// part is dropped; the rest is ignored once the array is full.
size_t SplitFields7(std::string_view text, std::string_view separators, std::string_view parts[7]);
size_t SplitFields3(std::string_view text, std::string_view separators, std::string_view parts[3]);

}  // namespace nbnet
