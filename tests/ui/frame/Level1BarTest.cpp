/*
 * Checks how the quote bar turns a symbol's market data into positioned texts, using a recording
 * service in place of real drawing. The main test writes raw fields into the data object the bar
 * observes, calls Draw or hands over a message, then reads back texts, colours, positions and
 * invalidated rectangles. Number formatting is tested separately, because the layout checks
 * compare finished strings. The remaining tests cover which data object the bar observes as its
 * symbol changes, and what it lays out with neither font nor data.
 */
#include <gtest/gtest.h>

#include "tests/ui/draw/RecordingService.h"

#include <algorithm>
#include <memory>
#include <string>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/secmaster/MarketData.h"
#include "runtime/Message.h"
#include "ui/draw/TextRenderer.h"
#include "ui/draw/WindowService.h"
#include "ui/frame/main/Level1Bar.h"

using nbrt::Message;

using nbui::frame::FormatNumber;
using nbui::frame::Level1Bar;

using plat::POINT;
namespace MarketData = nbsecmaster::MarketData;

TEST(Level1Bar, NumberTexts) {
  struct Case { double v; int mode; char sep; bool plus; const char* want; };
  const Case cases[] = {
      {1234.5, 0, ',', false, "1,234"}, {1234.5, 3, 0, false, "50"},      {12.3456, 0, ',', false, "12"},
      {12.3456, 3, 0, false, "3456"},   {7, 3, 0, false, "00"},            {0.25, 1, ',', true, "+0.25"},
      {-1.5, 1, ',', true, "-1.50"},    {0, 1, ',', true, "0.00"},         {1200, 1, ',', false, "1,200.00"},
      {300, 1, ',', false, "300.00"},   {1234567, 0, ',', false, "1,234,567"},
  };
  // The arguments 2 and 4 bound the decimals: mode 3 gives the fraction digits alone, so 7 yields
  // "00" and 12.3456 yields "3456". Mode 0 drops the fraction instead of rounding up, and the plus
  // flag leaves zero unsigned.
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.v, 2, 4, c.mode, '.', c.sep, c.plus), c.want) << c.v;
  EXPECT_EQ(FormatNumber(9876543, 0, 0, 0, '.', ',', false), "9,876,543");
}

