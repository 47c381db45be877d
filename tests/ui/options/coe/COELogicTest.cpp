// The complex order entry's logic object: lists and terms, modes, legs, strategies, prices,
// Go's checks and its status texts, against a small window host.
#include <gtest/gtest.h>

#include "Business/accounts/AccountMessages.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/orders/ExecutorMessages.h"
#include "Business/orders/Order.h"
#include "Business/alerts/MessageRow.h"
#include "Business/complexorders/ComplexOrderLauncher.h"
#include "tests/ui/options/coe/COETestSupport.h"
#include "ui/controls/EditDrop.h"
#include "ui/draw/ClickText.h"
#include "ui/frame/groups/GroupMessages.h"
#include "Business/secmaster/IndexQuote.h"

namespace NBPtr = nbrt::NBPtr;

namespace GroupMessages = nbui::frame::GroupMessages;
using nborders::OptionInfo;
using nborders::Order;
using nborders::OrderArgs;
using nborders::tif;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbui::grid::Tp;
using nbconfig::rgb_color;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbnet::MessageOf;
using nbui::controls::EditDrop;

using nbui::options::NBComplexOptionOrderEntryImpl;
using nbui::options::PLVisualParams;
namespace coentry = nbui::options::coentry;

using nbrt::kTifDay;
using nbrt::kTifGoodTillCanceled;
using nbrt::kTifGoodTillClose;

using nbalerts::MessagesCache;
namespace messagecols = nbalerts::messagecols;

