// The complex option order entry's logic object: its controls and choice lists, the defaults,
// the order terms, the message handler's dispatch and the teardown.
#include "ui/options/coe/NBComplexOptionOrderEntryImpl.h"

#include <cstdlib>
#include <utility>

#include "Business/accounts/AccountMessages.h"
#include "Business/orders/ExecutorMessages.h"
#include "Business/complexorders/ComplexOrderLauncher.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/secmaster/IndexQuote.h"
#include "Business/secmaster/MarketData.h"
#include "config/QVConfig.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "runtime/Schedulable.h"
#include "runtime/TextHelpers.h"
#include "ui/controls/EditHighlightGroup.h"
#include "ui/controls/EditRadio.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/WindowService.h"
#include "ui/pictures/ClosePic.h"
#include "ui/frame/base/Increments.h"
#include "ui/options/coe/COEInternal.h"

using nbrt::Message;

using nbui::frame::GetPriceIncrement;

namespace AccountMessages = nbaccounts::AccountMessages;
namespace ExecutorMessages = nborders::ExecutorMessages;
using nbconfig::ConfigHandle;
using nbconfig::QVConfig;
using nbconfig::QVConfigOptionDefaults;
using plat::RECT;
using nbui::draw::ClickText;
using nbquotes::ServiceQuote;
using nbui::controls::EditDrop;
using nbui::controls::EditDropImpl;
using nbui::controls::EditHighlightGroup;
using nbui::controls::EditOption;
using nbui::controls::EditRadio;
using nbui::controls::EditSpin;
using nbui::controls::EditSpinImpl;
using nbui::controls::GetFont;
using nbui::controls::PointsToPixelsDirect;
using nbui::controls::QVResources;

using nbrt::STRecurringImpl;
using nbrt::STSchedulableImpl;

namespace nbui::options {

using nbrt::ParseDouble;
using nbrt::kTifDay;
using nbrt::kTifFillOrKill;
using nbrt::kTifGoodTillCanceled;
using nbrt::kTifGoodTillClose;
using nbrt::kTifImmediateOrCancel;

using nbmarketdata::MarketDataHost;

namespace coentry {

// Gathers the settings in one plain struct, so the constructor and ReloadDefaults read them alike.
// A null configuration returns the struct's own defaults.
EntrySettings EntrySettings::Read(const QVConfig* c) {
  EntrySettings s;
  if (!c) return s;
  // The accessors used below are called on a non-const object, hence the cast; this function
  // itself only reads.
  auto* config = const_cast<QVConfig*>(c);
  // The option defaults can be absent; the ten fields then keep the struct's defaults, while the
  // market lists and rights below are still read.
  if (QVConfigOptionDefaults* o = config->OptionDefaults()) {
    s.quantity = static_cast<int32_t>(o->COEDefltQty.value);
    s.singleRoute = o->COEDefltMkt.value;
    s.complexRoute = o->COEDefltCMkt.value;
    s.tif = static_cast<int32_t>(o->COEDefltTIF.value);
    s.orderType = o->COEDefltOrderType.value;
    s.mode = static_cast<int32_t>(o->COEDefltMode.value);
    s.buyPriceBasis = o->COEDefltBuyPriceX2.value;
    s.sellPriceBasis = o->COEDefltSellPriceX2.value;
    s.autoUpdate = o->COEDefltAutoUpdate.value;
    s.resetOrder = o->COEDefltResetOrder.value;
  }
  s.optionMarkets = config->Trading().OptionMarkets.value;
  s.complexOptionMarkets = config->Trading().ComplexOptionMarkets.value;
  s.gtcRoute = config->Trading().GTCOrderMarketOptions.value;
  s.gtcAllowed = config->Rights().UserRightsAllowGTCOrders.value;
  s.shortSaleManagement = config->Rights().UserRightsShortSaleManagement.value;
  return s;
}

// Empty text gives an empty list and not one empty name; the route code relies on this when it
// tests empty() before indexing.
std::vector<std::string> SplitCommas(const std::string& text) {
  return text.empty() ? std::vector<std::string>{} : SplitKeepingEmpty(text, ',');
}

// Returns -1 when the name is absent. Many callers wrap it in std::max(0, ...), which turns an
// unknown name into the first entry, so they must still check that the list has one.
int PositionOf(const std::vector<std::string>& list, const std::string& name) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int>(i);
  return -1;
}

// Keys run on from firstKey in list order, so a key less firstKey is the index again;
// SelectRouteByName depends on that. The third route has the key kRouteKey + 2.
std::vector<EditDrop::Entry> EntriesFrom(const std::vector<std::string>& names, int32_t firstKey) {
  std::vector<EditDrop::Entry> entries;
  for (size_t i = 0; i < names.size(); ++i) entries.emplace_back(names[i], firstKey + static_cast<int32_t>(i));
  return entries;
}

// The plain form compares ranges, not single codes: from kSellClose up is "Sell", from kBuyOpen up
// to there is "Buy". Renumbering the codes must keep the buys below the sells.
std::string SideCaption(int32_t code, bool plain) {
  if (plain) return code >= kSellClose ? "Sell" : code >= kBuyOpen ? "Buy" : "";
  switch (code) {
    case kBuyOpen: return "Buy - Open";
    case kBuyClose: return "Buy - Close";
    case kSellClose: return "Sell - Close";
    case kSellOpen: return "Sell - Open";
    default: return "";
  }
}

std::string EquitySideCaption(int32_t side) {
  switch (side) {
    case kEquityBuy: return "Buy";
    case kEquitySell: return "Sell";
    case kEquityShort: return "Short";
    default: return "";
  }
}

// Removes one leading dot at most: ".ABC" becomes "ABC", and "ABC" stays as it is.
std::string WithoutDot(const std::string& symbol) {
  return !symbol.empty() && symbol[0] == '.' ? symbol.substr(1) : symbol;
}

// An emptied box counts as zero and does not reach ParseDouble.
double ParseNumber(const std::string& text) { return text.empty() ? 0.0 : ParseDouble(text); }

}  // namespace coentry

