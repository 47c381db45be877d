#pragma once
// Fixed-width fields of the executor's records and the record layouts the workstation
// writes and reads (columns counted from 0; see ExecutorWire.md for the choices of ours).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Business/orders/ExecutorColumns.h"

namespace nborders {

namespace ExecutorMessages {
struct MsgReqCreateOrder;
struct MsgReqCancelOrder;
struct MsgReqLogon;
struct MsgReqWriteRequest;
struct MsgReqLogoff;
struct MsgReqPing;
}  // namespace ExecutorMessages

namespace ExecutorWire {

// Writers fill columns of a line already padded with blanks. A text or number longer than
// its field keeps its first characters; the number writers report whether that happened.
void PutText(std::string& line, size_t start, size_t width, std::string_view text);
void PutTextRight(std::string& line, size_t start, size_t width, std::string_view text);
bool PutNumber(std::string& line, size_t start, size_t width, int64_t value, char fill = ' ');
bool PutNumberLeft(std::string& line, size_t start, size_t width, int64_t value);
// 9 integer columns, '.', the decimals of the multiplier padded with '0' to 10 columns.
bool PutPrice(std::string& line, size_t start, double price, int32_t priceMultiplier);
// 4 integer columns, '.', 4 decimals (cut when longer).
void PutShortPrice(std::string& line, size_t start, double value);
// Exactly 4 decimals, right-justified in 9 columns; a longer text keeps its first 9, which
// is reported as fitting only when what went was zero decimals.
bool PutFixed9(std::string& line, size_t start, double value);
int DecimalsOf(int32_t priceMultiplier);

// Readers: a field beyond the end of the line reads as blanks.
std::string_view Field(std::string_view line, size_t start, size_t width);
std::string Text(std::string_view line, size_t start, size_t width);          // trailing blanks off
std::string TextTrimmed(std::string_view line, size_t start, size_t width);   // both sides
int32_t Number(std::string_view line, size_t start, size_t width);
int64_t Number64(std::string_view line, size_t start, size_t width);
double Price(std::string_view line, size_t start, size_t width);
char Char(std::string_view line, size_t column);

// Readers for figures that are booked: nothing unless the field is one clean number
// (blanks around it allowed). A count is digits only; an amount is digits with an optional
// '.' and, when `signedAmount`, an optional leading '-'.
std::optional<int64_t> Count(std::string_view line, size_t start, size_t width);
std::optional<double> Amount(std::string_view line, size_t start, size_t width, bool signedAmount);
// The largest price a price field's 9 integer columns hold.
constexpr double kLargestPrice = 999999999.9999;

// Order record (both directions). Returns false, and names the field, when a number of the
// order would not fit its column; the line is then unusable.
bool WriteCreateOrder(const ExecutorMessages::MsgReqCreateOrder& m, bool codDisabled, std::string& out,
                      std::string* cutField = nullptr);
// Reads a line that begins with 'C' or 'R' into a request made for the account of [20..25].
void ReadCreateOrder(std::string_view line, ExecutorMessages::MsgReqCreateOrder& m);

bool WriteCancelOrder(const ExecutorMessages::MsgReqCancelOrder& m, std::string& out, std::string* cutField = nullptr);
// Logon record (144 columns, then 5 blanks); passwordCut tells when the escaped password
// did not fit its 16 columns.
void WriteLogon(const ExecutorMessages::MsgReqLogon& m, std::string_view version, std::string& out,
                bool* passwordCut = nullptr);
constexpr size_t kPasswordStart = logon::kPassword.start;
constexpr size_t kPasswordWidth = logon::kPassword.width;
std::string EscapePassword(std::string_view password);
void WriteWriteRequest(const ExecutorMessages::MsgReqWriteRequest& m, std::string& out);
void WriteLogoff(const ExecutorMessages::MsgReqLogoff& m, std::string& out);
void WritePing(const ExecutorMessages::MsgReqPing& m, char cancelAtLogoffLetter, std::string& out);

// The same by column.
inline void PutText(std::string& line, Column c, std::string_view text) { PutText(line, c.start, c.width, text); }
inline void PutTextRight(std::string& line, Column c, std::string_view text) {
  PutTextRight(line, c.start, c.width, text);
}
inline bool PutNumber(std::string& line, Column c, int64_t value, char fill = ' ') {
  return PutNumber(line, c.start, c.width, value, fill);
}
inline bool PutNumberLeft(std::string& line, Column c, int64_t value) {
  return PutNumberLeft(line, c.start, c.width, value);
}
// A price field is 20 columns wide, a short price 9.
inline bool PutPrice(std::string& line, Column c, double price, int32_t priceMultiplier) {
  return PutPrice(line, c.start, price, priceMultiplier);
}
inline void PutShortPrice(std::string& line, Column c, double value) { PutShortPrice(line, c.start, value); }
inline bool PutFixed9(std::string& line, Column c, double value) { return PutFixed9(line, c.start, value); }
inline std::string_view Field(std::string_view line, Column c) { return Field(line, c.start, c.width); }
inline std::string Text(std::string_view line, Column c) { return Text(line, c.start, c.width); }
inline std::string TextTrimmed(std::string_view line, Column c) { return TextTrimmed(line, c.start, c.width); }
inline int32_t Number(std::string_view line, Column c) { return Number(line, c.start, c.width); }
inline int64_t Number64(std::string_view line, Column c) { return Number64(line, c.start, c.width); }
inline double Price(std::string_view line, Column c) { return Price(line, c.start, c.width); }
inline std::optional<int64_t> Count(std::string_view line, Column c) { return Count(line, c.start, c.width); }
inline std::optional<double> Amount(std::string_view line, Column c, bool signedAmount) {
  return Amount(line, c.start, c.width, signedAmount);
}

// The line end: the first CR; without a CR, the first LF; the next line after the run of
// CR and LF. Both results are end while the line is incomplete.
struct LineSpan {
  const char* lineEnd;
  const char* next;
};
LineSpan FindLine(const char* begin, const char* end);

}  // namespace ExecutorWire

}  // namespace nborders
