#include "Business/alerts/MessageRow.h"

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

const std::string& CategoryLabel(int category) {
  static const std::string kLabels[] = {"Notice", "Admin", "Trading", "Tick", ""};
  return kLabels[category >= 0 && category < 4 ? category : 4];
}

int64_t NowTicks() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
}

MessageRow::MessageRow(int category, uint32_t colour, std::string key, int64_t time)
    : key_(std::move(key)), category_(category), colour_(colour), givenTime_(time), time_(time ? time : NowTicks()) {
  // Time of day and the month/day date, in UTC as the rows carry them.
  int64_t day = time_ >= 0 ? time_ / kTicksPerDay : (time_ - kTicksPerDay + 1) / kTicksPerDay;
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

SimpleMessageRow::SimpleMessageRow(std::string text, int category, uint32_t colour, std::string key, int64_t time)
    : MessageRow(category, colour, std::move(key), time) {
  SetCell(messagecols::kMessage, std::move(text));
}

namespace {

const Execution* ExecutionOf(const AccountMessages::MsgPositionChange& change) {
  return static_cast<const Execution*>(change.execution.get());
}

// Opened or added to: the fill goes the way the position now stands.
bool OpensOrAdds(const AccountMessages::MsgPositionChange& change) {
  const Execution* e = ExecutionOf(change);
  const int64_t net = static_cast<int64_t>(change.positionShares) + change.positionPhantomShares;
  return e && net != 0 && (e->shares > 0) == (net > 0);
}

std::string GroupedAbs(int64_t v) {
  NumberBuffer buffer;
  std::string_view text = FormatIntegerText(buffer, v, true, SignMode::kMinusOnly);
  if (text.front() == '-') text.remove_prefix(1);
  return std::string(text);
}

}  // namespace

PositionChangeRow::PositionChangeRow(const AccountMessages::MsgPositionChange& change, bool manyAccounts)
    : MessageRow(msgcat::kTrading, OpensOrAdds(change) ? msgcat::kCyan : msgcat::kGrey,
                 change.position ? change.position->symbol : change.text, 0) {
  const Execution* e = ExecutionOf(change);
  if (!e) return;
  const std::string& symbol = Key();
  SetCell(messagecols::kMessage, std::string(e->shares > 0 ? "BOT " : "SLD ") + GroupedAbs(e->shares) + " - " + e->Symbol());
  const int32_t shares = change.positionShares;
  const int64_t net = static_cast<int64_t>(shares) + change.positionPhantomShares;
  std::string action;
  if (Opening())
    action = shares == e->shares ? "OPENING" : net > 0 ? "BOUGHT" : "SOLD";
  else
    action = net != 0 ? "CLOSING" : "CLOSED";
  SetCell(messagecols::kAction, action);
  SetCell(messagecols::kPosition, std::to_string(net));
  SetCell(messagecols::kSymbol, symbol);
  if (manyAccounts)
    if (auto* account = dynamic_cast<const Account*>(change.position ? change.position->owner : nullptr))
      SetCell(messagecols::kAccount, account->name);
  const double price = e->shares ? std::abs(e->amount) / std::abs(e->shares) : 0;
  SetCell(messagecols::kPrice, cfgtext::FormatFixed(price, 2, 4));
  SetCell(messagecols::kLastPrice, cfgtext::FormatFixed(price, 2, 4));
}
