#include "Business/charts/ChartBars.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "Business/quotes/QuoteMessages.h"
#include "net/EasternTime.h"
#include "platform/core/Clock.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TimeZoneInfo.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;

using nbrt::Message;

namespace QuoteMessages = nbquotes::QuoteMessages;

using nbrt::CivilFromDays;
using nbrt::DateTimeParts;
using nbrt::DaysFromCivil;
using nbrt::MarketTimeZone;
using nbrt::kPriceTolerance;
using nbrt::kTicksPerDay;
using nbrt::kTicksPerMinute;

namespace nbcharts {

using HistChartMessages::ChartPoint;
using HistChartMessages::MsgHistChart;

namespace {

constexpr int64_t kHour = 60 * kTicksPerMinute;

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if (a % b != 0 && (a < 0) != (b < 0)) --q;
  return q;
}

bool Near0(double v) { return v > -kPriceTolerance && v < kPriceTolerance; }

// The Eastern day that holds a UTC time: its day number and the UTC times of its midnight
// and of the next one. Charts walk many bars of the same day, so the last day is kept per
// thread; within a day without a change of daylight time the offset is constant.
struct EasternDay {
  int64_t number = 0;
  int64_t start = 0;
  int64_t next = 0;  // start == next: empty
};

const EasternDay& DayOf(int64_t utc) {
  thread_local EasternDay day;
  if (utc >= day.start && utc < day.next) return day;
  day.number = FloorDiv(nbnet::UtcToEastern(utc), kTicksPerDay);
  day.start = nbnet::EasternToUtc(day.number * kTicksPerDay);
  day.next = nbnet::EasternToUtc((day.number + 1) * kTicksPerDay);
  return day;
}

// Days since 1970 of the Eastern date of a UTC time.
int64_t EasternDayNumber(int64_t utc) { return DayOf(utc).number; }

int64_t MidnightOfCivil(int32_t year, int32_t month, int32_t day) {
  return EasternMidnightOfDay(DaysFromCivil(year, month, day));
}

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The Sunday on or before the date, through the day of the year as the bar period defines it.
int64_t WeekStart(int64_t dayNumber) {
  int32_t y, m, d;
  CivilFromDays(dayNumber, y, m, d);
  const int32_t dayOfYear = static_cast<int32_t>(dayNumber - DaysFromCivil(y, 1, 1)) + 1;
  const int32_t weekday = static_cast<int32_t>(((dayNumber + 4) % 7 + 7) % 7);  // 1970-01-01: Thursday
  int32_t year = y, day = dayOfYear - weekday;
  if (weekday > dayOfYear) {
    year = y - 1;
    day = dayOfYear + 365 + (IsLeap(year) ? 1 : 0) - weekday;
  }
  if (day == 0) return DaysFromCivil(year, 1, 1) - 1;  // December 31 of the year before
  int32_t month, dayOfMonth;
  DayOfYearToDate(year, day, month, dayOfMonth);
  return DaysFromCivil(year, month, dayOfMonth);
}

}  // namespace

EasternDaySpan EasternDayOf(int64_t utc) {
  const EasternDay& d = DayOf(utc);
  return EasternDaySpan{d.number, d.start, d.next};
}

int64_t EasternMidnightOfDay(int64_t dayNumber) { return nbnet::EasternToUtc(dayNumber * kTicksPerDay); }

int64_t EasternTimeOfDay(int64_t time) {
  const EasternDay& d = DayOf(time);
  if (d.next - d.start == kTicksPerDay) return time - d.start;
  const int64_t local = nbnet::UtcToEastern(time);
  return local - FloorDiv(local, kTicksPerDay) * kTicksPerDay;
}

void DayOfYearToDate(int32_t year, int32_t dayOfYear, int32_t& month, int32_t& day) {
  static constexpr int32_t kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int32_t leap = IsLeap(year) ? 1 : 0;
  month = 12;
  while (month > 1 && dayOfYear <= kBefore[month - 1] + (month > 2 ? leap : 0)) --month;
  day = dayOfYear - kBefore[month - 1] - (month > 2 ? leap : 0);
}

