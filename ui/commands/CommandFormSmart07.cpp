#include "ui/commands/CommandFormSmart07.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "Business/ApplicationQuoteData.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandSmart07.h"
#include "runtime/TextHelpers.h"
#include "runtime/TimeInForce.h"

using nbconfig::CommandSize;

using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::settings::QVTabFormWithTabs2;
using nbcommands::CommandSmart07;

namespace nbui::commands {

using nbrt::FormatDuration;
using nbrt::ParseDouble;
using nbrt::ParseDuration;
using nbrt::kTifSettingDay;
using nbrt::kTifSettingMarketDay;

using nbmarketdata::GlobalQuoteData;
using nbmarketdata::MarketCodeSynonyms;

namespace hs = htmlsections;

namespace {

std::string Fixed2(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// The four descriptions beside a time input: exactly the one of the value shown.
void ShowTifDescription(const HtmlDoc& doc, const char* input, int32_t seconds) {
  const char* shown = seconds == kTifSettingDay         ? "day"
                      : seconds == kTifSettingMarketDay ? "dayonly"
                      : seconds == 0                    ? "ioc"
                                                        : "other";
  for (const char* key : {"day", "dayonly", "ioc", "other"})
    if (auto e = doc.FindSibling(input, key)) HtmlElement::SetDisplay(e.get(), key == shown ? "block" : "none");
}

// A relative target made absolute for the side: 2 the opposite side, 3 the same side.
int32_t AbsoluteTarget(int32_t target, bool buy) {
  if (target == 2) return buy ? 1 : 0;
  if (target == 3) return buy ? 0 : 1;
  return target;
}

void ReadTime(const HtmlDoc& doc, const char* id, int32_t& seconds) {
  std::string text;
  if (doc.GetValue<std::string>(id, text)) seconds = ParseDuration(text);
}

CommandFormSmart07Impl::Own ReadOwn(const HtmlDoc& doc, CommandFormSmart07Impl::Own own) {
  doc.GetChecked("tradesidebuy", own.buy);
  bool bid = false;
  if (doc.GetChecked("targetbid", bid)) own.target = bid ? 0 : 1;
  std::vector<std::string> markets;
  if (doc.GetChildTexts("PreferredMarkets", markets)) {
    own.preferred.clear();
    for (const std::string& m : markets)
      if (!m.empty()) own.preferred.push_back(m);
  }
  doc.GetSelectedValue<std::string>("Remainder", own.remainder);
  std::string text;
  if (doc.GetValue<std::string>("Through", text)) own.through = ParseDouble(text);
  if (doc.GetValue<std::string>("MarketableLimit", text)) own.marketableLimit = ParseDouble(text);
  doc.GetValue<long>("OversprayShares", own.overspray);
  ReadTime(doc, "TIFInd", own.individualTif);
  return own;
}

hs::Values ReadTrading(const HtmlDoc& doc, hs::Values v) {
  hs::ReadSizes(doc, v, CommandFormSmart07::Options());
  doc.GetChecked("ConfirmYes", v.confirm);
  ReadTime(doc, "TIF", v.tif);
  return v;
}

}  // namespace

CommandFormSmart07Impl::CommandFormSmart07Impl(std::shared_ptr<CommandSmart07> command)
    : CommandFormHTMLImpl(command), smart(std::move(command)) {}

const htmlsections::Options& CommandFormSmart07::Options() {
  static const htmlsections::Options options{{}, 11, false};
  return options;
}

CommandFormSmart07::CommandFormSmart07(std::shared_ptr<CommandSmart07> command, QVTabFormWithTabs2* owner)
    : CommandFormHTML(command, owner, std::make_unique<CommandFormSmart07Impl>(command), kPage) {
  state = static_cast<CommandFormSmart07Impl*>(impl.get());
}

void CommandFormSmart07::LoadFromCommand() {
  const CommandSmart07& c = *state->smart;
  auto& own = state->own;
  own.buy = c.IsBuy();
  own.marketableLimit = c.MarketableLimit();
  own.preferred = c.PreferredMarkets();
  own.target = c.TargetKind();
  own.remainder = c.PostRoute();
  own.overspray = c.Overspray();
  own.individualTif = c.IndividualTif();
  own.through = c.ThroughDistance();
  hs::Values& v = state->values;
  v.with = {};
  v.with.quantity = 0;
  v.without = {};
  const CommandSize& with = c.ClosingSize();
  v.with.kind = with.kind;
  if (with.kind == 0) v.with.closeout = with.amount;
  if (with.kind == 1) v.with.tiers = with.amount;
  if (with.kind == 2) v.with.quantity = static_cast<long>(with.amount);
  const CommandSize& without = c.OpeningSize();
  v.without.kind = without.kind;
  if (without.kind == 1) v.without.tiers = without.amount;
  if (without.kind == 2) v.without.quantity = static_cast<long>(without.amount);
  v.confirm = c.Confirm();
  v.tif = c.TimeInForce();
  CommandForm::LoadFromCommand();
}

void CommandFormSmart07Impl::FillPage(const HtmlDoc& doc, nbbusiness::Application* session) {
  doc.SetChecked("tradesidebuy", own.buy);
  doc.SetChecked("tradesidesell", !own.buy);
  doc.FillTextList("PreferredMarkets", own.preferred, "sellistitem", "li");
  std::vector<std::string> choices;
  for (const std::string& code : MarketCodeSynonyms::Markets())
    if (std::find(own.preferred.begin(), own.preferred.end(), code) == own.preferred.end()) choices.push_back(code);
  doc.FillTextList("PreferredMarketChoices", choices, "sellistitem", "li");
  // A remainder that is no market (its own route) is offered first after the empty one.
  std::vector<std::string> routes = {""};
  const auto& codes = MarketCodeSynonyms::Markets();
  auto quotes = nbbusiness::SessionQuoteData(session);
  if (!own.remainder.empty() && !(quotes && quotes->directBookNames.count(own.remainder)) &&
      !codes.count(own.remainder))
    routes.push_back(own.remainder);
  routes.insert(routes.end(), codes.begin(), codes.end());
  if (doc.FillSelect("Remainder", routes, routes)) doc.SelectValue<std::string>("Remainder", own.remainder);
  const int32_t target = AbsoluteTarget(own.target, own.buy);
  doc.SetChecked("targetbid", target == 0);
  doc.SetChecked("targetoffer", target != 0);
  doc.SetValue<std::string>("MarketableLimit", Fixed2(own.marketableLimit));
  doc.SetValue<std::string>("Through", Fixed2(own.through));
  doc.SetValue<long>("OversprayShares", own.overspray);
  doc.SetChecked("ConfirmYes", values.confirm);
  doc.SetChecked("ConfirmNo", !values.confirm);
  hs::FillSizes(doc, values, CommandFormSmart07::Options());
  doc.SetValue<std::string>("TIFInd", FormatDuration(own.individualTif));
  ShowTifDescription(doc, "TIFInd", own.individualTif);
  doc.SetValue<std::string>("TIF", FormatDuration(values.tif));
  ShowTifDescription(doc, "TIF", values.tif);
}

void CommandFormSmart07::FillSections(const HtmlDoc& doc) {
  state->FillPage(doc, Session());
}

void CommandFormSmart07::SaveSections(const HtmlDoc& doc) {
  const hs::Values read = ReadTrading(doc, state->values);
  const CommandFormSmart07Impl::Own own = ReadOwn(doc, state->own);
  state->values = read;
  state->own = own;
  CommandSmart07& c = *state->smart;
  hs::WriteTrading(read, c);
  c.SetIndividualTif(own.individualTif);
  c.SetThroughDistance(own.through);
  c.SetThrough(0);
  c.SetBuy(own.buy ? 'B' : 'S');
  c.SetPreferredMarkets(own.preferred);
  c.SetPostRoute(own.remainder);
  c.SetTargetKind(own.target);
  c.SetMarketableLimit(own.marketableLimit);
  c.SetOverspray(static_cast<int32_t>(own.overspray));
}

}  // namespace nbui::commands
