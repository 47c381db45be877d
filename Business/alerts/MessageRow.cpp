/*
 * Builds the rows of the Messages window as text cells: plain notices, fills and quote ticks. The
 * base constructor stamps time, date and category; the derived ones add the message, and for fills
 * and ticks also the action, symbol, figures and inside quote. Tick wording, colours and letters
 * come from a table indexed by tick kind, and the same kinds are ranked into levels that
 * TickFilter compares with the level allowed. A row copies what it shows from the position, so
 * later changes of the position do not appear in it.
 */
#include "Business/alerts/MessageRow.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/Position.h"
#include "Business/orders/Execution.h"
#include "config/ConfigText.h"
#include "runtime/NumberText.h"
#include "runtime/TimeZoneInfo.h"

using nbaccounts::Account;
using nbaccounts::Position;
using nborders::Execution;
namespace AccountMessages = nbaccounts::AccountMessages;

namespace cfgtext = nbconfig::cfgtext;
using nbrt::CivilFromDays;
using nbrt::FormatIntegerText;
using nbrt::NumberBuffer;
using nbrt::SignMode;
using nbrt::kTicksPerDay;

namespace nbalerts {

// Entry 4 is the shared empty label for numbers outside 0 to 3. The strings are static so that the
// returned reference stays valid.
const std::string& CategoryLabel(int category) {
  static const std::string kLabels[] = {"Notice", "Admin", "Trading", "Tick", ""};
  return kLabels[category >= 0 && category < 4 ? category : 4];
}

int64_t NowTicks() {
  using namespace std::chrono;
  // Nanoseconds divided by 100 give ticks of 100 ns, 10,000,000 to the second, which is the unit
  // the row's time arithmetic expects.
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
}

// A time of zero means now. givenTime_ keeps that zero, so a stamped row can still be told from
// one whose time was given.
MessageRow::MessageRow(int category, uint32_t colour, std::string key, int64_t time)
    : key_(std::move(key)), category_(category), colour_(colour), givenTime_(time), time_(time ? time : NowTicks()) {
  // Time of day and the month/day date, in UTC as the rows carry them.
  int64_t day = time_ >= 0 ? time_ / kTicksPerDay : (time_ - kTicksPerDay + 1) / kTicksPerDay;
  // The day is rounded down rather than towards zero, which keeps this remainder from going
  // negative: a time of -1 gives day -1 and the last tick of that day.
  int64_t inDay = time_ - day * kTicksPerDay;
  int32_t y = 0, m = 0, d = 0;
  CivilFromDays(day, y, m, d);
  int64_t secs = inDay / 10000000;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                static_cast<int>(secs % 60));
  SetCell(messagecols::kTimestamp, buf);
  std::snprintf(buf, sizeof buf, "%02d/%02d", m, d);
  SetCell(messagecols::kDate, buf);
  SetCell(messagecols::kCategory, CategoryLabel(category));
}

// With letters 'u' and 'N' and depths 5 and 3 the text is "u/5/3/N". A zero letter is left out but
// the slashes stay, giving "/5/3/".
std::string DepthText(const MessageInside& inside) {
  std::string out;
  if (inside.bidLetter) out += inside.bidLetter;
  out += "/" + std::to_string(inside.bidDepth) + "/" + std::to_string(inside.askDepth) + "/";
  if (inside.askLetter) out += inside.askLetter;
  return out;
}

void MessageRow::SetInside(const MessageInside& inside) {
  inside_ = inside;
  // A tick other than 'U' or 'D' blanks the cell, which also clears what an earlier call wrote.
  SetCell(messagecols::kBidTick, inside.tick == 'U' ? "U" : inside.tick == 'D' ? "D" : "");
  SetCell(messagecols::kInside, cfgtext::FormatFixed(inside.bid, 2, 4) + " x " + cfgtext::FormatFixed(inside.ask, 2, 4));
  SetCell(messagecols::kInsideDepth, DepthText(inside));
}

void MessageRow::SetFigures(const MessageFigures& figures) {
  figures_ = figures;
  SetCell(messagecols::kPosition, std::to_string(figures.position));
  SetCell(messagecols::kPrice, cfgtext::FormatFixed(figures.price, 2, 4));
  SetCell(messagecols::kLastPrice, cfgtext::FormatFixed(figures.lastPrice, 2, 4));
}

SimpleMessageRow::SimpleMessageRow(std::string text, int category, uint32_t colour, std::string key, int64_t time)
    : MessageRow(category, colour, std::move(key), time) {
  SetCell(messagecols::kMessage, std::move(text));
}

