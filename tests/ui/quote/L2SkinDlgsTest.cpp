// The skin dialogs. Name: which names OK accepts (an empty one and the free-slot mark "."
// not), a used name refused with the dialog left open, and a new skin stored in the lowest
// free slot and made current. List: skins by slot, Delete's enabling, picks applied at once
// to the quote and options quote windows, Cancel bringing back the look at open, Delete.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/DrawnBoxRecorder.h"
#include "tests/ui/quote/QuoteSetupTestSupport.h"
#include "ui/quote/L2SkinDlgs.h"
#include "ui/quote/QVQuoteWnd.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::ConfigValueRgb;
using nbconfig::QVConfig;
using nbconfig::rgb_color;

using plat::IDOK;
using nbui::quote::L2SkinNameDlg;
using nbui::quote::L2SkinsDlg;
using nbui::quote::QVQuoteWnd;
namespace {

// Everything the dialogs reach through QVConfig::current is this fixture's own config, so each
// test starts from a fresh configuration. The fake backend is declared first and therefore
// destroyed last, after the config and the recorder.
struct L2SkinDlgsTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  std::unique_ptr<nbtest::DrawnBoxRecorder> boxes;

  L2SkinDlgsTest() {
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
    QVConfig::current = &config;
    boxes = std::make_unique<nbtest::DrawnBoxRecorder>();
  }
  ~L2SkinDlgsTest() override {
    // The recorder goes while the configuration is still current. The pointer is cleared next
    // because config is destroyed right after this body and would leave it dangling.
    boxes.reset();
    QVConfig::current = nullptr;
  }
};

// Two dots and a lone blank pass, so the check neither trims the name nor looks at its first
// character alone. The button is read right after each SetDlgItemText: it has to follow the edit's
// text without a further call.
TEST_F(L2SkinDlgsTest, OkFollowsTheNameAndTheFreeSlotMarkIsNoName) {
  L2SkinNameDlg dlg(&config);
  ASSERT_TRUE(dlg.CreateIndirect(&L2SkinNameDlg::Template()));
  EXPECT_FALSE(dlg.OkButton().IsWindowEnabled());
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"Dark", true}, {"", false}, {".", false}, {"..", true}, {" ", true}};
  for (const Case& c : cases) {
    dlg.SetDlgItemText(L2SkinNameDlg::kNameEdit, c.name);
    EXPECT_EQ(dlg.OkButton().IsWindowEnabled() != FALSE, c.ok) << '"' << c.name << '"';
  }
  // Enter on "." stores nothing either.
  dlg.SetDlgItemText(L2SkinNameDlg::kNameEdit, ".");
  // Calling OnOK directly goes round the disabled button, so the refusal has to sit in OnOK as
  // well.
  dlg.OnOK();
  EXPECT_FALSE(dlg.ModalEnded());
  EXPECT_EQ(config.CountNamedSkins(), 0);
}

TEST_F(L2SkinDlgsTest, ANewSkinTakesTheLowestFreeSlotAndBecomesCurrentWhileAUsedNameIsRefused) {
  auto& names = config.Settings().Q2SkinNames.elements;
  ASSERT_GE(names.size(), 3u);
  // Slots 0 and 2 are taken and 1 is left as a gap; a dialog that appended after the last skin
  // would use slot 3 and fail the check below.
  config.StoreSkin(0, "Night", "n-text");
  config.StoreSkin(2, "Day", "d-text");
  config.Settings().Q2CurrentSkin.Set(".", false);

  {
    L2SkinNameDlg dlg(&config);
    ASSERT_TRUE(dlg.CreateIndirect(&L2SkinNameDlg::Template()));
    dlg.SetDlgItemText(L2SkinNameDlg::kNameEdit, "Day");
    dlg.OnOK();
    // The program's own box, without a title.
    EXPECT_EQ(boxes->Texts(), (std::vector<std::string>{"Invalid Request - This name is already used"}));
    if (!boxes->drawn.empty()) EXPECT_EQ(boxes->drawn.front().title, "");
    EXPECT_EQ(boxes->plain, std::vector<std::string>{});
    EXPECT_FALSE(dlg.ModalEnded()) << "the dialog stays open";
    EXPECT_EQ(config.GetSkinText("Day"), "d-text");
    EXPECT_EQ(config.Settings().Q2CurrentSkin.value, ".");
  }
  boxes->Clear();
  L2SkinNameDlg dlg(&config);
  ASSERT_TRUE(dlg.CreateIndirect(&L2SkinNameDlg::Template()));
  dlg.SetDlgItemText(L2SkinNameDlg::kNameEdit, "Dusk");
  dlg.OnOK();
  EXPECT_TRUE(boxes->drawn.empty() && boxes->plain.empty());
  EXPECT_TRUE(dlg.ModalEnded());
  EXPECT_EQ(config.SkinNameAt(1), "Dusk") << "the lowest free slot, not the end";
  // The settings have not changed since OnOK, so building the text again gives what was stored: a
  // new skin is a snapshot of the present settings.
  EXPECT_EQ(config.GetSkinText("Dusk"), config.BuildSkinText());
  EXPECT_EQ(config.Settings().Q2CurrentSkin.value, "Dusk");
  EXPECT_EQ(config.CountNamedSkins(), 3);
}

