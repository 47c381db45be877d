#pragma once
// The order command that names a route and a contra party: "MM" is the venue with an
// optional "-" and order type code, "CONTRA" the contra party; the order's route is always
// venue "#" contra venue. Instructions, visibility, display size, day and DVP settings as the
// custom command has them; no primary-market routing and no pegs. Also the popup and book
// helpers the custom and route commands share.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/CommandRoutedSimple.h"

namespace nbcommands {

class CommandRoute : public CommandRoutedSimple {
 public:
  explicit CommandRoute(std::string_view name = {}) : CommandRoutedSimple(name) {}
  CommandRoute(const CommandRoute& other) = default;
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  void Accept(CommandVisitor& visitor) override { AcceptAs<CommandRoute>(visitor); }
  std::string GetType() const override { return "Route"; }
  void Init() override;

  PendingList CreatePendingOrders(CommandEnvironment& env, const std::shared_ptr<nbmarketdata::Quote>& target) override;
  bool CalcShouldSend(CommandEnvironment& env, const std::string& symbol) override;
  int32_t CalcDisplayDigits(CommandEnvironment& env) override;
  double CalcRoundingIncrement(CommandEnvironment& env, const std::string& symbol) override;
  double CalcStandardShaveAmount(CommandEnvironment& env, const std::string& symbol) override;
  int32_t CalcTIF(CommandEnvironment& env, const std::string& symbol) override;
  bool IsRouteCommand() const override { return true; }
  bool SetRoute(CommandEnvironment& env, const std::string& route) override;
  bool SetDisplaySize(int32_t size) override { return display_.Set(size, true); }
  bool UpdateDefaults(CommandEnvironment& env) override;
  bool StepRoute(CommandEnvironment& env, bool backward) override;
  bool StepBook(CommandEnvironment& env, bool forward) override;
  bool PreparePopup(OEPopup* popup, CommandEnvironment& env, bool fresh) override;

  virtual std::string CalcMMId(CommandEnvironment&, const std::string&) { return Venue(); }
  virtual std::string CalcContraID(CommandEnvironment&, const std::string&) { return ContraVenue(); }
  virtual std::string CalcDesc(CommandEnvironment&, const std::string&) { return TypePart(); }

  std::string GetMMId(CommandEnvironment& env, const std::string& symbol);
  std::string GetContraID(CommandEnvironment& env, const std::string& symbol);
  std::string GetDesc(CommandEnvironment& env, const std::string& symbol);

  // "MM" up to its first "-", after it (possibly empty); "CONTRA" up to its first "-".
  std::string Venue() const;
  std::string TypePart() const;
  std::string ContraVenue() const;

  // "MM" := text; the tags the previous order type code added leave "OTYPE".
  bool SetMM(std::string route);
  const std::string& Contra() const { return contra_.value; }
  bool SetContra(std::string v) { return contra_.Set(std::move(v), true); }

  std::vector<std::shared_ptr<nbmarketdata::Quote>> targets;

 private:
  nbconfig::ValueString contra_{""};
};

// What the custom and route commands share for the popup and the book.
namespace routecmd {

// Fixed notation with the decimals (at most 4, none below 0) and "." whatever the locale.
std::string DecimalText(double value, int32_t decimals);
// The bracketed tags of after that before does not hold ("*" placeholders aside).
std::vector<std::string> AddedTags(const std::string& before, const std::string& after);
// Removes one occurrence of each tag.
void RemoveTags(std::string& text, const std::vector<std::string>& tags);
// Each reads the configuration handed (the run's); none answers as an empty section does.
// Whether the venue is in the quotes section's "ECNs" set.
bool IsConfiguredEcn(nbconfig::QVConfig* config, const std::string& venue);
// The venue's "ECNDigits" entry, or the fallback.
int32_t VenueDigits(nbconfig::QVConfig* config, const std::string& venue, int32_t fallback);
// The display digits: the venue's entry where the symbol's own are 3.
int32_t VenueDisplayDigits(nbconfig::QVConfig* config, int32_t digits, const std::string& venue);
// The smaller of the base increment and the venue's (0.01 for 2 digits, 0.0001 for 4, else 0.001).
double VenueRoundingIncrement(nbconfig::QVConfig* config, double base, const std::string& venue);
// The venue's reserve size; 0 without an entry.
int32_t VenueReserve(nbconfig::QVConfig* config, const std::string& venue);
// The "IncrECNs" routes in their order.
std::vector<std::string> IncrementRoutes(nbconfig::QVConfig* config);
// Candidate index after stepping from the current text: next or previous with wrap; the
// first (forward) or last (backward) when current is not a candidate. -1 without candidates.
int32_t StepIndex(const std::vector<std::string>& candidates, const std::string& current, bool backward);

struct BookStep {
  double price = 0;
  std::string mmid;
};
// The next entry of the group's level 2 book for a command with exactly one target, walked
// from the selected entry (when scrolled) or from the venue's own entry; with ecnsOnly only
// the current quote data's direct books are taken (none without quote data).
std::optional<BookStep> NextBookEntry(CommandEnvironment& env, const std::string& venue, bool buy, bool scrolled,
                                      double fixedThrough, bool ecnsOnly, bool forward);
// Selects, in each target's book selection, the entry at the command's price for the
// target, the venue and the side.
void SelectTargets(CommandEnvironment& env, const std::vector<std::shared_ptr<nbmarketdata::Quote>>& targets,
                   const std::string& venue, bool isBid, CommandTrading& command);
// The popup's secondary field of a stop-limit command: its mode and text ("Market" under
// base 18, the fixed limit with several targets, else the one target's limit).
std::pair<int32_t, std::string> StopLimitSecondary(CommandEnvironment& env, CommandTrading& command,
                                                   const std::vector<std::shared_ptr<nbmarketdata::Quote>>& targets,
                                                   int32_t digits);

}  // namespace routecmd

}  // namespace nbcommands
