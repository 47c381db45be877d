#pragma once
// What the option settings pages share: option command definitions by name (letter case
// ignored), the chain double-click command map read and written as a whole, and the page
// helpers that fill and read the command list, the price base and number selects and set an
// element's font.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "commands/OL2CommandDef.h"
#include "config/QVConfigOptionDefaults.h"

namespace nbui::html {
class HtmlDoc;
}  // namespace nbui::html

namespace nbui::options {

namespace optionsquote {

// The option markets of the trading setting's ','-separated text (empty names skipped).
std::vector<std::string> OptionMarketNames(std::string_view text);
// The option pages' times in force: IOC, 3 minutes, 1 hour, FOK, Day, and GTC with its right.
void OptionTimesInForce(bool gtcAllowed, std::vector<std::string>& captions, std::vector<int32_t>& values);

// Names compare as the sorted lists do: lower-cased, a prefix first.
struct CommandNameLess {
  bool operator()(const std::string& a, const std::string& b) const;
};
using OL2CommandMap = std::map<std::string, nbcommands::OL2CommandDef, CommandNameLess>;

using ChainCommandMap = nbconfig::ConfigValueMapTo<nbconfig::chainclickchoice, nbconfig::ConfigValueString>;
// Sets the key's command with notification; true only when a new entry was made (false too
// when the map refuses the key).
bool SetChainCommand(ChainCommandMap& map, nbconfig::chainclickchoice key, const std::string& command);
// The map becomes entries: changed and new keys set, keys it lacks removed.
void AssignChainCommands(ChainCommandMap& map, const std::map<nbconfig::chainclickchoice, std::string>& entries);
std::map<nbconfig::chainclickchoice, std::string> ChainCommands(ChainCommandMap& map);

// The command names as items of tag; bit i of selectedBits marks item i selected. An item
// whose name the chain double-click commands use carries "chainselected" and the letters of
// those keys, sorted ("b" bid, "a" ask, "o" other; mid adds none) in "chainselectedcommands".
bool FillCommandList(const nbui::html::HtmlDoc& page, std::string_view id, const std::vector<std::string>& names,
                     uint64_t selectedBits, const std::map<nbconfig::chainclickchoice, std::string>& chainMap,
                     std::string_view itemClass, std::string_view selectedClass, std::string_view tag);
// The same with one selected flag per name (missing flags: not selected).
bool FillCommandList(const nbui::html::HtmlDoc& page, std::string_view id, const std::vector<std::string>& names,
                     const std::vector<bool>& selected, const std::map<nbconfig::chainclickchoice, std::string>& chainMap,
                     std::string_view itemClass, std::string_view selectedClass, std::string_view tag);
// Selects the first option whose value reads as the price base code (texts that are no key
// read as ask).
bool SelectPriceBase(const nbui::html::HtmlDoc& page, std::string_view id, int32_t code);
bool GetSelectedPriceBase(const nbui::html::HtmlDoc& page, std::string_view id, int32_t& code);
// Options with values in two decimals.
bool FillNumberSelect(const nbui::html::HtmlDoc& page, std::string_view id, const std::vector<std::string>& captions,
                      const std::vector<double>& values);
// Options valued by the price base keys of the codes.
bool FillPriceBaseSelect(const nbui::html::HtmlDoc& page, std::string_view id, const std::vector<std::string>& captions,
                         const std::vector<int32_t>& codes);
// The element's font: size in points (at most three decimals), family, style and weight.
bool SetHtmlFontElement(const nbui::html::HtmlDoc& page, std::string_view id, std::string_view family, double points,
                        std::string_view style, std::string_view weight);

}  // namespace optionsquote

}  // namespace nbui::options
