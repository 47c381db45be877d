#include "config/ConfigRecords.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "config/ConfigText.h"
#include "config/DelimitedReader.h"
#include "config/DelimitedWriter.h"
#include "platform/core/Clock.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TimeZoneInfo.h"

namespace nbconfig {

using nbrt::CivilFromDays;
using nbrt::ConvertTime;
using nbrt::MarketTimeZone;
using nbrt::PriceAtOrAbove;
using nbrt::PriceAtOrBelow;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerDay;

namespace {

bool SamePrice(double a, double b) { return PriceAtOrAbove(a, b) && PriceAtOrBelow(a, b); }

// A list of texts inside one field: entries joined by ";" (empty entries left out).
std::string SemicolonList(const std::vector<std::string>& list) {
  std::string inner;
  DelimitedWriter w(inner, U';');
  for (const auto& s : list)
    if (!s.empty()) w.Append(s);
  return inner;
}

std::vector<std::string> ReadSemicolonList(const std::string& field) {
  std::vector<std::string> out;
  DelimitedReader r(field, U';');
  std::string e;
  while (r.NextField(e))
    if (!e.empty()) out.push_back(e);
  return out;
}

template <class Int>
void ReadInt(DelimitedReader& r, Int& target) {
  std::string f;
  if (r.NextField(f)) target = static_cast<Int>(cfgtext::ParseSignedText(f));
}

void ReadU64(DelimitedReader& r, uint64_t& target) {
  std::string f;
  if (r.NextField(f)) target = cfgtext::ParseUnsignedText(f);
}

std::string Double(double v) { return cfgtext::FormatFixed(v, 2, 11); }

}  // namespace

DatedValue DatedValue::Today() {
  time_t secs = static_cast<time_t>(plat::UtcNowTicks() / plat::kTicksPerSecond);
  tm t{};
  gmtime_r(&secs, &t);
  return DatedValue{static_cast<uint16_t>(t.tm_year + 1900), static_cast<uint8_t>(t.tm_mon + 1),
                    static_cast<uint8_t>(t.tm_mday)};
}

bool MockAccount::operator==(const MockAccount& o) const {
  if (id != o.id || name != o.name || entries.size() != o.entries.size()) return false;
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& a = entries[i];
    const auto& b = o.entries[i];
    if (a.symbol != b.symbol || !SamePrice(a.price, b.price) || a.shares != b.shares) return false;
  }
  return true;
}

bool LOECommand::operator==(const LOECommand& o) const {
  return name == o.name && type == o.type && listedMarket == o.listedMarket &&
         otcMarket == o.otcMarket && tif == o.tif && side == o.side && unit == o.unit && size == o.size &&
         unitWithClose == o.unitWithClose && sizeWithClose == o.sizeWithClose && priceBase == o.priceBase &&
         SamePrice(offset, o.offset) && close == o.close &&
         SamePrice(thruAmount, o.thruAmount) && thruMode == o.thruMode && factor == o.factor;
}

std::string LOECommand::Describe() const {
  static const char* const kBase[] = {"errabs ", "bid ",  "ask ",   "mid ",   "last ",  "open ",  "close ",
                                      "rbid ",   "rask ", "rmid ",  "rlast ", "ropen ", "rclose "};
  auto unitName = [](int32_t u) { return u == 0 ? "Tier" : u == 1 ? "Qty" : "Close"; };
  std::string out = "\t" + name + "\n";
  out += "\tType: " + type + "\n";
  out += "\tListedMarket: " + listedMarket + "\n";
  out += "\tOTCMarket: " + otcMarket + "\n";
  out += "\tTIF: " + std::to_string(tif) + "\n";
  out += std::string("\tSide: ") + (close ? "Close" : side != 0 ? "Sell" : "Buy");
  out += std::string("Unit: ") + unitName(unit) + "Size: " + std::to_string(size) + "\n";
  out += std::string("\tUnitWithClose: ") + unitName(unitWithClose) + "SizeWithClose: " + std::to_string(sizeWithClose) +
         "\n";
  out += "\tTarget: ";
  if (close) {
    out += (thruMode == 0 ? "thru " : thruMode == 1 ? "rthru " : "") + Double(thruAmount);
  } else {
    out += (priceBase >= 0 && priceBase <= 12 ? kBase[priceBase] : "") + Double(offset);
  }
  out += "\n";
  return out;
}

