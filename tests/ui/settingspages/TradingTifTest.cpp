// The TIF page of the Trading tab against the simulated configuration server: rows by the
// quote data's markets and the rights, the shown times and indicators, value round trips,
// entries of markets without a row kept, and an unreadable time stored as the parse reads it.
#include "config/QVConfig.h"
#include "ui/settingspages/TradingPages.h"

#include <gtest/gtest.h>

#include "Business/marketdata/GlobalQuoteData.h"
#include "config/QVConfigRights.h"
#include "tests/ui/settingspages/TradingTabFixture.h"

using nbconfig::ConfigValueBool;
using nbconfig::ConfigValueLong;
using nbconfig::ConfigValueMapStringTo;
using nbconfig::QVConfig;
using nbconfig::QVConfigRights;
using nbconfig::QVConfigSettings;
using nbconfig::Value;

using nbui::settingspages::QVFormTrading;
using nbui::settingspages::QVFormTradingTifHTML;
using nbui::settingspages::TifMarkets;
using nbui::settingspages::TifShown;

namespace HtmlText = nbui::html::HtmlText;
using nbui::html::QVFormWindowsHtml;
using nbmarketdata::GlobalQuoteData;

namespace {

using settingstest::TradingTabFixture;

// Checks how stored seconds become rows, times and indicators on the TIF page and come back as
// seconds on OK. TifMarkets and TifShown are tested directly, then the same rules are followed
// through the open page. Each market has a bid/offer entry and a buy/sell entry in two separate
// maps, with the input ids "bo" and "bs" plus the market name. Rights are set after the login and
// before the page opens, since they decide which rows it has.
std::string Joined(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += (out.empty() ? "" : ",") + s;
  return out;
}

TEST(TifMarkets, RowsByQuoteMarketsAndRights) {
  // Eight names go in, but only ARCA and NSDQ get rows of their own; the other six never appear in
  // the expected lists.
  const std::vector<std::string> quotes{"ARCA", "BTRD", "GBEX", "MSDW", "NITB", "NSDQ", "SIZE", "TRAC"};
  struct Case {
    bool equity, nbpt, nbpd, nbpf;
    std::vector<std::string> quotes;
    const char* rows;
  };
  // The equity right brings the market rows, and each of the other three rights adds just the row
  // of its own name. AMEX and NYSE do not depend on the quote data: with an empty list and the
  // equity right they are still there.
  const Case cases[] = {
      {false, false, false, false, quotes, ""},
      {true, false, false, false, quotes, "ARCA,NSDQ,AMEX,NYSE"},
      {false, true, false, true, quotes, "NBPT,NBPF"},
      {true, true, true, true, {}, "AMEX,NYSE,NBPT,NBPD,NBPF"},
      // "AMEX" and "NYSE" follow even when the quote data names them already.
      {true, false, false, false, {"AMEX", "ARCA", "NYSE"}, "AMEX,ARCA,NYSE,AMEX,NYSE"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Joined(TifMarkets(c.quotes, c.equity, c.nbpt, c.nbpd, c.nbpf)), c.rows) << c.rows;
}

TEST(TifMarkets, ShownValues) {
  struct Case {
    int32_t stored, shown;
  };
  // 28800 is eight hours (8 x 3600) and passes unchanged. The large codes 99998 and 99999 both
  // come out as 28801, one second more, which the page prints as 08:00:01.
  for (const Case c : {Case{0, 0}, Case{3600, 3600}, Case{28800, 28800}, Case{28801, 28801}, Case{99998, 28801},
                       Case{99999, 28801}})
    EXPECT_EQ(TifShown(c.stored), c.shown) << c.stored;
}

class TradingTif : public TradingTabFixture {
 protected:
  void SetUp() override {
    TradingTabFixture::SetUp();
    auto quotes = std::make_shared<GlobalQuoteData>();
    // GBEX is listed on purpose, to show that a market in the quote data can still go without a
    // row.
    quotes->directBookNames = {"ARCA", "GBEX", "NSDQ"};
    SetQuoteData(quotes);
  }
  void TearDown() override {
    // The base is taken down while the quote data is still set, the reverse of SetUp. Clearing it
    // last keeps these markets out of other tests.
    TradingTabFixture::TearDown();
    SetQuoteData(nullptr);
  }
  QVFormTradingTifHTML& OpenTif() { return OpenSubPage(&QVFormTrading::Tif, &QVFormTrading::tifButton); }
  QVConfigSettings& Settings() { return QVConfig::current->Settings(); }
  static int32_t Stored(ConfigValueMapStringTo<ConfigValueLong>& map, const std::string& market) {
    const ConfigValueLong* v = map.Find(market);
    // The number stands for "no entry". It differs from each value expected here, above all from
    // 0, which is a real stored time.
    return v ? v->value : -12345;
  }
  // The data-sibid of the indicator shown beside an input.
  static std::string Note(QVFormWindowsHtml& page, const std::string& id) {
    // The indicators lie beside the input under the same parent, and the visible one has
    // "display:block" in its own style. If two were visible, their ids would run together and the
    // comparison would fail.
    auto input = El(page, id);
    if (!input || !input->Parent()) return "<none>";
    std::string shown;
    for (const auto& sibling : input->Parent()->Children()) {
      const auto sib = sibling->GetAttribute("data-sibid");
      const auto style = HtmlText::WideToUtf8(sibling->GetAttribute("style").value_or(u""));
      if (sib && *sib != u"label" && style.find("display:block") != std::string::npos)
        shown += HtmlText::WideToUtf8(*sib);
    }
    return shown;
  }
};

TEST_F(TradingTif, RowsShowTheStoredTimesAndEditsRoundTrip) {
  LogIn({{"TifEcnBidOffer", "ARCA", "3600"}, {"TifEcnBidOffer", "NSDQ", "99999"}, {"TifEcnBuySell", "ARCA", "28800"},
         {"TifEcnBidOffer", "EDGX", "5"}});
  QVConfig::current->Rights().UserRightsEquityCommands.Set(true, false);
  QVFormTradingTifHTML& page = OpenTif();
  struct Shown {
    const char* id;
    const char* time;
    const char* note;
  };
  // One line for each kind of indicator: 0 is "ioc", 28800 is "day", 28801 is "dayonly", and a
  // time between, such as 3600, is "other". NYSE has no stored entry and shows as 0.
  for (const Shown& s : {Shown{"boARCA", "01:00:00", "other"}, Shown{"boNSDQ", "08:00:01", "dayonly"},
                         Shown{"bsARCA", "08:00:00", "day"}, Shown{"bsNSDQ", "00:00:00", "ioc"},
                         Shown{"boNYSE", "00:00:00", "ioc"}}) {
    EXPECT_EQ(Value(page, s.id), s.time) << s.id;
    EXPECT_EQ(Note(page, s.id), s.note) << s.id;
  }
  EXPECT_EQ(El(page, "boGBEX"), nullptr);
  // EDGX is stored but not in the quote data, so the stored map adds no rows.
  EXPECT_EQ(Value(page, "boEDGX"), "<none>");

  SetValue(page, "boARCA", "00:00:00");
  // 08:00:01 is the page's way to write the market close code, so it is stored as 99998 and not as
  // 28801 seconds.
  SetValue(page, "bsARCA", "08:00:01");
  // 2 x 3600 + 30 x 60 + 15 gives the 9015 expected below.
  SetValue(page, "boAMEX", "02:30:15");
  SetValue(page, "boNSDQ", "garbled");
  PressOK();
  ConfigValueMapStringTo<ConfigValueLong>& bo = Settings().TifEcnBidOffer;
  ConfigValueMapStringTo<ConfigValueLong>& bs = Settings().TifEcnBuySell;
  EXPECT_EQ(Stored(bo, "ARCA"), 0);
  EXPECT_EQ(Stored(bs, "ARCA"), 99998);
  EXPECT_EQ(Stored(bo, "AMEX"), 9015);
  EXPECT_EQ(Stored(bo, "NSDQ"), 0) << "an unreadable time is stored as the parse reads it";
  EXPECT_EQ(Stored(bo, "EDGX"), 5) << "a market without a row keeps its entry";
  EXPECT_EQ(Stored(bs, "NSDQ"), 0) << "a row without an entry is stored as shown";
}

TEST_F(TradingTif, WithoutRightsTheColumnsAreEmptyAndASaveChangesNothing) {
  LogIn({{"TifEcnBidOffer", "ARCA", "3600"}});
  QVConfigRights& rights = QVConfig::current->Rights();
  // With all four rights off, TifMarkets returns no rows at all, whatever the quote data lists.
  for (ConfigValueBool* right : {&rights.UserRightsEquityCommands, &rights.UserRightsNBPTKeys,
                                 &rights.UserRightsNBPDKeys, &rights.UserRightsNBPFKeys})
    right->Set(false, false);
  SettledRequests();
  QVFormTradingTifHTML& page = OpenTif();
  // The column itself must be on the page; otherwise "no children" would prove nothing.
  auto bos = El(page, "bos");
  ASSERT_TRUE(bos);
  EXPECT_TRUE(bos->Children().empty());
  PressOK();
  EXPECT_TRUE(SettledRequests().empty());
  // An OK walks the rows, not the map, so the ARCA entry survives a page without rows.
  EXPECT_EQ(Stored(Settings().TifEcnBidOffer, "ARCA"), 3600);
}

TEST_F(TradingTif, AStoredMarketDaySavesAsTheMarketCloseCodeAndCancelWritesNothing) {
  // Two different codes that look the same on the page, 08:00:01. The page can't tell them apart
  // when it saves, so both end as 99998.
  LogIn({{"TifEcnBidOffer", "ARCA", "99999"}, {"TifEcnBuySell", "ARCA", "99998"}});
  QVConfig::current->Rights().UserRightsNBPTKeys.Set(true, false);
  QVConfig::current->Rights().UserRightsEquityCommands.Set(true, false);
  SettledRequests();
  {
    QVFormTradingTifHTML& page = OpenTif();
    SetValue(page, "boNBPT", "01:00:00");
    PressCancel();
    EXPECT_TRUE(SettledRequests().empty());
  }
  OpenTif();
  PressOK();
  EXPECT_EQ(Stored(Settings().TifEcnBidOffer, "ARCA"), 99998);
  EXPECT_EQ(Stored(Settings().TifEcnBuySell, "ARCA"), 99998);
  // The entry is made by the second, unedited OK. A cancelled edit that lived on would give 3600.
  EXPECT_EQ(Stored(Settings().TifEcnBidOffer, "NBPT"), 0) << "the cancelled edit is gone: stored as shown";
}

// A market that the quote data lists without a stored entry shows 00:00:00 "IOC"; saving the
// page as shown stores 0 for it in both maps, so its orders go out IOC as shown.
TEST_F(TradingTif, AnOkStoresZeroInBothMapsForAMarketWithoutAnEntry) {
  LogIn({{"TifEcnBidOffer", "ARCA", "3600"}});
  QVConfig::current->Rights().UserRightsEquityCommands.Set(true, false);
  SettledRequests();
  QVFormTradingTifHTML& page = OpenTif();
  EXPECT_EQ(Value(page, "boNSDQ"), "00:00:00");
  EXPECT_EQ(Note(page, "boNSDQ"), "ioc");
  PressOK();
  ConfigValueMapStringTo<ConfigValueLong>& bo = Settings().TifEcnBidOffer;
  ConfigValueMapStringTo<ConfigValueLong>& bs = Settings().TifEcnBuySell;
  for (const char* market : {"NSDQ", "NYSE", "AMEX"}) {
    EXPECT_EQ(Stored(bo, market), 0) << market;
    EXPECT_EQ(Stored(bs, market), 0) << market;
  }
  // The shown 01:00:00 comes back as the same 3600. In the other map ARCA had no entry, so it gets
  // 0 there: an entry in one map does not fill the other.
  EXPECT_EQ(Stored(bo, "ARCA"), 3600);
  EXPECT_EQ(Stored(bs, "ARCA"), 0);
}

}  // namespace
