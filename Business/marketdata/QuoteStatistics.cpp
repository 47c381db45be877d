// Position codes of book changes and the level 2 timing statistic of option quotes.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "runtime/PriceGrid.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"

using nbrt::kPriceTolerance;
using nbrt::kRoundDown;
using nbrt::kRoundUp;

namespace nbmarketdata {

namespace {
// One record shared by the whole process; the functions below take the mutex for each read or
// write of a field, and the delays are in milliseconds.
struct LatencyState {
  std::mutex mutex;  // written on quote threads
  bool enabled = false;
  uint64_t snapshots = 0;
  uint64_t nonEmptySnapshots = 0;
  std::vector<double> updateDelays;
  uint64_t insideDifferences = 0;
};
// Built on the first call, which the language makes thread-safe, so no start-up order matters.
LatencyState& Latency() {
  static LatencyState state;
  return state;
}

int64_t ProcessNanos() { return QuoteProcessNanos(); }

}  // namespace

// Counts from the first call. The added 1 keeps the first reading above 0, because FirstBook and
// FirstUpdate take a stamp of 0 to mean "not yet seen".
int64_t QuoteProcessNanos() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count() + 1;
}

namespace {

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Only hidden entries are skipped; crossed ones still count here. The caller's "none" stands for a
// side with nothing to show.
double FirstShown(const MMQuoteList& list, double none) {
  for (const MMQuote& e : list)
    if (!e.hidden) return e.price;
  return none;
}
}  // namespace

// Sorts a change of one book entry into a code: 1 to 12 for bids, 13 to 24 for asks, -1 when
// neither price nor size changed. The tests run in order of weight: a worse inside, then a moved
// price, then a size change. Example with a one-cent tick: the inside bid and the entry both go
// from 10.00 to 10.01. With the ask at 10.02 the code is 3, with the ask at 10.01 it is 2, and
// with the ask at 10.00 it is 1.
int32_t Quote::ComputePosManCode(double previousBidIn, double bidIn, double previousAskIn, double askIn, bool isBid,
                                 double previousPriceIn, double newPriceIn, double previousSize, double newSize,
                                 double& figure1, double& figure2) const {
  // Bids round down and asks round up, so rounding cannot make either side look better than it is.
  auto round = [this](double v, bool down) {
    return PriceGrid::RoundToTick(v, priceScale, down ? kRoundDown : kRoundUp);
  };
  const double pBid = round(previousBidIn, true), nBid = round(bidIn, true);
  const double pAsk = round(previousAskIn, false), nAsk = round(askIn, false);
  const double pPrice = round(previousPriceIn, isBid), nPrice = round(newPriceIn, isBid);
  const bool moved = std::fabs(nPrice - pPrice) > kPriceTolerance;
  // A NaN size counts as a change. No comparison with NaN holds, so it ends in the "not smaller"
  // codes 9, 11, 21 or 23.
  const bool sizeChanged = previousSize != newSize || std::isnan(previousSize) || std::isnan(newSize);
  // The figures are the entry's own rounded prices unless it moved onto the inside, where the old
  // and new inside replace them.
  figure1 = pPrice;
  figure2 = nPrice;
  if (isBid) {
    // A falling inside bid decides the code whatever the entry itself did.
    if (pBid > nBid + kPriceTolerance) return 5;
    if (moved) {
      if (std::fabs(nPrice - nBid) < kPriceTolerance) {
        figure1 = pBid;
        figure2 = nBid;
        if (nBid > pBid + kPriceTolerance) {
          if (nBid > nAsk + kPriceTolerance) return 1;
          if (nBid < nAsk - kPriceTolerance) return 3;
          return 2;
        }
        // The entry moved to the inside price without raising it.
        return 4;
      }
      if (nPrice > pPrice + kPriceTolerance) return 7;
      if (nPrice < pPrice - kPriceTolerance) return 8;
      return 6;
    }
    if (sizeChanged) {
      bool at = std::fabs(nPrice - nBid) < kPriceTolerance;
      if (!(previousSize > newSize)) return at ? 9 : 11;
      return at ? 10 : 12;
    }
    return -1;
  }
  // The ask side mirrors the bid side with each code 12 higher. Better now means lower, but 19 and
  // 20 still tell price up from price down, as 7 and 8 do.
  if (pAsk < nAsk - kPriceTolerance) return 17;
  if (moved) {
    if (std::fabs(nPrice - nAsk) < kPriceTolerance) {
      figure1 = pAsk;
      figure2 = nAsk;
      if (nAsk < pAsk - kPriceTolerance) {
        if (nAsk < nBid - kPriceTolerance) return 13;
        if (nAsk > nBid + kPriceTolerance) return 15;
        return 14;
      }
      return 16;
    }
    if (nPrice > pPrice + kPriceTolerance) return 19;
    if (nPrice < pPrice - kPriceTolerance) return 20;
    return 18;
  }
  if (sizeChanged) {
    bool at = std::fabs(nPrice - nAsk) < kPriceTolerance;
    if (!(previousSize > newSize)) return at ? 21 : 23;
    return at ? 22 : 24;
  }
  return -1;
}

