#pragma once
// The ticket's working state and the recomputation of what its controls offer: side buttons,
// order types, routes, time-in-force choices and the price and size fields' ranges, from the
// ticket's values, the user's rights and the configuration.
#include <cfloat>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Business/orderentry/OrderEntryRecords.h"

namespace nborderentry {

// A list entry: what the ticket stores and what the list shows.
struct OrderEntryChoice {
  std::string key;
  std::string text;
  bool operator==(const OrderEntryChoice&) const = default;
};

struct OrderEntryNumberSpec {
  std::string label;
  int32_t kind = 1;
  double minimum = 0;
  double maximum = DBL_MAX;
  double step = 0.0001;
  double increment = 0.01;
  std::string defaultText;
  bool operator==(const OrderEntryNumberSpec&) const = default;
};

struct OrderEntrySizeSpec {
  std::string label;
  int32_t kind = 2;
  int32_t minimum = 1;
  int32_t maximum = 200000;
  int32_t step = 1;
  int32_t increment = 100;
  std::string defaultText;
  bool operator==(const OrderEntrySizeSpec&) const = default;
};

struct OrderEntryListSpec {
  std::string label;
  int32_t flags = 12;  // 4 while the list takes free text
  bool freeText = false;
  bool enabledWhenEmpty = false;
  bool itemFlag = false;
  std::string defaultText;
  std::vector<OrderEntryChoice> entries;
  int32_t selected = -1;
  // Free text, default text, the entries, selected index, item flag and label; the flag word
  // and the enabled-when-empty flag take no part.
  bool operator!=(const OrderEntryListSpec& o) const;
  bool operator==(const OrderEntryListSpec& o) const { return !(*this != o); }
  bool HasKey(std::string_view key) const;
  // Appends an entry whose key and text are the same.
  void Add(const std::string& key) { entries.push_back({key, key}); }
};

// The separator entry of a list that must not be empty.
OrderEntryChoice MakeSeparatorEntry();

// Time-in-force choices: seconds code to text and back.
class OrderEntryTIFTable {
 public:
  // The standard list; "GTC" only when asked.
  explicit OrderEntryTIFTable(bool withGTC = false);
  void Add(int32_t code, const std::string& text);
  void Clear();
  void FillStandard(bool withGTC);
  // The standard list in place of the entries, which are left as they are when they are
  // just that already.
  void SetStandard(bool withGTC);
  // A listed code as it is; a negative one as "AUTO"; otherwise by the snap mode: 0 makes an
  // entry of its own, 1 takes the next listed code, -1 the previous one.
  int32_t Resolve(int32_t code);

  std::string label;
  int32_t flags = 12;
  int32_t snapMode = 0;
  std::map<int32_t, std::string> byCode;
  std::map<std::string, int32_t> byText;
  bool operator==(const OrderEntryTIFTable&) const = default;
};

// "30s", "1h30m", "2h5s": the non-zero parts of a duration.
std::string DurationChoiceText(int32_t seconds);

// Parameters of the ticket's controls.
struct OrderEntryParams {
  OrderEntryParams() { route.itemFlag = true; }
  OrderEntryParams(const OrderEntryParams&) = default;
  OrderEntryParams& operator=(const OrderEntryParams&) = default;
  virtual ~OrderEntryParams() = default;

  struct SideButton {
    bool shown = false;
    int32_t item = -1;
    bool operator==(const SideButton&) const = default;
  };
  SideButton buy{true}, close{false}, sell{true}, shortSell{false};
  OrderEntryNumberSpec price, secondaryPrice, commission, total;
  OrderEntrySizeSpec size, displaySize;
  OrderEntryListSpec orderType;
  OrderEntryListSpec route;
  OrderEntryTIFTable tif;
  std::string bidLabel, askLabel;
  double bidReference = 0, askReference = 0;  // the last shown
  std::string symbolLabel = "Symbol";
  bool routeEnabled = false, priceShown = false, secondaryShown = false, extraShown = false, sizeShown = false,
       displayShown = false, further = false, bidShown = false, askShown = false, dvpShown = false;
  // Delivery-versus-payment comment choices and their longest text (-1: no limit).
  std::vector<std::string> dvpComments;
  int32_t dvpCommentMaxLength = -1;

