#include "commands/OrderEntryChoiceConfig.h"

#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/orders/Order.h"
#include "Business/orders/SymData.h"
#include "commands/CommandSmart.h"
#include "commands/CommandSmart07.h"
#include "commands/CommandStop.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"

using nborders::GetMarketAlias;
using nborders::smart;

using nbconfig::QVConfig;
using nbconfig::QVConfigQuotes;
using nbconfig::QVConfigRights;
using nbconfig::QVConfigTrading;
using nbmarketdata::GlobalQuoteData;

using nborderentry::OrderEntryChoiceSources;

namespace nbcommands {

namespace {

template <class Set>
std::vector<std::string> ListOf(const Set& set) {
  return std::vector<std::string>(set.begin(), set.end());
}

}  // namespace

OrderEntryChoiceSources ReadOrderEntryChoiceSources(QVConfig* config, const GlobalQuoteData* quotes,
                                                    const nborders::SecurityMasterLink* securityMaster) {
  OrderEntryChoiceSources s;
  s.isNyseSymbol = [securityMaster](std::string_view symbol) {
    return securityMaster && securityMaster->IsNyseSymbol(symbol);
  };
  s.marketAlias = [](const std::string& code) { return GetMarketAlias(code); };
  if (!config) return s;
  s.translateRoute = [config](const std::string& route, bool raw) { return config->TranslateRouteName(route, raw); };

  QVConfigRights& r = config->Rights();
  s.equityCommands = r.UserRightsEquityCommands.value;
  s.trailingStops = r.UserRightsTrailingStops.value;
  s.smartOrders = r.UserRightsSmartOrders.value;
  s.marketOnClose = r.UserRightsMarketOnCloseOrders.value;
  s.nasdaqPegged = r.UserRightsNASDAQPegged.value;
  s.stopOrders = r.UserRightsStopOrders.value;
  s.doneTrades = r.UserRightsDoneTrades.value;
  s.allowGTC = r.UserRightsAllowGTCOrders.value;
  s.shortSaleManagement = r.UserRightsShortSaleManagement.value;
  s.dvp = r.UserRightsDVP.value;
  s.nbpt = r.UserRightsNBPTKeys.value;
  s.nbpd = r.UserRightsNBPDKeys.value;
  s.nbpf = r.UserRightsNBPFKeys.value;
  for (const auto& [key, value] : r.DVPComments.Entries()) s.dvpComments.push_back(value->value);

  if (QVConfigQuotes* q = config->Quotes()) {
    s.additionalEcns = ListOf(q->AdditionalECNs.value);
    s.ecnsWithPPeg = ListOf(q->EcnsWithPPeg.value);
    s.ecnsWithMPeg = ListOf(q->EcnsWithMPeg.value);
    s.ecnsWithDPeg = ListOf(q->EcnsWithDPeg.value);
  }
  QVConfigTrading& t = config->Trading();
  s.listedTradingStyle = t.ListedTradingStyle.value;
  s.doneTradeAccounts = ListOf(t.DoneTradeAccounts.value);
  s.gtcOrderMarket = t.GTCOrderMarket.value;
  s.offeredMarkets = t.OEWMarkets.value;

  if (quotes) {
    s.ecns = ListOf(quotes->directBookNames);
  }
  if (QVConfigCommands* commands = QVConfigCommands::current) {
    for (const auto& [name, command] : commands->UserCommands.value) {
      if (auto stop = std::dynamic_pointer_cast<CommandStop>(command)) {
        s.stopCommands.push_back({name, stop->SubCommand(), !stop->UsesPriceBase()});
      } else if (auto smart07 = std::dynamic_pointer_cast<CommandSmart07>(command)) {
        s.superSmartCommands.push_back(name);
      } else if (auto smart = std::dynamic_pointer_cast<CommandSmart>(command)) {
        s.smartCommands.push_back(name);
      }
    }
  }
  return s;
}

}  // namespace nbcommands
