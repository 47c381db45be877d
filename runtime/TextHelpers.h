#pragma once
// Small text and number helpers shared by windows, codecs and settings: time-in-force
// names, durations, integer and fixed-point forms, decimal parsing, rounding to price
// increments, system error texts, debugger lines, option descriptions, UTF-8 case mapping
// and UTF-16/UTF-8 conversion.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace nbrt {

// Pads a number to a width with a fill character (on the left).
struct FieldSpec {
  int width = 0;
  char fill = ' ';
};

// Options of AppendInteger: low 32 bits the grouping separator (0 for none), high 32 bits the
// sign mode (0: '+' before values above 0, 1: '+' before values that are not negative, 2: never).
constexpr uint64_t IntegerOptions(uint32_t separator, uint32_t signMode) {
  return (uint64_t{signMode} << 32) | separator;
}
constexpr uint32_t kSignAboveZero = 0;
constexpr uint32_t kSignAlways = 1;
constexpr uint32_t kSignNever = 2;

void AppendInteger(std::string& text, int32_t value, uint64_t options = 0, FieldSpec pad = {});

// The name of a time-in-force value, or the seconds as hours, minutes and seconds (1h1m40s).
void TimeInForceName(int32_t seconds, std::string& out);
// hh:mm:ss with at least two digits each (3700 gives 01:01:40).
void AppendDuration(int32_t seconds, std::string& out);
std::string FormatDuration(int32_t seconds);
// Seconds from nanoseconds: at most six decimals (the sixth rounded half up), no trailing
// zeros or bare point, thousands grouped with "," ("0.0125", "2", "1,234.567891").
std::string FormatSecondsFromNanos(int64_t nanos);
// h:m:s back to seconds; anything but three parts gives 0.
int32_t ParseDuration(std::string_view text);

// One line for the debugger: "NBT " + text (at most 1018 UTF-16 units) + line feed.
void DebugTrace(std::string_view text);
// Where debugger lines go (stderr when none is set). Returns the previous sink.
using DebugTraceSink = std::function<void(const std::u16string& line)>;
DebugTraceSink SetDebugTraceSink(DebugTraceSink sink);

// "!ABC/250117C152.5" with underlying "ABC" gives "ABC Jan 17, '25 152.5 Call".
std::string OptionDescription(std::string_view optionSymbol, std::string_view underlying);

// Case mapping code point by code point (invalid bytes and code points above U+FFFF are kept).
std::string ToLowerUtf8(std::string_view text);
std::string ToUpperUtf8(std::string_view text);

// Leading control bytes and spaces skipped, one '-', a decimal number or inf/nan; else 0.
double ParseDouble(std::string_view text);

// Whether item is one whole entry of a comma-separated list ("" is an entry of "a,,b").
bool InCommaList(std::string_view list, std::string_view item);
// 2 to 11 decimals, trailing zeros after the second left out, halves away from zero.
void FormatFixed2(std::string& text, double value);
// The single-precision value widened exactly (0.1f gives 0.10000000149).
void FormatFixed2(std::string& text, float value);
// Fixed notation with minDecimals..maxDecimals decimals, rounded half away from zero at the
// last kept decimal, trailing zeros beyond minDecimals dropped, no "-" on a value that
// rounds to zero; "inf", "-inf", "nan" for the special values.
void AppendFixed(std::string& out, double value, int minDecimals, int maxDecimals);

enum RoundMode : int { kRoundNearest = 0, kRoundDown = 1, kRoundUp = 2, kRoundNone = 3 };
// Rounds to a multiple of 1/n within the price tolerance.
double RoundToFraction(double value, int32_t n, int mode);
// Nearest integer, halves away from zero, judged on the first decimal only.
int32_t RoundToInt(double value);

std::u16string Utf8ToUtf16(std::string_view text);  // invalid bytes become U+FFFD
std::string Utf16ToUtf8(std::u16string_view text);  // lone surrogates become U+FFFD
// A browser string (UTF-16) as UTF-8.
std::string CefStringToUtf8(std::u16string_view text);

}  // namespace nbrt
