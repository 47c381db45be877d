#pragma once
// The rows of the Messages windows: built once, complete with their cells, never changed.
#include <cstdint>
#include <string>

#include "Business/alerts/FIFORowCache.h"

namespace messagecols {
inline const std::string kMessage = "COL_MESSAGE";
inline const std::string kCategory = "COL_CATEGORY";
inline const std::string kTimestamp = "COL_TIMESTAMP";
inline const std::string kDate = "COL_DATE";
inline const std::string kAction = "COL_ACTION";
inline const std::string kPosition = "COL_POSITION";
inline const std::string kSymbol = "COL_SYMBOL";
inline const std::string kAccount = "COL_ACCOUNT";
inline const std::string kPrice = "COL_PRICE";
inline const std::string kLastPrice = "COL_LAST_PRICE";
}  // namespace messagecols

// Message categories and the colour ids their posters use.
namespace msgcat {
constexpr int kNotice = 0;
constexpr int kAdmin = 1;
constexpr int kTrading = 2;
constexpr int kTick = 3;
constexpr uint32_t kPlain = 0x1000000;
constexpr uint32_t kYellow = 0x100000f;
constexpr uint32_t kWhite = 0x1000018;
constexpr uint32_t kCyan = 0x1000010;
constexpr uint32_t kGrey = 0x100000e;
}  // namespace msgcat

// "Notice", "Admin", "Trading", "Tick" for 0 to 3; empty otherwise.
const std::string& CategoryLabel(int category);

class MessageRow : public msgrows::RowData {
 public:
  // time: 100-ns ticks since 1970 UTC; 0 stamps the row with the current time.
  MessageRow(int category, uint32_t colour, std::string key, int64_t time);
  uint32_t ColorId() const override { return colour_; }
  int Category() const { return category_; }
  const std::string& Key() const { return key_; }
  int64_t GivenTime() const { return givenTime_; }
  // The time the row shows (the given time, else its construction time).
  int64_t Time() const { return time_; }

 private:
  std::string key_;
  int category_;
  uint32_t colour_;
  int64_t givenTime_;
  int64_t time_;
};

class SimpleMessageRow : public MessageRow {
 public:
  SimpleMessageRow(std::string text, int category, uint32_t colour, std::string key, int64_t time);
  const std::string& Text() const { return Cell(messagecols::kMessage); }
};

namespace AccountMessages {
class MsgPositionChange;
}

// A fill that changed a position: "BOT " or "SLD ", the shares and the symbol, with the
// action (opening, adding, reducing or closing), the resulting position and the price.
class PositionChangeRow : public MessageRow {
 public:
  // manyAccounts: the application holds more than one account (the account column is set).
  PositionChangeRow(const AccountMessages::MsgPositionChange& change, bool manyAccounts);
  bool Opening() const { return ColorId() == msgcat::kCyan; }
};

// Current time as 100-ns ticks since 1970 UTC.
int64_t NowTicks();