// Three skins of different level 1 backgrounds in slots 1, 3 and 4 (slot 0 and 2 free).
struct L2SkinsListTest : L2SkinDlgsTest {
  int optionReapplies = 0;
  L2SkinsListTest() {
    config.ApplyQuoteSettingsText();
    QVQuoteWnd::AlsoReapply() = [this] { ++optionReapplies; };
    for (auto [slot, name, colour] : {std::tuple{1, "Night", 0x101010u}, {3, "Day", 0xE0E0E0u}, {4, "Dusk", 0x808080u}}) {
      // The colour is set before the text is built, as BuildSkinText reads the live settings; the
      // other way round each skin would hold its predecessor's colour.
      Back().Set(rgb_color(colour), false);
      config.StoreSkin(slot, name, config.BuildSkinText());
    }
    Back().Set(rgb_color(0x123456u), false);  // the look at open is no saved skin
    config.Settings().Q2CurrentSkin.Set(".", false);
  }
  // The callback captures this and is held outside the fixture, so it must be cleared before the
  // fixture goes.
  ~L2SkinsListTest() override { QVQuoteWnd::AlsoReapply() = nullptr; }
  ConfigValueRgb& Back() { return config.Settings().Q2BgColors.elements[1]; }
  uint32_t BackNow() { return config.Settings().Q2BgColors.elements[1].value.value; }
  // SetCurSel moves the selection without notifying the parent, as in Windows list boxes, so the
  // LBN_SELCHANGE of a user's click is sent by hand. The index counts listed skins, not slots: 0,
  // 1 and 2 stand for slots 1, 3 and 4.
  void Pick(L2SkinsDlg& dlg, int index) {
    dlg.List().SetCurSel(index);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(L2SkinsDlg::kList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(dlg.List().m_hWnd));
  }
  std::vector<std::string> Listed(L2SkinsDlg& dlg) {
    std::vector<std::string> out;
    for (int i = 0; i < dlg.List().GetCount(); ++i) {
      std::string t;
      dlg.List().GetText(i, t);
      out.push_back(t);
    }
    return out;
  }
};

// The reapply count runs through the whole walk: Day, Day again, Night and Dusk give 1, 1, 2 and
// 3, and Cancel makes the fourth. No stored skin holds 0x123456, so Cancel must restore it from
// what the dialog kept at open.
TEST_F(L2SkinsListTest, PicksReskinAtOnceAndCancelBringsBackALookThatWasNoSkin) {
  L2SkinsDlg dlg(&config);
  ASSERT_TRUE(dlg.CreateIndirect(&L2SkinsDlg::Template()));
  EXPECT_EQ(Listed(dlg), (std::vector<std::string>{"Night", "Day", "Dusk"})) << "by slot";
  EXPECT_EQ(dlg.SelectedIndex(), -1);
  EXPECT_FALSE(dlg.DeleteButton().IsWindowEnabled());
  struct Step {
    int pick;
    uint32_t back;
    int reapplies;  // options windows taken again so far
    bool deleteEnabled;
  } steps[] = {
      {1, 0xE0E0E0u, 1, true},  // Day
      {1, 0xE0E0E0u, 1, true},  // Day again: already current, nothing
      {0, 0x101010u, 2, false},  // the first listed can never be deleted
      {2, 0x808080u, 3, true},
  };
  for (const Step& s : steps) {
    Pick(dlg, s.pick);
    EXPECT_EQ(BackNow(), s.back) << s.pick;
    EXPECT_EQ(config.Settings().Q2CurrentSkin.value, Listed(dlg)[static_cast<size_t>(s.pick)]);
    EXPECT_EQ(optionReapplies, s.reapplies) << s.pick;
    EXPECT_EQ(dlg.DeleteButton().IsWindowEnabled() != FALSE, s.deleteEnabled) << s.pick;
  }
  dlg.OnCancel();
  EXPECT_TRUE(dlg.ModalEnded());
  EXPECT_EQ(BackNow(), 0x123456u);
  EXPECT_EQ(config.Settings().Q2CurrentSkin.value, ".");
  EXPECT_EQ(optionReapplies, 4);
}

