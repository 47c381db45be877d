#pragma once
// What the custom and route commands share on top of the simple trading command: the
// visibility, add-only and no-route letters, "MM", the time in force override, the side
// letter, the instructions ("OTYPE") with the tags an order type code put there, the display
// size, day, ECN scrolling and the DVP settings. Each command registers them itself, in its
// own order.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/CommandTradingSimple.h"

namespace nbcommands {

class CommandRoutedSimple : public CommandTradingSimple {
 public:
  explicit CommandRoutedSimple(std::string_view name = {}) : CommandTradingSimple(name) {}
  // The side and the side letter together; true when both changed.
  bool SetBuy(char side) override;
  char GetTradeSideForPair(CommandEnvironment& env, const std::string& symbol);

  char Visibility() const { return visibility_.value; }
  bool SetVisibility(char v) { return visibility_.Set(v, true); }
  char AddOnly() const { return addOnly_.value; }
  bool SetAddOnly(char v) { return addOnly_.Set(v, true); }
  char NoRoute() const { return noRoute_.value; }
  bool SetNoRoute(char v) { return noRoute_.Set(v, true); }
  const std::string& Route() const { return route_.value; }
  bool OverrideTif() const { return overrideTif_.value; }
  bool SetOverrideTif(bool v) { return overrideTif_.Set(v, true); }
  char SideLetter() const { return side_.value; }
  const std::string& OrderTypes() const { return orderTypes_.value; }
  bool SetOrderTypes(std::string v) { return orderTypes_.Set(std::move(v), true); }
  int32_t DisplaySize() const { return display_.value; }
  bool Day() const { return day_.value; }
  bool SetDay(bool v) { return day_.Set(v, true); }
  bool ScrollEcns() const { return scrollEcns_.value; }
  char DvpConfirm() const { return dvpConfirm_.value; }
  const std::string& DvpComments() const { return dvpComments_.value; }
  // The tags of "OTYPE" that an order type code put there (removed when "MM" changes).
  const std::vector<std::string>& CodeTags() const { return codeTags_; }

  // Set once a book step has chosen a level 2 entry.
  bool bookScrolled = false;

 protected:
  std::string InstructionText() const override { return orderTypes_.value; }
  // "MM" := route; the tags the previous order type code added leave "OTYPE" first.
  bool ChangeRoute(std::string route);
  // "OTYPE" gets the add-only ("[2]") and no-route ("[1]") tags of the letters, or loses them.
  void SetRoutingLetterTags();
  // Adds the code's tags to "OTYPE", recording those that were not there yet; returns the text.
  std::string StoreCodeTags(const std::string& code);
  // One step through the level 2 book from the venue: price base 19 at the entry's price, the
  // display size back to its default and takeRoute(mmid) makes the entry the route; the
  // defaults are updated when anything changed.
  bool StepBookFrom(CommandEnvironment& env, const std::string& venue, bool forward,
                    const std::function<bool(const std::string&)>& takeRoute);

  nbconfig::ValueChar visibility_{'y'};
  nbconfig::ValueChar addOnly_{0};
  nbconfig::ValueChar noRoute_{0};
  nbconfig::ValueString route_{""};
  nbconfig::ValueBool overrideTif_{false};
  nbconfig::ValueChar side_{'B'};
  nbconfig::ValueString orderTypes_{""};
  nbconfig::ValueLong display_{-1};
  nbconfig::ValueBool day_{false};
  nbconfig::ValueBool scrollEcns_{false};
  nbconfig::ValueChar dvpConfirm_{' '};
  nbconfig::ValueString dvpComments_{""};
  std::vector<std::string> codeTags_;
};

}  // namespace nbcommands