int64_t FloorToBarPeriod(int32_t code, int64_t time) {
  static constexpr int64_t kMinutes[] = {1, 2, 5, 10, 15, 30, 60};
  if (code >= 1 && code <= 7) {
    const int64_t step = kMinutes[code - 1] * kTicksPerMinute;
    return FloorDiv(time, step) * step;
  }
  if (code < 8 || code > 11) return time;
  const int64_t dayNumber = EasternDayNumber(time);
  if (code == 8) return DayOf(time).start;
  if (code == 9) return EasternMidnightOfDay(WeekStart(dayNumber));
  int32_t y, m, d;
  CivilFromDays(dayNumber, y, m, d);
  return code == 10 ? MidnightOfCivil(y, m, 1) : MidnightOfCivil(y, 1, 1);
}

int64_t NextBarStart(int64_t time, int32_t code) {
  static constexpr int64_t kMinutes[] = {1, 2, 5, 10, 15, 30, 60};
  if (code >= 1 && code <= 7) return time + kMinutes[code - 1] * kTicksPerMinute;
  switch (code) {
    case 8: return FloorToBarPeriod(8, time + 26 * kHour);
    case 9: return FloorToBarPeriod(9, time + 180 * kHour);
    case 10: {
      int32_t y, m, d;
      CivilFromDays(EasternDayNumber(time), y, m, d);
      if (y < 1970) y = 1970, m = 0;
      return m == 12 ? MidnightOfCivil(y + 1, 1, 1) : MidnightOfCivil(y, m + 1, 1);
    }
    case 11: {
      int32_t y, m, d;
      CivilFromDays(EasternDayNumber(time), y, m, d);
      return MidnightOfCivil(y + 1, 1, 1);
    }
    default: return time;
  }
}

bool InSession(int64_t time, int32_t session) {
  if (session == 2) return true;
  if (session != 0 && session != 1) return false;
  const int64_t t = EasternTimeOfDay(time);
  const int64_t from = session == 0 ? 9 * kHour + 30 * kTicksPerMinute : 8 * kHour;
  const int64_t to = session == 0 ? 16 * kHour : 18 * kHour;
  return t >= from && t < to;
}

int32_t BarsPerDay(int32_t code) {
  static constexpr int32_t kBars[] = {330, 165, 66, 33, 22, 11, 5};
  return code >= 1 && code <= 7 ? kBars[code - 1] : 1;
}

char PeriodLetterOf(int32_t code) {
  if (code == 0) return 'T';
  if (code >= 1 && code <= 7) return '1';
  if (code == 8) return 'D';
  if (code == 10) return 'M';
  return 'W';
}

int32_t PeriodCodeOfLetter(char letter) {
  switch (letter) {
    case '1': return 1;
    case 'D': return 8;
    case 'M': return 10;
    case 'T': return 0;
    default: return 9;
  }
}

// ---- bars ------------------------------------------------------------------------------

namespace {
// Steps 2 and 3 of folding a trade: the first trade of an empty bar sets all four prices.
void FoldTrade(ChartPoint& bar, double price, int32_t size, double vwap) {
  if (bar.close == 0 || bar.volume == 0) {
    bar.open = bar.high = bar.low = price;
  } else if (price > bar.high + kPriceTolerance) {
    bar.high = price;
  } else if (price < bar.low - kPriceTolerance) {
    bar.low = price;
  }
  bar.volume += size;
  bar.vwap = vwap;
  bar.close = price;
}

// Mend: a bar's low and high hold its close. A level 1 record whose last came below the day's
// low (a print flagged last but not low) made a bar closing under its low, drawn with its close
// outside its own range.
void HoldClose(ChartPoint& bar) {
  if (bar.close == 0) return;
  if (bar.low != 0) bar.low = std::min(bar.low, bar.close);
  if (bar.high != 0) bar.high = std::max(bar.high, bar.close);
}
}  // namespace

void ChartPoint::ApplyTrade(int64_t tradeTime, double price, int32_t size, double tradeVwap, int32_t periodCode) {
  if (tradeTime == 0) return;
  const int64_t start = FloorToBarPeriod(periodCode, tradeTime);
  if (start == 0) return;
  FoldTrade(*this, price, size, tradeVwap);
  if (time == 0) time = start;
}