namespace {

constexpr COLORREF kWhite = 0xFFFFFF, kBlack = 0x000000, kFrame = 0xC8FFC8, kGrey = 0x909090;
const char* const kSymbolChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,";

// The argument is a size in pixels at 96 DPI, turned into points first: 14 becomes 10.5 points and
// 24 becomes 18.
const nbui::draw::TextFont* ButtonFont(int points) {
  return QVResources::TextFontOf(GetFont("Arial", PointsToPixelsDirect(points * 72.0 / 96.0), false, false, false));
}

}  // namespace

// Reads the settings, then makes the controls, then fills the lists and selects defaults. Later
// steps use what earlier ones made: items must be in a list before Select, and the rows' controls
// must exist before ClearRow. The callbacks capture this, so the object must outlive its controls'
// use of them.
NBComplexOptionOrderEntryImpl::NBComplexOptionOrderEntryImpl(COEWindowHost* w, MarketDataHost& host, ConfigHandle c)
    : window(w), marketData(host), configHandle(std::move(c)) {
  const coentry::EntrySettings s = coentry::EntrySettings::Read(Config());
  buyPriceBasis = s.buyPriceBasis;
  sellPriceBasis = s.sellPriceBasis;
  autoUpdate = s.autoUpdate;
  gtcAllowed = s.gtcAllowed;
  plainSides = s.shortSaleManagement;
  gtcRoute = s.gtcRoute;
  defaultQuantity = s.quantity;
  defaultOrderMode = s.mode;
  defaultTifCode = s.tif;
  // A price basis of zero or more on either side turns automatic prices on for every leg; both
  // must be negative to turn them off.
  const bool basis = buyPriceBasis >= 0 || sellPriceBasis >= 0;

  // One maker for both kinds of list: a null set of allowed characters gives a choose-only list,
  // any other gives an editable one. The maker captures by reference and is used only inside this
  // constructor.
  auto drop = [&](unsigned id, const char* allowed, std::function<void(const EditDrop::Entry&)> chosen,
                  EditDropImpl::CycleHook hook = {}) {
    const bool editable = allowed != nullptr;
    return std::make_unique<EditDrop>(id, std::move(chosen), 0,
                                      editable ? EditDrop::editable_type::editable : EditDrop::editable_type::drop_only,
                                      false, editable, false, allowed, editable ? 24 : 0, true, kWhite, kBlack, kFrame,
                                      false, std::move(hook));
  };
  // Copied into each choose-only list. It carries no row or list of its own, so the entry values
  // must be distinct across lists.
  auto routed = [this](const EditDrop::Entry& e) { OnMenuCommand(e.caption, e.value); };
  // Boxes that exist once use commit; the row boxes leave it empty and use withId, which also
  // brings the identifier and thereby the row. The begin hook is optional.
  auto spin = [&](unsigned id, int precision, bool negative, EditSpinImpl::Commit commit,
                  EditSpinImpl::CommitWithId withId = {}, EditSpinImpl::CommitWithId begin = {}) {
    return std::make_unique<EditSpin>(
        id, std::move(commit), precision, precision < 0 ? -2 : 0, negative, false,
        // Prices step by the trader's increments (98 stands for 0.01, 99 for none); counts by one.
        [this, precision](bool up, bool alt, bool shift, bool ctrl) {
          // A precision of zero marks a count, which moves by 1 whatever keys are held. For prices
          // the configuration is read at each step, so changed increments work without making the
          // box again.
          return precision ? GetPriceIncrement(Config(), up, alt, shift, ctrl) : (up ? 1.0 : -1.0);
        },
        std::move(withId), std::move(begin), kWhite, kFrame, kBlack);
  };
  // Buttons start at negative coordinates, outside the client area, and stay there until they are
  // given a rectangle.
  auto button = [&](const char* caption, int points, COLORREF colour, ClickText::Callback click) {
    return std::make_shared<ClickText>(caption, RECT{-100, -100, -40, -80}, ButtonFont(points), colour,
                                       std::move(click));
  };

  // 1. Order terms, buttons, then the leg rows.
  symbolDrop = drop(coentry::kSymbolId, kSymbolChars, [this](const EditDrop::Entry& e) { OnSymbolEntered(e.key, e.value); });
  quantitySpin = spin(coentry::kQuantityId, 0, false, [this](const std::string& t) { SetQuantityText(t); });
  priceSpin = spin(coentry::kPriceId, -4, true, [this](const std::string& t) { CommitNetPriceText(t); }, {},
                   [this](const std::string& t, unsigned) { OnPriceTyped(t); });
  // The net price may have either sign, so its range is opened to all finite values; the other
  // price boxes are made without negatives.
  priceSpin->SetRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
  stopPriceSpin = spin(coentry::kStopPriceId, -4, false, [this](const std::string& t) { OnStopPriceText(t); });
  tifDrop = drop(coentry::kTifKey, nullptr, routed);
  routeDrop = drop(coentry::kRouteKey, nullptr, routed);
  orderTypeDrop = drop(coentry::kOrderTypeKey, nullptr, routed);
  savedSpreadDrop = drop(coentry::kSavedSpreadKey, nullptr, routed);
  strategyDrop = drop(coentry::kStrategyKey, nullptr, routed);

  cancelOrderButton = button("Cancel Order", 14, kGrey, [](ClickText* b) { return b->Invalidate(), true; });
  goButton = button("Go", 14, kGrey, [this](ClickText* b) { return OnGo(b); });
  // The order type is put back before the order is reset, and the apply is asked for last, after
  // both have changed the state. The window is used without a null test here.
  resetButton = button("Reset", 14, kWhite, [this](ClickText* b) {
    SelectDefaultOrderType();
    ResetOrder(false);
    b->Invalidate();
    window->ScheduleApply();
    return true;
  });
  reverseButton = button("Reverse", 14, kGrey, [this](ClickText* b) { return OnReverse(b); });
  equityLegButton = button("Add Equity Leg", 14, kWhite, [this](ClickText* b) { return ToggleEquityLeg(b); });
  saveAsButton = button("Save as:", 14, kGrey, [this](ClickText* b) { return OnSaveAs(b); });
  legButtonPicture = std::make_shared<nbui::pictures::ClosePic>(0xFF000000u | kWhite, 0.25);

  const std::string sideKeys = plainSides ? "plain" : "full";
  for (int i = 0; i < MaxLegs; ++i) {
    // Each row has its own highlight group, numbered from 100. The element service gets it here,
    // and the destructor takes it out again.
    legHighlightGroups[i] = std::make_shared<EditHighlightGroup>(100 + i);
    if (window && window->ElementService()) window->ElementService()->AddMouseHandler(legHighlightGroups[i]);
    legButtons[i] = button("", 24, kWhite, [this](ClickText* b) { return OnLegButton(b); });
    legButtons[i]->SetImage(legButtonPicture);
    legTypeDrops[i] = drop(coentry::kLegTypeId + i, nullptr, routed);
    legExpirationDrops[i] = drop(coentry::kLegExpirationId + i, nullptr, routed);
    // The hook captures i by value; a reference would point at a loop variable that is gone when
    // the list is cycled.
    legStrikeDrops[i] = drop(coentry::kLegStrikeId + i, nullptr, routed, [this, i](bool) { return PickDefaultStrike(i); });
    legContractDrops[i] = drop(coentry::kLegContractId + i, nullptr, routed);
    legSideDrops[i] = drop(coentry::kLegSideId + i, nullptr, routed);
    legRatioSpins[i] = spin(coentry::kLegRatioId + i, 0, false, {}, [this](const std::string& t, unsigned id) {
      SetLegRatioText(t, static_cast<int32_t>(id));
    });
    // Committed text goes to SetLegPriceText; OnLegPriceEdited is the begin hook. Both find the
    // row from the identifier, kLegPriceId + i.
    legPriceSpins[i] = spin(
        coentry::kLegPriceId + i, -4, false, {},
        [this](const std::string& t, unsigned id) { SetLegPriceText(t, static_cast<int32_t>(id)); },
        [this](const std::string& t, unsigned id) { OnLegPriceEdited(t, static_cast<int32_t>(id)); });
    // Entry values hold the row in the thousands: in row 2, Put is 502002 and "Sell - Close" is
    // 902003.
    const int32_t base = i * 1000;
    legTypeDrops[i]->SetItems({EditDrop::Entry("Call", base + 500001), EditDrop::Entry("Put", base + 500002)});
    // The plain Buy and Sell reuse the values of "Buy - Open" and "Sell - Close". The full list
    // shows "Sell - Open" before "Sell - Close", so the position in it is not the side code; the
    // last digit is.
    if (plainSides)
      legSideDrops[i]->SetItems({EditDrop::Entry("Buy", base + 900001), EditDrop::Entry("Sell", base + 900003)});
    else
      legSideDrops[i]->SetItems({EditDrop::Entry("Buy - Open", base + 900001), EditDrop::Entry("Buy - Close", base + 900002),
                                 EditDrop::Entry("Sell - Open", base + 900004),
                                 EditDrop::Entry("Sell - Close", base + 900003)});
    legContractDrops[i]->SetItems({EditDrop::Entry("Std", coentry::kLegContractId + i)});
    // autoPrice has one entry per row and one more, at MaxLegs, for the equity leg.
    autoPrice[i] = basis;
  }
  // 2. No leg, no equity leg.
  autoPrice[MaxLegs] = basis;
  // 3. Quantity.
  quantity = defaultQuantity > 0 ? defaultQuantity : 1;
  // Made from the corrected quantity and not the setting: a default of zero or less has become 1.
  quantityText = std::to_string(quantity);
  quantitySpin->SetText(quantityText);
  // 4. The equity leg's controls.
  equitySideDrop = drop(coentry::kEquitySideKey, nullptr, routed);
  // Digits only, so neither a sign nor a decimal point can be typed; the share count is passed on
  // as the entry's key.
  equitySharesDrop = drop(coentry::kEquitySharesId, "0123456789",
                          [this](const EditDrop::Entry& e) { OnEquitySharesChosen(e.key); });
  equityPriceSpin = spin(
      coentry::kEquityPriceId, -4, false, {},
      [this](const std::string& t, unsigned id) { SetEquityPriceText(t, static_cast<int32_t>(id)); },
      [this](const std::string& t, unsigned id) { OnEquityPriceEdited(t, static_cast<int32_t>(id)); });
  std::vector<EditDrop::Entry> equitySides{EditDrop::Entry("Buy", 1201), EditDrop::Entry("Sell", 1202)};
  // Short is offered only with the full set of sides; the plain set has just Buy and Sell.
  if (!plainSides) equitySides.emplace_back("Short", 1203);
  equitySideDrop->SetItems(equitySides);

  // 5. Time in force.
  tifNames = {"IOC", "3 minutes", "1 hour", "FOK", "Day", "M-DAY", "GTC"};
  // Runs parallel to tifNames: entry i of both belongs together, and any change must be made to
  // both.
  tifCodes = {kTifImmediateOrCancel, coentry::kTif3Min, coentry::kTif1Hour,  kTifFillOrKill,
              kTifDay,               kTifGoodTillClose, kTifGoodTillCanceled};
  // The keys use the index in the full list, not the place among the shown entries. GTC stands
  // last, so leaving it out does not shift the others.
  std::vector<EditDrop::Entry> tifEntries;
  for (size_t i = 0; i < tifNames.size(); ++i)
    if (tifCodes[i] != kTifGoodTillCanceled || gtcAllowed)
      tifEntries.emplace_back(tifNames[i], coentry::kTifKey + static_cast<int32_t>(i));
  tifDrop->SetItems(tifEntries);
  int tifAt = coentry::TifPositionOfCode(defaultTifCode);
  // A GTC default without the right to it falls back to index 4, "Day". Without this the selected
  // name would not be among the items.
  if (defaultTifCode == kTifGoodTillCanceled && !gtcAllowed) tifAt = 4;
  tifIndex = tifAt;
  tifName = tifNames[tifAt];
  tifCode = tifCodes[tifAt];
  tifDrop->Select(tifName);

  // 6. Order type.
  defaultOrderTypeName = s.orderType;
  orderTypeNames = {"Limit", "Market", "Stop", "Stop Limit"};
  orderTypeDrop->SetItems(coentry::EntriesFrom(orderTypeNames, coentry::kOrderTypeKey));
  // An unknown order type name becomes index 0, "Limit".
  defaultOrderTypeIndex = std::max(0, coentry::PositionOf(orderTypeNames, defaultOrderTypeName));
  orderTypeIndex = defaultOrderTypeIndex;
  orderTypeName = orderTypeNames[orderTypeIndex];
  orderTypeDrop->Select(orderTypeName);

  // 7. Routes.
  singleRoutes = coentry::SplitCommas(s.optionMarkets);
  complexRoutes = coentry::SplitCommas(s.complexOptionMarkets);
  // The list opens with the single-leg routes; SetSingleLegLists exchanges them for the complex
  // ones.
  routeDrop->SetItems(coentry::EntriesFrom(singleRoutes, coentry::kRouteKey));
  defaultSingleRoute = s.singleRoute;
  defaultComplexRoute = s.complexRoute;
  gtcRouteIndex = std::max(0, coentry::PositionOf(singleRoutes, gtcRoute));
  singleRouteIndex = std::max(0, coentry::PositionOf(singleRoutes, defaultSingleRoute));
  complexRouteIndex = std::max(0, coentry::PositionOf(complexRoutes, defaultComplexRoute));
  // The indices above are 0 even for an empty list, so this test keeps singleRoutes[0] from being
  // read when there is no route.
  if (!singleRoutes.empty()) {
    routeName = singleRoutes[singleRouteIndex];
    routeIndex = singleRouteIndex;
    routeDrop->Select(routeName);
  }

  // 8. Strategies.
  strategyNames = coentry::StrategyNames();
  strategyDrop->SetItems(coentry::EntriesFrom(strategyNames, coentry::kStrategyKey));
  // Enabling just the key "nothing" leaves the strategy entries disabled at the start, when there
  // is no leg to apply one to.
  strategyDrop->SetEnabledKeys({"nothing"});
  strategyDrop->Select("Strategies");
  strategyDrop->SetTextColor(disabledColor);

  // 9. Saved spreads.
  RebuildSavedSpreadEntries();

  // 10. The mode radio and the diagram's timer.
  orderModeRadio = std::make_unique<EditRadio>(
      0, std::vector<EditOption>{{coentry::kSingle, "Single", 0x00FF00, kWhite}, {coentry::kMultiple, "Multiple", 0x00FF00, kWhite}},
      [this](int32_t value) { SetOrderMode(value); }, 0x969696, 0xC8FFC8, kBlack);
  orderModeRadio->Select(coentry::kMultiple);
  // Set directly beside the radio's selection, not by a call to SetOrderMode.
  orderMode = coentry::kMultiple;
  previousOrderMode = 0;
  legCount = 0;
  for (int i = 0; i < MaxLegs; ++i) ClearRow(i, true);
  // The task and the timer below are owned through raw pointers, and the destructor deletes them.
  // The task does nothing until ArmRefresh schedules it.
  refreshTask = STSchedulableImpl::Create([this] {
    if (window) window->RefreshNow();
  });
  diagramTimer = STRecurringImpl::Create([this] { UpdateDiagram(); }, coentry::kDiagramPeriod);
}

