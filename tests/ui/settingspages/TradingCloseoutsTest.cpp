// The Closeouts page of the Trading tab against the simulated configuration server: the
// route lists by key rights and market, the aliases, the all-accounts block by account count,
// a stored route without an option shown and saved as the first option, and saves that send
// only what changed.
#include "config/QVConfig.h"
#include "ui/settingspages/TradingPages.h"

#include <gtest/gtest.h>

#include "Business/orders/OrderSettings.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "tests/ui/settingspages/TradingTabFixture.h"

using nborders::OrderSettings;

using nbconfig::QVConfig;
using nbconfig::QVConfigTrading;
using nbui::settingspages::CloseoutRoute;
using nbui::settingspages::CloseoutRoutes;
using nbui::settingspages::QVFormTrading;
using nbui::settingspages::QVFormTradingCloseoutsHTML;

namespace HtmlText = nbui::html::HtmlText;
using nbui::html::QVFormWindowsHtml;
namespace {

using settingstest::TradingTabFixture;

// Compares closeout route lists, joined with commas, first as CloseoutRoutes returns them and then
// as the open page holds them. The page tests log in with stored rows, open the page by its tab
// button, press OK or Cancel, and read both the settings and the requests sent. SettledRequests
// hands back what was sent since its last call, so it runs once before the part under test to
// leave out the login's own requests. Route order counts, because a stored route without an option
// falls back to the first one.
std::string Values(const std::vector<CloseoutRoute>& routes) {
  std::string out;
  for (const auto& r : routes) out += (out.empty() ? "" : ",") + r.value;
  return out;
}

TEST(CloseoutRoutes, ListsByMarketAndKeyRights) {
  // The low three bits of the counter are the three rights, so 0 to 7 covers each combination. For
  // 5 (binary 101) t and f are set, d is not, and keys becomes ",NBPT-MC,NBPF-MC".
  for (int rights = 0; rights < 8; ++rights) {
    const bool t = rights & 1, d = rights & 2, f = rights & 4;
    std::string keys;
    if (t) keys += ",NBPT-MC";
    if (d) keys += ",NBPD-MC";
    if (f) keys += ",NBPF-MC";
    // NYSE and AMEX share one list: "NYSE" stands third, where the other markets have
    // "INCA-SMART", and both use the NYSE on-close route.
    for (const char* listed : {"NYSE", "AMEX"})
      EXPECT_EQ(Values(CloseoutRoutes(listed, t, d, f)), "ARCA-BO,ARCA-MC,NYSE,NYSE-MOCC" + keys) << rights;
    EXPECT_EQ(Values(CloseoutRoutes("NSDQ", t, d, f)), "ARCA-BO,ARCA-MC,INCA-SMART,Nasdaq-MOCC" + keys) << rights;
    EXPECT_EQ(Values(CloseoutRoutes("ARCA", t, d, f)), "ARCA-BO,ARCA-MC,INCA-SMART,ARCA-MOCC" + keys) << rights;
    EXPECT_EQ(Values(CloseoutRoutes("BATS", t, d, f)), "ARCA-BO,ARCA-MC,INCA-SMART,BATS-MOCC" + keys) << rights;
  }
  // Without rights the list ends after its four fixed routes, so index 2 is INCA-SMART and index 3
  // the market's on-close route.
  const auto routes = CloseoutRoutes("NSDQ", false, false, false);
  EXPECT_EQ(routes[3].text, "Nasdaq Market On Close");
  EXPECT_EQ(routes[2].text, "INCA Smart Order");
}

TEST(CloseoutRoutes, TextsFollowTheMarketAliases) {
  OrderSettings& settings = OrderSettings::Instance();
  // The settings object is one shared instance, so the translation function is kept here and put
  // back for the tests that follow.
  const auto saved = settings.smartMarketTranslation;
  settings.smartMarketTranslation = [] {
    return std::map<std::string, std::string>{{"ARCA", "Arca Direct"}, {"NYSE", "Big Board"}};
  };
  // The texts are built during this call. That is why the aliases can be restored before the
  // checks: routes[0] already reads "Arca Direct" plus " Bid/Offer".
  const auto routes = CloseoutRoutes("NYSE", false, false, false);
  settings.smartMarketTranslation = saved;
  EXPECT_EQ(routes[0].text, "Arca Direct Bid/Offer");
  EXPECT_EQ(routes[1].text, "Arca Direct Market Order");
  EXPECT_EQ(routes[2].text, "Big Board Market Order");
}

class TradingCloseouts : public TradingTabFixture {
 protected:
  QVFormTradingCloseoutsHTML& OpenCloseouts(size_t accounts = 1) {
    // OpenSubPage runs this before it clicks the button, so the page knows its account count by
    // the time it loads. The count is captured by value because both lambdas outlive this call.
    beforeClick = [accounts](QVFormWindowsHtml& page) {
      static_cast<QVFormTradingCloseoutsHTML&>(page).accountCount = [accounts] { return accounts; };
    };
    return OpenSubPage(&QVFormTrading::Closeouts, &QVFormTrading::closeoutsButton);
  }
  QVConfigTrading& Trading() { return QVConfig::current->Trading(); }
  static std::string Options(QVFormWindowsHtml& page, const char* id) {
    std::string out;
    auto select = El(page, id);
    if (!select) return "<none>";
    for (const auto& child : select->Children())
      out += (out.empty() ? "" : ",") + HtmlText::WideToUtf8(child->GetAttribute("value").value_or(u""));
    return out;
  }
};

TEST_F(TradingCloseouts, LoadFillsTheListsAndSelectsTheStoredRoutes) {
  LogIn({{"CloseoutListed", "NYSE-MOCC"}, {"CloseoutUnlisted", "Nasdaq-MOCC"}, {"CloseoutBATS", "NBPD-MC"},
         {"CloseoutIncludeHiddenPositions", "0"}});
  // Set before the page opens, so that NBPD-MC is in the lists and the stored BATS route finds its
  // option.
  QVConfig::current->Rights().UserRightsNBPDKeys.Set(true, false);
  QVFormTradingCloseoutsHTML& page = OpenCloseouts();
  EXPECT_EQ(Options(page, "for-nyse-stocks"), "ARCA-BO,ARCA-MC,NYSE,NYSE-MOCC,NBPD-MC");
  EXPECT_EQ(Options(page, "for-nsdq-stocks"), "ARCA-BO,ARCA-MC,INCA-SMART,Nasdaq-MOCC,NBPD-MC");
  struct Row {
    const char* id;
    const char* chosen;
  };
  // AMEX and ARCA unset: the settings migration derives them from the listed and unlisted
  // routes; ARCA's has no option of its own list, so the first option shows.
  for (const Row& row : {Row{"for-nyse-stocks", "NYSE-MOCC"}, Row{"for-amex-stocks", "NYSE-MOCC"},
                         Row{"for-nsdq-stocks", "Nasdaq-MOCC"}, Row{"for-arca-stocks", "ARCA-BO"},
                         Row{"for-bats-stocks", "NBPD-MC"}})
    EXPECT_EQ(Chosen(page, row.id), row.chosen) << row.id;
  // Off because of the stored "0". The all-accounts box below has no row in this login and shows
  // its setting's own value, on.
  EXPECT_FALSE(IsChecked(page, "includehiddenpositions"));
  EXPECT_TRUE(IsChecked(page, "includeallaccounts"));
}

TEST_F(TradingCloseouts, TheAllAccountsBlockShowsForTwoAccountsAndIsSavedEitherWay) {
  LogIn();
  SettledRequests();
  for (size_t accounts : {size_t{1}, size_t{2}}) {
    QVFormTradingCloseoutsHTML& page = OpenCloseouts(accounts);
    auto block = El(page, "multiaccountoptions");
    ASSERT_TRUE(block);
    const std::string style = HtmlText::WideToUtf8(block->GetAttribute("style").value_or(u""));
    // Compares two truth values: the style must name "none" with one account and must not with
    // two.
    EXPECT_EQ(style.find("none") != std::string::npos, accounts < 2) << accounts << ": " << style;
    // The setting carries over from the first round to the second, so each round expects the
    // opposite of what it finds, not a fixed value: on goes out as "0", then off as "1".
    const bool before = Trading().CloseoutIncludeAllAccounts.value;
    Click(page, "includeallaccounts");
    PressOK();
    EXPECT_EQ(Trading().CloseoutIncludeAllAccounts.value, !before) << accounts;
    EXPECT_EQ(SettledRequests(), std::vector<std::string>{"pages|CloseoutIncludeAllAccounts|" +
                                                          std::string(before ? "0" : "1")});
  }
}

TEST_F(TradingCloseouts, StoredRoutesWithoutAnOptionShowAndSaveTheFirstAndOnlyEditsAreSent) {
  // "NBPT-MC" stored while the right is gone; AMEX empty.
  LogIn({{"CloseoutBATS", "NBPT-MC"}});
  // Emptied after the login, because an AMEX route that is unset at login is derived from the
  // listed one, as the load test shows.
  Trading().CloseoutAMEX.Set("", false);
  SettledRequests();
  {
    QVFormTradingCloseoutsHTML& page = OpenCloseouts();
    EXPECT_EQ(Options(page, "for-amex-stocks"), "ARCA-BO,ARCA-MC,NYSE,NYSE-MOCC");
    EXPECT_EQ(Chosen(page, "for-amex-stocks"), "ARCA-BO");
    EXPECT_EQ(Chosen(page, "for-bats-stocks"), "ARCA-BO");
    PressOK();
    // Showing the fallback changes nothing by itself; the OK writes it. The three routes that had
    // an option are not sent.
    EXPECT_EQ(SettledRequests(), (std::vector<std::string>{"pages|CloseoutAMEX|ARCA-BO", "pages|CloseoutBATS|ARCA-BO"}));
    EXPECT_EQ(Trading().CloseoutAMEX.value, "ARCA-BO");
    EXPECT_EQ(Trading().CloseoutBATS.value, "ARCA-BO");
  }
  {
    // The save above made the stored routes equal to the shown ones, so this OK finds nothing to
    // send.
    OpenCloseouts();
    PressOK();
    EXPECT_TRUE(SettledRequests().empty()) << "saving without changes";
  }
  {
    QVFormTradingCloseoutsHTML& page = OpenCloseouts();
    Choose(page, "for-arca-stocks", "ARCA-MOCC");
    PressOK();
    EXPECT_EQ(SettledRequests(), std::vector<std::string>{"pages|CloseoutARCA|ARCA-MOCC"});
  }
  {
    QVFormTradingCloseoutsHTML& page = OpenCloseouts();
    Choose(page, "for-nyse-stocks", "ARCA-MC");
    PressCancel();
    EXPECT_TRUE(SettledRequests().empty());
    // Still the route from before the dialog opened; a choice that got through would read
    // "ARCA-MC".
    EXPECT_EQ(Trading().CloseoutListed.value, "NYSE");
  }
}

}  // namespace