TEST(Level1Bar, LaysOutTheQuote) {
  RecordingService service;
  nbui::draw::TextFont font;
  font.height = 12;
  Level1Bar bar(&service, nbmarketdata::NoSessionMarketData());
  bar.font = &font;
  bar.position = POINT{5, 2};
  bar.height = 20;
  bar.width = 400;
  auto source = std::make_shared<MarketData::Data>(nbmarketdata::NoSessionMarketData(), "ABC");
  // q refers into the object the bar observes after CopyFrom, so later writes through it reach the
  // bar at the next Draw or message.
  MarketData::detail::DataImpl& q = *source->impl;
  q.last = 1234.5;
  q.previousClose = 1234.25;
  q.tick = 'U';
  q.bidSize = 300;
  q.askSize = 1200;
  q.volume = 1234567;
  bar.CopyFrom(source);
  // A stock's bar wants streaming level 1 and trades.
  EXPECT_EQ(q.observerMasks.at(&bar), MarketData::FieldMaskOf({0, 3}));
  bar.Draw();
  EXPECT_EQ(bar.priceText->text, "1,234.");
  EXPECT_EQ(bar.decimalsText->text, "50");
  EXPECT_EQ(bar.changeText->text, "+0.25");
  EXPECT_EQ(bar.changeText->colour, bar.upColour);
  // Sizes are shares: whole numbers, as the volume ("300.00  x  1,200.00" read as prices).
  EXPECT_EQ(bar.sizesText->text, "300  x  1,200");
  EXPECT_EQ(bar.volumeText->text, "1,234,567");
  ASSERT_TRUE(bar.tickArrow->picture);
  // Each text follows the previous one; the arrow is a square centred on the bar.
  EXPECT_EQ(bar.priceText->x, 5);
  EXPECT_EQ(bar.decimalsText->x, 5 + bar.priceText->width);
  EXPECT_EQ(bar.tickArrow->x, bar.decimalsText->x + bar.decimalsText->width);
  EXPECT_EQ(bar.tickArrow->width, bar.tickArrow->height);
  EXPECT_EQ(bar.volumeText->x, bar.sizesText->x + bar.sizesText->width);
  ASSERT_FALSE(service.invalidated.empty());
  // The invalidated area ends at the bar's own edge, 5 + 400 = 405, or at the end of the volume
  // text if that reaches further.
  EXPECT_EQ(service.invalidated.back().right, std::max(bar.volumeText->x + bar.volumeText->width, 405));

  // An unchanged quote lays nothing out again but still invalidates.
  bar.priceText->text = "marker";
  const Message l1(3223);
  bar.HandleMessage(&l1);
  EXPECT_EQ(bar.priceText->text, "marker");
  EXPECT_FALSE(bar.HandleMessageType(1));

  // The sizes as a quote change brings them.
  const struct {
    double bid, ask;
    const char* shown;
  } sizes[] = {{400, 800, "400  x  800"}, {100, 200, "100  x  200"}, {0, 25000, "0  x  25,000"},
               {1234567, 1, "1,234,567  x  1"}};
  for (const auto& c : sizes) {
    q.bidSize = c.bid;
    q.askSize = c.ask;
    bar.HandleMessage(&l1);
    EXPECT_EQ(bar.sizesText->text, c.shown);
  }

  q.last = 0;  // no trade yet: the previous close and no change
  q.tick = 'X';
  q.previousClose = 7;
  bar.Draw();
  EXPECT_EQ(bar.priceText->text, "7.");
  EXPECT_EQ(bar.decimalsText->text, "00");
  EXPECT_EQ(bar.changeText->text, "0.00");
  EXPECT_EQ(bar.changeText->colour, bar.textColour);
  EXPECT_FALSE(bar.tickArrow->picture);

  // With a trade again, the change is measured from the previous close of 7: 5.5 - 7 = -1.5, hence
  // the down colour.
  q.last = 5.5;
  q.symbolClass = 2;  // an index: price, arrow and change only
  bar.Draw();
  EXPECT_EQ(bar.changeText->text, "-1.50");
  EXPECT_EQ(bar.changeText->colour, bar.downColour);
  EXPECT_TRUE(bar.sizesText->text.empty());
  EXPECT_TRUE(bar.volumeText->text.empty());
}

TEST(Level1Bar, SetQuoteObservesTheSymbolsData) {
  RecordingService service;
  Level1Bar bar(&service, nbmarketdata::NoSessionMarketData());
  bar.SetQuote(".SPX");
  ASSERT_TRUE(bar.data);
  EXPECT_EQ(bar.data->GetSymbol(), ".SPX");
  EXPECT_EQ(bar.data->impl->observerMasks.at(&bar), MarketData::FieldMask(13));  // an index
  // This second reference keeps the first data object alive after the bar moves to IBM, so its
  // masks can still be read.
  std::shared_ptr<MarketData::Data> first = bar.data;
  bar.SetQuote(".SPX");
  EXPECT_EQ(bar.data, first);
  bar.SetQuote("IBM");  // the old data lets the bar go
  // The bar's entry stays in the map with an empty mask; at() would throw if the entry had been
  // removed.
  EXPECT_TRUE(first->impl->observerMasks.at(&bar).Empty());
  EXPECT_EQ(bar.data->GetSymbol(), "IBM");
  bar.CopyFrom(std::make_shared<MarketData::Data>(nbmarketdata::NoSessionMarketData(), "IBM"));  // the same symbol: kept
  EXPECT_EQ(bar.data->impl->observerMasks.count(&bar), 1u);
}

TEST(Level1Bar, WithoutFontOrDataTheTextsAreEmpty) {
  RecordingService service;
  Level1Bar bar(&service, nbmarketdata::NoSessionMarketData());
  bar.position = POINT{3, 4};
  bar.Draw();
  EXPECT_TRUE(bar.priceText->text.empty());
  EXPECT_EQ(bar.priceText->width, 0);
  ASSERT_EQ(service.invalidated.size(), 1u);
  // With zero text widths and no bar width set, the right edge collapses to position.x, which is
  // 3.
  EXPECT_EQ(service.invalidated[0].right, 3);
}
