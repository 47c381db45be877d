/*
 * Decides which alert lines a window shows, and converts the filter to and from its settings text.
 * Matches first settles whether the symbol is listed, then applies the market, volume and price
 * band tests. The text form nests: ToText joins the numbered fields with ':', and a band is itself
 * a ','-joined list, with separators escaped at each level so that splitting can undo the joins
 * from the outside in. FieldText and SetField must agree on what each number means, since a field
 * is known in the text only by its position.
 */
#include "Business/news/TAFilter.h"

#include <cmath>
#include <vector>

#include "Business/news/NewsEnvironment.h"
#include "Business/news/TickerAlertMessages.h"
#include "Business/orders/SymData.h"
#include "config/ConfigText.h"
#include "config/EscapeChars.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"

using nborders::IsTestSymbol;

using nbconfig::JoinEscaped;
using nbconfig::ParseEscapedSet;
namespace cfgtext = nbconfig::cfgtext;
using nbrt::FormatFixed2;
using nbrt::ParseDouble;
using nbrt::kPriceTolerance;

namespace nbnews {

namespace {

// Backslash before each separator and backslash of a piece.
void AppendGuarded(std::string& out, std::string_view piece, char sep) {
  for (char c : piece) {
    if (c == sep || c == '\\') out += '\\';
    out += c;
  }
}

// Splits at each separator that no backslash escapes, and takes the escapes out: a
// backslash takes the next character as it stands.
std::vector<std::string> SplitGuarded(std::string_view text, char sep) {
  // Starts with one empty piece, so the result has at least one element even for empty text. With
  // ':' as separator, "a\:b:c" gives "a:b" and "c"; a lone backslash at the very end is kept.
  std::vector<std::string> out(1);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size())
      out.back() += text[++i];
    else if (c == sep)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

std::string Flag(bool v) { return v ? "1" : "0"; }
// Empty text reads false, and so does anything that starts with '0'; other text reads true.
bool ReadFlag(std::string_view t) { return !t.empty() && t[0] != '0'; }

std::string Fixed2(double v) {
  std::string s;
  FormatFixed2(s, v);
  return s;
}

std::string SetText(const std::set<std::string>& set) {
  std::string out;
  JoinEscaped(out, set);
  return out;
}

std::string BandText(const PriceBand& b) {
  std::string out;
  // The order of the parts is the stored format and must match the pointer table in ReadBand.
  const std::string parts[] = {Flag(b.enabled),  Fixed2(b.belowThreshold), Fixed2(b.lowPrice),
                               Fixed2(b.threshold), Fixed2(b.highPrice),   Fixed2(b.aboveThreshold)};
  for (size_t i = 0; i < std::size(parts); ++i) {
    if (i) out += ',';
    AppendGuarded(out, parts[i], ',');
  }
  return out;
}

PriceBand ReadBand(std::string_view text) {
  PriceBand b;
  if (text.empty()) return b;  // no pieces: the default band, enabled
  std::vector<std::string> parts = SplitGuarded(text, ',');
  double* doubles[] = {&b.belowThreshold, &b.lowPrice, &b.threshold, &b.highPrice, &b.aboveThreshold};
  if (!parts.empty()) b.enabled = ReadFlag(parts[0]);
  // Missing trailing pieces keep the band's defaults and surplus ones are ignored: "1,0.05" sets
  // only the flag and belowThreshold.
  for (size_t i = 1; i < parts.size() && i <= 5; ++i) *doubles[i - 1] = ParseDouble(parts[i]);
  return b;
}

}  // namespace

const PriceBand* TAFilter::BandOf(int32_t kind) const {
  switch (kind) {
    case 1: return &highs;
    case 2: return &lows;
    case 3: return &fifteenHighs;
    case 4: return &fifteenLows;
    default: return nullptr;
  }
}

bool TAFilter::Matches(const TickerAlertMessages::MsgAlertQuoteLine& line) const {
  if (IsTestSymbol(line.symbol)) return false;
  bool listed = includedSymbols.count(line.symbol) != 0;
  // The position lookup is skipped when neither option is on. A held symbol counts as listed, just
  // like one in includedSymbols.
  if (includePositions || includePhantomPositions) {
    if (auto position = NewsEnvironment::Get().FindPosition(line.symbol))
      listed |= (includePositions && position->shares != 0) || (includePhantomPositions && position->phantomShares != 0);
  }
  if (listed) {
    // Without restrictToList a listed symbol passes at once, whatever its market, volume or price,
    // and even if it is also excluded. With restrictToList it still has to pass the volume and
    // band tests below.
    if (!restrictToList) return true;
  } else {
    if (restrictToList || excludedSymbols.count(line.symbol) || !markets.count(line.market)) return false;
  }
  if (minVolume > 0 && line.volume < minVolume) return false;
  if (maxVolume > 0 && line.volume > maxVolume) return false;
  const PriceBand* band = BandOf(line.kind);
  // A kind without a band is limited only by the tests above.
  if (!band) return true;
  if (!band->enabled || line.price < band->lowPrice) return false;
  // A highPrice of 0 means no upper limit, and such a band accepts here without looking at the
  // change.
  if (band->highPrice == 0) return true;
  if (line.price > band->highPrice) return false;
  // The size of the change counts, not its sign: with a threshold of 0.05, -0.05 passes and 0.03
  // fails. The tolerance keeps a change equal to the threshold from failing through floating-point
  // rounding.
  return std::fabs(line.change) >= band->threshold - kPriceTolerance;
}

std::string TAFilter::FieldText(int n) const {
  switch (n) {
    case 0: return SetText(includedSymbols);
    case 1: return Flag(includePositions);
    case 2: return Flag(includePhantomPositions);
    case 3: return SetText(excludedSymbols);
    case 4: return BandText(lows);
    case 5: return BandText(highs);
    case 6: return BandText(fifteenLows);
    case 7: return BandText(fifteenHighs);
    case 8: return Fixed2(minVolume);
    case 9: return Fixed2(maxVolume);
    case 10: {
      std::string out;
      // Guarded once more for ',' because SetField splits this field at ',' before it parses the
      // set. The two steps must stay paired.
      AppendGuarded(out, SetText(markets), ',');
      return out;
    }
    case 11: return Flag(restrictToList);
    case 12: return std::to_string(direction);
    default: return {};
  }
}

// A field given as empty text is still set, so an empty flag turns false; only bands and markets
// fall back to their defaults.
void TAFilter::SetField(int n, std::string_view text) {
  switch (n) {
    case 0: includedSymbols = ParseEscapedSet(text); break;
    case 1: includePositions = ReadFlag(text); break;
    case 2: includePhantomPositions = ReadFlag(text); break;
    case 3: excludedSymbols = ParseEscapedSet(text); break;
    case 4: lows = ReadBand(text); break;
    case 5: highs = ReadBand(text); break;
    case 6: fifteenLows = ReadBand(text); break;
    case 7: fifteenHighs = ReadBand(text); break;
    case 8: minVolume = ParseDouble(text); break;
    case 9: maxVolume = ParseDouble(text); break;
    case 10: {
      // An empty text has no pieces.
      markets = text.empty() ? std::set<std::string>{"Q"} : ParseEscapedSet(SplitGuarded(text, ',')[0]);
      break;
    }
    case 11: restrictToList = ReadFlag(text); break;
    case 12: direction = static_cast<int32_t>(cfgtext::ParseSignedText(text)); break;
    default: break;
  }
}

std::string TAFilter::ToText() const {
  std::string out;
  for (int n = 0; n < kFieldCount; ++n) {
    if (n) out += ':';
    AppendGuarded(out, FieldText(n), ':');
  }
  return out;
}

TAFilter TAFilter::FromText(std::string_view text) {
  TAFilter f;
  if (text.empty()) return f;
  std::vector<std::string> pieces = SplitGuarded(text, ':');
  // Pieces beyond the known fields are ignored. A new field has to go at the end, or texts already
  // stored would be read into the wrong members.
  for (size_t n = 0; n < pieces.size() && n < kFieldCount; ++n) f.SetField(static_cast<int>(n), pieces[n]);
  return f;
}

}  // namespace nbnews