void LOECommand::FillLine(const std::string& symbol, WatchlistItem& line, bool hasPosition, int32_t shares,
                          int32_t tierSize) const {
  line.symbol = symbol;
  line.side = side;
  line.size = size;
  line.price = 0;
  line.priceBase = priceBase;
  line.offset = offset;
  const int32_t held = shares < 0 ? -shares : shares;
  bool closeSize = false;
  if (close) {
    if (!hasPosition || shares == 0) {
      line.size = line.side = line.priceBase = 0;
      line.offset = 0;
      return;
    }
    line.size = held;
    if (shares > 0) {
      line.side = 1;
      line.priceBase = thruMode != 0 ? watchlist_price::kRBid : watchlist_price::kBid;
      line.offset = -thruAmount;
    } else {
      line.side = 0;
      line.priceBase = thruMode != 0 ? watchlist_price::kRAsk : watchlist_price::kAsk;
      line.offset = thruAmount;
    }
    closeSize = true;
  } else {
    if (unit == 0) line.size = tierSize;
    if (hasPosition && ((side != 0 && shares > 0) || (side == 0 && shares < 0))) {
      line.size = held;
      closeSize = true;
    }
  }
  if (!closeSize) return;
  switch (unitWithClose) {
    case 0: line.size = std::min(held, tierSize); break;
    case 1: line.size = std::min(held, sizeWithClose); break;
    case 2:
      if (factor != 1.0) {
        const auto part = static_cast<int64_t>(static_cast<double>(held) * factor + 0.5);
        line.size = static_cast<int32_t>(part / 100 * 100);
      }
      break;
    default: break;
  }
}

int AChartParam::Compare(const AChartParam& a, const AChartParam& b) {
  if (int c = a.name.compare(b.name)) return c < 0 ? -1 : 1;
  if (a.period != b.period) return a.period < b.period ? -1 : 1;
  if (a.barCount != b.barCount) return a.barCount < b.barCount ? -1 : 1;
  if (a.barOffset != b.barOffset) return a.barOffset < b.barOffset ? -1 : 1;
  if (int c = a.styleName.compare(b.styleName)) return c < 0 ? -1 : 1;
  if (a.session != b.session) return a.session < b.session ? -1 : 1;
  if (a.daysBack != b.daysBack) return a.daysBack < b.daysBack ? -1 : 1;
  return 0;
}

std::string AChartParam::PeriodName(int32_t code) {
  static const char* const kMinutes[] = {"1 Minute", "2 Minute", "5 Minute", "10 Minute", "15 Minute", "30 Minute",
                                         "60 Minute"};
  if (code >= 1 && code <= 7) return kMinutes[code - 1];
  if (code == 9) return "Week";
  if (code == 10) return "Month";
  return "Day";
}

std::string AChartParam::TitleText(const AChartParam& p, const std::string& symbol) {
  const bool intraday = p.period < 8;
  std::string out = "Chart " + symbol + " ";
  if (intraday && p.daysBack) {
    out += p.barCount == 0 ? std::string("Today ") : std::to_string(p.barCount) + " Day ";
    out += PeriodName(p.period);
  } else {
    out += std::to_string(p.barCount) + " " + PeriodName(p.period) + (intraday ? " Bar" : "");
    if (p.barCount != 1) out += "s";
  }
  if (p.session == 1) out += " 8am to 6pm";
  if (p.session == 2) out += " All Hours";
  if (p.barOffset != 0) out += " (" + std::to_string(p.barOffset) + ")";
  return out;
}

bool AChartShared::operator==(const AChartShared& o) const {
  return recordtext::Write(*this) == recordtext::Write(o);
}

