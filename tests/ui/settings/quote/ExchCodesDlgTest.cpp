// The exchange codes dialog against the simulated configuration server: the list it opens
// with, the edits' rules, add, change, delete and the default code with their refusals, what
// OK writes (and sends), and the mends: any number of entries, stored ids kept whole, the
// default entry taken wherever it stands and written last, empty codes and ':' refused.
#include "config/QVConfig.h"
#include "ui/quote/ExchCodesDlg.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/QVConfigMMBoxes.h"
#include "platform/gui/Shell.h"
#include "tests/support/DrawnBoxRecorder.h"
#include "tests/support/SettingsPageFixture.h"

using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;

using plat::BM_CLICK;
using plat::IDOK;
using plat::RECT;
using nbui::quote::ExchCodesDlg;

namespace {

using settingstest::SettingsPageFixture;

// Each entry is one code character followed by the market's id and ended by ':', so "XAMEX:" gives
// AMEX the code X. The id 9999 marks the default entry: Z is the code that goes with no listed
// market. There are thirteen markets plus that default.
constexpr const char* kStandardCodes =
    "XAMEX:SBOSX:CCINC:QNSDQ:MMWSE:PPAFC:NNYSE:ANAQS:OOTCBB:HPHLX:IISEX:BBATS:GGBEX:Z9999:";

int g_exchBeeps = 0;

// Fixture that runs the dialog against the simulated server. A test logs in, opens the dialog,
// works it through Type, Select and Press, then reads Items(), the recorded boxes and the beep
// count. Refusals come in two kinds, a message box or a beep, so both are recorded.
class ExchCodes : public SettingsPageFixture {
 protected:
  void SetUp() override {
    SettingsPageFixture::SetUp();
    plat::SetBeepHandler([](UINT) { ++g_exchBeeps; });
    g_exchBeeps = 0;
    boxes = std::make_unique<nbtest::DrawnBoxRecorder>();
  }
  void TearDown() override {
    // The dialog was built on the logged-in configuration, so it is destroyed before the base
    // fixture's TearDown runs, and before the box recorder.
    dlg.reset();
    boxes.reset();
    plat::SetBeepHandler(nullptr);
    SettingsPageFixture::TearDown();
  }
  void LogInWith(const std::string& codes) {
    if (codes.empty())
      LogIn();
    else
      LogIn({{"MMB_ExchCodes", codes}});
    // Waits out the login's own traffic, so that requests counted after OK are those the dialog
    // caused.
    SettledRequests();
  }
  ExchCodesDlg& Open() {
    // The dialog is created and shown without a modal loop, so the test keeps control and can
    // drive it step by step. A second Open() replaces the first dialog.
    dlg = std::make_unique<ExchCodesDlg>(config_.get(), RECT{100, 100, 700, 400});
    EXPECT_TRUE(dlg->CreateIndirect(&ExchCodesDlg::Template()));
    dlg->ShowWindow(SW_SHOW);
    return *dlg;
  }
  void Type(int id, const std::string& text) { dlg->SetDlgItemText(id, text.c_str()); }
  std::string Text(int id) { return dlg->GetDlgItemText(id); }
  // A press as the mouse does it: nothing when the button is disabled.
  void Press(int id) { dlg->Button(id).SendMessage(BM_CLICK); }
  void Select(int index) {
    dlg->List().SetCurSel(index);
    // SetCurSel sends no notification of its own, so the LBN_SELCHANGE a user's click would cause
    // is sent by hand; without it the dialog would not learn of the selection.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(ExchCodesDlg::kList, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(dlg->List().m_hWnd));
  }
  std::vector<std::string> Items() {
    std::vector<std::string> out;
    for (int i = 0; i < dlg->List().GetCount(); ++i) {
      std::string t;
      dlg->List().GetText(i, t);
      out.push_back(t);
    }
    return out;
  }
  bool Enabled(int id) { return dlg->Button(id).IsWindowEnabled() != FALSE; }
  QVConfigMMBoxes& Boxes() { return *QVConfig::current->MMBoxes(); }
  // Counts requests that contain the part anywhere in their text, so a setting's name finds its
  // requests whatever value they carry.
  static size_t Count(const std::vector<std::string>& requests, const std::string& part) {
    return static_cast<size_t>(std::count_if(requests.begin(), requests.end(),
                                             [&](const std::string& r) { return r.find(part) != std::string::npos; }));
  }

