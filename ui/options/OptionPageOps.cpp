/*
 * Backs the option settings pages in two ways. The chain command functions compare the map with
 * the wanted commands and touch only what differs. The page functions turn parallel vectors of
 * captions and values into list items and select options, and turn a chosen option's text back
 * into a price base code through ParsePriceBase. Those that look up an element themselves return
 * false when the page lacks it.
 */
#include "ui/options/OptionPageOps.h"

#include <algorithm>

#include "commands/CommandOptions.h"
#include "config/QVConfig.h"
#include "runtime/TextHelpers.h"
#include "runtime/TimeInForce.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlStyle.h"
#include "ui/html/HtmlText.h"
#include "ui/options/OptionsQuoteTicket.h"

using nbconfig::ConfigValueString;
using nbconfig::QVConfig;
using nbconfig::chainclickchoice;
using nbconfig::kChainAsk;
using nbconfig::kChainBid;
using nbconfig::kChainOther;

using nbui::html::ComVariant;
using nbui::html::HTMLSetElementFont;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbcommands::CommandOptions;
namespace HtmlText = nbui::html::HtmlText;

namespace nbui::options {

using nbrt::AppendFixed;
using nbrt::kTifDay;
using nbrt::kTifFillOrKill;
using nbrt::kTifGoodTillCanceled;
using nbrt::kTifImmediateOrCancel;

namespace optionsquote {

std::vector<std::string> OptionMarketNames(std::string_view text) {
  std::vector<std::string> names;
  // For "A,,B" start runs 0, 2, 3: the piece at 2 is empty and skipped, and "B" ends at the text's
  // end, where the missing comma is taken to be. Blanks around a name are kept.
  for (size_t start = 0; start <= text.size();) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    if (comma > start) names.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return names;
}

// Captions and values belong together by position, so both must grow in step. The two timed
// entries are given in seconds.
void OptionTimesInForce(bool gtcAllowed, std::vector<std::string>& captions, std::vector<int32_t>& values) {
  captions = {"IOC", "3 minutes", "1 hour", "FOK", "Day"};
  values = {kTifImmediateOrCancel, 180, 3600, kTifFillOrKill, kTifDay};
  if (gtcAllowed) {
    captions.push_back("GTC");
    values.push_back(kTifGoodTillCanceled);
  }
}

// The comparison returns a signed order, of which only "before" counts here. Names that differ in
// letter case alone are therefore one key in OL2CommandMap.
bool CommandNameLess::operator()(const std::string& a, const std::string& b) const {
  return QVConfig::SortedStringListLess(a, b) < 0;
}

bool SetChainCommand(ChainCommandMap& map, chainclickchoice key, const std::string& command) {
  if (!map.AcceptsKey(key)) return false;
  // An existing entry is changed in place, and an equal command sends no notification.
  if (ConfigValueString* entry = map.Find(key)) {
    if (entry->value != command) entry->Set(command, true);
    return false;
  }
  return map.Put(key, command);
}

void AssignChainCommands(ChainCommandMap& map, const std::map<chainclickchoice, std::string>& entries) {
  for (const auto& [key, command] : entries) {
    const ConfigValueString* entry = map.Find(key);
    if (!entry || entry->value != command) SetChainCommand(map, key, command);
  }
  // Removal comes last and looks only at keys that entries lacks, so a key on both sides is never
  // removed and made again.
  for (chainclickchoice key : map.Keys())
    if (!entries.count(key)) map.Remove(key);
}

std::map<chainclickchoice, std::string> ChainCommands(ChainCommandMap& map) {
  std::map<chainclickchoice, std::string> out;
  for (const auto& [key, entry] : map.Entries()) out.emplace(key, entry->value);
  return out;
}

bool FillCommandList(const HtmlDoc& page, std::string_view id, const std::vector<std::string>& names,
                     uint64_t selectedBits, const std::map<chainclickchoice, std::string>& chainMap,
                     std::string_view itemClass, std::string_view selectedClass, std::string_view tag) {
  std::vector<bool> selected;
  // Bits exist for the first 64 names only, and a shift by 64 or more would be undefined; later
  // names stay unselected. With selectedBits 5, items 0 and 2 are selected.
  for (size_t i = 0; i < names.size(); ++i) selected.push_back(i < 64 && ((selectedBits >> i) & 1u));
  return FillCommandList(page, id, names, selected, chainMap, itemClass, selectedClass, tag);
}

bool FillCommandList(const HtmlDoc& page, std::string_view id, const std::vector<std::string>& names,
                     const std::vector<bool>& selectedFlags, const std::map<chainclickchoice, std::string>& chainMap,
                     std::string_view itemClass, std::string_view selectedClass, std::string_view tag) {
  std::vector<bool> selected = selectedFlags;
  // One flag per name from here on: a short vector is filled up with false, a long one is cut.
  selected.resize(names.size(), false);
  if (!page.FillTextListSelected(id, names, selected, itemClass, selectedClass, tag)) return false;
  auto list = page.GetElement(id);
  if (!list) return false;
  const std::vector<HtmlElement::Ptr> items = list->Children();
  for (size_t i = 0; i < items.size() && i < names.size(); ++i) {
    std::string letters;
    // Several keys may hold the same command, so the whole map is walked for each item. The match
    // is exact, letter case included.
    for (const auto& [key, command] : chainMap) {
      if (command != names[i]) continue;
      if (key == kChainBid) letters += 'b';
      else if (key == kChainAsk) letters += 'a';
      else if (key == kChainOther) letters += 'o';
    }
    if (letters.empty()) continue;
    // The map yields its keys in enum order; sorting makes the text independent of it, so bid and
    // ask together give "ab".
    std::sort(letters.begin(), letters.end());
    items[i]->SetAttributeValue("chainselected", ComVariant::FromBool(true));
    items[i]->SetAttributeValue("chainselectedcommands", ComVariant::FromString(letters));
  }
  return true;
}

bool SelectPriceBase(const HtmlDoc& page, std::string_view id, int32_t code) {
  auto select = page.GetElement(id);
  if (!select || !select->IsSelect()) return false;
  const std::vector<HtmlElement::Ptr> options = select->Options();
  for (size_t i = 0; i < options.size(); ++i) {
    const auto value = options[i] ? options[i]->Value() : std::nullopt;
    // Codes are compared, not texts, so an option matches whatever spelling ParsePriceBase reads
    // as the code. An option without a value is passed over.
    if (value && ParsePriceBase(HtmlText::WideToUtf8(*value)) == code) {
      select->SetSelectedIndex(static_cast<int>(i));
      return true;
    }
  }
  return false;
}

bool GetSelectedPriceBase(const HtmlDoc& page, std::string_view id, int32_t& code) {
  std::string text;
  // On failure code keeps what the caller put in.
  if (!page.GetSelectedValue(id, text)) return false;
  code = ParsePriceBase(text);
  return true;
}

bool FillNumberSelect(const HtmlDoc& page, std::string_view id, const std::vector<std::string>& captions,
                      const std::vector<double>& values) {
  std::vector<std::string> texts;
  for (double v : values) {
    std::string t;
    AppendFixed(t, v, 2, 2);
    texts.push_back(std::move(t));
  }
  return page.FillSelect(id, captions, texts);
}

bool FillPriceBaseSelect(const HtmlDoc& page, std::string_view id, const std::vector<std::string>& captions,
                         const std::vector<int32_t>& codes) {
  std::vector<std::string> keys;
  // These key texts are what SelectPriceBase and GetSelectedPriceBase parse back into codes.
  for (int32_t c : codes) keys.emplace_back(CommandOptions::PriceBaseName(c));
  return page.FillSelect(id, captions, keys);
}

bool SetHtmlFontElement(const HtmlDoc& page, std::string_view id, std::string_view family, double points,
                        std::string_view style, std::string_view weight) {
  auto e = page.GetElement(id);
  if (!e) return false;
  return HTMLSetElementFont(e.get(), family, points, style, weight);
}

}  // namespace optionsquote

}  // namespace nbui::options