namespace recordtext {

std::string Write(const DatedValue& v) {
  return std::to_string(v.year) + "_" + std::to_string(v.month) + "_" + std::to_string(v.day);
}

DatedValue ReadDated(std::string_view t) {
  DelimitedReader r(t, U'_');
  int64_t y = 0, m = 0, d = 0;
  r.Read(y);
  r.Read(m);
  r.Read(d);
  return DatedValue{static_cast<uint16_t>(y), static_cast<uint8_t>(m), static_cast<uint8_t>(d)};
}

std::string Write(const DatedPhantom& v) {
  std::string out;
  DelimitedWriter w(out, U'_');
  w.Append(int32_t{v.date.year}).Append(int32_t{v.date.month}).Append(int32_t{v.date.day});
  w.Append(v.shares).Append(v.price, 2, 6);  // prices are kept to 6 decimals
  return out;
}

DatedPhantom ReadPhantom(std::string_view t) {
  DatedPhantom p;
  p.date = DatedValue::Today();
  DelimitedReader r(t, U'_');
  int64_t y = 0, m = 0, d = 0;
  r.Read(y);
  r.Read(m);
  r.Read(d);
  std::string f;
  if (r.NextField(f)) {  // the date counts only when shares follow
    p.date = DatedValue{static_cast<uint16_t>(y), static_cast<uint8_t>(m), static_cast<uint8_t>(d)};
    p.shares = static_cast<int32_t>(cfgtext::ParseSignedText(f));
    if (r.NextField(f)) p.price = cfgtext::ParseDoubleText(f);
  }
  return p;
}

std::string Write(const MockAccount& v) {
  std::string out;
  DelimitedWriter w(out, U'\'');
  w.Append(v.id).Append(v.name);
  // Entry list: entries joined by "/", each escaped for "/"; inside, fields joined by "_".
  static const cfgtext::EscapeSet kUnderscore{U'_'};
  static const cfgtext::EscapeSet kSlash{U'/'};
  std::string entries;
  for (size_t i = 0; i < v.entries.size(); ++i) {
    const auto& e = v.entries[i];
    std::string entry;
    cfgtext::WriteEscaped(entry, e.symbol, kUnderscore);
    entry += '_';
    cfgtext::WriteEscaped(entry, Double(e.price), kUnderscore);
    entry += '_';
    cfgtext::WriteEscaped(entry, std::to_string(e.shares), kUnderscore);
    if (i) entries += '/';
    cfgtext::WriteEscaped(entries, entry, kSlash);
  }
  w.Append(entries);
  return out;
}

MockAccount ReadMockAccount(std::string_view t) {
  MockAccount a;
  DelimitedReader r(t, U'\'');
  r.Read(a.id);
  r.Read(a.name);
  std::string entries;
  if (r.NextField(entries)) {
    for (const auto& entry : cfgtext::ListFromText(entries)) {
      MockAccountEntry e;
      DelimitedReader er(entry, U'_');
      er.Read(e.symbol);
      er.Read(e.price);
      er.Read(e.shares);
      a.entries.push_back(std::move(e));
    }
  }
  return a;
}

std::string Write(const LOECommand& v) {
  std::string out;
  DelimitedWriter w(out, U'\'');
  w.Append(v.name).Append(v.type).Append(v.listedMarket).Append(v.otcMarket);
  w.Append(v.tif).Append(v.side).Append(v.unitWithClose).Append(v.sizeWithClose).Append(v.unit).Append(v.size);
  w.Append(v.priceBase).Append(v.offset, 2, 11).Append(v.close).Append(v.thruAmount, 2, 11);
  w.Append(v.thruMode).Append(v.factor, 2, 11);
  return out;
}

LOECommand ReadLOECommand(std::string_view t) {
  LOECommand c;
  DelimitedReader r(t, U'\'');
  r.Read(c.name);
  r.Read(c.type);
  r.Read(c.listedMarket);
  r.Read(c.otcMarket);
  ReadInt(r, c.tif);
  ReadInt(r, c.side);
  ReadInt(r, c.unitWithClose);
  ReadInt(r, c.sizeWithClose);
  ReadInt(r, c.unit);
  ReadInt(r, c.size);
  ReadInt(r, c.priceBase);
  r.Read(c.offset);
  r.Read(c.close);
  r.Read(c.thruAmount);
  ReadInt(r, c.thruMode);
  r.Read(c.factor);
  return c;
}

std::string Write(const LOEShared& v) {
  std::string out;
  DelimitedWriter w(out, U'\'');
  w.Append(v.number).Append(SemicolonList(v.names));
  return out;
}

LOEShared ReadLOEShared(std::string_view t) {
  LOEShared s;
  DelimitedReader r(t, U'\'');
  ReadInt(r, s.number);
  std::string f;
  if (r.NextField(f)) s.names = ReadSemicolonList(f);
  return s;
}

std::string Write(const AChartParam& v) {
  std::string out;
  DelimitedWriter w(out, U'\'');
  w.Append(v.period).Append(std::to_string(v.barCount)).Append(v.styleName).Append(v.session).Append(v.daysBack);
  w.Append(std::to_string(v.barOffset));
  return out;
}

AChartParam ReadAChartParam(std::string_view t) {
  AChartParam p;
  p.daysBack = true;  // the default of a missing fifth field
  DelimitedReader r(t, U'\'');
  ReadInt(r, p.period);
  ReadU64(r, p.barCount);
  r.Read(p.styleName);
  ReadInt(r, p.session);
  r.Read(p.daysBack);
  ReadU64(r, p.barOffset);
  return p;
}

std::string Write(const AChartShared& v) {
  std::string out;
  DelimitedWriter w(out, U'\'');
  w.Append(v.snapToTime).Append(v.doubleClickCrosshairs).Append(SemicolonList(v.buttons)).Append(v.version);
  w.Append(v.commandTracksMouse).Append(v.spikeCorrection).Append(v.spikeStdDev, 0, 3);
  w.Append(v.snapToPrice).Append(v.summariesInInfoBox);
  return out;
}

AChartShared ReadAChartShared(std::string_view t) {
  AChartShared s;
  DelimitedReader r(t, U'\'');
  r.Read(s.snapToTime);
  r.Read(s.doubleClickCrosshairs);
  std::string f;
  if (r.NextField(f)) s.buttons = ReadSemicolonList(f);
  ReadInt(r, s.version);
  r.Read(s.commandTracksMouse);
  r.Read(s.spikeCorrection);
  r.Read(s.spikeStdDev);
  r.Read(s.snapToPrice);
  r.Read(s.summariesInInfoBox);
  return s;
}

std::string Write(const DatedSize& v) { return Write(v.date) + "_" + std::to_string(v.size); }

// The date counts only when a size follows it; without one the size is -1, not present.
DatedSize ReadDatedSize(std::string_view t) {
  DatedSize d{DatedSize::Today(), -1, true};
  DelimitedReader r(t, U'_');
  int64_t y = 0, m = 0, day = 0;
  r.Read(y);
  r.Read(m);
  r.Read(day);
  std::string f;
  if (r.NextField(f)) {
    d.date = DatedValue{static_cast<uint16_t>(y), static_cast<uint8_t>(m), static_cast<uint8_t>(day)};
    d.size = static_cast<int32_t>(cfgtext::ParseSignedText(f));
  } else {
    d.present = false;
  }
  return d;
}

std::string Write(const AChartTool& v) { return v.tool ? v.tool->Text() : std::string(); }

AChartTool ReadAChartTool(std::string_view t) { return AChartTool{MakeChartTool(t)}; }

}  // namespace recordtext

