#include "config/L1FieldList.h"

#include "config/ConfigText.h"
#include "config/DelimitedWriter.h"

namespace nbconfig {

l1FieldList l1FieldList::Parse(std::string_view text) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      if (start < text.size()) pieces.push_back(text.substr(start));
      break;
    }
    pieces.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  l1FieldList out;
  for (size_t k = 0; k + 2 < pieces.size(); k += 3) {
    l1Field f;
    f.id = static_cast<int32_t>(cfgtext::ParseSignedText(cfgtext::ReadEscaped(pieces[k])));
    f.name = cfgtext::ReadEscaped(pieces[k + 1]);
    f.label = cfgtext::ReadEscaped(pieces[k + 2]);
    out.fields.push_back(std::move(f));
  }
  return out;
}

std::string l1FieldList::ToText() const {
  std::string out;
  DelimitedWriter w(out, U',');
  for (const l1Field& f : fields) w.Append(f.id).Append(f.name).Append(f.label);
  return out;
}

namespace {
const l1Field kStockFields[] = {
    {1, "Tier Size", "TIER"},         {2, "High", "HI"},
    {3, "Low", "LO"},                 {4, "Last", "LAST"},
    {5, "Close", "CLOSE"},            {6, "Open", "OPEN"},
    {7, "Change", "CHG"},             {8, "Change %", "CHG %"},
    {9, "Size", "SIZE"},              {10, "Volume", "VOL"},
    {11, "Bid/Ask Sizes", "BxA"},     {12, "Bid/Ask Spread", "SPR."},
    {13, "Primary Exchange", "EXCHG"}, {14, "Exchg Open", "X OPN"},
    {15, "Exchg Close", "X CLS"},     {16, "Exchg Volume", "X VOL"},
    {17, "Prev Volume", "PR VOL"},    {18, "Primary Bid", "PM BID"},
    {19, "Primary Ask", "PM ASK"},    {20, "Primary Bid Cond", "P BCO"},
    {21, "Primary Ask Cond", "P ACO"}, {22, "Borrowed Shares", "B SHRS"},
    {23, "Net Info Imbalance", "NET IMB"}, {24, "Net Reg Imbalance", "NET REG"},
    {25, "Clearing Price", "CLR PR"}, {26, "Near Price", "NEAR"},
    {27, "Far Price", "FAR"},         {28, "Lot Size", "L SIZE"},
    {29, "Matched Shares", "MATCH"},  {30, "Ref Price", "REF PR"},
    {31, "Clear Delta", "CLR D"},     {32, "Bid", "BID"},
    {33, "Ask", "ASK"},               {34, "Pre-Mkt Ind Bid", "PMI BID"},
    {35, "Pre-Mkt Ind Ask", "PMI ASK"}, {36, "VWAP", "VWAP"},
};
const l1Field kMoreStockFields[] = {
    {37, "52W Low", "52W LO"},        {38, "52W High", "52W HI"},
    {39, "Shares Outstanding", "SHR OUT"}, {40, "Market Cap", "MKT CAP"},
    {41, "Short Interest", "SH INT"}, {42, "Dividend Amount", "DIV AM"},
    {43, "Annual Dividend", "ANN DIV"}, {44, "Dividend Yield", "DIV YLD"},
    {45, "Chg From Today Close", "CHG CL"}, {46, "Chg From Today Close %", "CHG CL%"},
};
const l1Field kOptionFields[] = {
    {1, "Last", "LAST"},           {2, "High", "HI"},
    {3, "Low", "LO"},              {4, "Close", "CLOSE"},
    {5, "Open", "OPEN"},           {6, "Change", "CHG"},
    {7, "Bid", "BID"},             {8, "Ask", "ASK"},
    {9, "Volume", "VOL"},          {10, "Open Int", "OPEN INT"},
    {11, "Contract Type", "CONT TYP"}, {12, "Expir Type", "EXP TYP"},
    {13, "Contract Size", "CONT SIZ"}, {14, "Equity Last", "EQ LAST"},
    {15, "Equity Close", "EQ CLS"},  {16, "Equity High", "EQ HI"},
    {17, "Equity Low", "EQ LO"},     {18, "Equity Open", "EQ OPN"},
    {19, "Equity Volume", "EQ VOL"}, {20, "Equity Change", "EQ CHG"},
    {21, "In/Out Money", "ITM"},
};
}  // namespace

const std::string& DefaultStockL1FieldsText() {
  // The stored default ends with a comma.
  static const std::string text = [] {
    l1FieldList l;
    l.fields.assign(std::begin(kStockFields), std::end(kStockFields));
    return l.ToText() + ",";
  }();
  return text;
}

const l1FieldList& BuiltInStockL1Catalogue() {
  static const l1FieldList list = [] {
    l1FieldList l;
    l.fields.assign(std::begin(kStockFields), std::end(kStockFields));
    l.fields.insert(l.fields.end(), std::begin(kMoreStockFields), std::end(kMoreStockFields));
    return l;
  }();
  return list;
}

l1FieldList UserStockL1Catalogue(const l1FieldList& user) {
  l1FieldList out = BuiltInStockL1Catalogue();
  for (l1Field& f : out.fields)
    for (const l1Field& u : user.fields)
      if (u.id == f.id && !u.label.empty()) {
        f.name = u.name.empty() ? f.name : u.name;
        f.label = u.label;
      }
  return out;
}

const l1FieldList& DefaultOptionL1Fields() {
  static const l1FieldList list{{std::begin(kOptionFields), std::end(kOptionFields)}};
  return list;
}

}  // namespace nbconfig
