// The options quote window's "Hot Buttons" page: every edit written at once and shown by the
// open options quote windows, a caption renamed letter by letter (refused characters beep
// and put the caption back, "/" among them), "Default", colours, moves at the ends, delete
// with a caption of its own, nothing done on a button no longer picked, and cancel writing
// back the texts found at the load.
#include <gtest/gtest.h>

#include "platform/gui/Shell.h"
#include "tests/ui/options/pages/OL2PagesFixture.h"
#include "ui/options/OL2HotButtonBarPage.h"

using nbui::frame::SettingsPage;

using nbconfig::ConfigRows;
using nbconfig::Value;
using nbui::html::HtmlElement;
using nbui::options::OL2HotButtonBarPage;
using nbui::options::QVFormWindowsOL2HotButtonBarHTML;
using nbui::options::QVOptionsQuote;
namespace HtmlText = nbui::html::HtmlText;

namespace ol2pagestest {
namespace {

using BarHost = OL2HotButtonBarPage;
using BarForm = QVFormWindowsOL2HotButtonBarHTML;

int g_beeps = 0;
void CountBeep(UINT) { ++g_beeps; }

std::string CommandText(const std::string& name) { return name + "/S:B/M:SMRT/O:L/T:99999/W:1/Z:1/C:1.00/P:B,0.00/A:T"; }

class OL2HotButtons : public OL2Pages {
 protected:
  void SetUp() override {
    OL2Pages::SetUp();
    g_beeps = 0;
    plat::SetBeepHandler(CountBeep);
  }
  void TearDown() override {
    plat::SetBeepHandler(nullptr);
    OL2Pages::TearDown();
  }
  // Three option commands, and the rows given.
  void StartWith(ConfigRows rows) {
    for (const char* name : {"Alpha", "Beta", "Gamma"}) rows.push_back({"UserOptCommandStrings", name, CommandText(name)});
    Start(rows);
  }
  static std::vector<std::string> Texts(BarForm& p, const char* list) {
    std::vector<std::string> texts;
    Doc(p).GetChildTexts(list, texts);
    return texts;
  }
  // A click on the item of that text, the page script's selection made first (none when the
  // text is empty: a click beside the items).
  static void Pick(BarForm& p, const char* list, const std::string& text) {
    // Starts as the list itself, so an empty text, and also a text that no item has, ends as a
    // click on the list with nothing selected. A misspelt item therefore does not fail here but in
    // the expectations after it.
    HtmlElement::Ptr clicked = El(p, list);
    for (const auto& li : El(p, list)->Children()) {
      li->RemoveAttribute("selected");
      if (!text.empty() && HtmlText::WideToUtf8(li->TextContent()) == text) {
        li->SetAttribute("selected", u"true");
        clicked = li;
      }
    }
    p.control.Document()->Click(clicked);
  }
  static void Type(BarForm& p, const std::string& text) { SetValue(p, "CmdNameToMove", text); }
  // Bar captions, command~caption pairs and command~colour~colour triples, in that order.
  // Comparing the three together shows that an edit or a cancel left none of them behind.
  std::vector<std::string> Bar() { return {O().OpLvl2HotBtnBar.value, O().OpLvl2HotBtnVisNames.value, O().OpLvl2HotBtnColors.value}; }
  bool WindowShows(QVOptionsQuote& w, const std::vector<std::string>& bar) {
    return WaitFor([&] { return w.impl->hotButtonTexts.bar == bar; });
  }
};

TEST_F(OL2HotButtons, AddedAndRenamedLetterByLetterEachEditReachesTheServerAndTheWindows) {
  StartWith({});
  QVOptionsQuote* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(O().OpLvl2HotBtnVisNames.value, "Alpha~Alpha,Beta~Beta,Gamma~Gamma") << "made at the login";
  // Empties the request log, so that the count below starts after the login and the opening of the
  // window.
  SettledRequests();
  BarForm& p = *OpenPage<BarHost>(*w, "Hot Buttons").form;
  EXPECT_EQ(Texts(p, "AvailableCmds"), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  EXPECT_TRUE(Texts(p, "SelectedCmds").empty());

  Pick(p, "AvailableCmds", "Beta");
  Click(p, "ButtonAddCmd");
  // By now Beta has left the available list, so the second click must neither repeat it on the bar
  // nor send another request.
  Click(p, "ButtonAddCmd");
  EXPECT_EQ(O().OpLvl2HotBtnBar.value, "Beta") << "added once, at once";
  EXPECT_EQ(Naming(SettledRequests(), "OpLvl2HotBtnBar").size(), 1u);
  EXPECT_EQ(Texts(p, "AvailableCmds"), (std::vector<std::string>{"Alpha", "Gamma"}));
  EXPECT_EQ(Value(p, "CmdNameToMove"), "Beta");
  EXPECT_TRUE(WindowShows(*w, {"Beta"}));

  // The caption box still belongs to the button just added, so no pick is needed. The bar stores
  // the caption and the names text ties it to the command: after "Bx" they hold "Bx" and
  // "Beta~Bx", and the list shows "Bx/Beta". The other pairs must stay as they are.
  for (const std::string typed : {"B", "Bx", "Bxy"}) {
    Type(p, typed);
    EXPECT_EQ(O().OpLvl2HotBtnBar.value, typed);
    EXPECT_EQ(O().OpLvl2HotBtnVisNames.value, "Alpha~Alpha,Beta~" + typed + ",Gamma~Gamma");
    EXPECT_EQ(Texts(p, "SelectedCmds"), (std::vector<std::string>{typed + "/Beta"}));
    EXPECT_TRUE(WindowShows(*w, {typed}));
  }
  // The map leads from the caption back to the command. A missing caption would give an empty
  // string here, so the check fails without stopping the test.
  EXPECT_EQ(w->impl->hotButtonTexts.commandNames["Bxy"], "Beta") << "the button runs its command";
  const auto before = Bar();
  int beeps = 0;
  // The total starts at zero and runs from 1 to 5, so it also proves that the accepted letters
  // above did not beep. Comma and tilde separate the fields of the stored texts, and the slash
  // separates caption and command in the list.
  for (const char* refused : {",", "@", "|", "~", "/"}) {
    Type(p, std::string("Bxy") + refused);
    EXPECT_EQ(g_beeps, ++beeps) << refused;
    EXPECT_EQ(Value(p, "CmdNameToMove"), "Bxy") << refused;
    EXPECT_EQ(Bar(), before) << refused;
  }

  Pick(p, "AvailableCmds", "Alpha");
  Click(p, "ButtonAddCmd");
  // An add puts the new button's caption in the box, so Beta's button must be picked again, by its
  // full list text, before typing.
  Pick(p, "SelectedCmds", "Bxy/Beta");
  EXPECT_EQ(Value(p, "CmdNameToMove"), "Bxy");
  Type(p, "Alpha");
  EXPECT_EQ(O().OpLvl2HotBtnBar.value, "Bxy,Alpha") << "another button's caption renames nothing";
  Type(p, "Beta");
  EXPECT_EQ(O().OpLvl2HotBtnBar.value, "Bxy,Alpha") << "nor the command's own name";
  EXPECT_EQ(Style(p, "ButtonDefault", "color"), "#75907d") << "Default dimmed";

  // The dimmed look does not stop the click. Bxy is still stored at this point, and the command's
  // own name replaces it at the same place in the bar and in its pair.
  Click(p, "ButtonDefault");
  EXPECT_EQ(O().OpLvl2HotBtnBar.value, "Beta,Alpha");
  EXPECT_EQ(O().OpLvl2HotBtnVisNames.value, "Alpha~Alpha,Beta~Beta,Gamma~Gamma");
  EXPECT_EQ(Texts(p, "SelectedCmds"), (std::vector<std::string>{"Beta", "Alpha"}));
  EXPECT_TRUE(WindowShows(*w, {"Beta", "Alpha"}));

  // Renamed and deleted at once, the button leaves the bar and its command gets its name back.
  Type(p, "Z");
  Click(p, "ButtonRemoveCmd");
  EXPECT_EQ(O().OpLvl2HotBtnBar.value, "Alpha");
  EXPECT_EQ(O().OpLvl2HotBtnVisNames.value, "Alpha~Alpha,Beta~Beta,Gamma~Gamma");
  EXPECT_EQ(Texts(p, "AvailableCmds"), (std::vector<std::string>{"Beta", "Gamma"}));
  EXPECT_TRUE(WindowShows(*w, {"Alpha"}));
}

TEST_F(OL2HotButtons, ColoursMovesAndDeleteActOnThePickedButtonAndCancelPutsTheTextsBack) {
  // The three texts are joined through the command name: the bar's Cap is found in Beta~Cap, and
  // Beta leads to the colours 3 and 4. The page must follow that path both to list the button as
  // Cap/Beta and to fill its colour boxes.
  StartWith({{"OpLvl2HotBtnBar", "Gamma,Cap"},
             {"OpLvl2HotBtnVisNames", "Alpha~Alpha,Beta~Cap,Gamma~Gamma"},
             {"OpLvl2HotBtnColors", "Alpha~1~2,Beta~3~4,Gamma~5~6"}});
  QVOptionsQuote* first = OpenWindow();
  QVOptionsQuote* second = OpenWindow();
  ASSERT_TRUE(first && second);
  const auto atLoad = Bar();
  SettledRequests();
  BarHost& host = OpenPage<BarHost>(*first, "Hot Buttons");
  BarForm& p = *host.form;
  EXPECT_EQ(Texts(p, "AvailableCmds"), (std::vector<std::string>{"Alpha"}));
  EXPECT_EQ(Texts(p, "SelectedCmds"), (std::vector<std::string>{"Gamma", "Cap/Beta"}));

  Pick(p, "SelectedCmds", "Cap/Beta");
  EXPECT_EQ(Value(p, "CmdNameToMove"), "Cap");
  EXPECT_EQ(Background(p, "btncolordiv"), 3u);
  EXPECT_EQ(Background(p, "fontcolordiv"), 4u);
  std::string caption;
  // Replaces the colour dialog: the choice goes back through the reference, and the kept text
  // shows later whether the dialog was run at all. 0x0000FF is 255 in the stored decimal form, so
  // Beta~3~4 becomes Beta~255~4.
  p.runColorDialog = [&](COLORREF& colour, const std::string& text) {
    caption = text;
    colour = 0x0000FF;
  };
  Click(p, "btncolordiv");
  EXPECT_EQ(caption, "the button.");
  EXPECT_EQ(O().OpLvl2HotBtnColors.value, "Alpha~1~2,Beta~255~4,Gamma~5~6") << "written at once";

  Click(p, "movedownbutton");
  EXPECT_EQ(O().OpLvl2HotBtnBar.value, "Gamma,Cap") << "the last one stays";
  // The colour change has sent a request since the log was emptied, so the check looks at the
  // bar's key alone.
  EXPECT_TRUE(Naming(SettledRequests(), "OpLvl2HotBtnBar").empty()) << "an equal text sends nothing";
  Click(p, "moveupbutton");
  EXPECT_EQ(O().OpLvl2HotBtnBar.value, "Cap,Gamma");
  // The pick follows the moved button, so this click acts on Cap again, now at the first place.
  Click(p, "moveupbutton");
  EXPECT_EQ(O().OpLvl2HotBtnBar.value, "Cap,Gamma") << "the first one stays";
  EXPECT_TRUE(WindowShows(*second, {"Cap", "Gamma"})) << "every window shows the bar";

  // A click that leaves no button picked: delete, colours and the caption box do nothing.
  Pick(p, "SelectedCmds", "");
  caption.clear();
  Click(p, "ButtonRemoveCmd");
  Click(p, "fontcolordiv");
  Type(p, "Other");
  EXPECT_TRUE(caption.empty()) << "no picker without a button";
  EXPECT_EQ(O().OpLvl2HotBtnBar.value, "Cap,Gamma");
  EXPECT_EQ(O().OpLvl2HotBtnVisNames.value, "Alpha~Alpha,Beta~Cap,Gamma~Gamma");

  Pick(p, "SelectedCmds", "Cap/Beta");
  Click(p, "ButtonRemoveCmd");
  EXPECT_EQ(O().OpLvl2HotBtnBar.value, "Gamma");
  EXPECT_EQ(O().OpLvl2HotBtnVisNames.value, "Alpha~Alpha,Beta~Beta,Gamma~Gamma");
  // Deleting keeps Beta's entry in the text and replaces its 255 and 4, while the other commands'
  // colours stay.
  EXPECT_EQ(O().OpLvl2HotBtnColors.value, "Alpha~1~2,Beta~13172680~16777215,Gamma~5~6");
  EXPECT_EQ(Texts(p, "AvailableCmds"), (std::vector<std::string>{"Alpha", "Beta"})) << "back at its place";
  EXPECT_EQ(Texts(p, "SelectedCmds"), (std::vector<std::string>{"Gamma"}));

  // Drops the requests of the moves and the delete, so that the counts below are those of the
  // cancel: one request for a key, whatever number of edits came before.
  SettledRequests();
  EXPECT_TRUE(host.OKToCancel());
  EXPECT_EQ(Bar(), atLoad);
  const auto requests = SettledRequests();
  for (const char* key : {"OpLvl2HotBtnBar", "OpLvl2HotBtnVisNames", "OpLvl2HotBtnColors"})
    EXPECT_EQ(Naming(requests, key).size(), 1u) << key;
  EXPECT_TRUE(WindowShows(*first, {"Gamma", "Cap"}));
  EXPECT_TRUE(WindowShows(*second, {"Gamma", "Cap"}));
}

// The dialog saves a page when it is left, and again on OK; a cancel after the page was left
// still puts back the texts it found.
TEST_F(OL2HotButtons, ANeverShownPageWritesNothingAndCancelPutsBackAPageThatWasLeft) {
  StartWith({});
  const std::vector<std::string> atLoad = Bar();
  QVOptionsQuote* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  SettledRequests();
  {
    // This page is made but gets no window, so its cancel runs without a loaded document.
    std::shared_ptr<SettingsPage> never;
    for (const auto& [name, page] : w->CreateSettingsForm())
      if (name == "Hot Buttons") never = page;
    ASSERT_NE(never, nullptr);
    EXPECT_TRUE(never->OKToCancel());
  }
  BarHost& host = OpenPage<BarHost>(*w, "Hot Buttons");
  BarForm& p = *host.form;
  Pick(p, "AvailableCmds", "Gamma");
  Click(p, "ButtonAddCmd");
  host.SavePage();
  EXPECT_EQ(p.loadState, BarForm::kSaving);
  EXPECT_EQ(O().OpLvl2HotBtnBar.value, "Gamma") << "the save writes the edits";
  // The log was last emptied before the never-shown page was cancelled, so this one request stands
  // for the add alone: neither that cancel nor the save sent a second.
  EXPECT_EQ(Naming(SettledRequests(), "OpLvl2HotBtnBar").size(), 1u);
  // The texts found at the load win over the saved ones, and putting them back costs one more
  // request for the bar.
  EXPECT_TRUE(host.OKToCancel());
  EXPECT_EQ(Bar(), atLoad);
  EXPECT_EQ(Naming(SettledRequests(), "OpLvl2HotBtnBar").size(), 1u);
  EXPECT_TRUE(WindowShows(*w, {}));
}

}  // namespace
}  // namespace ol2pagestest
