#include "ui/grid/GridCells.h"

#include <algorithm>
#include <cmath>

#include "Business/orders/SymData.h"
#include "Business/secmaster/OptionSymbol.h"
#include "config/Utf8.h"
#include "platform/core/Clock.h"
#include "runtime/DpiPoints.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/pictures/TriArrowPic.h"
#include "ui/grid/NumberText.h"

using nborders::SymbolDataTable;

namespace cfgtext = nbconfig::cfgtext;
using plat::RECT;
using nbrt::CurrentDayNumber;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::FormatIntegerText;
using nbrt::FormatNumberText;
using nbrt::NumberBuffer;
using nbrt::NumberStyle;
using nbrt::SignMode;
using nbrt::kNumberTextSize;
using nbrt::kTicksPerDay;

namespace nb_adt = nbcommon::nb_adt;

using nbsecmaster::OptionDescription;
using nbsecmaster::OptionDescriptionOfRecord;
using nbsecmaster::OptionSymbol;

namespace nbui::grid {

int32_t CellMargin(double rp) { return DpiPoints::ToPixels(rp); }

namespace {

constexpr int kCellLeft = 0, kCellCenter = 1, kCellRight = 2;

RECT CellShrinkRight(RECT r, double rp) {
  r.right -= CellMargin(rp);
  return r;
}
RECT CellShrinkLeft(RECT r, double rp) {
  r.left += CellMargin(rp);
  return r;
}

int CellSignOf(double v) { return (v > 0) - (v < 0); }

// Market day number and wall-clock ticks of a UTC time.
int64_t MarketDayOf(int64_t localTicks) {
  return localTicks / kTicksPerDay - ((localTicks % kTicksPerDay) < 0 ? 1 : 0);
}

std::string_view TimeOrDate(TimeBuffer& buf, int64_t utcTicks, bool time) {
  return FormatTimePattern(buf, MarketLocalTicks(utcTicks), time ? TimePatternHMS : DatePatternMDY);
}

void DrawTriangle(CellDrawContext& ctx, int32_t left, int32_t top, int32_t size, COLORREF colour, bool up) {
  if (!ctx.canvas || size <= 0) return;
  const auto& pic = nbui::pictures::TriArrowPic::GetShared(colour, size, up ? 0 : 2);
  if (pic) pic->Apply(ctx.canvas->GetView(), left, top, RECT{0, 0, size, size});
}

}  // namespace

// ---- prices

namespace {
NumberStyle PriceStyle(int32_t minDec, int32_t maxDec, bool showPlus, bool leadingZero) {
  return {minDec, maxDec, leadingZero, true, showPlus ? SignMode::kPlusIfPositive : SignMode::kMinusOnly};
}
}  // namespace

std::string PriceCellBase::GetText() const {
  if (!showZero && value == 0) return {};
  int32_t mn = minDecimals, mx = maxDecimals;
  if (mn < 0) mn = mx = 2;
  NumberBuffer buf;
  return std::string(FormatNumberText(buf, value, PriceStyle(mn, mx, showPlus, leadingZero)));
}

int PriceCellBase::GetSign() const {
  if (sign) return (*sign)(value);
  if (hasSignOverride) return signOverride;
  return CellSignOf(value);
}

void PriceCellBase::DrawPrice(CellDrawContext& ctx, const RECT& rect, double price, int32_t minDec, int32_t maxDec,
                              bool showPlus, bool leadingZero, bool allowTwoDecimals) {
  int32_t mn = minDec, mx = maxDec;
  if (mn < 0) mn = mx = 2;
  const int32_t storedMax = mx;
  bool forced = false;
  if (mx >= 2 && allowTwoDecimals && ctx.twoDecimals) {
    mn = mx = 2;
    forced = true;
  }
  NumberBuffer buf;
  const std::string_view text = FormatNumberText(buf, price, PriceStyle(mn, mx, showPlus, leadingZero));
  if (storedMax == 0 || forced) {
    ctx.Text(text, CellShrinkRight(rect, 5), kCellRight);
    return;
  }
  const int32_t width = rect.right - rect.left;
  const int32_t split = rect.left + width * (storedMax >= 5 ? 50 : 55) / 100;
  const size_t dot = text.find('.');
  ctx.Text(text.substr(0, dot), RECT{rect.left, rect.top, split, rect.bottom}, kCellRight);
  if (dot != std::string_view::npos) ctx.Text(text.substr(dot), RECT{split, rect.top, rect.right, rect.bottom}, kCellLeft);
}

void PriceCellBase::Draw(CellDrawContext& ctx, const RECT& rect) const {
  if (!showZero && value == 0) return;
  DrawPrice(ctx, rect, value, minDecimals, maxDecimals, showPlus, leadingZero, allowTwoDecimals);
}

bool PriceCell::SetPrice(const CellPtr& cell, double price) {
  if (!cell || !nb_adt::is<PriceCell>(*cell)) return false;
  auto& p = static_cast<PriceCell&>(*cell);
  if (p.value == price) return false;
  p.value = price;
  return true;
}

std::shared_ptr<PriceCell> MakePriceCell(double price, std::pair<int32_t, int32_t> decimals) {
  return std::make_shared<PriceCell>(price, decimals);
}

// ---- sizes and counts

std::string SizeCellBase::GetText() const {
  if (value == 0 && !showZero) return {};
  NumberBuffer buf;
  return std::string(FormatIntegerText(buf, value, true, SignMode::kMinusOnly));
}

void SizeCellBase::Draw(CellDrawContext& ctx, const RECT& rect) const {
  if (value == 0 && !showZero) return;
  NumberBuffer buf;
  ctx.Text(FormatIntegerText(buf, value, true, SignMode::kMinusOnly), CellShrinkRight(rect, 10), kCellRight);
}

int SizeCellBase::GetSign() const {
  if (hasSignOverride) return signOverride;
  return (value > 0) - (value < 0);
}

std::string SignedSizeCell::GetText() const {
  if (value == 0 && !showZero) return {};
  NumberBuffer buf;
  return std::string(FormatIntegerText(buf, value, true, SignMode::kPlusUnlessNegative));
}

void SignedSizeCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  if (value == 0 && !showZero) return;
  NumberBuffer buf;
  ctx.Text(FormatIntegerText(buf, value, true, SignMode::kPlusUnlessNegative), CellShrinkRight(rect, 10), kCellRight);
}

void LongCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  NumberBuffer buf;
  ctx.Text(FormatIntegerText(buf, value, false, SignMode::kMinusOnly), CellShrinkRight(rect, 10), kCellRight);
}

std::shared_ptr<LongCell> MakeLongCell(int32_t count) { return std::make_shared<LongCell>(count); }

// ---- plain numbers

std::string DoubleCell::GetText() const {
  if (value == 0 && !showZero) return {};
  NumberBuffer buf;
  return std::string(FormatNumberText(buf, value, {minDecimals, maxDecimals, true, true, SignMode::kMinusOnly}));
}

void DoubleCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  if (value == 0 && !showZero) return;
  // The fraction strip: "." and max + 1 zeros wide, so the points of a column line up.
  char zeros[32] = ".";
  const int32_t mx = std::clamp(maxDecimals, 0, 20);
  std::fill(zeros + 1, zeros + 2 + mx, '0');
  const int32_t strip = ctx.TextWidth(std::string_view(zeros, static_cast<size_t>(mx) + 2));
  NumberBuffer buf;
  const std::string_view text = FormatNumberText(buf, value, {minDecimals, mx, true, true, SignMode::kMinusOnly});
  const size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  ctx.Text(whole, RECT{rect.left, rect.top, rect.right - strip, rect.bottom}, kCellRight);
  if (mx > 0 && dot != std::string_view::npos)
    ctx.Text(text.substr(dot), RECT{rect.right - strip, rect.top, rect.right, rect.bottom}, kCellLeft);
}

