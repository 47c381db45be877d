#pragma once
// The rows of the Messages windows: built once, complete with their cells, never changed.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "Business/alerts/FIFORowCache.h"

namespace nbaccounts::AccountMessages {
class MsgPositionChange;
}
namespace nbaccounts { class Position; }

namespace nbalerts {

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
inline const std::string kBidTick = "COL_BIDTICK";
inline const std::string kInside = "COL_INSIDE";
inline const std::string kInsideDepth = "COL_INSIDEDEPTH";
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
// Tick rows: good and bad for the position, strong (capitals) and mild.
constexpr uint32_t kGoodStrong = 0x1000014;
constexpr uint32_t kGoodMild = 0x1000015;
constexpr uint32_t kBadMild = 0x1000016;
constexpr uint32_t kBadStrong = 0x1000017;
constexpr uint32_t kNeutral = 0x1000018;
}  // namespace msgcat

// The quote of a position or tick row: bid tick, inside prices and depths with the letters
// of what changed on each side ('U', 'D', 'u', 'd', 'N', or 0 for none).
struct MessageInside {
  char tick = 0;
  double bid = 0, ask = 0;
  char bidLetter = 0;
  int32_t bidDepth = 0, askDepth = 0;
  char askLetter = 0;
  bool operator==(const MessageInside&) const = default;
};
// The depth's text form: bid letter (left out when 0), "/", bid depth, "/", ask depth, "/",
// ask letter (left out when 0).
std::string DepthText(const MessageInside& inside);

// The numbers behind a position or tick row's Position, Price and Last Price texts.
struct MessageFigures {
  int64_t position = 0;
  double price = 0, lastPrice = 0;
};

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
  // The quote of a position or tick row; none for a text row.
  const std::optional<MessageInside>& Inside() const { return inside_; }
  // The position and prices of a position or tick row; none for a text row.
  const std::optional<MessageFigures>& Figures() const { return figures_; }

 protected:
  // Stores the quote and the text forms of its three cells.
  void SetInside(const MessageInside& inside);
  // Stores the figures and the texts of the Position, Price and Last Price cells.
  void SetFigures(const MessageFigures& figures);

 private:
  std::optional<MessageInside> inside_;
  std::optional<MessageFigures> figures_;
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

// A fill that changed a position: "BOT " or "SLD ", the shares and the symbol, with the
// action (opening, adding, reducing or closing), the resulting position and the price.
class PositionChangeRow : public MessageRow {
 public:
  // manyAccounts: the application holds more than one account (the account column is set).
  PositionChangeRow(const nbaccounts::AccountMessages::MsgPositionChange& change, bool manyAccounts);
  bool Opening() const { return ColorId() == msgcat::kCyan; }
};

// What a position-manager tick event of a kind (1 to 27) says: its text, its row colour
// for a long and for any other position, and the letters of its bid and ask change.
struct TickKindInfo {
  const char* text;
  uint32_t longColour;
  uint32_t otherColour;
  char bidLetter;
  char askLetter;
};
const TickKindInfo& TickKindOf(int32_t kind);
// Filter level of a kind: 1 price, 2 joins, 3 every other named tick, 10 never shown.
int32_t TickLevelOf(int32_t kind);
// "GOOD", "good", "bad", "BAD", or empty for the neutral colour.
const char* TickColourWord(uint32_t colour);

// A position-manager tick event for a held or phantom position, made at the filter level
// that let it pass; it keeps the participant and level so it can be filtered again.
class TickRow : public MessageRow {
 public:
  // manyAccounts: the application holds more than one account (the account column is set).
  TickRow(const std::string& participant, int32_t kind, int32_t level, const nbaccounts::Position& position, bool manyAccounts);
  const std::string& Participant() const { return participant_; }
  int32_t Level() const { return level_; }
  int32_t Kind() const { return kind_; }

 private:
  std::string participant_;
  int32_t level_;
  int32_t kind_;
};

// Tick filter levels: 0 "No Ticks", 1 "Price Only", 2 "Price+Joins", 3 "All Ticks",
// 4 "All Ticks (No Filter)".
const std::string& TickFilterLevelName(int32_t level);

// The Messages window's tick filter: a level per symbol, else the levels for held and
// phantom positions; participants excluded below level 4.
struct TickFilter {
  int32_t positions = 1;
  int32_t phantoms = 1;
  std::map<std::string, int32_t> symbols;
  std::set<std::string> excluded;
  bool operator==(const TickFilter&) const = default;
  bool Passes(const std::string& symbol, const std::string& participant, int32_t level, bool holdsShares,
              bool holdsPhantoms) const;
};

// Current time as 100-ns ticks since 1970 UTC.
int64_t NowTicks();

}  // namespace nbalerts
