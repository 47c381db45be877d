/*
 * Holds a ticket's values and its merge policy and converts both to and from settings text.
 * OrderEntryDefaults is written as one line separated by "'", which OrderEntrySetFlags embeds as
 * field 0 of its own slash-separated text. GetFieldText and SetField number the fields alike, and
 * ToStoredText and FromStoredText build on that numbering, so the four must change together.
 * ToText and FromText are likewise tied by position alone.
 */
#include "Business/orderentry/OrderEntryRecords.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "config/ConfigText.h"
#include "config/DelimitedReader.h"
#include "config/DelimitedWriter.h"

using nbconfig::DelimitedWriter;
using nbconfig::FieldTokenizer;
namespace cfgtext = nbconfig::cfgtext;

namespace nborderentry {

// The space that stands for no side also answers true.
bool IsSellSideChar(char c) { return c != 'B' && c != 'C' && c != 'F'; }

std::string MakeBracketTags(std::string_view a, std::string_view b) {
  std::string tags;
  for (std::string_view tag : {a, b}) {
    std::string bracketed = "[" + std::string(tag) + "]";
    // The brackets are part of the search, so "AB" followed by "A" still adds "[A]".
    if (tags.find(bracketed) == std::string::npos) tags += bracketed;
  }
  return tags;
}

bool OrderEntryDefaults::operator==(const OrderEntryDefaults& o) const {
  return symbol == o.symbol && side == o.side && price == o.price && secondaryPrice == o.secondaryPrice &&
         unitValue == o.unitValue && totalValue == o.totalValue && size == o.size && displaySize == o.displaySize &&
         orderType == o.orderType && route == o.route && tifSeconds == o.tifSeconds &&
         bidReference == o.bidReference && askReference == o.askReference && secondSymbol == o.secondSymbol &&
         dvpConfirm == o.dvpConfirm && dvpComments == o.dvpComments;
}

// Unit and total value, the references, the second symbol and the DVP fields are not written, so a
// round trip returns them at their defaults.
std::string OrderEntryDefaults::ToText() const {
  std::string out;
  DelimitedWriter w(out, U'\'');
  w.Append(symbol).Append(std::string_view(&side, 1));
  // As many decimals as a price needs, from two to eight.
  w.Append(price, 2, 8).Append(secondaryPrice, 2, 8);
  w.Append(size).Append(displaySize).Append(orderType).Append(route).Append(tifSeconds);
  return out;
}

OrderEntryDefaults OrderEntryDefaults::FromText(std::string_view text) {
  OrderEntryDefaults v;
  FieldTokenizer r(text, U'\'');
  std::string sideText;
  r.ReadText(v.symbol);
  // An empty side field means no side, while a missing one keeps the default 'B'. Of a longer text
  // only the first character counts.
  if (r.ReadText(sideText)) v.side = sideText.empty() ? ' ' : sideText[0];
  r.ReadDouble(v.price);
  r.ReadDouble(v.secondaryPrice);
  r.ReadSigned(v.size);
  r.ReadSigned(v.displaySize);
  r.ReadText(v.orderType);
  r.ReadText(v.route);
  r.ReadSigned(v.tifSeconds);
  return v;
}

int32_t ReadLeadingInt(std::string_view text) {
  const int64_t v = cfgtext::ParseSignedText(text);
  // Clamped before narrowing: 3000000000 gives 2147483647 instead of wrapping to a negative
  // number.
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool OrderEntrySetFlags::operator==(const OrderEntrySetFlags& o) const {
  return values == o.values && modes == o.modes && closingCapKind == o.closingCapKind &&
         closingCapAmount == o.closingCapAmount && openingCapKind == o.openingCapKind &&
         openingCapAmount == o.openingCapAmount;
}

std::optional<std::string> OrderEntrySetFlags::GetFieldText(int code) const {
  if (code == 0) return values.ToText();
  // Codes run one ahead of the mode index: code 1 is modes[0] and code 15 is modes[14].
  if (code >= 1 && code <= 15) return std::to_string(modes[code - 1]);
  switch (code) {
    case 16: return std::to_string(closingCapKind);
    case 17: return cfgtext::FormatFixed(closingCapAmount, 2, 11);
    case 18: return std::to_string(openingCapKind);
    case 19: return cfgtext::FormatFixed(openingCapAmount, 2, 11);
    // ToStoredText ends its loop on this empty answer.
    default: return std::nullopt;
  }
}

void OrderEntrySetFlags::SetField(int code, std::string_view text) {
  if (code == 0) {
    // Replaces the whole head, so override params held before are dropped.
    MoveAssignHead(OrderEntryDefaults::FromText(text));
  } else if (code >= 1 && code <= 15) {
    modes[code - 1] = ReadLeadingInt(text);
  } else if (code == 16) {
    closingCapKind = ReadLeadingInt(text);
  } else if (code == 17) {
    closingCapAmount = cfgtext::ParseDoubleText(text);
  } else if (code == 18) {
    openingCapKind = ReadLeadingInt(text);
  } else if (code == 19) {
    openingCapAmount = cfgtext::ParseDoubleText(text);
  }
}

std::string OrderEntrySetFlags::ToStoredText() const {
  std::string out;
  for (int code = 0;; ++code) {
    const std::optional<std::string> field = GetFieldText(code);
    if (!field) break;
    if (code) out += '/';
    for (char c : *field) {
      // "A/B" is stored as "A\/B", which keeps a slash inside a field from starting a new one.
      if (c == '\\' || c == '/') out += '\\';
      out += c;
    }
  }
  // The modes past the field codes follow, so that no mode is lost; readers of the twenty
  // fields alone pass over them.
  for (int i = kFieldCodes - 5; i < kModeCount; ++i) out += "/" + std::to_string(modes[static_cast<size_t>(i)]);
  return out;
}

namespace {

// The pieces between unescaped '/', unescaped.
std::vector<std::string> SlashFields(std::string_view text) {
  // Starts with one piece, so an empty text yields one empty field. A lone backslash at the end is
  // kept as it is.
  std::vector<std::string> out(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      out.back() += text[++i];
    } else if (text[i] == '/') {
      out.emplace_back();
    } else {
      out.back() += text[i];
    }
  }
  return out;
}

}  // namespace

OrderEntrySetFlags OrderEntrySetFlags::FromStoredText(std::string_view text) {
  OrderEntrySetFlags f;
  const std::vector<std::string> fields = SlashFields(text);
  // The number of pieces tells the two forms apart: twenty or more mean the slash form.
  if (fields.size() >= static_cast<size_t>(kFieldCodes)) {
    for (size_t code = 0; code < fields.size(); ++code) {
      // Field 20 maps to mode 15 and field 26 to mode 21. For codes under 20 the unsigned result
      // may wrap, but it is not used then.
      const size_t mode = code - kFieldCodes + (kFieldCodes - 5);
      if (code < static_cast<size_t>(kFieldCodes))
        f.SetField(static_cast<int>(code), fields[code]);
      else if (mode < static_cast<size_t>(kModeCount))
        f.modes[mode] = ReadLeadingInt(fields[code]);
    }
    return f;
  }
  // The earlier form: the values text, every mode and the caps, separated by "'".
  FieldTokenizer r(text, U'\'');
  std::string head;
  if (r.ReadText(head)) f.values = OrderEntryDefaults::FromText(head);
  for (int32_t& m : f.modes) r.ReadSigned(m);
  r.ReadSigned(f.closingCapKind);
  r.ReadDouble(f.closingCapAmount);
  r.ReadSigned(f.openingCapKind);
  r.ReadDouble(f.openingCapAmount);
  return f;
}

}  // namespace nborderentry