bool DoubleCell::SetValue(const CellPtr& cell, double value) {
  if (!cell || !nb_adt::is<DoubleCell>(*cell)) return false;
  auto& d = static_cast<DoubleCell&>(*cell);
  if (d.value == value) return false;
  d.value = value;
  return true;
}

std::string QtyCell::GetText() const {
  NumberBuffer buf;
  return std::string(FormatNumberText(buf, value, {0, 3, true, false, SignMode::kMinusOnly}));
}

void QtyCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  NumberBuffer buf;
  ctx.Text(FormatNumberText(buf, value, {0, 3, true, false, SignMode::kMinusOnly}), rect, kCellRight);
}

// ---- percentages

namespace {
std::string_view PercentText(NumberBuffer& buf, double v, int32_t decimals, bool showPlus) {
  std::string_view t = FormatNumberText(
      buf, v, {decimals, decimals, true, true, showPlus ? SignMode::kPlusUnlessNegative : SignMode::kMinusOnly});
  buf[t.size()] = '%';
  return {buf, t.size() + 1};
}

const std::shared_ptr<const std::function<int(double)>>& PercentSign() {
  static const auto* fn = new std::shared_ptr<const std::function<int(double)>>(
      std::make_shared<const std::function<int(double)>>([](double v) { return CellSignOf(v); }));
  return *fn;
}
}  // namespace

PercentageCell::PercentageCell(double value, int32_t decimals, bool showPlus, bool showZero)
    : CellDataAtomic<double>(value), decimals(decimals), showPlus(showPlus), showZero(showZero) {
  sign = PercentSign();
}

std::string PercentageCell::GetText() const {
  NumberBuffer buf;
  return std::string(PercentText(buf, value, decimals, showPlus));
}

void PercentageCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  if (value == 0 && !showZero) return;
  NumberBuffer buf;
  ctx.Text(PercentText(buf, value, decimals, showPlus), rect, kCellCenter);
}

namespace {
// "first%", then separator and "second%" when the second is set (or NaN) and differs.
std::string_view MarginText(NumberBuffer& out, std::pair<double, double> v, int32_t decimals, bool showPlus,
                            std::string_view separator) {
  NumberBuffer part;
  std::string_view first = PercentText(part, v.first, decimals, showPlus);
  size_t n = first.size();
  std::copy(first.begin(), first.end(), out);
  const bool second = (v.second != 0 || std::isnan(v.second)) && !(v.second == v.first);
  if (second) {
    std::string_view s = PercentText(part, v.second, decimals, showPlus);
    if (n + separator.size() + s.size() <= kNumberTextSize) {
      std::copy(separator.begin(), separator.end(), out + n);
      n += separator.size();
      std::copy(s.begin(), s.end(), out + n);
      n += s.size();
    }
  }
  return {out, n};
}
}  // namespace

std::string MarginPercentageCell::GetText() const {
  NumberBuffer buf;
  return std::string(MarginText(buf, value, decimals, showPlus, ", "));
}

void MarginPercentageCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  if (value.first == 0 && value.second == 0 && !showZero) return;
  NumberBuffer buf;
  ctx.Text(MarginText(buf, value, decimals, showPlus, " "), rect, kCellCenter);
}

// ---- texts

SymbolCell::SymbolCell(std::string symbol) : CellDataAtomic<std::string>(std::move(symbol)) {
  if (value.empty() || value[0] != '!') displayText = value;
}

void SymbolCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  const RECT r = CellShrinkLeft(rect, 7);
  if (displayText.empty() && !value.empty() && value[0] == '!') {
    if (auto data = SymbolDataTable::Find(value); data && data->option)
      displayText = OptionDescription(*data->option, ctx.securityMaster);
  }
  if (!displayText.empty()) {
    ctx.Text(displayText, r, kCellLeft);
    return;
  }
  const OptionSymbol option = OptionSymbol::Parse(value);
  if (option.isOption) {
    ctx.Text(OptionDescriptionOfRecord(option), r, kCellLeft);
    return;
  }
  ctx.Text(value, r, kCellLeft);
}

void StringCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  if (!ctx.canvas || value.empty()) return;
  const int32_t horizontal = (flags & 0x02) ? kCellRight : (flags & 0x01) ? kCellCenter : kCellLeft;
  int32_t vertical;
  if (flags & 0x20) vertical = (flags & 0x08) ? 2 : (flags & 0x04) ? 1 : 0;
  else vertical = (flags & 0x10) ? 3 : 4;
  ctx.canvas->DrawTextInRect(value, ctx.font, ctx.textColor, CellShrinkLeft(rect, 10), horizontal, vertical);
}

std::string CharCell::GetText() const {
  std::string out;
  if (value != 0) cfgtext::AppendUtf8(out, value);
  return out;
}

void CharCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  if (value == 0) return;
  char buf[8];
  size_t n = 0;
  const uint32_t c = value;
  if (c < 0x80) buf[n++] = static_cast<char>(c);
  else if (c < 0x800) {
    buf[n++] = static_cast<char>(0xC0 | (c >> 6));
    buf[n++] = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    buf[n++] = static_cast<char>(0xE0 | (c >> 12));
    buf[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    buf[n++] = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x110000) {
    buf[n++] = static_cast<char>(0xF0 | (c >> 18));
    buf[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    buf[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    buf[n++] = static_cast<char>(0x80 | (c & 0x3F));
  }
  ctx.Text(std::string_view(buf, n), rect, kCellCenter);
}

std::shared_ptr<CharCell> MakeCharCell(char c) {
  return std::make_shared<CharCell>(static_cast<char32_t>(static_cast<int32_t>(static_cast<signed char>(c))));
}

// ---- sides and ticks

int SignedCharCell::Compare(const CellData& other) const {
  const bool sameFamily = nb_adt::is<TickCell>(other) || nb_adt::is<SideCell>(other);
  if (!sameFamily) return 0;
  const auto& o = static_cast<const SignedCharCell&>(other);
  if (other.kindTag == kindTag) {
    const int a = GetSign(), b = o.GetSign();
    if (a != b) return a < b ? -1 : 1;
  }
  return value < o.value ? -1 : (o.value < value ? 1 : 0);
}

std::string TickCell::GetText() const {
  const int s = GetSign();
  return s > 0 ? "U" : s < 0 ? "D" : "";
}

void TickCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  const int s = GetSign();
  if (s == 0) return;
  const int32_t height = rect.bottom - rect.top;
  const int32_t left = (rect.left + rect.right) / 2 - CellMargin(1) - height / 3;
  DrawTriangle(ctx, left, rect.top, height, ctx.textColor, s > 0);
}

std::string SideCell::GetText() const {
  const int s = GetSign();
  return s > 0 ? "Buy" : s < 0 ? "Sell" : "";
}

void SideCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  const int s = GetSign();
  ctx.Text(s > 0 ? " Buy" : s < 0 ? " Sell" : " ", rect, kCellLeft);
}

void TickStringCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  const int32_t height = rect.bottom - rect.top;
  const int32_t unit = CellMargin(1) + height / 3;
  const int32_t n = static_cast<int32_t>(std::min<size_t>(value.size(), 10));
  if (n == 0 || unit <= 0) return;
  const int32_t width = rect.right - rect.left;
  int32_t x = width < n * unit ? rect.right - n * unit : rect.left + (width - n * unit - unit) / 2;
  const COLORREF up = ctx.Resolve(GridColor::kUp), down = ctx.Resolve(GridColor::kDown);
  for (int32_t i = 0; i < n; ++i, x += unit) {
    const char c = value[static_cast<size_t>(i)];
    if (c != 'U' && c != 'D') continue;
    if (x < rect.left || x + height > rect.right) continue;  // only marks wholly inside
    DrawTriangle(ctx, x, rect.top, height, c == 'U' ? up : down, c == 'U');
  }
}