  std::unique_ptr<ExchCodesDlg> dlg;
  std::unique_ptr<nbtest::DrawnBoxRecorder> boxes;
};

TEST_F(ExchCodes, OpensWithTheStoredListAndAnUntouchedOkWritesTheSameTextAndSendsNothing) {
  LogInWith("");
  ASSERT_EQ(Boxes().MMB_ExchCodes.value, kStandardCodes);
  Open();
  const auto items = Items();
  // Thirteen items for fourteen stored entries: the default entry Z9999 shows in its own edit and
  // not in the list.
  ASSERT_EQ(items.size(), 13u);
  EXPECT_EQ(items.front(), "XAMEX");
  EXPECT_EQ(items.back(), "GGBEX");
  EXPECT_EQ(Text(ExchCodesDlg::kDefaultCode), "Z");
  for (int id : {ExchCodesDlg::kAdd, ExchCodesDlg::kChange, ExchCodesDlg::kDelete, ExchCodesDlg::kSetDefault})
    EXPECT_FALSE(Enabled(id)) << id;
  dlg->OnOK();
  EXPECT_EQ(Boxes().MMB_ExchCodes.value, kStandardCodes);
  // The parsed list is checked beside the text, since both hold the codes and must agree after OK.
  EXPECT_EQ(Boxes().exchangeCodes.back(), "Z9999");
  EXPECT_EQ(Count(SettledRequests(), "MMB_ExchCodes"), 0u);
}

TEST_F(ExchCodes, AddChangeDeleteAndTheDefaultCodeWithTheirRefusals) {
  LogInWith("XAMEX:QNSDQ:Z9999:");
  Open();
  // The code edit keeps the last character typed; Add follows both edits.
  Type(ExchCodesDlg::kAddCode, "AB");
  // Two characters are set at once and the last one, B, remains. Add stays disabled because the id
  // is still empty.
  EXPECT_EQ(Text(ExchCodesDlg::kAddCode), "B");
  EXPECT_FALSE(Enabled(ExchCodesDlg::kAdd));
  Type(ExchCodesDlg::kAddId, "ABCDEFGHIJKL");
  EXPECT_TRUE(Enabled(ExchCodesDlg::kAdd));
  Press(ExchCodesDlg::kAdd);
  // Twelve characters were typed; the item is the code B followed by the first ten, "ABCDEFGHIJ".
  EXPECT_EQ(Items().back(), "BABCDEFGHIJ") << "a typed id is cut to 10";
  EXPECT_EQ(Text(ExchCodesDlg::kAddId), "");
  EXPECT_FALSE(Enabled(ExchCodesDlg::kAdd));

  // The steps share one dialog, so each one's items are the result of all before it and their
  // order matters. Adding accepts a code already in use (Q goes to NSDQ and to EDGX) and refuses a
  // duplicate id; changing refuses a code held by another entry or by the default, but accepts the
  // entry's own.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> items;
    std::string message;  // empty: none
  } steps[] = {
      {"duplicate id", [&] { Type(ExchCodesDlg::kAddId, "AMEX"), Type(ExchCodesDlg::kAddCode, "K"), Press(ExchCodesDlg::kAdd); },
       {"XAMEX", "QNSDQ", "BABCDEFGHIJ"}, "Invalid Request - Duplicate market maker ID."},
      {"a used code on a new id", [&] { Type(ExchCodesDlg::kAddId, "EDGX"), Type(ExchCodesDlg::kAddCode, "Q"), Press(ExchCodesDlg::kAdd); },
       {"XAMEX", "QNSDQ", "BABCDEFGHIJ", "QEDGX"}, ""},
      {"change to the default code", [&] { Select(0), Type(ExchCodesDlg::kSelectedCode, "Z"), Press(ExchCodesDlg::kChange); },
       {"XAMEX", "QNSDQ", "BABCDEFGHIJ", "QEDGX"}, "Invalid Request - This is the default exchange code."},
      {"change to another entry's code", [&] { Select(0), Type(ExchCodesDlg::kSelectedCode, "B"), Press(ExchCodesDlg::kChange); },
       {"XAMEX", "QNSDQ", "BABCDEFGHIJ", "QEDGX"}, "Invalid Request - Duplicate exchange code."},
      {"change to its own code", [&] { Select(0), Type(ExchCodesDlg::kSelectedCode, "X"), Press(ExchCodesDlg::kChange); },
       {"XAMEX", "QNSDQ", "BABCDEFGHIJ", "QEDGX"}, ""},
      {"change to a free code", [&] { Select(1), Type(ExchCodesDlg::kSelectedCode, "N"), Press(ExchCodesDlg::kChange); },
       {"XAMEX", "NNSDQ", "BABCDEFGHIJ", "QEDGX"}, ""},
      {"default to a used code", [&] { Type(ExchCodesDlg::kDefaultCode, "N"), Press(ExchCodesDlg::kSetDefault); },
       {"XAMEX", "NNSDQ", "BABCDEFGHIJ", "QEDGX"}, "Invalid Request - This code is already used."},
      {"delete, then delete without a new selection",
       [&] { Select(2), Press(ExchCodesDlg::kDelete), Press(ExchCodesDlg::kDelete); },
       {"XAMEX", "NNSDQ", "QEDGX"}, ""},
  };
  for (const Step& s : steps) {
    // Forgets the boxes of the previous step, so the message compared below belongs to this one.
    boxes->Clear();
    s.act();
    EXPECT_EQ(Items(), s.items) << s.what;
    // A refusal shows in the program's own box, without a title.
    EXPECT_EQ(boxes->drawn.empty() ? std::string() : boxes->drawn.front().text, s.message) << s.what;
    if (!boxes->drawn.empty()) EXPECT_EQ(boxes->drawn.front().title, "") << s.what;
    EXPECT_EQ(boxes->plain, std::vector<std::string>{}) << s.what;
  }
  EXPECT_TRUE(Enabled(ExchCodesDlg::kChange)) << "Change and Delete stay enabled";
  // The delete cleared the selection and the selected id with it; that is why the second press of
  // Delete removed nothing although the button was enabled.
  EXPECT_EQ(Text(ExchCodesDlg::kSelectedId), "");
  // The typed default equal to the present one disables the button; another enables it.
  Type(ExchCodesDlg::kDefaultCode, "Z");
  EXPECT_FALSE(Enabled(ExchCodesDlg::kSetDefault));
  Type(ExchCodesDlg::kDefaultCode, "W");
  EXPECT_TRUE(Enabled(ExchCodesDlg::kSetDefault));
  Press(ExchCodesDlg::kSetDefault);
  EXPECT_EQ(dlg->DefaultCode(), "W");
  EXPECT_FALSE(Enabled(ExchCodesDlg::kSetDefault));