void ChartPoint::MergeBar(const ChartPoint& other) {
  if (other.open == 0 || other.high == 0 || other.low == 0 || other.close == 0) return;
  if (close == 0 || volume == 0) {
    if (other.time != 0) time = other.time;
    open = other.open;
    high = other.high;
    low = other.low;
  } else {
    if (other.high > high + kPriceTolerance) high = other.high;
    if (other.low < low - kPriceTolerance) low = other.low;
  }
  volume += other.volume;
  close = other.close;
  vwap = other.vwap;
  HoldClose(*this);
}

// ---- charts ----------------------------------------------------------------------------

MsgHistChart::MsgHistChart(const MsgHistChart& o) : Message(kId), NimbrelTrader::N_Chart() { *this = o; }

MsgHistChart& MsgHistChart::operator=(const MsgHistChart& o) {
  if (this == &o) return *this;
  text = o.text;
  bars = o.bars;
  currentBar = o.currentBar;
  unitCount = o.unitCount;
  requestId = o.requestId;
  errorFlag = o.errorFlag;
  periodCode = o.periodCode;
  periodLetter = o.periodLetter;
  lastBarApplied = o.lastBarApplied;
  historyExhausted = o.historyExhausted;
  return *this;
}

void MsgHistChart::ApplyTrade(int64_t time, double price, int32_t size, double vwap) {
  const int32_t p = periodCode;
  if (time != 0 &&
      (currentBar.time == 0 || FloorToBarPeriod(p, time) > FloorToBarPeriod(p, currentBar.time))) {
    // Mend: the bar a later trade replaces is kept (as AddBar keeps it). Restarting the bar
    // alone would drop the finished period's trades until its bar update came.
    if (currentBar.time != 0 && currentBar.close != 0) bars.push_back(currentBar);
    currentBar.time = FloorToBarPeriod(p, time);
    currentBar.volume = 0;
    currentBar.open = currentBar.high = currentBar.low = currentBar.close = 0;
  }
  if (currentBar.time == 0) return;
  FoldTrade(currentBar, price, size, vwap);
}

void MsgHistChart::MergeIntoCurrent(const ChartPoint& bar) {
  ChartPoint b = bar;
  b.time = FloorToBarPeriod(periodCode, bar.time);
  currentBar.MergeBar(b);
}

void MsgHistChart::AddBar(const ChartPoint& bar) {
  lastBarApplied = true;
  ChartPoint b = bar;
  b.time = FloorToBarPeriod(periodCode, bar.time);
  if (b.time == FloorToBarPeriod(periodCode, plat::UtcNowTicks())) {
    MergeIntoCurrent(b);
    return;
  }
  if (currentBar.close != 0) bars.push_back(currentBar);
  HoldClose(b);
  currentBar = b;
}

void MsgHistChart::MergeChartUpdate(const ChartPoint& u) {
  const int64_t minute = FloorToBarPeriod(1, u.time);
  const int64_t next = FloorToBarPeriod(1, u.time + kTicksPerMinute);
  // Mend: an update of a minute before the current bar's, when the current bar has traded or
  // lies more than a minute later, takes its minute's place among the finished bars and the
  // current bar stays; finishing the current bar and starting again behind it would leave the
  // bars out of order and the current bar back in time.
  const int64_t current = currentBar.time != 0 ? FloorToBarPeriod(1, currentBar.time) : 0;
  if (current != 0 && minute < current && (currentBar.volume > 0 || next < current)) {
    auto at = std::lower_bound(bars.begin(), bars.end(), u.time,
                               [](const ChartPoint& b, int64_t t) { return b.time < t; });
    if (at != bars.end() && at->time == u.time) {
      *at = u;
    } else {
      bars.insert(at, u);
      ++unitCount;
    }
    return;
  }
  if (currentBar.volume > 0 && FloorToBarPeriod(1, currentBar.time) != minute) {
    ChartPoint finished = currentBar;
    finished.time = FloorToBarPeriod(1, currentBar.time);
    bars.push_back(finished);
    ++unitCount;
  }
  currentBar = ChartPoint(next, 0, u.close, u.close, u.close, u.close, u.vwap);
  if (!bars.empty() && bars.back().time == u.time) {
    bars.back() = u;
  } else {
    bars.push_back(u);
    ++unitCount;
  }
}