// ---- times

namespace {
std::string_view HoursText(TimeBuffer& buf, int64_t seconds) {
  char* out = buf;
  char digits[24];
  int n = 0;
  int64_t h = seconds / 3600;
  do {
    digits[n++] = static_cast<char>('0' + h % 10);
    h /= 10;
  } while (h);
  if (n < 2) digits[n++] = '0';
  while (n) *out++ = digits[--n];
  for (int64_t part : {seconds / 60 % 60, seconds % 60}) {
    *out++ = ':';
    *out++ = static_cast<char>('0' + part / 10);
    *out++ = static_cast<char>('0' + part % 10);
  }
  return {buf, static_cast<size_t>(out - buf)};
}
}  // namespace

std::string DayTimeCell::GetText() const {
  if (value <= 0) return {};
  TimeBuffer buf;
  return std::string(HoursText(buf, value));
}

void DayTimeCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  if (value <= 0) return;
  TimeBuffer buf;
  ctx.Text(HoursText(buf, value), rect, kCellCenter);
}

std::string MilliTimeCell::GetText() const {
  if (value == 0) return {};
  TimeBuffer buf;
  return std::string(FormatTimePattern(buf, int64_t{value} * plat::kTicksPerMs, TimePatternHMS));
}

void MilliTimeCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  if (value == 0) return;
  TimeBuffer buf;
  ctx.Text(FormatTimePattern(buf, int64_t{value} * plat::kTicksPerMs, TimePatternHMS), rect, kCellCenter);
}

std::string TimeSpanCell::GetText() const {
  if (Ticks() == 0) return {};
  TimeBuffer buf;
  return std::string(FormatTimePattern(buf, Ticks(), TimePatternHMS));
}

void TimeSpanCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  if (Ticks() == 0) return;
  TimeBuffer buf;
  ctx.Text(FormatTimePattern(buf, Ticks(), TimePatternHMS), rect, kCellCenter);
}

std::string TimeFormatCell::GetText() const {
  TimeBuffer buf;
  return std::string(FormatTimePattern(buf, MarketLocalTicks(Ticks()), pattern ? *pattern : TimePatternHMS));
}

void TimeFormatCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  TimeBuffer buf;
  ctx.Text(FormatTimePattern(buf, MarketLocalTicks(Ticks()), pattern ? *pattern : TimePatternHMS), rect, kCellCenter);
}

std::string TimeCell::GetText() const {
  if (Ticks() == 0) return {};
  TimeBuffer buf;
  return std::string(TimeOrDate(buf, Ticks(), MarketDayOf(MarketLocalTicks(Ticks())) == CurrentDayNumber()));
}

void TimeCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  if (Ticks() == 0) return;
  TimeBuffer buf;
  // Recent means at most 18 hours before now: a time still to come (a dividend date) is a date.
  const int64_t age = ctx.nowTicks - Ticks();
  ctx.Text(TimeOrDate(buf, Ticks(), age >= 0 && age < kRecentTicks), rect, kCellCenter);
}

std::string ExecutionTimeCell::GetText() const {
  if (Ticks() == 0) return {};
  // The same three cases as the drawing, against the application's day number.
  const int64_t day = MarketDayOf(MarketLocalTicks(Ticks()));
  const int64_t today = CurrentDayNumber();
  if (day < today) return "Overnight";
  TimeBuffer buf;
  return std::string(TimeOrDate(buf, Ticks(), day == today));
}

void ExecutionTimeCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  if (Ticks() == 0) return;
  const int64_t day = MarketDayOf(MarketLocalTicks(Ticks()));
  if (day < ctx.today) {
    ctx.Text("Overnight", rect, kCellCenter);
    return;
  }
  TimeBuffer buf;
  ctx.Text(TimeOrDate(buf, Ticks(), day == ctx.today), rect, kCellCenter);
}

}  // namespace nbui::grid