  dlg->OnOK();
  // The list keeps its order and the accepted default W is written last under the id 9999.
  EXPECT_EQ(Boxes().MMB_ExchCodes.value, "XAMEX:NNSDQ:QEDGX:W9999:");
  EXPECT_EQ(Boxes().exchangeCodes, (std::list<std::string>{"XAMEX", "NNSDQ", "QEDGX", "W9999"}));
  // An add, a change, a delete and a new default reach the server as one request, sent at OK.
  EXPECT_EQ(Count(SettledRequests(), "MMB_ExchCodes"), 1u);
}

TEST_F(ExchCodes, StoredListsOfAnyLengthLongIdsAndADefaultAnywhereAreKeptAndWrittenWithTheDefaultLast) {
  LogInWith("");
  std::string many;
  // Makes "aID0:" to "nID39:". The letters wrap after 26, so entry 26 is "aID26" and codes repeat
  // while ids stay unique; a stored list with repeated codes must load whole.
  for (int i = 0; i < 40; ++i) many += std::string(1, static_cast<char>('a' + i % 26)) + "ID" + std::to_string(i) + ":";
  struct Case {
    std::string stored;
    size_t items;
    std::string defaultCode;
    std::string written;
  } cases[] = {
      {many + "Z9999:", 40, "Z", many + "Z9999:"},
      {"XVERYLONGMARKETID:Z9999:", 1, "Z", "XVERYLONGMARKETID:Z9999:"},
      {"XAMEX:Z9999:QNSDQ:", 2, "Z", "XAMEX:QNSDQ:Z9999:"},
      // No default entry: none is written (an entry "9999" without a code would be).
      {"XAMEX:QNSDQ:", 2, "", "XAMEX:QNSDQ:"},
  };
  for (const Case& c : cases) {
    Boxes().MMB_ExchCodes.Set(c.stored, false);
    Boxes().MigrateExchangeCodes();
    Open();
    EXPECT_EQ(Items().size(), c.items) << c.stored;
    EXPECT_EQ(dlg->Entries().size(), c.items) << c.stored;
    EXPECT_EQ(dlg->DefaultCode(), c.defaultCode) << c.stored;
    // With no items the index would be -1, and back() on an empty list is undefined.
    if (c.items > 0) {
      Select(static_cast<int>(c.items) - 1);
      // The id VERYLONGMARKETID has 16 characters: the limit of 10 applies to typed ids and must
      // not shorten stored ones.
      EXPECT_EQ(Text(ExchCodesDlg::kSelectedId), dlg->Entries().back().id) << "the whole stored id";
    }
    dlg->OnOK();
    EXPECT_EQ(Boxes().MMB_ExchCodes.value, c.written);
  }
}

