// The Super Smart tab against the simulated configuration server: both definitions filled
// and stored through their sub-tabs, the time-in-force texts and notes, the relative target,
// the remainder routes, and saves that write both definitions.
#include "config/QVConfig.h"
#include "ui/settingspages/SuperSmartPage.h"

#include <gtest/gtest.h>

#include "Business/marketdata/GlobalQuoteData.h"

#include <algorithm>

#include "Business/marketdata/Quote.h"
#include "commands/CommandSmart07.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfigRights.h"
#include "tests/support/SettingsPageFixture.h"

using nbconfig::QVConfig;
using nbconfig::QVConfigCommandsLink;
using nbconfig::Value;

using plat::MSG;

using nbui::settings::QVOptionsDlg;
using nbmarketdata::GlobalQuoteData;
using nbui::settings::SmartRemainders;
using nbui::settingspages::QVFormSmart07Orders;
using nbui::settingspages::QVFormSmart07OrdersImpl;
using nbcommands::CommandSmart07;
using nbcommands::ConfigValueCommandSmart07;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;
namespace HtmlText = nbui::html::HtmlText;

using nbmarketdata::MarketCodeSynonyms;

namespace {

using settingstest::SettingsPageFixture;

TEST(SuperSmartRemainders, TheStoredRouteIsOfferedWhenItIsNoMarketName) {
  MarketCodeSynonyms::Init();
  std::vector<std::string> usual{""};
  for (const auto& code : MarketCodeSynonyms::Markets()) usual.push_back(code);
  // usual[1] is read below, so the test stops here if the market list came back too short.
  ASSERT_GT(usual.size(), 2u);
  // The two names cover both cases of a market name: ISLD is not among the usual codes, usual[1]
  // is.
  const std::set<std::string, std::less<>> names{"ISLD", usual[1]};
  EXPECT_EQ(SmartRemainders("", names), usual);
  EXPECT_EQ(SmartRemainders(usual[1], names), usual);
  EXPECT_EQ(SmartRemainders("ISLD", names), usual) << "a market name but no usual code: not shown";
  std::vector<std::string> withMine = usual;
  // The user's own route goes straight after the blank entry and ahead of the usual codes, whose
  // order does not change.
  withMine.insert(withMine.begin() + 1, "MYROUTE");
  EXPECT_EQ(SmartRemainders("MYROUTE", names), withMine) << "no market name: offered";
}

class SuperSmart : public SettingsPageFixture {
 protected:
  // The setting names of the sent requests ("pages|<name>|..."), sorted.
  static std::string Names(const std::vector<std::string>& sent) {
    std::vector<std::string> names;
    for (const std::string& r : sent) {
      // In "pages|SuperSmartOrder1|..." the first bar is at 5, so the name starts at 6; the second
      // bar is at 22, which gives a length of 16.
      const size_t at = r.find('|') + 1;
      names.push_back(r.substr(at, r.find('|', at) - at));
    }
    // Sorting makes the result independent of the order in which the two definitions were sent.
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
    return out;
  }
  // The command library has to be registered before a test logs in, because the login is what
  // gives the configuration the command section that Commands() returns.
  void SetUp() override {
    SettingsPageFixture::SetUp();
    RegisterCommandsLibrary();
    QVFormSmart07Orders::Register();
  }
  void TearDown() override {
    SettingsPageFixture::TearDown();
    QVConfigCommandsLink::SetFactory(nullptr);  // the other tests log in without the section
    QVOptionsDlg::RegisterPage(QVOptionsDlg::kSuperSmart, nullptr);
  }
  // Used in place of LogIn(): the smart orders right and the market codes have to be there before
  // the dialog is opened.
  void LogInWithRight() {
    LogIn();
    QVConfig::current->Rights().UserRightsSmartOrders.Set(true, false);
    MarketCodeSynonyms::Init();
  }
  // A cast to a reference throws std::bad_cast if the section has another type, so a wrong setup
  // ends the test at once.
  QVConfigCommands& Commands() { return dynamic_cast<QVConfigCommands&>(*QVConfig::current->Commands()); }
  // Stores a definition as the server would have it, then forgets the requests.
  void Store(ConfigValueCommandSmart07 QVConfigCommands::*which, const std::function<void(CommandSmart07&)>& edit) {
    // The definition starts from the defaults, so only the fields set by the edit differ from
    // them. It is also a new object each time, which lets a test compare pointers to see whether a
    // save replaced it.
    auto d = std::make_shared<CommandSmart07>();
    edit(*d);
    (Commands().*which).Set(d, true);
    SettledRequests();
  }
  // With wait set to false the page is returned while it is still loading, which the test of an
  // early OK depends on.
  QVFormSmart07Orders& Open(bool wait = true) {
    OpenDialog(QVOptionsDlg::kSuperSmart);
    auto* page = dynamic_cast<QVFormSmart07Orders*>(dialog_->currentPage);
    EXPECT_NE(page, nullptr);
    if (wait) {
      // Loading goes on through window messages, so they are pumped until the page reports itself
      // loaded and its document exists.
      EXPECT_TRUE(apptest::PumpUntil([&] { return page->impl->loaded && page->impl->control.Document(); }));
    }
    return *page;
  }
  static void ClickTab(QVFormSmart07Orders& page, int index) {
    auto& button = index == 0 ? page.impl->superSmart1Button : page.impl->superSmart2Button;
    // SendMessage returns only after the button has handled the press, so the new index can be
    // checked on the next line.
    button->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(page.currentIndex, index);
  }
  static std::string Items(QVFormSmart07OrdersImpl& page, const char* id) {
    std::string out;
    auto list = El(page, id);
    if (!list) return "<none>";
    for (const auto& item : list->Children())
      out += (out.empty() ? "" : ",") + HtmlText::WideToUtf8(item->InnerText().value_or(u""));
    return out;
  }
  // The note shown beside a time input.
  static std::string Note(QVFormSmart07OrdersImpl& page, const char* id) {
    auto input = El(page, id);
    if (!input || !input->Parent()) return "<none>";
    std::string shown;
    // The notes are siblings of the input marked with data-sibid, and only those displayed as
    // block count. The ids are joined without a separator, so two notes showing at once would give
    // a text such as "dayother" and fail the comparison.
    for (const auto& sibling : input->Parent()->Children())
      if (sibling->GetAttribute("data-sibid") && HtmlText::WideToUtf8(sibling->GetStyle("display")) == "block")
        shown += HtmlText::WideToUtf8(*sibling->GetAttribute("data-sibid"));
    return shown;
  }
};

TEST_F(SuperSmart, LoadShowsTheDefinitionAndAnUntouchedOKWritesBoth) {
  LogInWithRight();
  auto quotes = std::make_shared<GlobalQuoteData>();
  // ISLD is a direct book here without being a usual market code, which is the case where
  // SmartRemainders() leaves the stored route out.
  quotes->directBookNames = {"ARCA", "ISLD", "NSDQ"};
  SetQuoteData(quotes);
  Store(&QVConfigCommands::SuperSmartOrder1, [](CommandSmart07& d) {
    d.SetTargetKind(3);
    // Kind 3 is the one value that checks the "same" radio.
    d.SetPreferredMarkets({"EDGX", "XYZ", "ARCA"});
    d.SetPostRoute("ISLD");
    d.SetThroughDistance(0.5);
    d.SetMarketableLimit(0.125);
    d.SetOverspray(300);
    d.SetConfirm(true);
    d.SetIndividualTif(99998);
    d.SetTimeInForce(28800);
  });
  QVFormSmart07OrdersImpl& page = *Open().impl;
  EXPECT_FALSE(IsChecked(page, "relativetargetopposite"));
  EXPECT_TRUE(IsChecked(page, "relativetargetsame"));
  EXPECT_EQ(Items(page, "PreferredMarkets"), "EDGX,XYZ,ARCA");
  // A market already preferred is taken out of the choices, so it cannot be added twice from
  // there; NSDQ, which is not preferred, stays on offer.
  EXPECT_EQ(Items(page, "PreferredMarketChoices").find("EDGX"), std::string::npos);
  EXPECT_NE(Items(page, "PreferredMarketChoices").find("NSDQ"), std::string::npos);
  ASSERT_TRUE(El(page, "Remainder"));
  EXPECT_EQ(El(page, "Remainder")->SelectedIndex(), 0) << "a market name that is no usual code cannot be shown";
  EXPECT_EQ(Value(page, "Through"), "0.50");
  // 0.125 lies halfway between two texts of two decimals and shows as 0.12. The save reads that
  // text back, so the stored value changes although nobody edited it.
  EXPECT_EQ(Value(page, "MarketableLimit"), "0.12");
  EXPECT_EQ(Value(page, "OverSprayShares"), "300");
  EXPECT_TRUE(IsChecked(page, "ConfirmYes"));
  // 99998 shows as one second past eight hours, while 28800 seconds is exactly 08:00:00. That
  // second is what keeps "dayonly" and "day" apart in the text.
  EXPECT_EQ(Value(page, "TIFInd"), "08:00:01");
  EXPECT_EQ(Note(page, "TIFInd"), "dayonly");
  EXPECT_EQ(Value(page, "TIF"), "08:00:00");
  EXPECT_EQ(Note(page, "TIF"), "day");
  // Holding this pointer keeps the old definition alive, so the new one cannot get the same
  // address and the comparison after the save is reliable.
  const auto stored = Commands().SuperSmartOrder1.value;
  PressOK();
  // Every save writes a fresh copy of both definitions, each as its page showed it.
  ASSERT_NE(Commands().SuperSmartOrder1.value, stored);
  EXPECT_EQ(Names(SettledRequests()), "SuperSmartOrder1,SuperSmartOrder2");
  EXPECT_EQ(Commands().SuperSmartOrder1.value->PostRoute(), "") << "the route it could not show is cleared";
  EXPECT_DOUBLE_EQ(Commands().SuperSmartOrder1.value->MarketableLimit(), 0.12) << "the two decimals shown";
  EXPECT_DOUBLE_EQ(Commands().SuperSmartOrder1.value->ThroughDistance(), 0.5);
  // The text 08:00:01 is turned back into 99998 and not into 28801.
  EXPECT_EQ(Commands().SuperSmartOrder1.value->IndividualTif(), 99998);
}

TEST_F(SuperSmart, TimesInForceBothWays) {
  LogInWithRight();
  Store(&QVConfigCommands::SuperSmartOrder1, [](CommandSmart07&) {});  // so that only the second is in play
  struct Case {
    int32_t stored;
    const char* text;
    const char* note;
  };
  // The texts are hours, minutes and seconds of the stored number, so 3600 gives 01:00:00; the
  // exception is 99998. Each row names the one note that must show beside the input.
  const Case cases[] = {{0, "00:00:00", "ioc"},
                        {3600, "01:00:00", "other"},
                        {28800, "08:00:00", "day"},
                        {99998, "08:00:01", "dayonly"}};
  for (const Case& c : cases) {
    // A new definition for each row also drops the requests left over from the second save of the
    // row before.
    Store(&QVConfigCommands::SuperSmartOrder2, [&](CommandSmart07& d) { d.SetTimeInForce(c.stored); });
    QVFormSmart07Orders& page = Open();
    ClickTab(page, 1);
    EXPECT_EQ(Value(*page.impl, "TIF"), c.text) << c.stored;
    EXPECT_EQ(Note(*page.impl, "TIF"), c.note) << c.stored;
    PressOK();
    EXPECT_EQ(Commands().SuperSmartOrder2.value->TimeInForce(), c.stored);
    // Both definitions were stored beforehand and come back from the page unchanged, so the save
    // sends neither of them.
    EXPECT_TRUE(SettledRequests().empty()) << c.stored;
    // A time typed in is stored; the market day as 99998.
    QVFormSmart07Orders& again = Open();
    ClickTab(again, 1);
    SetValue(*again.impl, "TIF", c.text);
    // The individual time was left at its default by Store(), so the check below can only pass if
    // the typed text is converted, for example 08:00:01 to 99998.
    SetValue(*again.impl, "TIFInd", c.text);
    PressOK();
    EXPECT_EQ(Commands().SuperSmartOrder2.value->IndividualTif(), c.stored);
  }
}

TEST_F(SuperSmart, EditsOnBothSubTabsReachTheServer) {
  LogInWithRight();
  // The through value is set so that the save can be seen to drop it: the page has no field for
  // it, and the result below is 0.
  Store(&QVConfigCommands::SuperSmartOrder1, [](CommandSmart07& d) { d.SetThrough(0.25); });
  QVFormSmart07Orders& page = Open();
  // Both sub-tabs share this one page object. A switch therefore has to keep the fields of the tab
  // being left and fill the same elements from the other definition.
  QVFormSmart07OrdersImpl& doc = *page.impl;
  Click(doc, "relativetargetsame");
  SetValue(doc, "MarketableLimit", "0.30");
  Choose(doc, "Remainder", "ARCA");
  ClickTab(page, 1);
  // The 0.30 typed on the first tab must not show here; 0.00 is the default of a definition that
  // was never stored by the test.
  EXPECT_EQ(Value(doc, "MarketableLimit"), "0.00") << "the second definition";
  SetValue(doc, "OverSprayShares", "500");
  Click(doc, "ConfirmYes");
  ClickTab(page, 0);
  EXPECT_EQ(Value(doc, "MarketableLimit"), "0.30") << "kept while the other tab showed";
  EXPECT_TRUE(IsChecked(doc, "relativetargetsame"));
  PressOK();
  // These references are taken after the save because it replaces the definition objects; earlier
  // ones would refer to the old values.
  const auto& one = *Commands().SuperSmartOrder1.value;
  const auto& two = *Commands().SuperSmartOrder2.value;
  EXPECT_EQ(one.TargetKind(), 3);
  EXPECT_DOUBLE_EQ(one.MarketableLimit(), 0.30);
  EXPECT_EQ(one.PostRoute(), "ARCA");
  EXPECT_EQ(one.Through(), 0) << "a stored sub-tab has no through";
  EXPECT_EQ(two.Overspray(), 500);
  EXPECT_TRUE(two.Confirm());
  EXPECT_EQ(Names(SettledRequests()), "SuperSmartOrder1,SuperSmartOrder2");
}

TEST_F(SuperSmart, AnyTargetButThreeShowsAndIsStoredAsTheOpposite) {
  LogInWithRight();
  // Kind 1 matches neither radio exactly. It shows as the opposite, and the save writes what is
  // shown, so 1 becomes 2 without an edit.
  Store(&QVConfigCommands::SuperSmartOrder1, [](CommandSmart07& d) { d.SetTargetKind(1); });
  QVFormSmart07OrdersImpl& page = *Open().impl;
  EXPECT_TRUE(IsChecked(page, "relativetargetopposite"));
  EXPECT_FALSE(IsChecked(page, "relativetargetsame"));
  PressOK();
  EXPECT_EQ(Commands().SuperSmartOrder1.value->TargetKind(), 2);
}

TEST_F(SuperSmart, EnterInThePageStaysInThePage) {
  LogInWithRight();
  QVFormSmart07Orders& page = Open();
  page.impl->control.SetFocus();
  // The message is built by hand with the page's own control as its target, as if Enter had been
  // pressed while that control had the focus.
  MSG enter{page.impl->control.GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0};
  // False means that the message was not consumed here and goes on to the control; true would stop
  // it from being dispatched.
  EXPECT_FALSE(page.PreTranslateMessage(&enter)) << "the page takes its Enter (the custom entry adds on it)";
  EXPECT_NE(dialog_->GetSafeHwnd(), nullptr) << "the dialog stays open";
  EXPECT_EQ(dialog_->currentPage, &page);
}

TEST_F(SuperSmart, OKBeforeThePageIsReadyKeepsBothDefinitions) {
  LogInWithRight();
  Store(&QVConfigCommands::SuperSmartOrder1, [](CommandSmart07& d) { d.SetThrough(0.25); });
  const auto before = Commands().SuperSmartOrder1.value;
  QVFormSmart07Orders& page = Open(false);
  // The test is only meaningful while the page is still loading, so it stops if loading has
  // already finished.
  ASSERT_FALSE(page.impl->loaded);
  PressOK();
  ASSERT_NE(Commands().SuperSmartOrder1.value, before) << "a fresh copy";
  // Nothing can be read from a page without its elements, so the copy must carry the stored fields
  // over, including the through value that a save from a loaded page sets to 0.
  EXPECT_EQ(Commands().SuperSmartOrder1.value->ToText(), before->ToText());
  EXPECT_DOUBLE_EQ(Commands().SuperSmartOrder1.value->Through(), 0.25);
  // The first definition keeps its text and is not sent. The second was never stored by this test,
  // and its first save does go out.
  EXPECT_EQ(Names(SettledRequests()), "SuperSmartOrder2");
}

}  // namespace
