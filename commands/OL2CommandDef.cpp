#include "commands/OL2CommandDef.h"

#include "config/ConfigText.h"
#include "config/DelimitedReader.h"
#include "config/DelimitedWriter.h"

using nbconfig::DelimitedReader;
using nbconfig::DelimitedWriter;
namespace cfgtext = nbconfig::cfgtext;

namespace nbcommands {
namespace {
constexpr std::string_view kPriceLetters = "BAMLYPCpc";
constexpr std::string_view kSizeLetters = "QTAD";
}  // namespace

bool OL2CommandDef::operator==(const OL2CommandDef& o) const {
  return name == o.name && side == o.side && route == o.route && orderType == o.orderType && timeInForce == o.timeInForce &&
         closingIsFraction == o.closingIsFraction && closingAmount == o.closingAmount && openingAmount == o.openingAmount && priceBase == o.priceBase &&
         offset == o.offset && action == o.action && openingBase == o.openingBase;
}

std::string OL2CommandDef::ToText() const {
  std::string out;
  DelimitedWriter w(out, U'/');
  w.Append(name);
  w.Append("S:" + std::string(1, side == 'S' ? 'S' : 'B'));
  w.Append("M:" + route);
  w.Append("O:" + std::string(1, orderType.empty() ? 'L' : orderType[0]));
  w.Append("T:" + std::to_string(timeInForce));
  w.Append(std::string("W:") + (closingIsFraction ? "1" : "0"));
  w.Append("C:" + cfgtext::FormatFixed(closingAmount, 2, 11));
  w.Append(std::string("Z:") + (openingBase == 3 ? "$" : "") + cfgtext::FormatFixed(openingAmount, 2, 11));
  char letter = priceBase >= 0 && priceBase < static_cast<int32_t>(kPriceLetters.size())
                    ? kPriceLetters[static_cast<size_t>(priceBase)]
                    : 'M';
  w.Append("P:" + std::string(1, letter) + "," + cfgtext::FormatFixed(offset, 0, 4));
  w.Append("A:" + std::string(1, action ? action : 'T'));
  w.Append("N:" + std::string(1, openingBase >= 0 && openingBase < 4 ? kSizeLetters[static_cast<size_t>(openingBase)] : 'Q'));
  return out;
}

OL2CommandDef OL2CommandDef::FromText(std::string_view text) {
  OL2CommandDef d;
  DelimitedReader r(text, U'/');
  std::string field;
  if (!r.NextField(d.name)) return d;
  while (r.NextField(field)) {
    if (field.empty()) continue;
    size_t colon = field.find(':');
    std::string value = colon == std::string::npos ? std::string() : field.substr(colon + 1);
    switch (field[0]) {
      case 'S': d.side = value == "B" ? 'B' : 'S'; break;
      case 'M': d.route = value; break;
      case 'O': d.orderType = value == "S" ? "Stop" : value == "M" ? "Market" : "Limit"; break;
      case 'T': d.timeInForce = static_cast<int32_t>(cfgtext::ParseSignedText(value)); break;
      case 'W': d.closingIsFraction = value == "1"; break;
      case 'C': d.closingAmount = cfgtext::ParseDoubleText(value); break;
      case 'Z': d.openingAmount = cfgtext::ParseDoubleText(!value.empty() && value[0] == '$' ? value.substr(1) : value); break;
      case 'P': {
        size_t comma = value.find(',');
        std::string letter = value.substr(0, comma);
        size_t code = letter.size() == 1 ? kPriceLetters.find(letter[0]) : std::string_view::npos;
        d.priceBase = code == std::string_view::npos ? 1 : static_cast<int32_t>(code);
        d.offset = comma == std::string::npos ? 0.0 : cfgtext::ParseDoubleText(value.substr(comma + 1));
        break;
      }
      case 'A': d.action = value.empty() ? 'T' : value[0]; break;
      case 'N': d.openingBase = value == "T" ? 1 : value == "A" ? 2 : value == "D" ? 3 : 0; break;
      default: break;
    }
  }
  return d;
}

}  // namespace nbcommands
