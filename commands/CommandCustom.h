#pragma once
// The order command traders configure themselves: side letter, route ("MM", a venue with an
// optional "-" and order type code), exchange instructions as bracketed tags, visibility and
// display size, time in force, add-only and no-route flags, DVP confirmation and a peg
// offset. Price, shave, size and rounding come from the simple trading command.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands/CommandRoutedSimple.h"

namespace nbconfig { class QVConfig; }

namespace nbcommands {

class CommandCustom : public CommandRoutedSimple {
 public:
  explicit CommandCustom(std::string_view name = {}) : CommandRoutedSimple(name) {}
  CommandCustom(const CommandCustom& other) = default;
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  void Accept(CommandVisitor& visitor) override { AcceptAs<CommandCustom>(visitor); }
  std::string GetType() const override { return "Custom"; }
  void Init() override;

  PendingList CreatePendingOrders(CommandEnvironment& env, const std::shared_ptr<nbmarketdata::Quote>& target) override;
  bool CalcShouldSend(CommandEnvironment& env, const std::string& symbol) override;
  int32_t CalcDisplayDigits(CommandEnvironment& env) override;
  double CalcRoundingIncrement(CommandEnvironment& env, const std::string& symbol) override;
  double CalcStandardShaveAmount(CommandEnvironment& env, const std::string& symbol) override;
  int32_t CalcTIF(CommandEnvironment& env, const std::string& symbol) override;
  bool PricesOppositeSide() const override { return GetPegKind() != ' ' && !pegLimit_; }
  char GetPegKind() const override;
  bool IsCustomCommand() const override { return true; }
  bool SetRoute(CommandEnvironment& env, const std::string& route) override;
  bool SetDisplaySize(int32_t size) override { return display_.Set(size, true); }
  bool UpdateDefaults(CommandEnvironment& env) override;
  // The order popup side: filling, letter keys, route and book steps, secondary steps.
  bool PreparePopup(OEPopup* popup, CommandEnvironment& env, bool fresh) override;
  bool StepRoute(CommandEnvironment& env, bool backward) override;
  bool StepBook(CommandEnvironment& env, bool forward) override;
  bool AdjustSecondaryPrice(CommandEnvironment& env, double step) override;
  // The letter toggles of the popup (also run by StepRoute).
  bool ToggleHidden();
  bool ToggleAddOnly();
  bool ToggleNoRoute();

  virtual std::string CalcMMId(CommandEnvironment&, const std::string&) { return Venue(); }
  virtual std::string CalcDesc(CommandEnvironment&, const std::string&) { return OrderTypeCode(); }
  virtual double CalcPOffset(CommandEnvironment&) { return pegOffset_.value; }

  std::string GetMMId(CommandEnvironment& env, const std::string& symbol);
  std::string GetDesc(CommandEnvironment& env, const std::string& symbol);
  double GetPOffset(CommandEnvironment& env);

  // The route text in effect, its venue (up to the first "-"), the order type code (after
  // it, else the venue) and the type part (after it, possibly empty).
  std::string RouteInEffect() const;
  // The market shown for editing: "MM", or the one target's primary market when that is chosen.
  std::string GetMarketText() const { return RouteInEffect(); }
  std::string Venue() const;
  std::string OrderTypeCode() const;
  std::string TypePart() const;

  bool PrimaryMarket() const { return primary_.value; }
  // The flag first, then the text; the answer reports the text.
  bool SetPrimaryAndRoute(bool primary, std::string route);
  double PegOffset() const { return pegOffset_.value; }

  // The names earlier callers use.
  void SetRoute(std::string route) { ChangeRoute(std::move(route)); }
  void SetPrimaryMarket(bool v) { primary_.Set(v, true); }
  void AddOrderType(const std::string& code);
  void SetSide(bool buy) { SetBuy(buy ? 'B' : 'S'); }

  bool userToggledHidden = false;
  bool userToggledAddOnly = false;
  bool userToggledNoRoute = false;
  std::vector<std::shared_ptr<nbmarketdata::Quote>> targets;
  OEPopup* popup = nullptr;

 private:
  nbconfig::ValueBool primary_{false};
  nbconfig::ValueDouble pegOffset_{0.0};
  bool pegLimit_ = false;
  bool pegPrimary_ = false;
  bool pegMidpoint_ = false;
  bool pegAlternative_ = false;
};

// The automatic time in force of an order (a custom command's negative "TIF"): the
// configuration's tables by venue, marketability and the quote's state.
int32_t AutomaticTimeInForce(nbconfig::QVConfig* config, bool buy, const std::string& route, char visibility, bool alternative,
                             double price, const nbmarketdata::Quote* quote);
// Instruction tags: "[tag]" appended unless present; the first "[tag]" removed.
void RemoveBracketTag(std::string& text, std::string_view tag);
// The tags an order type code adds, with the "[*]" placeholder entry moved to the end.
void AddOrderTypeTags(std::string& text, const std::string& code, const std::string& previousCode);

}  // namespace nbcommands