void MsgHistChart::Build(int32_t p, uint64_t n, bool days, int32_t s, const MsgHistChart* H, const MsgHistChart* I) {
  text = H ? H->text : I ? I->text : std::string();
  periodLetter = PeriodLetterOf(p);
  periodCode = p;
  const int64_t now = plat::UtcNowTicks();
  const int64_t nowBar = FloorToBarPeriod(p, now);
  const int64_t today = FloorToBarPeriod(8, now);
  bars.clear();

  // Where to start in each source: two backward walks count the units wanted.
  size_t hStart = 0, iStart = 0;
  if (n == 0) {
    if (p >= 8 && H) hStart = H->ElementCount();
  } else if (p >= 8) {
    if (H && H->ElementCount() >= n) hStart = H->ElementCount() - static_cast<size_t>(n);
  } else {
    uint64_t units = 0;
    int64_t last = nowBar;
    if (!days && I) {
      for (size_t j = I->ElementCount(); j-- > 0;) {
        const int64_t start = FloorToBarPeriod(p, I->Element(j).time);
        if (!InSession(start, s) || start >= last) continue;
        ++units;
        last = start;
        if (units == n) {
          iStart = j;
          break;
        }
      }
    }
    if (H) {
      for (size_t j = H->ElementCount(); j-- > 0;) {
        const ChartPoint& e = H->Element(j);
        if (!InSession(e.time, s)) continue;
        const int64_t start = FloorToBarPeriod(days ? 8 : p, e.time);
        if (start >= last) continue;
        ++units;
        last = start;
        if (units > n) {
          hStart = j;
          break;
        }
      }
    }
  }

  currentBar = ChartPoint();
  if (p >= 8 && H) {
    for (size_t j = hStart; j < H->ElementCount(); ++j) {
      const ChartPoint& e = H->Element(j);
      if (Near0(e.open) || Near0(e.high) || Near0(e.low) || Near0(e.close)) continue;
      ChartPoint b = e;
      b.time = FloorToBarPeriod(p, e.time);
      // Mend: bars that floor to the same period are one bar. A year chart is built from
      // weekly bars; kept apart they stacked 52 bars at each year's start.
      if (!bars.empty() && bars.back().time == b.time)
        bars.back().MergeBar(b);
      else
        bars.push_back(b);
    }
    if (!bars.empty() && FloorToBarPeriod(p, bars.back().time) == FloorToBarPeriod(p, today)) {
      currentBar = bars.back();
      bars.pop_back();
    } else {
      currentBar.time = FloorToBarPeriod(p, today);
    }
  } else {
    double lastClose = 0;
    auto aggregate = [&](const ChartPoint& L, bool isSourceCurrent, bool fromIntraday) {
      if (!Near0(L.close)) lastClose = L.close;
      if (lastClose == 0 && !isSourceCurrent && (Near0(L.open) || Near0(L.high) || Near0(L.low) || Near0(L.close)))
        return;
      const bool inSession = InSession(L.time, s);
      for (;;) {
        const int64_t q = currentBar.time > 0 ? FloorToBarPeriod(p, currentBar.time) : 0;
        const int64_t t = FloorToBarPeriod(p, L.time);
        if (!inSession) {
          if (currentBar.time != 0) {
            if (!fromIntraday || currentBar.close != 0) {
              ChartPoint finished = currentBar;
              finished.time = q;
              bars.push_back(finished);
            }
            currentBar = ChartPoint(0, 0, 0, 0, 0, 0, currentBar.vwap);
          }
          return;
        }
        if (currentBar.time == 0) {
          currentBar = L;
          currentBar.time = t;
          return;
        }
        if (t == q) {
          ChartPoint b = L;
          b.time = t;
          currentBar.MergeBar(b);
          return;
        }
        if (t < q) return;
        ChartPoint finished = currentBar;
        finished.time = q;
        bars.push_back(finished);
        const int64_t next = NextBarStart(q, p);
        currentBar = ChartPoint(next, 0, 0, 0, 0, 0, currentBar.vwap);
        // Empty bars fill the periods without data within a day only. Mend: a period that
        // does not advance (tick charts) starts each element's own bar; filled up to the
        // element's time, its next start never passed it and empty bars were added for ever.
        if (next <= q || FloorToBarPeriod(8, t) > FloorToBarPeriod(8, q)) currentBar.time = 0;
      }
    };
    if (H && n != 0)
      for (size_t j = hStart; j < H->ElementCount(); ++j)
        aggregate(H->Element(j), j == H->bars.size(), false);
    if (I)
      for (size_t j = iStart; j < I->ElementCount(); ++j) aggregate(I->Element(j), j == I->bars.size(), true);
  }

  // Empty bars take the last close before them (leading ones the first close there is).
  const ChartPoint* fill = nullptr;
  for (size_t j = 0; j <= bars.size() && !fill; ++j) {
    const ChartPoint& b = j < bars.size() ? bars[j] : currentBar;
    if (!Near0(b.close)) fill = &b;
  }
  if (fill) {
    double close = fill->close, vwap = fill->vwap;
    for (size_t j = 0; j <= bars.size(); ++j) {
      ChartPoint& b = j < bars.size() ? bars[j] : currentBar;
      if (Near0(b.close)) {
        b.open = b.high = b.low = b.close = close;
        b.vwap = vwap;
      } else {
        close = b.close;
        vwap = b.vwap;
      }
    }
  }
  if (currentBar.time == 0 && !bars.empty()) currentBar.time = NextBarStart(bars.back().time, p);
  if (!days && bars.size() > n) bars.erase(bars.begin(), bars.end() - static_cast<std::ptrdiff_t>(n));
  unitCount = bars.size() + 1;
}