  bool operator==(const OrderEntryParams&) const = default;
};

// True for "Limit", "Market" and "GTC Limit": their route lists show the routes' aliases.
bool IsPlainOrderType(std::string_view type);

// A stop command the user defined, as the ticket offers it.
struct OrderEntryStopCommand {
  std::string name;
  std::string subcommand;  // "SUBCOMM"
  bool trails = false;     // trails rather than working with a fixed stop price
};

// What the choices are made from: rights, configuration lists and lookups. The program fills
// it from the configuration; tests fill it by hand.
struct OrderEntryChoiceSources {
  bool equityCommands = true, trailingStops = false, smartOrders = false, marketOnClose = false,
       nasdaqPegged = false, stopOrders = false, doneTrades = false, allowGTC = false, shortSaleManagement = false,
       dvp = false, nbpt = false, nbpd = false, nbpf = false;
  std::vector<std::string> dvpComments;
  int32_t dvpCommentMaxLength = -1;
  std::vector<std::string> additionalEcns, ecnsWithPPeg, ecnsWithMPeg, ecnsWithDPeg;
  uint32_t listedTradingStyle = 0;
  std::vector<std::string> doneTradeAccounts;
  std::string gtcOrderMarket = "NITE";
  std::vector<std::string> ecns;  // the quote data's venues
  // The markets the order entry window offers ("OEWMarkets"): a "Market" route list keeps
  // only these of its venues; empty: every venue.
  std::set<std::string> offeredMarkets;
  std::vector<std::string> smartCommands, superSmartCommands;
  std::vector<OrderEntryStopCommand> stopCommands;
  std::function<bool(std::string_view symbol)> isNyseSymbol;
  std::function<std::string(const std::string& code)> marketAlias;
  std::function<std::string(const std::string& route, bool raw)> translateRoute;
};

class OrderEntryStateMachine {
 public:
  // Released by its last holder: the state counts as filled and stops keeping values.
  class PostUpdater {
   public:
    explicit PostUpdater(OrderEntryStateMachine& s) : state_(s) {}
    ~PostUpdater();

   private:
    OrderEntryStateMachine& state_;
  };

  explicit OrderEntryStateMachine(const OrderEntryChoiceSources& sources);

  std::shared_ptr<PostUpdater> FillChoices(const std::set<std::string>& excludedRoutes);

  const OrderEntryChoiceSources& sources;
  std::map<std::string, OrderEntryStopCommand> commandMap;
  bool holdPrice = false;
  std::string defaultListedRoute = "NSDQ";
  bool allowEquityWithoutSymbol = true;
  bool keepValues = false;
  OrderEntryDefaults current, previous, snapshot1, snapshot2;
  OrderEntryParams params, appliedParams;
  // The route list of the last fill: a free-text route list that stays as it was keeps the
  // typed route (the rest of the last fill's parameters is never read again).
  OrderEntryListSpec previousRoute;
  int32_t dvpKind = 0;
  bool filledOnce = false;
  bool gtcCapableType = false;
  bool stopCommandMode = false;
  bool keepPrice = false;
  std::map<std::string, std::string> customTypes;  // order type -> its one route
  std::vector<std::string> customTypeOrder;

 private:
  struct SymbolFacts {
    bool equity = false, listed = false, imbalance = false;
  };

  void ResetChoices();
  SymbolFacts ReadSymbolFacts() const;
  void FillPriceAndSizeFields(bool equity);
  void FillOrderTypes(const SymbolFacts& facts, bool shortList);
  void FillLabelsAndRouteList(const SymbolFacts& facts, bool shortList, const std::set<std::string>& excluded);
  void FillDisplaySize();
  void DropExcludedRoutes(const std::set<std::string>& excluded);
  void ChooseRoute();
  void FillStopCommandPrice();
  void FillHiddenFields();
  void CheckDvpAndSide();
  void RestorePreviousPrice();
  void CheckTrailingStop(bool equity);
  void RememberPrice();
  void ClampValues();
  void ResolveTimeInForce();
  void RouteListByType(const std::string& type, bool equity, bool listed, bool shortList, bool gtcOrder,
                       const std::set<std::string>& excluded);
  void RouteListForMarketOrLimit(const std::string& type, bool equity, bool listed, bool shortList, bool gtcOrder,
                                 const std::set<std::string>& excluded);
  void RouteListForAuction(const std::string& type, bool equity, bool listed);
  void RouteListForEcnSmart();
  void RouteListForAddOnlyOrNonRoutable(const std::string& type);
  void RouteListForStopCommand();
  void RouteListForSmart(const std::string& type);
  void RouteListForPeg(const std::string& type);
  void RouteListForStop(const std::string& type, bool equity);
  void RouteListForTrailingStop(bool equity);
  void RouteListForDoneTrade();
  void RouteListForCustomType(const std::string& route);
  std::string RouteText(const std::string& code, bool plain) const;
  std::string AliasText(const std::string& code, bool plain) const;
};

// Nearest multiple of the step by magnitude, halves away from zero, sign kept.
double RoundToStep(double value, double step);
// Clamped to the field's range, then to the nearest multiple of its step (halves up) that stays
// inside the range.
int32_t ClampSizeToField(int32_t value, const OrderEntrySizeSpec& field);

}  // namespace nborderentry