TEST_F(ExchCodes, EmptyCodesAndColonsAreRefusedWithABeepAndChangeNothing) {
  LogInWith("XAMEX:QNSDQ:Z9999:");
  Open();
  struct Case {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"change with an empty code", [&] { Select(0), Type(ExchCodesDlg::kSelectedCode, ""), Press(ExchCodesDlg::kChange); }},
      {"default with an empty code", [&] { Type(ExchCodesDlg::kDefaultCode, ""), Press(ExchCodesDlg::kSetDefault); }},
      {"an id holding ':'", [&] { Type(ExchCodesDlg::kAddId, "A:B"), Type(ExchCodesDlg::kAddCode, "K"), Press(ExchCodesDlg::kAdd); }},
      {"':' as a code", [&] { Type(ExchCodesDlg::kAddId, "EDGX"), Type(ExchCodesDlg::kAddCode, ":"), Press(ExchCodesDlg::kAdd); }},
      {"':' as the default code", [&] { Type(ExchCodesDlg::kDefaultCode, ":"), Press(ExchCodesDlg::kSetDefault); }},
  };
  for (const Case& c : cases) {
    // Both records are reset for each case, so that exactly one beep and no box can be demanded of
    // every refusal.
    g_exchBeeps = 0;
    boxes->Clear();
    c.act();
    EXPECT_EQ(g_exchBeeps, 1) << c.what;
    EXPECT_TRUE(boxes->drawn.empty() && boxes->plain.empty()) << c.what;
    EXPECT_EQ(Items(), (std::vector<std::string>{"XAMEX", "QNSDQ"})) << c.what;
    EXPECT_EQ(dlg->DefaultCode(), "Z") << c.what;
  }
  dlg->OnOK();
  // OK writes the default last accepted, Z, and not the ':' typed into the edit by the final case.
  EXPECT_EQ(Boxes().MMB_ExchCodes.value, "XAMEX:QNSDQ:Z9999:");
}

}  // namespace