DatedValue DatedSize::Today() {
  const int64_t ticks = ConvertTime(plat::UtcNowTicks(), UtcTimeZone(), MarketTimeZone());
  int64_t days = ticks / kTicksPerDay;
  if (ticks % kTicksPerDay < 0) --days;  // toward minus infinity
  int32_t y = 0, m = 0, d = 0;
  CivilFromDays(days, y, m, d);
  return DatedValue{static_cast<uint16_t>(y), static_cast<uint8_t>(m), static_cast<uint8_t>(d)};
}

namespace {
// A tool the program cannot draw (yet): kept as its text.
class StoredChartTool : public ChartToolShape {
 public:
  explicit StoredChartTool(std::string text) : text_(std::move(text)) {}
  int32_t Kind() const override { return 0; }
  std::string Text() const override { return text_; }

 private:
  std::string text_;
};

ChartToolFactory& Factory() {
  static ChartToolFactory factory;
  return factory;
}
}  // namespace

void SetChartToolFactory(ChartToolFactory factory) { Factory() = std::move(factory); }

std::shared_ptr<ChartToolShape> MakeChartTool(std::string_view text) {
  if (text.empty()) return nullptr;
  if (Factory())
    if (auto tool = Factory()(text)) return tool;
  return std::make_shared<StoredChartTool>(std::string(text));
}

bool AChartTool::operator==(const AChartTool& o) const {
  if (!tool || !o.tool) return !tool && !o.tool;
  return tool->Kind() == o.tool->Kind() && tool->Text() == o.tool->Text();
}

void AChartTool::DeepCopy(AChartTool& target, const AChartTool& source) {
  if (&target == &source || !source.tool) return;
  target.tool = MakeChartTool(source.tool->Text());
}

template <>
ConfigValueAtomic<AChartTool>::ConfigValueAtomic(const ConfigValueAtomic& other)
    : ConfigValue(other), ValueAtomic<AChartTool>(AChartTool{}) {
  AChartTool::DeepCopy(value, other.value);
  AChartTool::DeepCopy(defaultValue, other.defaultValue);
  if (other.savedCopy) {
    savedCopy.emplace();
    AChartTool::DeepCopy(*savedCopy, *other.savedCopy);
  }
}

}  // namespace nbconfig