// Undoes the registrations before the members go: quotes and data sets hold this object or its
// slot and could otherwise call into a destroyed one. Subscriptions are given back first, then the
// tasks are deleted, then the diagram and the mouse handlers are let go.
NBComplexOptionOrderEntryImpl::~NBComplexOptionOrderEntryImpl() {
  *alive_ = false;
  if (equityQuote) equityQuote->Detach(this);
  equityQuote.reset();
  // Index and underlier data are left by removing all of this object's slots from their sets; the
  // quotes use Detach instead.
  if (underlierIndexData) underlierIndexData->Set()->RemoveAll(Slot());
  underlierIndexData.reset();
  if (underlierData) underlierData->Set()->RemoveAll(Slot());
  underlierData.reset();
  if (legWatchQuote) {
    legWatchQuote->Set()->RemoveAll(Slot());
    MarketDataHost& env = marketData;
    // While the host shuts down its quote service is left alone. Otherwise the service and its map
    // are each tested before the watched symbol is unsubscribed.
    if (!env.ShuttingDown())
      if (std::shared_ptr<ServiceQuote> service = env.QuoteService())
        if (auto map = service->Map("optionInfoStatic")) map->Unsubscribe(watchedSymbol_, this, 1);
  }
  legWatchQuote.reset();
  for (auto& q : legQuotes) {
    if (q) q->Detach(this);
    q.reset();
  }
  // Chain symbols still waiting for their information.
  {
    // A chain symbol already in optionsBySymbol has its information and is passed over; the rest
    // still have an open subscription, which is given back here.
    MarketDataHost& env = marketData;
    if (!env.ShuttingDown())
      if (std::shared_ptr<ServiceQuote> service = env.QuoteService())
        if (auto map = service->Map("optionInfoStatic"))
          for (const std::string& s : chainSymbols)
            if (!optionsBySymbol.count(s)) map->Unsubscribe(s, this, 1);
  }
  // Both callbacks capture this, so they are deleted before the diagram that follows. Setting the
  // pointers to null makes a late ArmRefresh do nothing.
  delete refreshTask;
  refreshTask = nullptr;
  delete diagramTimer;
  diagramTimer = nullptr;
  // The diagram's own deleter posts its deletion to its drawing service.
  diagram.reset();
  for (auto& g : legHighlightGroups)
    if (g && window && window->ElementService()) window->ElementService()->RemoveMouseHandler(g);
}