namespace {
// A price rounded to at most four decimals, without trailing zeros.
std::string PriceText(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", std::round(v * 10000) / 10000);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}
}  // namespace

void MsgHistChart::WriteText(std::ostream& out) const {
  for (const ChartPoint& b : bars) {
    const DateTimeParts d = DateTimeParts::FromUtc(b.time, MarketTimeZone());
    char head[48];
    std::snprintf(head, sizeof head, "%d/%02d/%02d %02d:%02d\t", static_cast<int>(d.year), d.month, d.day,
                  d.time.hours, d.time.minutes);
    out << head << PriceText(b.open) << '\t' << PriceText(b.high) << '\t' << PriceText(b.low) << '\t'
        << PriceText(b.close) << '\t' << b.volume << '\n';
  }
}

// ---- snapshots and combined charts -----------------------------------------------------

void LoadChartFromSnapshot(MsgHistChart& chart, const QuoteMessages::MsgRspChartSnapshot& snapshot) {
  chart.text = snapshot.text;
  chart.periodLetter = '1';
  chart.unitCount = 0;
  chart.errorFlag = 0;
  chart.bars.clear();
  chart.bars.reserve(snapshot.bars.size());
  chart.currentBar = ChartPoint();
  const bool unitVolume = !snapshot.text.empty() && snapshot.text[0] == '.';
  const int64_t base = EasternMidnightOfDay(snapshot.tradingDay);
  int64_t lastTime = 0;
  bool read = false;
  for (size_t i = 0; i < snapshot.bars.size(); ++i) {
    const auto& r = snapshot.bars[i];
    read = true;
    lastTime = base + int64_t{r.minute} * kTicksPerMinute;
    if (r.price[3] == 0 && i + 1 != snapshot.bars.size()) continue;
    chart.bars.emplace_back(lastTime, unitVolume ? 1 : r.volume, r.price[0], r.price[1], r.price[2], r.price[3],
                            r.extra);
  }
  if (!chart.bars.empty()) {
    chart.currentBar = chart.bars.back();
    chart.bars.pop_back();
  } else {
    chart.currentBar.time = read ? lastTime : snapshot.sessionStart;
  }
}

std::shared_ptr<MsgHistChart> MakeCombinedChart(int32_t code, uint64_t count, bool days, int32_t session,
                                                const std::shared_ptr<const MsgHistChart>& history,
                                                const std::shared_ptr<const MsgHistChart>& intraday) {
  auto chart = std::make_shared<MsgHistChart>();
  chart->Build(code, count, days, session, history.get(), intraday.get());
  return chart;
}

}  // namespace nbcharts
