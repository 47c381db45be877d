/*
 * Folds trades into price bars, finds where a bar starts and turns a snapshot's minute bars into
 * chart bars. Minute periods are cut by arithmetic on the ticks, while calendar periods go through
 * the market time zone.
 */
#include "Business/secmaster/Chart.h"

#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/OptionSymbol.h"

void ChartPoint::ApplyTrade(ChartPoint& bar, int64_t time, double price, int32_t size, double link, int32_t period) {
  if (time == 0) return;
  int64_t start = FloorToBarPeriod(period, time);
  if (start == 0) return;
  // A bar without a close or volume counts as empty. The first trade must set all three prices,
  // since a low left at 0 would never be undercut by a positive price.
  if (bar.close == 0 || bar.volume == 0) {
    bar.open = bar.high = bar.low = price;
  } else {
    if (price > bar.high + 1e-8) bar.high = price;
    if (price < bar.low - 1e-8) bar.low = price;
  }
  bar.volume += size;
  bar.close = price;
  bar.link = link;
  // A start once set stays, whatever the time of later trades.
  if (bar.startTime == 0) bar.startTime = start;
}

int64_t FloorToBarPeriod(int32_t period, int64_t ticks) {
  static constexpr int64_t kMinutes[] = {1, 2, 5, 10, 15, 30, 60};
  if (period >= 8 && period <= 11) {
    // Calendar periods: midnight in the market zone of the day, the week (from Sunday), the
    // month or the year that holds the time.
    DateTimeParts d = DateTimeParts::FromUtc(ticks, MarketTimeZone());
    switch (period) {
      case 8: return MarketMidnight(d.year, d.month, d.day);
      case 9: {
        int64_t days = d.DayNumber();
        // Day 0 gives (0 + 4) % 7 = 4, so the week starts on day -4, a Sunday. Adding 7 keeps the
        // remainder at 0 to 6 for days before 1970.
        days -= ((days + 4) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
        int32_t y, m, day;
        CivilFromDays(days, y, m, day);
        return MarketMidnight(y, m, day);
      }
      case 10: return MarketMidnight(d.year, d.month, 1);
      default: return MarketMidnight(d.year, 1, 1);
    }
  }
  if (period < 1 || period > 7) return ticks;
  int64_t span = kMinutes[period - 1] * kTicksPerMinute;
  int64_t q = ticks / span;
  // Division rounds toward zero, so a negative time with a remainder needs one step down: tick -1
  // belongs to the bar before 0.
  if (ticks % span < 0) --q;
  return q * span;
}

void LoadChartSnapshot(HistChartMessages::MsgHistChart& chart, const QuoteMessages::MsgRspChartSnapshot& snapshot) {
  int32_t y, m, d;
  CivilFromDays(snapshot.tradingDay, y, m, d);
  int64_t day = MarketMidnight(y, m, d);
  chart.bars.clear();
  chart.bars.reserve(snapshot.bars.size());
  for (const auto& b : snapshot.bars) {
    ChartPoint p;
    p.startTime = day + b.minute * kTicksPerMinute;
    p.open = b.price[0];
    p.high = b.price[1];
    p.low = b.price[2];
    p.close = b.price[3];
    p.volume = b.volume;
    p.link = b.extra;
    chart.bars.push_back(p);
  }
  chart.barCount = static_cast<int32_t>(chart.bars.size());
}
