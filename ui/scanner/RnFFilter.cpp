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
    std::string name = field.substr(at, quote == std::string::npos ? std::string::npos : quote - at);
    if (!name.empty()) out.insert(std::move(name));
    if (quote == std::string::npos) break;
    at = quote + 1;
  }
  return out;
}

}  // namespace

std::vector<std::string> RnFFilter::DefaultMarketNames() {
  std::vector<std::string> names;
  for (int32_t code : DefaultScannerMarkets()) names.push_back(ScannerMarketName(code));
  return names;
}

RnFFilter::RnFFilter() {
  for (std::string& name : DefaultMarketNames()) markets.insert(std::move(name));
}

std::string RnFFilter::ToText() const {
  std::string out;
  DelimitedWriter w(out, U',', cfgtext::InvalidUtf8::kKeep);
  std::string names;
  for (const std::string& name : markets) names += (names.empty() ? "" : "'") + name;
  w.Append(minPrice, 2, 11).Append(minPrice, 2, 11).Append(minVolume).Append(maxVolume).Append(preferred);
  w.Append(names).Append(useSymbolList).Append(maxPrice, 2, 11);
  return out;
}

RnFFilter RnFFilter::FromText(std::string_view text) {
  RnFFilter f;
  FieldTokenizer r(text, U',');
  r.ReadDouble(f.minPrice);
  r.ReadDouble(f.minPrice);
  r.Read(f.minVolume);
  r.Read(f.maxVolume);
  r.ReadFlag(f.preferred);
  std::string names;
  if (r.ReadText(names)) f.markets = SplitMarkets(names);
  r.ReadFlag(f.useSymbolList);
  r.ReadDouble(f.maxPrice);
  return f;
}

bool RnFFilter::operator==(const RnFFilter& o) const {
  return SameDouble(minPrice, o.minPrice) && SameDouble(maxPrice, o.maxPrice) && minVolume == o.minVolume &&
         maxVolume == o.maxVolume && preferred == o.preferred && useSymbolList == o.useSymbolList && markets == o.markets;
}

}  // namespace nbui::scanner