namespace {

// The cast is unchecked: a notice's execution must be an Execution or null, and callers have to
// test for null.
const Execution* ExecutionOf(const AccountMessages::MsgPositionChange& change) {
  return static_cast<const Execution*>(change.execution.get());
}

// Opened or added to: the notice's flag, set as the fill was applied.
bool OpensOrAdds(const AccountMessages::MsgPositionChange& change) { return ExecutionOf(change) && change.crossed; }

// Removes the sign from the text instead of negating the number, which would overflow for the
// lowest 64-bit value.
std::string GroupedAbs(int64_t v) {
  NumberBuffer buffer;
  std::string_view text = FormatIntegerText(buffer, v, true, SignMode::kMinusOnly);
  if (text.front() == '-') text.remove_prefix(1);
  return std::string(text);
}

}  // namespace

// The base is built before the body can test the execution, so the colour is chosen through
// OpensOrAdds, which accepts a notice without one. Without a position the notice's text becomes
// the key.
PositionChangeRow::PositionChangeRow(const AccountMessages::MsgPositionChange& change, bool manyAccounts)
    : MessageRow(msgcat::kTrading, OpensOrAdds(change) ? msgcat::kCyan : msgcat::kGrey,
                 change.position ? change.position->symbol : change.text, 0) {
  const Execution* e = ExecutionOf(change);
  // Such a row keeps just its key, colour, time, date and category.
  if (!e) return;
  const std::string& symbol = Key();
  SetCell(messagecols::kMessage, std::string(e->shares > 0 ? "BOT " : "SLD ") + GroupedAbs(e->shares) + " - " + e->Symbol());
  // The notice carries the position's shares just before the fill; the row shows them after it.
  const int64_t shares = static_cast<int64_t>(change.positionShares) + e->shares;
  // Phantom shares count here, so a position whose real shares reach zero while phantoms remain
  // reads CLOSING, not CLOSED.
  const int64_t net = shares + change.positionPhantomShares;
  // Without phantoms, when Opening() holds: 0 shares and a fill of 100 give OPENING, 100 and 50
  // give BOUGHT, -100 and -50 give SOLD. Otherwise 100 and -40 leave 60, CLOSING, and 100 and -100
  // leave 0, CLOSED.
  std::string action;
  if (Opening())
    action = shares == e->shares ? "OPENING" : net > 0 ? "BOUGHT" : "SOLD";
  else
    action = net != 0 ? "CLOSING" : "CLOSED";
  SetCell(messagecols::kAction, action);
  SetCell(messagecols::kSymbol, symbol);
  if (manyAccounts)
    if (auto* account = dynamic_cast<const Account*>(change.position ? change.position->owner : nullptr))
      SetCell(messagecols::kAccount, account->name);
  // Price per share from the fill's total, 5000 for 100 shares giving 50. The test avoids a
  // division by zero, and the result also serves as the last price.
  const double price = e->shares ? std::abs(e->amount) / std::abs(e->shares) : 0;
  SetFigures({net, price, price});
  if (const Position* p = change.position.get())
    SetInside({p->quoteCondition, p->bid, p->ask, 0, p->bidSize, p->askSize, 0});
}

// ---- tick rows

namespace {
using namespace msgcat;
constexpr TickKindInfo kNoKind{"", kNeutral, kNeutral, 'N', 'N'};
// The order is fixed: kind k sits at index k - 1, so a row inserted in the middle would shift the
// kinds after it. The first colour is for a long position and the second, its mirror of equal
// strength, for the rest. The first twelve rows concern the bid and leave the ask letter at 'N';
// the other twelve do the reverse.
constexpr TickKindInfo kKinds[] = {
    {"Overlaps Upside", kGoodStrong, kBadStrong, 'u', 'N'},
    {"Locks Upside", kGoodStrong, kBadStrong, 'u', 'N'},
    {"High Bid", kGoodStrong, kBadStrong, 'u', 'N'},
    {"Joins Bid", kGoodMild, kBadMild, 'U', 'N'},
    {"Drops Bid", kBadStrong, kGoodStrong, 'd', 'N'},
    {"Down Off Bid", kBadMild, kGoodMild, 'D', 'N'},
    {"Ticks Up On Bid", kGoodMild, kBadMild, 'N', 'N'},
    {"Ticks Down On Bid", kBadMild, kGoodMild, 'N', 'N'},
    {"Increases Bid", kGoodMild, kBadMild, 'U', 'N'},
    {"Decreases Bid", kBadMild, kGoodMild, 'D', 'N'},
    {"Increases Bid", kGoodMild, kBadMild, 'N', 'N'},
    {"Decreases Bid", kBadMild, kGoodMild, 'N', 'N'},
    {"Overlaps Downside", kBadStrong, kGoodStrong, 'N', 'd'},
    {"Locks Downside", kBadStrong, kGoodStrong, 'N', 'd'},
    {"Low Offer", kBadStrong, kGoodStrong, 'N', 'd'},
    {"Joins Offer", kBadMild, kGoodMild, 'N', 'D'},
    {"Lifts Offer", kGoodStrong, kBadStrong, 'N', 'u'},
    {"Up Off Ask", kGoodMild, kBadMild, 'N', 'U'},
    {"Ticks Up On Offer", kGoodMild, kBadMild, 'N', 'N'},
    {"Ticks Down On Offer", kBadMild, kGoodMild, 'N', 'N'},
    {"Increases Offer Size", kBadMild, kGoodMild, 'N', 'D'},
    {"Decreases Offer", kGoodMild, kBadMild, 'N', 'U'},
    {"Increases Offer", kBadMild, kGoodMild, 'N', 'N'},
    {"Decreases Offer", kGoodMild, kBadMild, 'N', 'N'},
};
constexpr TickKindInfo kInsideSizeChange{"Inside Size Change", kNeutral, kNeutral, 'N', 'N'};
}  // namespace