namespace coelogictest {
using namespace coetest;
using namespace coentry;

namespace {

// Entries come in list order, so the comparisons below check the order as well as the contents.
std::vector<std::string> Captions(EditDrop& d) {
  std::vector<std::string> out;
  for (const auto& e : d.Impl().itemOrder) out.push_back(e.caption);
  return out;
}
std::vector<int32_t> Keys(EditDrop& d) {
  std::vector<int32_t> out;
  for (const auto& e : d.Impl().itemOrder) out.push_back(e.value);
  return out;
}

// A chain of calls and puts on one expiration (2027-01-15) at 40, 45, 50 and a later one
// (2027-02-19) at 45.
std::vector<std::shared_ptr<const OptionInfo>> SmallChain(const std::string& u = "XYZ") {
  // The tests address contracts by position: 0 and 1 are the 40 call and put, 2 and 3 the 45s, 4
  // and 5 the 50s, and 6 is the later 45 call. New contracts belong at the end, or those indices
  // shift.
  std::vector<std::shared_ptr<const OptionInfo>> v;
  for (double k : {40.0, 45.0, 50.0})
    for (char cp : {'C', 'P'}) v.push_back(MakeOption(u, u, 2027, 1, 15, cp, k));
  // The later expiration has a 45 call and nothing else, so choosing 40 or 50 there gives the
  // missing contract that several tests need.
  v.push_back(MakeOption(u, u, 2027, 2, 19, 'C', 45));
  return v;
}

}  // namespace

TEST_F(COELogicTest, AFreshObjectHoldsTheDefaults) {
  // Settings are written before Make(), since the object takes its defaults while it is built.
  config.OptionDefaults()->COEDefltMkt.value = "SMRT";
  config.OptionDefaults()->COEDefltOrderType.value = "Market";
  NBComplexOptionOrderEntryImpl& o = Make();
  EXPECT_EQ(o.GetName(), "NBComplexOptionOrderEntry");
  EXPECT_EQ(o.legCount, 0);
  EXPECT_EQ(o.orderMode, kMultiple);
  EXPECT_FALSE(o.hasEquityLeg);
  EXPECT_TRUE(o.underlierSymbol.empty());
  EXPECT_EQ(o.tifName, "Day");
  EXPECT_EQ(o.tifCode, kTifDay);
  EXPECT_EQ(o.orderTypeName, "Market");
  EXPECT_EQ(o.orderTypeIndex, kMarket);
  EXPECT_EQ(o.quantity, 1);
  EXPECT_EQ(o.strategyIndex, -1);
  // Three routes whose second is the default: keys 221 to 223, the second selected.
  EXPECT_EQ(Keys(*o.routeDrop), (std::vector<int32_t>{221, 222, 223}));
  EXPECT_EQ(o.routeName, "SMRT");
  EXPECT_EQ(o.routeIndex, 1);
  EXPECT_EQ(o.gtcRouteIndex, 1);
  // A strategy's key is 400 plus its kind, so the eleven kinds run from 400 to 410.
  EXPECT_EQ(Keys(*o.strategyDrop).front(), 400);
  EXPECT_EQ(Keys(*o.strategyDrop).back(), 410);
  // The two lists are parallel: a position in one names the code at the same position in the
  // other.
  EXPECT_EQ(o.tifNames.size(), o.tifCodes.size());
}

TEST_F(COELogicTest, SideAndTimeInForceListsFollowTheRights) {
  // The first row wants GTC as its default (99996) without the right to it, and the last has a
  // code that is not known; both must end at Day.
  struct Case {
    bool shortSale, gtc;
    uint32_t defaultTif;
    std::vector<std::string> legSides, equitySides;
    std::string tif;
    bool gtcOffered;
  } cases[] = {
      {true, false, 99996, {"Buy", "Sell"}, {"Buy", "Sell"}, "Day", false},
      {false, true, 99996, {"Buy - Open", "Buy - Close", "Sell - Open", "Sell - Close"}, {"Buy", "Sell", "Short"},
       "GTC", true},
      {false, false, 12345, {"Buy - Open", "Buy - Close", "Sell - Open", "Sell - Close"}, {"Buy", "Sell", "Short"},
       "Day", false},
  };
  for (const Case& c : cases) {
    config.Rights().UserRightsShortSaleManagement.value = c.shortSale;
    config.Rights().UserRightsAllowGTCOrders.value = c.gtc;
    config.OptionDefaults()->COEDefltTIF.value = c.defaultTif;
    NBComplexOptionOrderEntryImpl& o = Make();
    EXPECT_EQ(Captions(*o.legSideDrops[1]), c.legSides);
    EXPECT_EQ(Captions(*o.equitySideDrop), c.equitySides);
    EXPECT_EQ(o.tifName, c.tif);
    const auto tifs = Captions(*o.tifDrop);
    EXPECT_EQ(std::find(tifs.begin(), tifs.end(), "GTC") != tifs.end(), c.gtcOffered);
    EXPECT_EQ(o.UsesPlainSides(), c.shortSale);
    // A side's key is 900000 plus 1000 per row plus the side code. Plain Buy and Sell reuse the
    // codes of Buy - Open (1) and Sell - Close (3), which leaves 2 and 4 out.
    if (c.shortSale) EXPECT_EQ(Keys(*o.legSideDrops[1]), (std::vector<int32_t>{901001, 901003}));
  }
}

TEST_F(COELogicTest, MarketDayAndGtcCodesInBothLists) {
  config.Rights().UserRightsAllowGTCOrders.value = true;
  NBComplexOptionOrderEntryImpl& o = Make();
  // Time in force keys are 191 plus the list position: Day is 195 at position 4, and GTC 197 at
  // position 6.
  o.OnMenuCommand("M-DAY", 196);
  EXPECT_EQ(o.tifCode, kTifGoodTillClose);
  o.OnMenuCommand("GTC", 197);
  EXPECT_EQ(o.tifCode, kTifGoodTillCanceled);
  // GTC moves the route to the GTC route even after a route of the user's.
  EXPECT_EQ(o.routeName, "SMRT");
  o.OnMenuCommand("BOX", 223);
  o.OnMenuCommand("GTC", 197);
  EXPECT_EQ(o.routeName, "SMRT");
  // Leaving GTC does not bring back the route chosen earlier.
  o.OnMenuCommand("Day", 195);
  EXPECT_EQ(o.routeName, "SMRT");

  // The single-leg list names key 196 differently; both captions must lead to the same code.
  o.SetSingleLegLists(true);
  EXPECT_EQ(Captions(*o.tifDrop)[5], "Market Day");
  o.OnMenuCommand("Market Day", 196);
  EXPECT_EQ(o.tifCode, kTifGoodTillClose);
  o.OnMenuCommand("GTC", 197);
  EXPECT_EQ(o.tifCode, kTifGoodTillCanceled);
  // Multi-leg use has no GTC: Day, with its own index.
  o.SetSingleLegLists(false);
  EXPECT_EQ(o.tifName, "Day");
  EXPECT_EQ(o.tifCode, kTifDay);
  EXPECT_EQ(o.tifIndex, 4);
  EXPECT_EQ(Captions(*o.orderTypeDrop), (std::vector<std::string>{"Limit", "Market"}));
  // Complex orders have their own, shorter route list, and an index into the other list means
  // nothing here.
  EXPECT_EQ(Captions(*o.routeDrop), (std::vector<std::string>{"CITI", "ISE"}));
}

TEST_F(COELogicTest, StopTermsAndTheStopPriceBox) {
  NBComplexOptionOrderEntryImpl& o = Make();
  // The third argument tells the two stop types apart: 0 gives a plain Stop without a price box,
  // and 12.5 gives Stop Limit with 12.50 in it.
  o.SetOrderTypeFromTerms(false, true, 0);
  EXPECT_EQ(o.orderTypeName, "Stop");
  EXPECT_FALSE(o.stopPriceSpin->Impl().service);
  o.SetOrderTypeFromTerms(false, true, 12.5);
  EXPECT_EQ(o.orderTypeName, "Stop Limit");
  EXPECT_TRUE(o.stopPriceSpin->Impl().service);
  EXPECT_EQ(o.stopPriceSpin->GetText(), "12.50");
  // Stop Limit to Stop: hidden, price 0; back to Stop Limit: shown empty.
  o.OnMenuCommand("Stop", 253);
  EXPECT_FALSE(o.stopPriceSpin->Impl().service);
  // The hidden box must not leave its old 12.50 in the order.
  EXPECT_EQ(o.stopPrice, 0);
  o.OnMenuCommand("Stop Limit", 254);
  EXPECT_TRUE(o.stopPriceSpin->Impl().service);
  EXPECT_EQ(o.stopPriceSpin->GetText(), "");
  // A stop default in multi-leg use falls to Limit.
  o.SetSingleLegLists(true);
  // The multi-leg list holds Limit and Market, so a stop type cannot survive the switch.
  o.OnMenuCommand("Stop", 253);
  o.SetSingleLegLists(false);
  EXPECT_EQ(o.orderTypeName, "Limit");
}

TEST_F(COELogicTest, QuantityEntryAndSteps) {
  NBComplexOptionOrderEntryImpl& o = Make();
  struct Case {
    std::string text;
    int32_t want;
  } texts[] = {{"5", 5}, {"", 1}, {"-3", 1}, {"0", 1}, {"12", 12}};
  // All rows run on one object. The empty text follows 5 and gives 1, which shows that a bad entry
  // does not keep the previous quantity.
  for (const Case& c : texts) {
    o.SetQuantityText(c.text);
    EXPECT_EQ(o.quantity, c.want) << c.text;
  }
  o.SetQuantityText("1");
  o.StepQuantity(300);  // shares: 3 contracts of 100
  EXPECT_EQ(o.quantity, 4);
  o.SetQuantityText("2");
  o.StepQuantity(-5);
  EXPECT_EQ(o.quantity, 1);
}

TEST_F(COELogicTest, ChainReadinessAndTheEntryRow) {
  NBComplexOptionOrderEntryImpl& o = Make();
  const auto chain = SmallChain();
  host.groupSymbol = "XYZ";
  o.SetUnderlier("XYZ", true);
  // The chain answer carries symbols alone. The chain counts as ready when the details of the last
  // listed contract have arrived, so the status is checked before each of the seven.
  QuoteMessages::MsgRspOptionChain answer;
  answer.text = "XYZ";
  for (const auto& c : chain) answer.options.push_back(c->symbol);
  o.HandleMessage(&answer);
  EXPECT_TRUE(o.FillLegLists(0));  // not ready yet
  for (size_t i = 0; i < chain.size(); ++i) {
    EXPECT_NE(o.statusText, "Ready");
    QuoteMessages::MsgRspOptionInfo info;
    info.text = chain[i]->symbol;
    info.optionInfo = chain[i];
    o.HandleMessage(&info);
  }
  EXPECT_EQ(o.statusText, "Ready");
  EXPECT_TRUE(o.chainReady);
  // The status is cleared so that a second Ready would be noticed.
  o.SetStatusText("");
  // The same answer again shows nothing more.
  QuoteMessages::MsgRspOptionInfo again;
  again.text = chain[0]->symbol;
  again.optionInfo = chain[0];
  o.HandleMessage(&again);
  EXPECT_EQ(o.statusText, "");
  EXPECT_FALSE(o.FillLegLists(0));
  EXPECT_EQ(o.strikeTexts, (std::vector<std::string>{"40.00", "45.00", "50.00"}));
  EXPECT_EQ(o.expirationValues.size(), 2u);

  // Call, expiration and strike on the entry row of a single-root chain: "Std" and a leg.
  ChooseLeg(0, 'C', o.expirationTexts[0], "45.00");
  ASSERT_EQ(o.legCount, 1);
  EXPECT_EQ(o.legOptionSymbols[0], chain[2]->symbol);
  EXPECT_EQ(o.legContractTexts[0], "XYZ");
  EXPECT_EQ(o.legRatios[0], 1);
  // A strike without an option on the later expiration: refused, the strike taken back.
  ChooseLeg(1, 'C', o.expirationTexts[1], "50.00");
  EXPECT_EQ(o.legCount, 1);
  EXPECT_EQ(o.statusText, "There is no option available for the values chosen.");
  EXPECT_EQ(host.beeps, 1);
  // Just the strike is taken back. The expiration stays, so the user can pick another strike
  // without starting the row again.
  EXPECT_EQ(o.legStrikeTexts[1], "");
  EXPECT_NE(o.legExpirations[1], 0);

  // The same underlier again keeps everything.
  o.SetUnderlier("XYZ", true);
  EXPECT_EQ(o.legCount, 1);
  EXPECT_TRUE(o.chainReady);
  // A full reset shows "Ready" again only after the next complete chain.
  o.ResetOrder(true);
  EXPECT_FALSE(o.chainReady);
  o.SetStatusText("");
  o.HandleMessage(&answer);
  for (const auto& c : chain) {
    QuoteMessages::MsgRspOptionInfo info;
    info.text = c->symbol;
    info.optionInfo = c;
    o.HandleMessage(&info);
  }
  EXPECT_EQ(o.statusText, "Ready");
}

TEST_F(COELogicTest, ChangingALegToAMissingOptionClearsItsQuote) {
  NBComplexOptionOrderEntryImpl& o = Make();
  const auto chain = SmallChain();
  LoadChain("XYZ", chain);
  ChooseLeg(0, 'C', o.expirationTexts[1], "45.00");
  ASSERT_EQ(o.legCount, 1);
  EXPECT_TRUE(o.legQuotes[0]);
  o.FillLegLists(0);
  // Key 700000 is the first strike in row 0. The expiration of the leg stays at the later date,
  // which has no 40 call.
  o.OnMenuCommand("40.00", 700000);
  EXPECT_EQ(o.statusText, "There is no option available for the values chosen.");
  // Without a contract the row must lose its quote too, or the old 45 call would go on pricing it.
  EXPECT_FALSE(o.legQuotes[0]);
  EXPECT_TRUE(o.legOptionSymbols[0].empty());
  EXPECT_EQ(o.legStrikeTexts[0], "");
}

TEST_F(COELogicTest, RemovingAMiddleLegMovesTheNextUp) {
  NBComplexOptionOrderEntryImpl& o = Make();
  const auto chain = SmallChain();
  LoadChain("XYZ", chain);
  ChooseLeg(0, 'C', o.expirationTexts[0], "40.00");
  ChooseLeg(1, 'C', o.expirationTexts[0], "45.00");
  ChooseLeg(2, 'P', o.expirationTexts[0], "50.00");
  ASSERT_EQ(o.legCount, 3);
  // Row 2 is addressed in three key ranges: 902004 is its side 4, 1002 its ratio and 1102 its
  // price.
  o.OnMenuCommand("Sell - Open", 902004);
  o.SetLegRatioText("3", 1002);
  o.SetLegPriceText("1.25", 1102);
  // This has to come after the typed price, because typing clears the row's price source.
  o.legPriceFromMid[2] = true;
  const auto quote = o.legQuotes[2];
  // Button 1 removes the middle leg; row 2 must move up with its symbol, side, ratio, price,
  // source mark and quote together, since the arrays are parallel.
  o.OnLegButton(o.legButtons[1].get());
  ASSERT_EQ(o.legCount, 2);
  EXPECT_EQ(o.legOptionSymbols[1], chain[5]->symbol);
  EXPECT_EQ(o.legSides[1], kSellOpen);
  EXPECT_EQ(o.legRatios[1], 3);
  EXPECT_EQ(o.legPriceTexts[1], "1.25");
  EXPECT_TRUE(o.legPriceFromMid[1]);
  EXPECT_EQ(o.legQuotes[1], quote);
  // The vacated row is emptied, quote included, so it cannot be taken for a leg.
  EXPECT_TRUE(o.legOptionSymbols[2].empty());
  EXPECT_FALSE(o.legQuotes[2]);
}

TEST_F(COELogicTest, ReverseAndRatios) {
  config.Rights().UserRightsShortSaleManagement.value = false;
  NBComplexOptionOrderEntryImpl& o = Make();
  LoadChain("XYZ", SmallChain());
  ChooseLeg(0, 'C', o.expirationTexts[0], "40.00");
  ChooseLeg(1, 'C', o.expirationTexts[0], "45.00");
  o.OnMenuCommand("Buy - Open", 900001);
  o.OnMenuCommand("Sell - Close", 901003);
  o.reverseEnabled = true;
  o.OnReverse(o.reverseButton.get());
  // Reversing flips buy and sell but keeps open and close: Buy - Open becomes Sell - Open, and
  // Sell - Close becomes Buy - Close.
  EXPECT_EQ(o.legSides[0], kSellOpen);
  EXPECT_EQ(o.legSides[1], kBuyClose);
  EXPECT_EQ(o.legSideTexts[0], "Sell - Open");
  // A zero is corrected to 1, but an empty box stays empty with ratio 0, so the user can clear it
  // and type a new number.
  struct Case {
    std::string text, shown;
    int32_t value;
  } ratios[] = {{"0", "1", 1}, {"", "", 0}, {"4", "4", 4}};
  for (const Case& c : ratios) {
    o.SetLegRatioText(c.text, 1000);
    EXPECT_EQ(o.legRatioTexts[0], c.shown);
    EXPECT_EQ(o.legRatios[0], c.value);
  }
  // A stop limit order with a typed net price of 1.25 reverses to -1.25.
  o.SetOrderTypeFromTerms(false, true, 2);
  // Typing a net price switches pricesDerived on, and in that mode Reverse changes the sign of the
  // net price.
  o.SetPriceText("1.25");
  EXPECT_TRUE(o.pricesDerived);
  o.OnReverse(o.reverseButton.get());
  EXPECT_DOUBLE_EQ(o.netPrice, -1.25);
}

TEST_F(COELogicTest, PlainSidesSwapOnReverse) {
  config.Rights().UserRightsShortSaleManagement.value = true;
  NBComplexOptionOrderEntryImpl& o = Make();
  LoadChain("XYZ", SmallChain());
  ChooseLeg(0, 'C', o.expirationTexts[0], "40.00");
  o.OnMenuCommand("Buy", 900001);
  // The price source has to change sides with the leg: a price taken from the ask moves to the
  // bid, which the host sees as a click on mark 0.
  o.legPriceFromAsk[0] = true;
  o.reverseEnabled = true;
  o.OnReverse(o.reverseButton.get());
  // With plain sides there is no open or close to keep, so the swap is between kBuyOpen and
  // kSellClose.
  EXPECT_EQ(o.legSides[0], kSellClose);
  EXPECT_EQ(o.legSideTexts[0], "Sell");
  EXPECT_EQ(host.clicks, (std::vector<int>{0}));  // the bid mark of row 0
  o.OnReverse(o.reverseButton.get());
  EXPECT_EQ(o.legSides[0], kBuyOpen);
}

TEST_F(COELogicTest, StrategiesSetSidesAndTheEquityLeg) {
  NBComplexOptionOrderEntryImpl& o = Make();
  const auto chain = SmallChain();
  LoadChain("XYZ", chain);
  ChooseLeg(0, 'C', o.expirationTexts[0], "50.00");
  ChooseLeg(1, 'C', o.expirationTexts[0], "40.00");
  ChooseLeg(2, 'C', o.expirationTexts[0], "45.00");
  // Not offered: ignored.
  o.OnMenuCommand("Long Butterfly", 409);
  EXPECT_EQ(o.strategyIndex, -1);
  o.strategyChoiceEnabled = true;
  o.OnMenuCommand("Long Butterfly", 409);
  EXPECT_EQ(o.legSides[0], kBuyOpen);
  EXPECT_EQ(o.legSides[1], kBuyOpen);
  // Row 2 holds the middle strike, 45, although it was entered last, so it is the leg sold twice.
  EXPECT_EQ(o.legSides[2], kSellClose);
  EXPECT_EQ(o.legRatios[2], 2);
  EXPECT_EQ(o.strategyText, "Long Butterfly");

  // A covered call on one leg adds the equity leg: Buy, the contract's 100 shares.
  o.ResetOrder(false);
  ChooseLeg(0, 'C', o.expirationTexts[0], "50.00");
  o.strategyChoiceEnabled = true;
  o.OnMenuCommand("Covered Call", 400);
  EXPECT_TRUE(o.hasEquityLeg);
  EXPECT_EQ(o.equitySide, kEquityBuy);
  EXPECT_EQ(o.equityShares, 100);
  EXPECT_EQ(o.legSides[0], kSellClose);
  // The same equity side again keeps the strategy.
  o.OnMenuCommand("Buy", 1201);
  EXPECT_EQ(o.strategyIndex, 0);
  // A sold stock leg no longer fits the strategy, so the index goes back to -1.
  o.OnMenuCommand("Sell", 1202);
  EXPECT_EQ(o.strategyIndex, -1);
}

TEST_F(COELogicTest, OrderModesSwitchLayoutsOnce) {
  NBComplexOptionOrderEntryImpl& o = Make();
  LoadChain("XYZ", SmallChain());
  ChooseLeg(0, 'C', o.expirationTexts[0], "40.00");
  ChooseLeg(1, 'C', o.expirationTexts[0], "45.00");
  const int before = host.repaints;
  o.SetOrderMode(kSingle);
  o.SetOrderMode(kSingle);
  EXPECT_EQ(host.repaints, before + 1);
  EXPECT_EQ(o.legCount, 1);
  // Single mode stores no ratio, so the row holds 0 rather than 1.
  EXPECT_EQ(o.legRatios[0], 0);
  EXPECT_EQ(o.orderModeSetting.value, "1");
  EXPECT_FALSE(o.savedSpreadDrop->Impl().service);
  // Back to Multiple with one leg: the leg is loaded again through the window.
  o.SetOrderMode(kMultiple);
  EXPECT_EQ(o.orderModeSetting.value, "2");
  ASSERT_FALSE(host.loaded.empty());
  EXPECT_EQ(host.loaded.back().size(), 1u);
}

TEST_F(COELogicTest, PickDefaultStrikeAndNeighbours) {
  NBComplexOptionOrderEntryImpl& o = Make();
  const auto chain = SmallChain();
  LoadChain("XYZ", chain);
  o.FillLegLists(0);
  // No underlier price: the middle of the list.
  EXPECT_TRUE(o.PickDefaultStrike(0));
  EXPECT_EQ(o.legStrikeDrops[0]->GetSelectedKey(), "45.00");
  EXPECT_FALSE(o.PickDefaultStrike(0));  // already chosen
  // With a price: the nearest strike.
  o.underlierLast = 49;
  // FillLegLists ran for row 0, so row 1 gets its strikes by copying that list.
  o.legStrikeDrops[1]->SetItems(o.legStrikeDrops[0]->Impl().itemOrder);
  EXPECT_TRUE(o.PickDefaultStrike(1));
  EXPECT_EQ(o.legStrikeDrops[1]->GetSelectedKey(), "50.00");

  auto data = [&](size_t i) { return o.FindOption(chain[i]->symbol); };
  EXPECT_EQ(o.FindNeighbourOption(data(2), 0), o.FindOption(chain[6]->symbol));  // 45 call: the later expiration
  // A strike neighbour keeps the right and the expiration: from the 45 call it is the 50 call at
  // position 4, not the put beside it.
  EXPECT_EQ(o.FindNeighbourOption(data(2), 1), data(4));                           // next higher strike
  EXPECT_EQ(o.FindNeighbourOption(data(2), 2), data(0));                           // next lower
  EXPECT_FALSE(o.FindNeighbourOption(data(4), 1));                                 // highest: none
  EXPECT_FALSE(o.FindNeighbourOption(data(2), 3));
}

TEST_F(COELogicTest, PricesAndTheirMode) {
  NBComplexOptionOrderEntryImpl& o = Make();
  LoadChain("XYZ", SmallChain());
  ChooseLeg(0, 'C', o.expirationTexts[0], "40.00");
  // A typed net price on a Market order: the default type again, leg prices greyed.
  o.OnMenuCommand("Market", 252);
  EXPECT_EQ(o.priceSpin->GetText(), "Market");
  // A typed price cannot belong to a Market order, so the type goes back to the default Limit and
  // the price becomes the net price of the order.
  o.SetPriceText("1.10");
  EXPECT_FALSE(o.orderIsMarket);
  EXPECT_EQ(o.orderTypeName, "Limit");
  EXPECT_TRUE(o.pricesDerived);
  // A leg price typed after it ends the mode; the equity source is not touched.
  o.equityPriceFromBid = true;
  o.SetLegPriceText("2", 1100);
  EXPECT_FALSE(o.pricesDerived);
  EXPECT_EQ(o.legPriceTexts[0], "2.00");
  // With the mode off a typed leg price clears that row's source only.
  o.legPriceFromMid[0] = true;
  o.OnLegPriceEdited("2.1", 1100);
  EXPECT_FALSE(o.legPriceFromMid[0]);
  // The typed text is parsed and written back, so .5 is shown as 0.5; the stock price is not
  // padded to two decimals.
  o.SetEquityPriceText(".5", 1220);
  EXPECT_EQ(o.equityPriceText, "0.5");
  EXPECT_DOUBLE_EQ(o.equityPrice, 0.5);
  // The text is rounded to between two and four decimals while the value keeps its full digits:
  // 1.50001 shows as 1.50. Going from 0.5 down by 1 stops at 0.
  struct Step {
    double from, by;
    std::string text;
    double value;
  } steps[] = {{1.5, 0.125, "1.625", 1.625}, {1.5, 0.00001, "1.50", 1.50001}, {0.5, -1, "0.00", 0}};
  for (const Step& s : steps) {
    o.netPrice = s.from;
    o.StepPrice(s.by);
    EXPECT_EQ(o.priceText, s.text);
    EXPECT_DOUBLE_EQ(o.netPrice, s.value);
  }
}

TEST_F(COELogicTest, SourcedLegPriceFollowsTheMid) {
  NBComplexOptionOrderEntryImpl& o = Make();
  const auto chain = SmallChain();
  LoadChain("XYZ", chain);
  ChooseLeg(0, 'C', o.expirationTexts[0], "40.00");
  o.legPriceFromMid[0] = true;
  QuoteMessages::MsgRspOptionLevel1Static snap;
  snap.text = chain[0]->symbol;
  snap.price = {1.0, 0, 1.10, 1.25};  // ask 0: the second pair
  o.HandleMessage(&snap);
  EXPECT_DOUBLE_EQ(o.legBids[0], 1.10);
  EXPECT_DOUBLE_EQ(o.legAsks[0], 1.25);
  EXPECT_EQ(o.legPriceTexts[0], "");  // a snapshot does not move the price
  QuoteMessages::MsgRspOptionLevel1Update up;
  up.text = chain[0]->symbol;
  // The middle of 2.00 and 2.25 is 2.125, which rounds away from zero to 2.13.
  up.price = {2.00, 2.25};
  o.HandleMessage(&up);
  EXPECT_EQ(o.legPriceTexts[0], "2.13");
  up.price = {2.10, 2.20};
  o.HandleMessage(&up);
  EXPECT_EQ(o.legPriceTexts[0], "2.15");
  // Typed: no longer follows.
  o.SetLegPriceText("3", 1100);
  up.price = {1.00, 1.20};
  o.HandleMessage(&up);
  EXPECT_EQ(o.legPriceTexts[0], "3.00");
  // Symbols that are not legs are ignored.
  up.text = "!OTHER";
  up.price = {4.00, 4.20};
  o.HandleMessage(&up);
  EXPECT_DOUBLE_EQ(o.legBids[0], 1.00);
  EXPECT_DOUBLE_EQ(o.legAsks[0], 1.20);
}

TEST_F(COELogicTest, GoChecksAndStatusTexts) {
  config.Rights().UserRightsAllowGTCOrders.value = true;
  NBComplexOptionOrderEntryImpl& o = Make();
  const auto chain = SmallChain();
  // This 45 call has its own root and a contract of 10 shares in place of 100, so it does not
  // match the rest of the chain.
  auto odd = MakeOption("XYZ", "XYZ1", 2027, 1, 15, 'C', 45, 10, 10);
  auto all = chain;
  all.push_back(odd);
  LoadChain("XYZ", all);
  ChooseLeg(0, 'C', o.expirationTexts[0], "40.00");
  // Go disabled: nothing.
  o.OnGo(o.goButton.get());
  EXPECT_EQ(o.statusText, "");
  o.goEnabled = true;
  // Go before any order was built: a text, nothing sent.
  o.OnGo(o.goButton.get());
  EXPECT_EQ(o.statusText, "The order is not ready yet.");
  EXPECT_FALSE(o.sentLauncher);
  // GTC on another route.
  o.SetSingleLegLists(true);
  // GTC is offered in the single-leg lists and not in the multi-leg ones, so they are needed to
  // reach this check.
  o.OnMenuCommand("GTC", 197);
  // The choice itself is allowed; the mismatch is refused at Go, in the status text and in a
  // message line.
  o.OnMenuCommand("BOX", 223);
  o.OnGo(o.goButton.get());
  EXPECT_EQ(o.statusText, "GTC orders can only be sent to market SMRT");
  EXPECT_EQ(host.messageLines, std::vector<std::string>{"GTC orders can only be sent to market SMRT"});
  EXPECT_FALSE(o.sentLauncher);
  o.OnMenuCommand("SMRT", 222);
  o.SetSingleLegLists(false);
  // Two contract sizes.
  o.legOptionSymbols[1] = odd->symbol;
  o.legCount = 2;
  // The first leg's contract is the one the others are compared with, so it must be set before the
  // check.
  o.SetContractFromFirstLeg();
  EXPECT_FALSE(o.AllLegsShareContract());
  o.OnGo(o.goButton.get());
  EXPECT_EQ(o.statusText, "The complex order may not include options with different contract sizes.");
  o.legCount = 1;
  o.legOptionSymbols[1].clear();
  EXPECT_TRUE(o.AllLegsShareContract());
}

TEST_F(COELogicTest, RepliesOfTheLatestLauncherOnly) {
  NBComplexOptionOrderEntryImpl& o = Make();
  auto first = std::make_shared<nbcomplexorders::ComplexOrderLauncher>(0, "XYZ", nullptr, nullptr);
  auto second = std::make_shared<nbcomplexorders::ComplexOrderLauncher>(0, "XYZ", nullptr, nullptr);
  o.goEnabled = true;
  o.pendingLauncher = first;
  // Go moves the pending launcher to sentLauncher, so a second Go needs a new one and replaces the
  // earlier.
  o.OnGo(o.goButton.get());
  EXPECT_EQ(o.sentLauncher, first);
  EXPECT_FALSE(o.pendingLauncher);
  o.pendingLauncher = second;
  o.OnGo(o.goButton.get());
  auto reply = [&](const std::shared_ptr<nbcomplexorders::ComplexOrderLauncher>& from, const std::string& text) {
    // The message carries its launcher as the order source, which is how a refusal is matched to
    // the order sent last.
    AccountMessages::MsgAccountMessage m(nullptr, text, static_cast<const nbcomplexorders::AccountEngine::OrderSource*>(from.get()));
    o.HandleMessage(&m);
  };
  reply(first, "late refusal");
  EXPECT_NE(o.statusText, "late refusal");
  reply(second, "Invalid Terms");
  EXPECT_EQ(o.statusText, "Invalid Terms");
  // The account's first notice of the sent order: "Order Requested", once; an earlier
  // launcher's order says nothing.
  OrderArgs args;
  args.symbol = "XYZ";
  auto order = Order::InitNew(args);
  auto older = Order::InitNew(args);
  // Order notices carry an order and no launcher, so they are matched through the launcher's
  // sentOrder.
  second->sentOrder = order;
  first->sentOrder = older;
  o.SetStatusText("");
  AccountMessages::MsgOrderChange oldNotice(1, older, nullptr);
  o.HandleMessage(&oldNotice);
  EXPECT_EQ(o.statusText, "");
  AccountMessages::MsgOrderChange notice(1, order, nullptr);
  o.HandleMessage(&notice);
  EXPECT_EQ(o.statusText, "Order Requested");
  // The status is cleared first, so silence on the repeated notice proves that it is reported
  // once.
  o.SetStatusText("");
  o.HandleMessage(&notice);
  EXPECT_EQ(o.statusText, "");
  // A modification window closes after Go and keeps its legs.
  host.modifying = true;
  o.pendingLauncher = std::make_shared<nbcomplexorders::ComplexOrderLauncher>(0, "XYZ", nullptr, nullptr);
  o.OnGo(o.goButton.get());
  EXPECT_EQ(host.closes, 1);
}

// The whole order's create request of the sent launcher says "Order Requested", also for a
// one-leg order, whose request carries no complex order of the launcher.
TEST_F(COELogicTest, TheSentLaunchersWholeOrderRequestSaysOrderRequested) {
  NBComplexOptionOrderEntryImpl& o = Make();
  auto first = std::make_shared<nbcomplexorders::ComplexOrderLauncher>(0, "XYZ", nullptr, nullptr);
  auto second = std::make_shared<nbcomplexorders::ComplexOrderLauncher>(0, "XYZ", nullptr, nullptr);
  o.goEnabled = true;
  o.pendingLauncher = first;
  o.OnGo(o.goButton.get());
  o.pendingLauncher = second;
  o.OnGo(o.goButton.get());
  ASSERT_EQ(o.sentLauncher, second);
  // Three rows must stay silent: an earlier launcher, a request for leg 1 rather than the whole
  // order (leg 0), and a request without a requester. The matching row comes last, after those
  // have had a chance to use up the notice.
  struct Case {
    std::shared_ptr<nbcomplexorders::ComplexOrderLauncher> from;
    int32_t leg;
    const char* status;
  } cases[] = {{first, 0, ""}, {second, 1, ""}, {nullptr, 0, ""}, {second, 0, "Order Requested"}};
  for (const Case& c : cases) {
    o.SetStatusText("");
    ExecutorMessages::MsgReqCreateOrder request("acct");
    if (c.from) request.requester = std::static_pointer_cast<nbcomplexorders::AccountEngine::OrderSource>(c.from);
    request.legNumber = c.leg;
    request.symbol = "!XYZ/261218C50";
    o.HandleMessage(&request);
    EXPECT_EQ(o.statusText, c.status) << c.leg;
  }
}

TEST_F(COELogicTest, DiagramInputsOnTheTimer) {
  NBComplexOptionOrderEntryImpl& o = Make();
  LoadChain("XYZ", SmallChain());
  ChooseLeg(0, 'C', o.expirationTexts[0], "40.00");
  o.OnMenuCommand("Buy - Open", 900001);
  o.buyTotal = 2;
  const int before = host.diagramUpdates;
  // The diagram is fed from the timer, so time has to pass before the host holds new inputs.
  Advance(10000000);
  EXPECT_GT(host.diagramUpdates, before);
  ASSERT_TRUE(host.lastProfitLoss);
  ASSERT_EQ(host.lastProfitLoss->legs.size(), 1u);
  EXPECT_DOUBLE_EQ(host.lastProfitLoss->legs[0].strike, 40);
  EXPECT_DOUBLE_EQ(host.lastProfitLoss->cost, 200);
  ASSERT_TRUE(host.lastVisual);
  EXPECT_EQ(host.lastVisual->width, 400);
  EXPECT_EQ(host.lastVisual->height, 180);
}

TEST_F(COELogicTest, TheDiagramTakesEachStyleValueInItsOwnParameter) {
  NBComplexOptionOrderEntryImpl& o = Make();
  // The nine colours are all different, so two swapped parameters cannot pass unnoticed.
  o.textColor.value = rgb_color(0x000001);
  o.backColor.value = rgb_color(0x000002);
  o.foreColor.value = rgb_color(0x000003);
  o.accentColor.value = rgb_color(0x000004);
  o.headerBackColor.value = rgb_color(0x000005);
  o.headerTextColor.value = rgb_color(0x000006);
  o.goodColor.value = rgb_color(0x000007);
  o.badColor.value = rgb_color(0x000008);
  o.importantColor.value = rgb_color(0x000009);
  o.showProfitCrosshair.value = true;  // "OCH"
  o.showPriceCrosshair.value = false;  // "ICH"
  const PLVisualParams p = o.BuildVisualParams();
  EXPECT_EQ(p.textColor, 0x000001u);
  EXPECT_EQ(p.backColor, 0x000002u);
  EXPECT_EQ(p.gridColor, 0x000003u);
  EXPECT_EQ(p.hoverTextColor, 0x000004u) << "the special colour";
  EXPECT_EQ(p.frameColor, 0x000005u);
  EXPECT_EQ(p.curveColor, 0x000006u) << "the header text colour";
  EXPECT_EQ(p.goodColor, 0x000007u);
  EXPECT_EQ(p.badColor, 0x000008u);
  // The names cross over: the profit crosshair setting drives the price readout, and the price
  // crosshair setting the level readout.
  EXPECT_TRUE(p.showPriceReadout);
  EXPECT_FALSE(p.showLevelReadout);
  EXPECT_DOUBLE_EQ(p.margin, 10.0);
  EXPECT_DOUBLE_EQ(p.lineWidth, 2.0);
}

TEST_F(COELogicTest, StyleDerivedColours) {
  NBComplexOptionOrderEntryImpl& o = Make();
  o.textColor.value = rgb_color(0xFFFFFF);
  o.backColor.value = rgb_color(0x000000);
  o.ApplyCOEStyle();
  EXPECT_EQ(o.disabledColor, 0x909090u);
  EXPECT_EQ(o.plainPriceColor, 0xA4A4A4u);
  EXPECT_EQ(o.savedSpreadDrop->Impl().textColour, o.disabledColor);
  // The derived colours must be worked out from the text and back colours and not from their own
  // last values, or they would drift with each call.
  o.ApplyCOEStyle();  // twice: the same
  EXPECT_EQ(o.disabledColor, 0x909090u);
}

TEST_F(COELogicTest, GroupMessagesWaitForTheirChain) {
  NBComplexOptionOrderEntryImpl& o = Make();
  NBPtr::buffer_ptr a = GroupMessages::OptionSymbolSelected::Create();
  GroupMessages::OptionSymbolSelected::Of(a)->SetUnderlier("ABC");
  NBPtr::buffer_ptr b = GroupMessages::OptionSymbolSelected::Create();
  GroupMessages::OptionSymbolSelected::Of(b)->SetUnderlier("XYZ");
  // Neither chain is loaded, so both messages are held, in order of arrival.
  o.QueueGroupMessage(MessageOf(a));
  o.QueueGroupMessage(MessageOf(b));
  // The XYZ chain completes: its message goes back to the window, ABC's stays queued.
  LoadChain("XYZ", SmallChain());
  EXPECT_EQ(host.reposted, (std::vector<uint32_t>{GroupMessages::kOptionSymbolSelected}));
  ASSERT_EQ(o.groupMessageQueue.size(), 1u);
  EXPECT_EQ(MessageOf(o.groupMessageQueue[0])->text, "ABC");
  LoadChain("ABC", SmallChain("ABC"));
  EXPECT_EQ(host.reposted.size(), 2u);
  EXPECT_TRUE(o.groupMessageQueue.empty());
}

TEST_F(COELogicTest, AnIndexUnderlierHasNoEquityLeg) {
  NBComplexOptionOrderEntryImpl& o = Make();
  host.groupSymbol = ".SPX";
  // The leading dot marks an index. There are no shares to trade, so the stock leg button takes
  // the disabled colour and a click on it changes nothing.
  o.SetUnderlier(".SPX", true);
  EXPECT_TRUE(o.underlierIsIndex);
  EXPECT_EQ(o.equityLegButton->colour, o.disabledColor);
  o.ToggleEquityLeg(o.equityLegButton.get());
  EXPECT_FALSE(o.hasEquityLeg);
  QuoteMessages::MsgRspIndexUpdate update;
  update.text = ".SPX";
  update.price1 = 4950.25;
  o.HandleMessage(&update);
  // The index's own record keeps the value; without a server it stays as it was.
  EXPECT_EQ(o.underlierIndexValue, o.underlierIndexData->Data().value);
  // A chain root equal to the index without its dot is the standard contract.
  EXPECT_EQ(o.ContractCaption(nullptr, "", "SPX").first, "Std");
  // A root that differs is shown by its own name, so the two contract series can be told apart.
  EXPECT_EQ(o.ContractCaption(nullptr, "", "SPXW").first, "SPXW");
}

TEST_F(COELogicTest, StyleFontSizes) {
  NBComplexOptionOrderEntryImpl& o = Make();
  o.textFontSize.value = Tp(10);
  o.ApplyCOEStyle();
  // One size setting gives three: 13 for the base, 2 pixels more for large text and 3 fewer for
  // small.
  EXPECT_EQ(o.fontPixels, 13);
  EXPECT_EQ(o.largePixels, 15);
  EXPECT_EQ(o.smallPixels, 10);
}

TEST_F(COELogicTest, RoutesByNameFromTheShownList) {
  NBComplexOptionOrderEntryImpl& o = Make();
  o.SelectRouteByName("BOX");
  EXPECT_EQ(o.routeName, "BOX");
  // The index belongs to the list now shown: position 2 of the three single-leg routes, and
  // position 1 of the two complex ones further down.
  EXPECT_EQ(o.routeIndex, 2);
  o.SelectRouteByName("NOWHERE");
  EXPECT_EQ(o.routeName, "BOX");
  o.SetSingleLegLists(false);
  o.SelectRouteByName("ISE");
  EXPECT_EQ(o.routeIndex, 1);
  o.SelectRouteByName("BOX");  // not a complex route
  EXPECT_EQ(o.routeName, "ISE");
}

TEST_F(COELogicTest, AResetRewritesTheBoxesWithoutEnteringThePriceMode) {
  config.OptionDefaults()->COEDefltQty.value = 3;
  NBComplexOptionOrderEntryImpl& o = Make();
  LoadChain("XYZ", SmallChain());
  ChooseLeg(0, 'C', o.expirationTexts[0], "40.00");
  o.SetPriceText("1.50");
  o.SetQuantityText("7");
  EXPECT_TRUE(o.pricesDerived);
  o.ResetOrder(false);
  EXPECT_EQ(o.legCount, 0);
  EXPECT_FALSE(o.pricesDerived);
  // The reset writes to the price box itself. The edit handling must be armed again afterwards, or
  // later typing would not count as the user's.
  EXPECT_TRUE(o.priceEditArmed);
  EXPECT_EQ(o.quantity, 3);
  EXPECT_EQ(o.priceText, "");
  EXPECT_EQ(o.legContractTexts[0], "XYZ");
  o.SetOrderMode(kSingle);
  EXPECT_FALSE(o.pricesDerived);
}

TEST_F(COELogicTest, AQuoteBurstGivesOneRefresh) {
  NBComplexOptionOrderEntryImpl& o = Make();
  const auto chain = SmallChain();
  LoadChain("XYZ", chain);
  ChooseLeg(0, 'C', o.expirationTexts[0], "40.00");
  // Choosing the leg may have left a refresh pending; it runs here, before the count is taken.
  Advance(coentry::kRefreshDelayTicks);
  const int before = host.refreshes;
  QuoteMessages::MsgRspOptionLevel1Update up;
  up.text = chain[0]->symbol;
  for (int i = 0; i < 20; ++i) {
    // Twenty different quotes arrive with no time passing, so there are real changes to merge.
    up.price = {1.0 + i * 0.01, 1.2 + i * 0.01};
    o.HandleMessage(&up);
  }
  Settle();
  // Handling the queued work does not refresh by itself; the delay has to run out first.
  EXPECT_EQ(host.refreshes, before);
  Advance(coentry::kRefreshDelayTicks);
  EXPECT_EQ(host.refreshes, before + 1);
  // A second delay brings nothing more, so the timer does not repeat without new quotes.
  Advance(coentry::kRefreshDelayTicks);
  EXPECT_EQ(host.refreshes, before + 1);
}

}  // namespace coelogictest