TEST_F(L2SkinsListTest, OkKeepsThePickAndTheCurrentSkinOpensSelected) {
  config.Settings().Q2CurrentSkin.Set("Dusk", false);
  {
    L2SkinsDlg dlg(&config);
    ASSERT_TRUE(dlg.CreateIndirect(&L2SkinsDlg::Template()));
    EXPECT_EQ(dlg.SelectedIndex(), 2);
    EXPECT_EQ(dlg.List().GetCurSel(), 2);
    EXPECT_TRUE(dlg.DeleteButton().IsWindowEnabled());
    dlg.OnCancel();  // nothing picked: nothing re-applied
    // The current skin was set by name alone, without applying it; had opening or cancelling
    // applied Dusk, the colour would be 0x808080.
    EXPECT_EQ(BackNow(), 0x123456u);
    EXPECT_EQ(optionReapplies, 0);
  }
  L2SkinsDlg dlg(&config);
  ASSERT_TRUE(dlg.CreateIndirect(&L2SkinsDlg::Template()));
  Pick(dlg, 0);
  dlg.OnOK();
  EXPECT_EQ(config.Settings().Q2CurrentSkin.value, "Night");
  EXPECT_EQ(BackNow(), 0x101010u);
}

// Day is list index 1 but slot 3. Deleting it writes "." into the slot's name and text and makes
// "." current, while the live colours stay. Index 1 then falls on Dusk in the shortened list.
TEST_F(L2SkinsListTest, DeletingTheCurrentSkinFreesItsSlotAndLeavesTheLookForCancel) {
  config.Settings().Q2CurrentSkin.Set("Day", false);
  L2SkinsDlg dlg(&config);
  ASSERT_TRUE(dlg.CreateIndirect(&L2SkinsDlg::Template()));
  ASSERT_EQ(dlg.SelectedIndex(), 1);
  dlg.OnDelete();
  EXPECT_EQ(config.Settings().Q2CurrentSkin.value, ".");
  EXPECT_EQ(config.SkinNameAt(3), ".");
  EXPECT_EQ(config.Settings().Q2Skins.elements[3].value, ".");
  EXPECT_EQ(Listed(dlg), (std::vector<std::string>{"Night", "Dusk"}));
  EXPECT_EQ(dlg.SelectedIndex(), 1) << "no item is named \".\": the index stays";
  EXPECT_EQ(BackNow(), 0x123456u) << "the windows keep their look";
  dlg.OnCancel();
  EXPECT_EQ(BackNow(), 0x123456u);
  EXPECT_EQ(optionReapplies, 0) << "the skin at open is gone: nothing re-applied";
  // A new skin then takes the lowest free slot, and lists there.
  EXPECT_EQ(config.StoreSkin(-1, "Dawn", config.BuildSkinText()), 0);
  L2SkinsDlg again(&config);
  ASSERT_TRUE(again.CreateIndirect(&L2SkinsDlg::Template()));
  EXPECT_EQ(Listed(again), (std::vector<std::string>{"Dawn", "Night", "Dusk"}));
}

TEST_F(L2SkinsListTest, APickRelaysOutTheMontagesWithTheSkinsColumns) {
  quotetest::QuoteWindowsOnHost windows;
  QVQuoteWnd* w = windows.Make(true);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(windows.Settle());
  const int before = w->RelayoutCount();
  // "Night" holds the columns size, price, market maker.
  config.Settings().Q2L2Cols.Set("Q2L2COLS:2:3,37,2,41,1,22,0,0,N,N,Y,N,Y,N", false);
  config.StoreSkin(1, "Night", config.BuildSkinText());
  // Night was saved with column kinds 3, 2, 1 and the live columns now go back to 1, 2, 3, so the
  // order found in the window below has to come from the pick.
  config.Settings().Q2L2Cols.Set("Q2L2COLS:2:1,37,2,41,3,22,0,0,N,N,Y,N,Y,N", false);
  config.ApplyQuoteSettingsText();
  {
    L2SkinsDlg dlg(&config);
    ASSERT_TRUE(dlg.CreateIndirect(&L2SkinsDlg::Template()));
    Pick(dlg, 0);
    dlg.OnOK();
  }
  // The columns are the skin's before Settle runs; the relayout is counted after it, and a pick
  // followed by OK must cost exactly one.
  EXPECT_EQ(w->ColumnLayout().Slots()[0].kind, 3);
  EXPECT_EQ(w->ColumnLayout().Slots()[2].kind, 1);
  ASSERT_TRUE(windows.Settle());
  EXPECT_EQ(w->RelayoutCount(), before + 1);
}

}  // namespace