// Kinds without an entry, such as 0, 25 or 26, get the neutral one with empty text. The reference
// is to static data and stays valid.
const TickKindInfo& TickKindOf(int32_t kind) {
  if (kind >= 1 && kind <= 24) return kKinds[kind - 1];
  return kind == 27 ? kInsideSizeChange : kNoKind;
}

// Level 1 holds the kinds with strong colours in the table, level 2 joins, departures and the
// inside size change, level 3 the remaining table kinds. Unknown kinds get 10, above the highest
// named filter level of 4, so they fail under the named levels.
int32_t TickLevelOf(int32_t kind) {
  switch (kind) {
    case 1: case 2: case 3: case 5: case 13: case 14: case 15: case 17: return 1;
    case 4: case 6: case 16: case 18: case 27: return 2;
    default: return (kind >= 7 && kind <= 12) || (kind >= 19 && kind <= 24) ? 3 : 10;
  }
}

const char* TickColourWord(uint32_t colour) {
  switch (colour) {
    case kGoodStrong: return "GOOD";
    case kGoodMild: return "good";
    case kBadMild: return "bad";
    case kBadStrong: return "BAD";
    default: return "";
  }
}

namespace {
int64_t NetShares(const Position& p) { return static_cast<int64_t>(p.shares) + p.phantomShares; }
// Zero and short positions share the second colour: "High Bid" is kGoodStrong with 100 net shares
// and kBadStrong with 0 or -100.
uint32_t TickColour(int32_t kind, const Position& p) {
  const TickKindInfo& info = TickKindOf(kind);
  return NetShares(p) >= 1 ? info.longColour : info.otherColour;
}
}  // namespace

// The level is stored as given and not derived from the kind, so the caller must pass one that
// fits.
TickRow::TickRow(const std::string& participant, int32_t kind, int32_t level, const Position& p, bool manyAccounts)
    : MessageRow(msgcat::kTick, TickColour(kind, p), p.symbol, 0), participant_(participant), level_(level), kind_(kind) {
  const TickKindInfo& info = TickKindOf(kind);
  SetCell(messagecols::kMessage, participant + " " + info.text);
  SetCell(messagecols::kAction, TickColourWord(ColorId()));
  SetCell(messagecols::kSymbol, p.symbol);
  if (manyAccounts)
    if (auto* account = dynamic_cast<const Account*>(p.owner)) SetCell(messagecols::kAccount, account->name);
  // A position without real shares, for example one with phantoms alone, has no average cost to
  // show and uses the last price.
  const double average = p.shares ? p.GetAverageCost() : p.last;
  SetFigures({NetShares(p), average, p.last});
  SetInside({p.quoteCondition, p.bid, p.ask, info.bidLetter, p.bidSize, p.askSize, info.askLetter});
}

const std::string& TickFilterLevelName(int32_t level) {
  static const std::string kNames[] = {"No Ticks", "Price Only", "Price+Joins", "All Ticks", "All Ticks (No Filter)", ""};
  return kNames[level >= 0 && level <= 4 ? level : 5];
}

// Finds the highest level allowed for the symbol and lets the tick pass if its own level is not
// above it. A symbol neither listed nor held stays at 0, which stops ticks of level 1 and up.
bool TickFilter::Passes(const std::string& symbol, const std::string& participant, int32_t level, bool holdsShares,
                        bool holdsPhantoms) const {
  int32_t allowed = 0;
  if (auto it = symbols.find(symbol); it != symbols.end()) {
    // A symbol's own entry replaces the position and phantom levels even when it is lower, so an
    // entry of 0 silences a held symbol. Without one the higher applicable level wins: positions 1
    // and phantoms 3, both held, give 3.
    allowed = it->second;
  } else {
    if (holdsShares) allowed = std::max(allowed, positions);
    if (holdsPhantoms) allowed = std::max(allowed, phantoms);
  }
  // Tested before the exclusion list, because level 4 also lets excluded participants through. At
  // 3 the same participant is dropped.
  if (allowed >= 4) return allowed >= level;
  if (excluded.count(participant)) return false;
  return allowed >= level;
}

}  // namespace nbalerts
