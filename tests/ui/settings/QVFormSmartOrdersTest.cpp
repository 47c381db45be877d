// The Smart Orders tab against the simulated configuration server: three definitions under
// three sub-tabs, each stored as shown when left, the time picker's DAY and IOC steps, and
// saves that write every definition.
#include "config/QVConfig.h"
#include "ui/settings/QVFormSmartOrders.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Business/marketdata/GlobalQuoteData.h"
#include "commands/CommandSmart.h"
#include "commands/CommandsSection.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfigQuotes.h"
#include "platform/gui/KeyState.h"
#include "tests/support/SettingsPageFixture.h"

using nbconfig::QVConfig;

using plat::CComboBox;
using plat::CWnd;
using nbui::controls::CheckListBox;
using nbcommands::CommandSmart;
using nbcommands::CommandsSectionOf;
using nbcommands::QVConfigCommands;

using nbui::settings::OptionsDialogEnvironment;
using nbui::settings::QVFormSmartOrders;
using nbui::settings::QVOptionsDlg;
using nbui::settings::SmartMinimumSizes;

using nbmarketdata::GlobalQuoteData;

namespace {

using settingstest::SettingsPageFixture;

// The checked entries fit steps of 100 from 200 to 2000 (indices 0 to 18), steps of 1000 up to
// 9000 (19 to 25), then three single sizes. The tests below rely on these positions: index 27 is
// 15000. The size is asserted first because the later lines index without a bounds check.
TEST(SmartMinimumSizes, TheTwentyNineEntries) {
  const auto& sizes = SmartMinimumSizes();
  ASSERT_EQ(sizes.size(), 29u);
  EXPECT_EQ(sizes.front(), 200);
  EXPECT_EQ(sizes[18], 2000);
  EXPECT_EQ(sizes[19], 3000);
  EXPECT_EQ(sizes[25], 9000);
  EXPECT_EQ((std::vector<int>(sizes.end() - 3, sizes.end())), (std::vector<int>{10000, 15000, 20000}));
}

// Everything SetUp puts into process-wide places (the commandMapped hook, the quote data, the page
// registration) is undone in TearDown, so that one test's setup does not reach the next.
class SmartOrders : public SettingsPageFixture {
 protected:
  void SetUp() override {
    UseCommandsSection();
    SettingsPageFixture::SetUp();
    QVFormSmartOrders::Register();
    savedMapped_ = OptionsDialogEnvironment::Instance().commandMapped;
    OptionsDialogEnvironment::Instance().commandMapped = [](nbconfig::QVConfig*, const std::string& name) {
      return name == "SmartBuyTier1";
    };
    savedQuotes_ = QuoteData();
    // GBEX is in here to be left out: the page is expected to list the other three names. SIZE
    // appears in the list although it is not among these names.
    auto quotes = std::make_shared<GlobalQuoteData>();
    quotes->directBookNames = {"ARCA", "BATS", "GBEX", "NSDQ"};
    SetQuoteData(quotes);
  }
  void TearDown() override {
    // The base class is torn down first, before the quote data and the hook go back to what they
    // were. Registering nullptr takes back the page that Register() put in place.
    SettingsPageFixture::TearDown();
    SetQuoteData(savedQuotes_);
    OptionsDialogEnvironment::Instance().commandMapped = savedMapped_;
    QVOptionsDlg::RegisterPage(QVOptionsDlg::kSmartOrders, nullptr);
    // The picker test sends key presses through the fake backend; no key state is carried over to
    // another test.
    plat::KeyState::Clear();
  }
  QVConfigCommands& Section() { return *CommandsSectionOf(QVConfig::current); }
  // Logs in and stores the first definition.
  void Start(const std::function<void(CommandSmart&)>& first) {
    LogIn();
    // ARCA is also a book name, so a correct list of NYSE names shows LABR and SPEC alone.
    QVConfig::current->Quotes()->NyseInsideMPs.value = {"ARCA", "LABR", "SPEC"};
    auto d = std::make_shared<CommandSmart>();
    first(*d);
    Section().SmartOrder1_New2.Set(d, true);
    // Settles what the login and this store have sent, so that a later SettledRequests() lists
    // what the test's own save sends.
    SettledRequests();
  }
  QVFormSmartOrders& Open() {
    OpenDialog(QVOptionsDlg::kSmartOrders);
    auto* page = dynamic_cast<QVFormSmartOrders*>(dialog_->currentPage);
    // ASSERT_NE returns from a void function and cannot be used here, where a reference has to be
    // returned.
    EXPECT_NE(page, nullptr);
    return *page;
  }
  // Writes a list as one comparable text, with "+" before a checked name: ARCA checked and BATS
  // not gives "+ARCA,BATS". An empty list gives "".
  static std::string Names(CheckListBox& list) {
    std::string out;
    for (int i = 0; i < list.GetCount(); ++i)
      out += (out.empty() ? "" : ",") + std::string(list.ItemAt(i)->checked ? "+" : "") + list.ItemAt(i)->Text();
    return out;
  }
  // The setting names of the sent requests ("pages|<name>|..."), sorted.
  static std::string Names(const std::vector<std::string>& sent) {
    std::vector<std::string> names;
    for (const std::string& r : sent) {
      // For "pages|SmartOrder1_New2|..." the first bar is at 5, so the name starts at 6 and runs
      // to the next bar. A text without a bar is taken whole, since npos + 1 is 0. Duplicates are
      // kept, so a definition sent twice shows up twice.
      const size_t at = r.find('|') + 1;
      names.push_back(r.substr(at, r.find('|', at) - at));
    }
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
    return out;
  }
  // Meant for a combo that has a selection; a test for none compares GetCurSel() with -1 instead.
  static std::string Selected(CComboBox& combo) {
    std::string text;
    combo.GetLBText(combo.GetCurSel(), text);
    return text;
  }
  static int Row(CheckListBox& list, const std::string& name) {
    for (int i = 0; i < list.GetCount(); ++i)
      if (list.ItemAt(i)->Text() == name) return i;
    return -1;
  }
  // A box's click as its page sees it.
  static void ClickOn(QVFormSmartOrders& page, CWnd& box) {
    // The notification goes straight to the page and the box gets no mouse input, so a change of
    // the checked state comes from the page's own handler.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(box.GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(box.GetSafeHwnd()));
  }
  std::string Label(QVFormSmartOrders& page) { return page.Layout()->titleText->text; }
  std::function<bool(nbconfig::QVConfig*, const std::string&)> savedMapped_;
  std::shared_ptr<const GlobalQuoteData> savedQuotes_;
};

TEST_F(SmartOrders, LoadShowsTheDefinitionAndAnUntouchedSaveWritesAllThree) {
  Start([](CommandSmart& d) {
    // GONE is in none of the lists. It cannot be shown, and the save further down drops it.
    d.SetEcns({"ARCA", "GONE"});
    d.SetNyseMarketMakers({"SPEC"});
    d.SetThrough(-1);
    d.SetAllowance(0.29);
    d.SetTimeInForce(0);
    d.SetMinimumSize(0);
    d.SetPostRoute("XYZW");
    d.SetConfirm(true);
  });
  QVFormSmartOrders& page = Open();
  EXPECT_EQ(Names(page.ecnList), "+ARCA,BATS,NSDQ,SIZE") << "GBEX is not offered";
  EXPECT_EQ(Names(page.nyseList), "LABR,+SPEC") << "names that are markets are not offered";
  // The stored -1 stays readable in the edit while the spin stands at 0.
  EXPECT_EQ(page.throughSpin.GetPos32(), 0);
  EXPECT_EQ(page.throughEdit.GetWindowTextString(), "-1.00");
  // As a double, 0.29 * 100 is 28.999999999999996, and cutting that to whole hundredths gives 28.
  EXPECT_EQ(page.allowanceEdit.GetWindowTextString(), "0.28");
  EXPECT_EQ(Label(page), "IOC");
  EXPECT_EQ(page.Layout()->titleText->colour, QVFormSmartOrders::kIocColour);
  EXPECT_EQ(Selected(page.sizeCombo), "200");
  EXPECT_EQ(page.remainderCombo.GetCurSel(), -1) << "a remainder outside the list selects nothing";
  EXPECT_TRUE(page.yesBox.checked);
  EXPECT_FALSE(page.noBox.checked);

  // Through the other sub-tabs and back: each is stored as shown when left.
  page.SelectTab(1);
  EXPECT_EQ(Selected(page.remainderCombo), "None");
  EXPECT_EQ(Names(page.ecnList), "ARCA,BATS,NSDQ,SIZE");
  page.SelectTab(2);
  page.SelectTab(0);
  // Keeps the stored definition alive over the save, so the comparison below is between two live
  // objects and not with a reused address.
  const auto stored = Section().SmartOrder1_New2.value;
  PressOK();
  // Every save writes a fresh copy of each definition.
  ASSERT_NE(Section().SmartOrder1_New2.value, stored);
  EXPECT_EQ(Names(SettledRequests()), "SmartOrder1_New2,SmartOrder2_New2,SmartOrder3_New2");
  const auto& d = *Section().SmartOrder1_New2.value;
  EXPECT_EQ(d.MinimumSize(), 200) << "0 shows as 200 and is stored so";
  EXPECT_EQ(d.PostRoute(), "") << "replaced by the selection it kept: none";
  EXPECT_EQ(d.Ecns(), (std::set<std::string>{"ARCA"})) << "a name no longer listed is dropped";
  EXPECT_EQ(d.NyseMarketMakers(), (std::set<std::string>{"SPEC"}));
  EXPECT_DOUBLE_EQ(d.Allowance(), 0.29) << "not rewritten unless the spin is used";
}

// A stored definition whose text names no market sets shows those of the trader's quote
// tables, read as the definition is read at login; a definition with sets keeps its own.
TEST_F(SmartOrders, AStoredDefinitionWithoutMarketSetsShowsTheQuoteTablesOfTheLogin) {
  LogIn({{"ECNs", "ARCA", "1"},
         {"ECNs", "BATS", "1"},
         {"NyseInsideMPs", "LABR", "1"},
         {"SmartOrder1_New2", "Smart:MINSZ:300,"},
         {"SmartOrder2_New2", "Smart:ECNs:NSDQ,NYSEMMs:,"}});
  QVFormSmartOrders& page = Open();
  EXPECT_EQ(Names(page.ecnList), "+ARCA,+BATS,NSDQ,SIZE");
  EXPECT_EQ(Names(page.nyseList), "+LABR");
  page.SelectTab(1);
  // The second definition names both sets, so the tables' ARCA, BATS and LABR stay unchecked. Its
  // NYSE set is empty, and an empty set still counts as named.
  EXPECT_EQ(Names(page.ecnList), "ARCA,BATS,+NSDQ,SIZE");
  EXPECT_EQ(Names(page.nyseList), "LABR");
}

TEST_F(SmartOrders, EditsReachTheServerWithEverySave) {
  Start([](CommandSmart& d) {
    d.SetEcns({"ARCA", "GONE"});
    d.SetMinimumSize(2500);
    d.SetConfirm(true);
  });
  QVFormSmartOrders& page = Open();
  // 2500 is no entry of the size list and shows as 2000, the nearest one below it.
  EXPECT_EQ(Selected(page.sizeCombo), "2000");
  page.ecnList.ToggleItem(Row(page.ecnList, "BATS"));
  page.ecnList.ToggleItem(Row(page.ecnList, "ARCA"));
  page.sizeCombo.SetCurSel(27);  // 15000
  page.remainderCombo.SetCurSel(page.remainderCombo.FindStringExact(-1, "NSDQ"));
  ClickOn(page, page.yesBox);
  EXPECT_TRUE(page.yesBox.checked) << "a click on the checked box changes nothing";
  ClickOn(page, page.noBox);
  EXPECT_TRUE(page.noBox.checked);
  EXPECT_FALSE(page.yesBox.checked);
  page.throughSpin.Step(1);
  EXPECT_EQ(page.throughEdit.GetWindowTextString(), "0.01");
  // Leaving the sub-tab stores the edits and coming back loads them again, so the values checked
  // after OK have made that round trip.
  page.SelectTab(1);
  page.SelectTab(0);
  PressOK();
  const std::vector<std::string> sent = SettledRequests();
  EXPECT_EQ(Names(sent), "SmartOrder1_New2,SmartOrder2_New2,SmartOrder3_New2");
  const auto& d = *Section().SmartOrder1_New2.value;
  EXPECT_EQ(d.Ecns(), (std::set<std::string>{"BATS"})) << "a name no longer listed is dropped";
  EXPECT_EQ(d.MinimumSize(), 15000);
  EXPECT_EQ(d.PostRoute(), "NSDQ");
  EXPECT_FALSE(d.Confirm());
  EXPECT_DOUBLE_EQ(d.Through(), 0.01);
  ASSERT_NE(Section().SmartOrder2_New2.value, nullptr) << "a definition shown untouched is written as shown";
  // Its size 0 as the 200 shown, its NYSE list without "ARCA", which the list does not offer.
  EXPECT_EQ(Section().SmartOrder2_New2.value->ToText(), "Smart:ECNs:,MINSZ:200,NYSEMMs:LABR/SPEC,");
}

TEST_F(SmartOrders, ThePickerStepsIntoDayAndPastItIntoIoc) {
  // This is 28799 seconds, one second before 08:00:00. A plain step of the hour would give
  // 08:59:59; the page makes it 08:00:00.
  Start([](CommandSmart& d) { d.SetTimeInForce(7 * 3600 + 59 * 60 + 59); });
  QVFormSmartOrders& page = Open();
  EXPECT_EQ(page.timePicker.Text(), "07:59:59");
  EXPECT_EQ(Label(page), "");
  page.timePicker.SetFocus();
  struct Step {
    UINT key;
    const char* time;
    const char* label;
  };
  // The hour field steps: past 08:00:00 is DAY, past DAY is IOC, then plain times clear it.
  const Step steps[] = {{VK_UP, "08:00:00", "DAY"}, {VK_UP, "00:00:00", "IOC"}, {VK_UP, "01:00:00", ""},
                        {VK_DOWN, "00:00:00", "IOC"}};
  // Each row starts from the time the row before it left, so their order matters. Messages are
  // pumped before the checks to let the picker's change reach the page.
  for (const Step& s : steps) {
    fake_.KeyDown(s.key);
    fake_.KeyUp(s.key);
    apptest::PumpPending();
    EXPECT_EQ(page.timePicker.Text(), s.time);
    EXPECT_EQ(Label(page), s.label) << s.time;
  }
  PressOK();
  // The last step ended on 00:00:00, and IOC is stored as 0.
  EXPECT_EQ(Section().SmartOrder1_New2.value->TimeInForce(), 0);
}

}  // namespace