// Order replies of three types go to HandleOrderReply and all else to HandleMarketData. A new kind
// of reply needs its own case here, or it is handled as market data. A null message is dropped.
void NBComplexOptionOrderEntryImpl::HandleMessage(const Message* message) {
  if (!message) return;
  switch (message->type) {
    case ExecutorMessages::kCreateOrder:
    case AccountMessages::kAccountMessage:
    case AccountMessages::kOrderChange: HandleOrderReply(message); return;
    default: HandleMarketData(message); return;
  }
}

// The text is kept first and the status area then invalidated, so a repaint finds the new text.
// Without a window the text is still stored.
void NBComplexOptionOrderEntryImpl::SetStatusText(const std::string& text) {
  statusText = text;
  if (window) window->InvalidateStatus();
}

// Asks for a refresh after kRefreshDelay and not at once; the task then calls the window's
// RefreshNow.
void NBComplexOptionOrderEntryImpl::ArmRefresh() {
  if (refreshTask) refreshTask->ScheduleAfter(coentry::kRefreshDelay);
}

// ---- defaults and lists

void NBComplexOptionOrderEntryImpl::ReloadDefaults() {
  // Takes over changed defaults without touching the current order: the chosen quantity, time in
  // force, order type and route stay. The route lists, the GTC right, the plain sides and the
  // default entry mode keep the values the constructor read.
  const coentry::EntrySettings s = coentry::EntrySettings::Read(Config());
  defaultSingleRoute = s.singleRoute;
  singleRouteIndex = std::max(0, coentry::PositionOf(singleRoutes, defaultSingleRoute));
  gtcRoute = s.gtcRoute;
  gtcRouteIndex = std::max(0, coentry::PositionOf(singleRoutes, gtcRoute));
  defaultComplexRoute = s.complexRoute;
  complexRouteIndex = std::max(0, coentry::PositionOf(complexRoutes, defaultComplexRoute));
  defaultOrderTypeName = s.orderType;
  defaultOrderTypeIndex = std::max(0, coentry::PositionOf(orderTypeNames, defaultOrderTypeName));
  buyPriceBasis = s.buyPriceBasis;
  sellPriceBasis = s.sellPriceBasis;
  const bool basis = buyPriceBasis >= 0 || sellPriceBasis >= 0;
  // A row with a price in its box keeps its automatic flag, so new defaults do not change how that
  // price is treated. The equity leg's flag below is set in any case.
  for (int i = 0; i < MaxLegs; ++i)
    if (legPriceSpins[i]->GetText().empty()) autoPrice[i] = basis;
  autoPrice[MaxLegs] = basis;
  autoUpdate = s.autoUpdate;
  resetAfterSend = s.resetOrder;
  defaultQuantity = s.quantity;
  defaultTifCode = s.tif;
}

