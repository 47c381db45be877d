// The open-orders list written when the main frame closes: three header lines, then one
// line per order and per execution, texts as stored.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>

#include "config/OpenOrdersSource.h"
#include "config/QVConfig.h"
#include "net/NetLog.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Clock.h"
#include "platform/core/DataPaths.h"
#include "runtime/TimeZoneInfo.h"

namespace nbconfig {

using nbrt::DateTimeParts;
using nbrt::MarketTimeZone;

namespace {

// Absolute value rounded half up to 4 decimals, written with 2 to 4 decimals. A value past
// what a 64-bit count of ten-thousandths holds is written in whole units: any price the
// field can hold is written, none ends the program.
std::string Price(double value) {
  double a = std::fabs(value);
  if (!std::isfinite(a)) return "0.00";
  double scaled = std::floor(a * 10000.0 + 0.5 + 1e-7);
  if (scaled >= 9.0e18) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%s%.0f.00", value < 0 ? "-" : "", std::floor(a + 0.5));
    return buf;
  }
  long long units = static_cast<long long>(scaled);
  std::string frac = std::to_string(units % 10000);
  frac.insert(0, 4 - frac.size(), '0');
  while (frac.size() > 2 && frac.back() == '0') frac.pop_back();
  std::string out = value < 0 && units ? "-" : "";
  return out + std::to_string(units / 10000) + "." + frac;
}

DateTimeParts Eastern(int64_t utcTicks) { return DateTimeParts::FromUtc(utcTicks, MarketTimeZone()); }

std::string Stamp(int64_t utcTicks) {
  DateTimeParts p = Eastern(utcTicks);
  return std::to_string(p.year) + ":" + std::to_string(p.month) + ":" + std::to_string(p.day) + ":" +
         std::to_string(p.time.hours) + ":" + std::to_string(p.time.minutes) + ":" + std::to_string(p.time.seconds);
}

void AddLine(std::string& out, std::initializer_list<std::string> fields) {
  bool first = true;
  for (const std::string& f : fields) {
    if (!first) out += '|';
    out += f;
    first = false;
  }
  out += "|@\r\n";
}

}  // namespace

std::filesystem::path QVConfig::OpenOrdersPath() const {
  // The login name is outside input: it names a file in the data folder and nothing else.
  return plat::UserDataFolder() / (plat::SafeFileName(ownerId_, "Nimbrel") + ".nba");
}

std::optional<std::string> QVConfig::OpenOrdersText(const OpenOrdersSource& account) const {
  if (account.OpenOrdersFileDisabled()) return std::nullopt;
  std::string out = "0\r\n0\r\n";
  DateTimeParts now = Eastern(plat::UtcNowTicks());
  out += std::to_string(now.year) + " " + std::to_string(now.month) + " " + std::to_string(now.day) + " " +
         std::to_string(now.time.hours) + " " + std::to_string(now.time.minutes) + " " +
         std::to_string(now.time.seconds) + "\r\n";
  account.ForEachOrder([&](const OpenOrderInfo& o) {
    if (o.excluded) return;
    std::string sides(1, o.side);
    sides += !o.symbol.empty() && o.symbol[0] == '!' ? (o.closing ? 'C' : 'O') : ' ';
    AddLine(out, {"O", std::to_string(o.key), o.symbol, sides, o.noPrice ? "0." : Price(o.price),
                  std::to_string(o.shares), o.market, o.contra, Stamp(o.enterTime), std::to_string(o.executedShares),
                  std::to_string(o.activeShares + o.canceledShares), std::to_string(o.killedShares),
                  std::to_string(o.rejectedShares), o.cancelTime ? Stamp(o.cancelTime) : "0", o.reference,
                  std::to_string(o.timeInForce)});
  });
  account.ForEachExecution([&](const ExecutionInfo& x) {
    if (x.orderKey == 0) return;
    AddLine(out, {"X", x.suppressKey ? "0" : std::to_string(x.orderKey), std::to_string(std::abs(x.shares)),
                  Price(x.price), x.reference, Stamp(x.time), x.symbol, std::string(1, x.side),
                  std::string(1, x.liquidity ? x.liquidity : ' ')});
  });
  return out;
}

bool QVConfig::WriteOpenOrdersFile(const OpenOrdersSource& account) const {
  const std::optional<std::string> text = OpenOrdersText(account);
  if (!text) return false;
  // The earlier list stays until the new one is complete on disk.
  std::string error;
  if (plat::WriteFileAtomically(OpenOrdersPath(), *text, &error)) return true;
  // Mend: the reason is logged; silent, a stale file would give no clue why it is stale.
  nbnet::NetLog("Config", "Open orders not written: " + error);
  return false;
}

}  // namespace nbconfig