// Runs once per quote, for non-canonical symbols starting with '!'. The stamp is taken even while
// the statistic is off, so turning it on later does not bring this quote's first book back.
void QuoteDetail::FirstBook(size_t elementCount) {
  if (quote->canonical || quote->symbol.empty() || quote->symbol[0] != '!' || firstBookTime != 0) return;
  firstBookTime = ProcessNanos();
  LatencyState& s = Latency();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.enabled) return;
    ++s.snapshots;
    // An empty first book still counts as a snapshot and uses up the stamp, but writes no line.
    if (elementCount == 0) return;
    ++s.nonEmptySnapshots;
  }
  std::string line = "Symbol = " + quote->symbol;
  if (firstQuoteTime != 0) {
    // Nanoseconds to milliseconds: 2,500,000 becomes "2.500".
    line += ", L2 snap delay = " + Fixed((firstBookTime - firstQuoteTime) / 1e6, 3) + " milliseconds" +
            ", l1 = " + Fixed(quote->bid, 2) + " x " + Fixed(quote->ask, 2);
  } else {
    line += Fixed(0, 2) + " milliseconds, L2 snap delay = 0.0 milliseconds";
  }
  line += ", l2 = " + Fixed(FirstShown(quote->bids, 0), 2) + " x " + Fixed(FirstShown(quote->asks, 999999999), 2);
  QuoteLatencyStatistics::LogLine(quote->Host(), line);
}

// The stamp is taken before the other checks, so an update that comes ahead of the first book
// leaves this quote without a delay for good.
void QuoteDetail::FirstUpdate() {
  if (quote->canonical || quote->symbol.empty() || quote->symbol[0] != '!' || firstUpdateTime != 0) return;
  firstUpdateTime = ProcessNanos();
  if (!QuoteLatencyStatistics::Enabled() || firstBookTime == 0) return;
  // The division by 1000 first cuts to whole microseconds: 1,234,567 ns gives 1234, then 1.234 ms.
  // Anything under a microsecond becomes 0.
  double delay = static_cast<double>((firstUpdateTime - firstBookTime) / 1000) / 1000.0;
  QuoteLatencyStatistics::AddUpdateDelay(delay);
  QuoteLatencyStatistics::LogLine(quote->Host(), "Symbol = " + quote->symbol + ", L2 update delay = " + Fixed(delay, 2) +
                                  " milliseconds, l1 = " + Fixed(quote->bid, 2) + " x " + Fixed(quote->ask, 2) +
                                  ", l2 = " + Fixed(FirstShown(quote->bids, 0), 2) + " x " +
                                  Fixed(FirstShown(quote->asks, 999999999), 2));
}

// Changes the flag only; what was gathered so far stays until Reset.
void QuoteLatencyStatistics::SetEnabled(bool on) {
  std::lock_guard<std::mutex> lock(Latency().mutex);
  Latency().enabled = on;
}

bool QuoteLatencyStatistics::Enabled() {
  std::lock_guard<std::mutex> lock(Latency().mutex);
  return Latency().enabled;
}

void QuoteLatencyStatistics::AddUpdateDelay(double milliseconds) {
  LatencyState& s = Latency();
  std::lock_guard<std::mutex> lock(s.mutex);
  // At 100 values the ten oldest go, so the list then moves between 91 and 100 and the report
  // covers recent delays.
  if (s.updateDelays.size() >= 100) s.updateDelays.erase(s.updateDelays.begin(), s.updateDelays.begin() + 10);
  s.updateDelays.push_back(milliseconds);
}

void QuoteLatencyStatistics::CountInsideDifference() {
  std::lock_guard<std::mutex> lock(Latency().mutex);
  ++Latency().insideDifferences;
}

// Copies the figures under the lock and does the arithmetic and logging after releasing it, so the
// host is not called with the mutex held.
void QuoteLatencyStatistics::Report(MarketDataHost& host) {
  std::vector<double> delays;
  uint64_t snapshots, nonEmpty, differences;
  {
    LatencyState& s = Latency();
    std::lock_guard<std::mutex> lock(s.mutex);
    delays = s.updateDelays;
    snapshots = s.snapshots;
    nonEmpty = s.nonEmptySnapshots;
    differences = s.insideDifferences;
  }
  // With no delays these starting values are what gets printed as Min and Max.
  double sum = 0, logSum = 0, minimum = 999999999, maximum = 0;
  for (double d : delays) {
    sum += d;
    // Summed logarithms give the geometric mean: delays of 1 and 4 average 2.5 but have a "Mean"
    // of 2. A single delay of 0 makes that mean 0.
    logSum += std::log(d);
    minimum = std::min(minimum, d);
    maximum = std::max(maximum, d);
  }
  // With nothing recorded the means and the share have no value: written as 0.
  const double n = static_cast<double>(delays.size());
  LogLine(host, "L2 update times");
  LogLine(host, "Av: " + Fixed(delays.empty() ? 0 : sum / n, 3));
  LogLine(host, "Mean: " + Fixed(delays.empty() ? 0 : std::exp(logSum / n), 3));
  LogLine(host, "Min: " + Fixed(minimum, 3));
  LogLine(host, "Max: " + Fixed(maximum, 3));
  LogLine(host, "Trials: " + std::to_string(delays.size()));
  LogLine(host, "Nonempty L2 Snpashots: " + std::to_string(nonEmpty) + " (" +
          Fixed(snapshots ? 100.0 * static_cast<double>(nonEmpty) / static_cast<double>(snapshots) : 0, 3) + "%)");
  LogLine(host, "L1 L2 Update Inside Differences: " + std::to_string(differences));
}

void QuoteLatencyStatistics::LogLine(MarketDataHost& host, const std::string& text) {
  host.PostMessageLine("l1l2time: " + text, 0x1000010);
  host.AppDebugLog("L1 L2 Time", text);
}

// The copy is made before the lock is released.
std::vector<double> QuoteLatencyStatistics::UpdateDelays() {
  std::lock_guard<std::mutex> lock(Latency().mutex);
  return Latency().updateDelays;
}

// Leaves the enabled flag alone, and the quotes keep their own stamps, so those already timed are
// not counted again.
void QuoteLatencyStatistics::Reset() {
  LatencyState& s = Latency();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.snapshots = s.nonEmptySnapshots = s.insideDifferences = 0;
  s.updateDelays.clear();
}

}  // namespace nbmarketdata