// Exchanges the time-in-force, order type and route lists between single-leg and complex orders,
// and moves a choice that the new lists lack to one they have. The current choice is kept where it
// can be.
void NBComplexOptionOrderEntryImpl::SetSingleLegLists(bool singleLeg) {
  const int want = singleLeg ? 1 : 0;
  // A repeated call for the same kind returns here, so the lists are not rebuilt and the choices
  // stay as they are.
  if (singleLegLists == want) return;
  singleLegLists = want;
  // The six entries common to both kinds; GTC is added for a single leg only, and only with the
  // right. Names and codes must stay in step.
  tifNames = {"IOC", "3 minutes", "1 hour", "FOK", "Day", "Market Day"};
  tifCodes = {kTifImmediateOrCancel, coentry::kTif3Min, coentry::kTif1Hour, kTifFillOrKill, kTifDay, kTifGoodTillClose};
  if (singleLeg) {
    if (gtcAllowed) {
      tifNames.push_back("GTC");
      tifCodes.push_back(kTifGoodTillCanceled);
    }
    // Fewer than three names means the short complex list is in place; the full list is left
    // alone.
    if (orderTypeNames.size() < 3) {
      orderTypeNames = {"Limit", "Market", "Stop", "Stop Limit"};
      orderTypeDrop->SetItems(coentry::EntriesFrom(orderTypeNames, coentry::kOrderTypeKey));
      orderTypeDrop->Select(orderTypeName);
    }
    routeDrop->SetItems(coentry::EntriesFrom(singleRoutes, coentry::kRouteKey));
    gtcRouteIndex = std::max(0, coentry::PositionOf(singleRoutes, gtcRoute));
    // A route the user has not chosen goes to the default through HandleMenuSelection, as if
    // picked from the list; a chosen one is shown again in the refilled list.
    if (!routeChosenByUser && !singleRoutes.empty())
      HandleMenuSelection(singleRoutes[singleRouteIndex], coentry::kRouteKey, -1, singleRouteIndex);
    else if (!routeName.empty())
      routeDrop->Select(routeName);
  } else {
    if (orderTypeNames.size() > 2) {
      orderTypeNames = {"Limit", "Market"};
      orderTypeDrop->SetItems(coentry::EntriesFrom(orderTypeNames, coentry::kOrderTypeKey));
      // Stop and Stop Limit are no longer among the items, so they are not selected here; the next
      // block replaces them.
      if (orderTypeIndex < coentry::kStop) orderTypeDrop->Select(orderTypeName);
    }
    if (orderTypeIndex >= coentry::kStop) {
      // A stop default has no place in a complex order: Limit then.
      const int to = defaultOrderTypeIndex < static_cast<int>(orderTypeNames.size()) ? defaultOrderTypeIndex : coentry::kLimit;
      // The default is used if the two-name list has it: Market (1) is taken, while Stop Limit (3)
      // is outside and gives Limit.
      HandleMenuSelection(orderTypeNames[to], coentry::kOrderTypeKey, -1, to);
    }
    routeDrop->SetItems(coentry::EntriesFrom(complexRoutes, coentry::kRouteKey));
    const int at = coentry::PositionOf(complexRoutes, routeName);
    // The route is kept only if the user chose it and the complex list also has it. Its index is
    // then taken again, as the same name can stand elsewhere in this list.
    if ((at < 0 || !routeChosenByUser) && !complexRoutes.empty())
      HandleMenuSelection(complexRoutes[complexRouteIndex], coentry::kRouteKey, -1, complexRouteIndex);
    else if (at >= 0) {
      routeIndex = at;
      routeDrop->Select(routeName);
    }
    // The complex list has no GTC, so the code, name and index all move to Day before the list is
    // refilled.
    if (tifCode == kTifGoodTillCanceled) {
      tifCode = kTifDay;
      tifName = "Day";
      tifIndex = coentry::PositionOf(tifNames, "Day");
    }
  }
  tifDrop->SetItems(coentry::EntriesFrom(tifNames, coentry::kTifKey));
  tifIndex = std::max(0, coentry::PositionOf(tifNames, tifName));
  // Index 0 with another name means the name was not found, as std::max hid the -1. "M-DAY" from
  // the constructor's list, for example, is found by its code at index 5 and renamed "Market Day".
  if (tifIndex == 0 && tifName != tifNames[0]) {
    // The market-day entry changes its caption between the two lists.
    const int at = static_cast<int>(std::find(tifCodes.begin(), tifCodes.end(), tifCode) - tifCodes.begin());
    if (at < static_cast<int>(tifCodes.size())) {
      tifIndex = at;
      tifName = tifNames[at];
    }
  }
  tifDrop->Select(tifName);
}

