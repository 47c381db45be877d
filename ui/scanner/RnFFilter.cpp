#include "ui/scanner/RnFFilter.h"

#include <cmath>

#include "Business/sorter/VexscanFilter.h"
#include "config/DelimitedReader.h"
#include "config/DelimitedWriter.h"

using nbconfig::DelimitedWriter;
using nbconfig::FieldTokenizer;
namespace cfgtext = nbconfig::cfgtext;

namespace nbui::scanner {

using nbsorter::DefaultScannerMarkets;
using nbsorter::ScannerMarketName;

namespace {

bool SameDouble(double a, double b) { return !std::isnan(a) && !std::isnan(b) && a == b; }

std::set<std::string> SplitMarkets(const std::string& field) {
  std::set<std::string> out;
  if (field.empty() || field == "--EMPTY") return out;
  size_t at = 0;
  for (;;) {
    const size_t quote = field.find('\'', at);
    std::string name = cfgtext::ReadEscaped(field.substr(at, quote == std::string::npos ? std::string::npos : quote - at));
    if (!name.empty()) out.insert(std::move(name));
    if (quote == std::string::npos) break;
    at = quote + 1;
  }
  return out;
}

}  // namespace

std::vector<std::string> RnFFilter::DefaultMarketNames(const nbconfig::QVConfigRights* rights) {
  std::vector<std::string> names;
  for (int32_t code : DefaultScannerMarkets(rights)) names.push_back(ScannerMarketName(rights, code));
  return names;
}

RnFFilter::RnFFilter(const nbconfig::QVConfigRights* rights) {
  for (std::string& name : DefaultMarketNames(rights)) markets.insert(std::move(name));
}

std::string RnFFilter::ToText() const {
  std::string out;
  DelimitedWriter w(out, U',');
  // Each name is escaped as a field is, and its "'" too, so that it splits back whole.
  static const cfgtext::EscapeSet kNameEscapes{U',', U'|', U'@', U'\r', U'\n', U'\''};
  std::string names;
  for (const std::string& name : markets) {
    if (!names.empty()) names += '\'';
    cfgtext::WriteEscaped(names, name, kNameEscapes);
  }
  w.Append(minPrice, 2, 11).Append(minPrice, 2, 11).Append(minVolume).Append(maxVolume).Append(preferred);
  // Mend: the maximum price goes in an eighth field; without it every reload of the window's
  // settings put it back to 9999. Readers of seven fields ignore it.
  w.Append(names).Append(useSymbolList).Append(maxPrice, 2, 11);
  return out;
}

RnFFilter RnFFilter::FromText(std::string_view text) {
  // The markets come from the text alone.
  RnFFilter f(nullptr);
  FieldTokenizer r(text, U',');
  r.ReadDouble(f.minPrice);
  r.ReadDouble(f.minPrice);
  r.Read(f.minVolume);
  r.Read(f.maxVolume);
  r.ReadFlag(f.preferred);
  // A text without the market field shows only the included symbols.
  std::string names;
  f.markets = r.ReadText(names) ? SplitMarkets(names) : std::set<std::string>{};
  r.ReadFlag(f.useSymbolList);
  r.ReadDouble(f.maxPrice);
  return f;
}

bool RnFFilter::operator==(const RnFFilter& o) const {
  return SameDouble(minPrice, o.minPrice) && SameDouble(maxPrice, o.maxPrice) && minVolume == o.minVolume &&
         maxVolume == o.maxVolume && preferred == o.preferred && useSymbolList == o.useSymbolList && markets == o.markets;
}

}  // namespace nbui::scanner