// Tries the wanted code, then the default code, then index 4, which is "Day" in every list built
// here. Name, code and index are set together, so they cannot drift apart.
void NBComplexOptionOrderEntryImpl::SelectTifByCode(int32_t code) {
  auto take = [this](size_t i) {
    tifName = tifNames[i];
    tifCode = tifCodes[i];
    tifIndex = static_cast<int32_t>(i);
    tifDrop->Select(tifName);
  };
  for (size_t i = 0; i < tifCodes.size(); ++i)
    if (tifCodes[i] == code) return take(i);
  for (size_t i = 0; i < tifCodes.size(); ++i)
    if (tifCodes[i] == defaultTifCode) return take(i);
  if (tifCodes.size() > 4) take(4);
}

// Sets the order type from an order's terms instead of a user's choice, and shows or removes the
// stop price box to match.
void NBComplexOptionOrderEntryImpl::SetOrderTypeFromTerms(bool isMarket, bool isStop, double stop) {
  stopPriceText = coentry::FormatDecimals(stop, 2, 4);
  stopPriceSpin->SetText(stopPriceText);
  stopPrice = stop;
  orderIsMarket = isMarket;
  orderIsStop = isStop;
  const int previous = orderTypeIndex;
  int index;
  // A stop order with a stop price other than zero is taken as Stop Limit: (stop, 12.5) gives Stop
  // Limit, (stop, 0) gives Stop.
  if (isStop && stop != 0) {
    index = coentry::kStopLimit;
    // The box is attached and enabled only on the way into Stop Limit, so a second call does not
    // attach it twice.
    if (previous < coentry::kStopLimit) {
      if (window && window->ElementService()) stopPriceSpin->AttachTo(window->ElementService());
      stopPriceSpin->Enable();
    }
  } else {
    // Stop is tested before market, so a stop order flagged as market still shows as "Stop".
    index = isStop ? coentry::kStop : isMarket ? coentry::kMarket : coentry::kLimit;
    // The reverse of the attach above, done only when the previous type was Stop Limit; the text
    // is cleared while the box is still attached.
    if (previous == coentry::kStopLimit) {
      stopPriceSpin->Disable();
      stopPriceSpin->SetText("");
      stopPriceText.clear();
      stopPriceSpin->Detach();
    }
  }
  orderTypeIndex = index;
  // With the two-name complex list in place, index 2 or 3 is past its end; the name then comes
  // from the full list.
  orderTypeName = index < static_cast<int>(orderTypeNames.size()) ? orderTypeNames[index]
                                                                   : std::vector<std::string>{"Limit", "Market", "Stop", "Stop Limit"}[index];
  orderTypeDrop->Select(orderTypeName);
}

void NBComplexOptionOrderEntryImpl::SelectRouteByName(const std::string& name) {
  // Searches the entries now in the list, single-leg or complex. An unknown name leaves the route
  // unchanged, and the caller is not told.
  for (const EditDrop::Entry& e : routeDrop->Impl().itemOrder)
    if (e.caption == name) {
      routeDrop->Select(name);
      routeName = name;
      routeIndex = e.value - coentry::kRouteKey;
      return;
    }
}

// The box, the kept text and the number are set together. Empty text gives a stop price of 0.
void NBComplexOptionOrderEntryImpl::OnStopPriceText(const std::string& text) {
  stopPriceSpin->SetText(text);
  stopPriceText = text;
  stopPrice = coentry::ParseNumber(text);
  // The apply builds the order again with the stop price, then lays out and repaints.
  if (window) window->ScheduleApply();
}

}  // namespace nbui::options
