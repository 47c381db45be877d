// The options quote window's "Commands" page on the headless page host: the typed name
// following the commands in any letter case, Add and Update, the list and its chain marks,
// the chain double-click boxes written at once, the editor's numbers, and the accept
// (command objects, definitions, hot-button texts, every options window told once) and the
// abandon (everything back as the page first found it); in the settings dialog, a window
// closed while its page waits for the view during OK.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/CommandOptions.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfigTrading.h"
#include "tests/ui/options/OL2PageTestSupport.h"
#include "tests/ui/options/SyncHookPages.h"
#include "tests/support/FakeOptionWindowHost.h"
#include "platform/gui/MessagePump.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlText.h"
#include "ui/html/NBHTMLControl.h"
#include "ui/options/OL2CommandsPage.h"
#include "ui/settings/QVFormWindows.h"
#include "ui/settings/QVOptionsDlg.h"

using nbui::frame::Group;

using nbconfig::ConfigCallback;
using nbconfig::ConfigValue;
using nbconfig::chainclickchoice;
using nbconfig::kChainAsk;
using nbconfig::kChainBid;
using nbconfig::kChainOther;
using nbui::html::ComPtr;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
using nbui::options::OL2CommandsPage;
using nbui::options::QVFormWindowsOL2CommandsHTML;
using nbui::options::QVOptionsQuote;
using nbui::settings::OpenPathItem;
using nbui::settings::QVFormWindowPage;
using nbui::settings::QVFormWindows;
using nbui::settings::QVOptionsDlg;
using nbcommands::CommandOptions;
using nbcommands::MakeCommand;
using nbcommands::OL2CommandDef;
using nbcommands::OptionCommandWindow;
using nbcommands::OptionWindowHost;
using nbcommands::QVConfigCommands;
namespace HtmlText = nbui::html::HtmlText;
namespace optionsquote = nbui::options::optionsquote;

namespace ol2commandstest {
namespace {

using Names = std::vector<std::string>;
using Chain = std::map<chainclickchoice, std::string>;

// Stands for an open options quote window: counts how often it is told to take its settings.
struct CountingWindow : OptionCommandWindow {
  // The window has no symbol, no group and refuses posted commands, so being told to reapply its
  // settings is the one thing that leaves a trace.
  std::string GetOptionSymbol() override { return {}; }
  std::shared_ptr<Group> GetGroup() override { return nullptr; }
  void KeepOptionCommand(const std::shared_ptr<CommandOptions>&) override {}
  bool PostCommand(uint32_t) override { return false; }
  void ReapplySettings() override { ++reapplied; }
  int reapplied = 0;
};

// Tests drive the page through its document, as a user would, and then read the configuration. The
// editor and the list live in the page until PassValues writes them; the chain boxes are the
// exception and write at once.
struct OL2CommandsPageTest : ol2test::OL2PageFixture {
  // Declared before windows and so destroyed after it, because windows hands out its address.
  CountingWindow counting;
  nbtest::FakeOptionWindowHost windows;  // the program's windows, and the counting one

  OL2CommandsPageTest() {
    // The market select is filled with these, so a stored route used in a test has to be among
    // them.
    config.Trading().OptionMarkets.value = "CBOE,ISE,SMRT";
    // The windows run their commands through the manager made with these option windows.
    manager.context = manager.context.WithCommands(windows.Manager());
    // The windows known to the host before this fake come first, then the counting one is added.
    // Without a former host the list holds just the counting window.
    windows.optionWindows = [this] {
      OptionWindowHost* program = windows.Before();
      std::vector<OptionCommandWindow*> out = program ? program->OptionWindows() : std::vector<OptionCommandWindow*>{};
      out.push_back(&counting);
      return out;
    };
    // Passed on to the former host, so the fake adds a window without changing which one is
    // remembered.
    windows.rememberedWindow = [this] {
      OptionWindowHost* program = windows.Before();
      return program ? program->RememberedWindow(&config) : nullptr;
    };
  }

  QVConfigCommands& Commands() { return *dynamic_cast<QVConfigCommands*>(config.Commands()); }
  // Stored commands, each from its definition text.
  void Store(std::initializer_list<const char*> texts) {
    // Definition and command object are kept in two maps under the same name, and both are filled
    // here. Tests that need a definition without its object write to the first map themselves.
    for (const char* text : texts) {
      const OL2CommandDef d = OL2CommandDef::FromText(text);
      Commands().UserOptCommandStrings.value[d.name] = d;
      Commands().UserOptCommandVals.value[d.name] = MakeCommand<CommandOptions>(d.name);
    }
  }
  // Opens a new window for the page, then keeps the page in the fixture, where P() finds it.
  QVFormWindowsOL2CommandsHTML& OpenPage() {
    QVOptionsQuote* w = OpenWindow();
    EXPECT_NE(w, nullptr);
    return Open<QVFormWindowsOL2CommandsHTML>(*w);
  }
  QVFormWindowsOL2CommandsHTML& P() { return static_cast<QVFormWindowsOL2CommandsHTML&>(*page); }
  Names Listed() {
    Names out;
    Doc().GetChildTexts("CommandNames", out);
    return out;
  }
  // Texts and flags come back as two parallel lists; the loop stops at the shorter one.
  Names ListSelection() {
    Names items, out;
    std::vector<bool> flags;
    Doc().GetChildTextsAndFlags("CommandNames", items, "selected", flags);
    for (size_t i = 0; i < items.size() && i < flags.size(); ++i)
      if (flags[i]) out.push_back(items[i]);
    return out;
  }
  // One text per list item, in list order: "a" for ask, "b" for bid and "o" for other, so "abo" is
  // a command with the three targets and "" one with none.
  Names ChainMarks() {
    Names out;
    Doc().GetChildAttributes("CommandNames", "chainselectedcommands", out);
    return out;
  }
  // A click on a list item: the page's script selects it, then the list hears the click.
  void Pick(const std::string& name) {
    // The flags are rebuilt for the whole list, so the former selection goes. A name that is not
    // listed would leave nothing selected.
    Names items = Listed();
    std::vector<bool> flags;
    for (const auto& i : items) flags.push_back(i == name);
    Doc().FillTextListSelected("CommandNames", items, flags, "sellistitem", "listsel", "li");
    Click("CommandNames");
  }
  // Tests take "none" as hidden. A shown element gives "inline" where the page set it, or an empty
  // text.
  std::string Display(const char* id) { return HtmlText::WideToUtf8(Doc().GetElement(id)->GetStyle("display")); }
  void Choose(const char* id, const std::string& value) { Doc().SelectValue<std::string>(id, value); }
  // Looks in the configuration, not in the page, so an edit appears here after PassValues. The
  // pointer goes into the live map and must not be kept across a change that erases the entry.
  const OL2CommandDef* Stored(const std::string& name) {
    const auto& map = Commands().UserOptCommandStrings.value;
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
  }
  Names StoredNames() {
    Names out;
    for (const auto& [name, d] : Commands().UserOptCommandStrings.value) out.push_back(name);
    return out;
  }
  // Separate from StoredNames, because a definition can be stored without a command object.
  Names CommandObjectNames() {
    Names out;
    for (const auto& [name, c] : Commands().UserOptCommandVals.value) out.push_back(name);
    return out;
  }
};

TEST_F(OL2CommandsPageTest, ATypedNameFollowsTheCommandsInAnyCaseAndSwitchesAddAndUpdate) {
  Store({"ABC/S:S/M:ISE/O:M/T:0/W:0/C:3.00/Z:4/P:A,0.05/A:M/N:Q", "Other/S:B/M:CBOE/O:L/T:99999/W:0/C:1/Z:1/P:B,0/A:T"});
  auto& p = OpenPage();
  EXPECT_EQ(Listed(), (Names{"ABC", "Other"}));
  EXPECT_EQ(Selected("options_market"), "SMRT") << "the default command's market";
  EXPECT_EQ(Display("ButtonUpdtCmd"), "none");

  // Typed in lower case, the name finds ABC, selects it and is rewritten in the stored spelling.
  // The definition's S:S, M:ISE, O:M, T:0 and P:A,0.05 then show as sell, ISE, Market, 0 and
  // +0.05.
  Type("CommandNameToAdd", "abc");
  EXPECT_EQ(ListSelection(), (Names{"ABC"}));
  EXPECT_EQ(Text("CommandNameToAdd"), "ABC");
  EXPECT_TRUE(IsChecked("side_sell"));
  EXPECT_EQ(Selected("options_market"), "ISE");
  EXPECT_EQ(Selected("order_type"), "Market");
  EXPECT_EQ(Selected("tif"), "0");
  EXPECT_EQ(Text("incprice"), "+0.05");
  EXPECT_TRUE(IsChecked("sendorder"));
  EXPECT_EQ(Display("ButtonAddCmd"), "none");
  EXPECT_EQ(Display("ButtonUpdtCmd"), "inline");

  // Update replaces the definition under the stored key.
  Choose("options_market", "CBOE");
  Click("side_buy");
  // Update also empties the name box, so the click on Add that follows has no name to work with.
  Click("ButtonUpdtCmd");
  Click("ButtonAddCmd");  // nothing typed now: nothing happens
  EXPECT_EQ(Text("CommandNameToAdd"), "");
  EXPECT_EQ(Display("ButtonAddCmd"), "inline");
  p.PassValues(&config);
  ASSERT_NE(Stored("ABC"), nullptr);
  EXPECT_EQ(Stored("ABC")->route, "CBOE");
  EXPECT_EQ(Stored("ABC")->side, 'B');
  // Matching in another case must not leave a second entry "abc" beside ABC.
  EXPECT_EQ(StoredNames(), (Names{"ABC", "Other"})) << "no new command";
}

TEST_F(OL2CommandsPageTest, ATypedNameMatchingNothingShowsAddAgainAndAfterAPickUpdateStoresANewCommand) {
  Store({"ABC/S:S/M:ISE/O:M/T:0/W:0/C:3.00/Z:4/P:A,0.05/A:M/N:Q"});
  auto& p = OpenPage();
  // Shown by typing, then a name of no command: Add back, the selection gone, the settings kept.
  Type("CommandNameToAdd", "ABC");
  // One letter more and the match is gone, but the editor keeps what ABC had put there, so a new
  // command can start from its settings.
  Type("CommandNameToAdd", "ABCD");
  EXPECT_EQ(Display("ButtonAddCmd"), "inline");
  EXPECT_EQ(Display("ButtonUpdtCmd"), "none");
  EXPECT_TRUE(ListSelection().empty());
  EXPECT_EQ(Selected("options_market"), "ISE");

  // Picked in the list, then a new name typed: Update stays and stores the new command.
  Type("CommandNameToAdd", "");
  Pick("ABC");
  EXPECT_EQ(Text("CommandNameToAdd"), "ABC");
  Type("CommandNameToAdd", "Copy");
  EXPECT_EQ(Display("ButtonUpdtCmd"), "inline");
  Choose("tif", "3600");
  Click("ButtonUpdtCmd");
  EXPECT_EQ(Listed(), (Names{"ABC", "Copy"}));
  p.PassValues(&config);
  ASSERT_TRUE(Stored("Copy") && Stored("ABC"));
  // Copy has the time in force chosen above and takes its route from the picked ABC, whose own
  // time in force is still 0.
  EXPECT_EQ(Stored("Copy")->timeInForce, 3600);
  EXPECT_EQ(Stored("Copy")->route, "ISE");
  EXPECT_EQ(Stored("ABC")->timeInForce, 0) << "the picked command is unchanged";
  // Accepting also makes a command object for the new definition.
  EXPECT_EQ(CommandObjectNames(), (Names{"ABC", "Copy"}));
}

TEST_F(OL2CommandsPageTest, NamesKeepLettersAndDigitsAndANewNameInAnotherCaseIsTheSameCommand) {
  auto& p = OpenPage();
  // The slash and the colon separate the fields of a definition text, as in "ABC/S:S", so they
  // must not get into a name.
  Type("CommandNameToAdd", "Buy/1:x");
  EXPECT_EQ(Text("CommandNameToAdd"), "Buy1x");
  Click("ButtonAddCmd");
  Type("CommandNameToAdd", "BUY1X");
  EXPECT_EQ(ListSelection(), (Names{"Buy1x"})) << "typing a new name selects it";
  // With the space the text no longer equals the listed name, yet Add still has to land on Buy1x:
  // its settings are replaced and no second entry is made.
  Type("CommandNameToAdd", "BUY1X ");
  Choose("options_market", "ISE");
  Click("ButtonAddCmd");
  EXPECT_EQ(Listed(), (Names{"Buy1x"}));
  p.PassValues(&config);
  EXPECT_EQ(CommandObjectNames(), (Names{"Buy1x"}));
  ASSERT_EQ(StoredNames(), (Names{"Buy1x"}));
  EXPECT_EQ(Stored("Buy1x")->route, "ISE") << "the later settings";
  // "Buy1x" has five characters, so the first slash at index 5 comes right after the name.
  EXPECT_EQ(Stored("Buy1x")->ToText().find('/'), 5u) << Stored("Buy1x")->ToText();
}

// Quantities are cut and not rounded, so 2.7 shows as 2, and a positive offset gets a plus sign.
// W:0 and W:1 choose between closing quantity and closing fraction; N:Q, N:T and N:D choose the
// opening box.
TEST_F(OL2CommandsPageTest, TheEditorShowsAndReadsItsNumbersAsTheTraderExpects) {
  Store({"Q/S:B/M:CBOE/O:L/T:99999/W:0/C:2.7/Z:2.7/P:M,-0.125/A:T/N:Q",
         "F/S:B/M:CBOE/O:L/T:99999/W:1/C:0.5/Z:12.5/P:L,0.5/A:T/N:T",
         "G/S:B/M:CBOE/O:L/T:99999/W:1/C:0.3333/Z:2500/P:L,0/A:T/N:D"});
  struct Shown {
    const char* name;
    const char* closingRadio;
    const char* closingShown;
    std::string closing;
    const char* openingRadio;
    const char* openingBox;
    std::string opening;
    std::string offset;
    std::string target;  // the price base's key
  } shown[] = {
      {"Q", "closingQuantityCheck", "closingQuantity", "2", "openingQuantityCheck", "openingQuantity", "2", "-0.125", "mid"},
      // The fractions' values have two decimals.
      {"F", "closingFractionCheck", "closingFraction", "0.50", "openingTotalBPCheck", "openingTotalBP", "12.5", "+0.50", "last"},
      // No fraction option is 0.3333: the select keeps its choice.
      {"G", "closingFractionCheck", "closingFraction", "0.50", "openingDollarCheck", "openingDollar", "2500", "0.00", "last"},
  };
  auto& p = OpenPage();
  // The cases share one page and their order matters: G's fraction 0.3333 is not among the
  // options, so the select still shows the 0.50 that F left.
  for (const Shown& s : shown) {
    Pick(s.name);
    EXPECT_TRUE(IsChecked(s.closingRadio)) << s.name;
    EXPECT_EQ(Display(s.closingShown), "") << s.name;
    // The closing value sits in a select for a fraction and in a text box for a quantity, so it is
    // read in two ways.
    const std::string closing = std::string(s.closingShown) == "closingFraction" ? Selected("closingFraction")
                                                                                  : Text("closingQuantity");
    EXPECT_EQ(closing, s.closing) << s.name;
    EXPECT_TRUE(IsChecked(s.openingRadio)) << s.name;
    // Just the box that belongs to the chosen opening mode is visible, the other three are hidden.
    for (const char* box : {"openingQuantity", "openingTotalBP", "openingAvailBP", "openingDollar"})
      EXPECT_EQ(Display(box), std::string(box) == s.openingBox ? "" : "none") << s.name << " " << box;
    EXPECT_EQ(Text(s.openingBox), s.opening) << s.name;
    EXPECT_EQ(Text("incprice"), s.offset) << s.name;
    EXPECT_EQ(Selected("target"), s.target) << s.name;
  }
  // Text that is not a number counts as 0, and so does "nan", which a plain number parser could
  // accept. A leading space is skipped.
  struct Typed {
    const char* text;
    double offset;
  } typed[] = {{"+0.25", 0.25}, {"abc", 0}, {" -1.5", -1.5}, {"nan", 0}};
  for (const Typed& t : typed) {
    // The name is typed before the offset. From the second round on T exists, so typing it loads
    // its stored settings, and an offset typed earlier would be overwritten.
    Type("CommandNameToAdd", "T");
    Type("incprice", t.text);
    Click("ButtonAddCmd");
    p.PassValues(&config);
    ASSERT_NE(Stored("T"), nullptr);
    EXPECT_EQ(Stored("T")->offset, t.offset) << t.text;
    EXPECT_EQ(Stored("T")->priceBase, 3) << t.text;  // "last", as G's
  }
}

TEST_F(OL2CommandsPageTest, ChainBoxesAssignTheTargetsAtOnceAndMarkTheList) {
  Store({"A/S:B/M:CBOE/O:L/T:99999/W:0/C:1/Z:1/P:B,0/A:T", "B/S:S/M:CBOE/O:L/T:99999/W:0/C:1/Z:1/P:A,0/A:T"});
  // Set before the page opens, so the first marks show what was stored already.
  O().OL2ChainDblClickCommands.Put(kChainAsk, "B");
  OpenPage();
  EXPECT_EQ(ChainMarks(), (Names{"", "a"}));
  Pick("A");
  Click("chaincommandbid");
  // There was no PassValues before this: the click alone wrote the configuration.
  EXPECT_EQ(optionsquote::ChainCommands(O().OL2ChainDblClickCommands), (Chain{{kChainBid, "A"}, {kChainAsk, "B"}}));
  EXPECT_EQ(ChainMarks(), (Names{"b", "a"}));
  EXPECT_EQ(ListSelection(), (Names{"A"})) << "the refill keeps the selection";
  // The bid target moves to B with other; then B gives up all three.
  Pick("B");
  EXPECT_TRUE(IsChecked("chaincommandask"));
  EXPECT_FALSE(IsChecked("chaincommandbid"));
  // A target holds one command, so ticking bid for B takes it from A, whose mark becomes empty.
  Click("chaincommandbid");
  Click("chaincommandother");
  EXPECT_EQ(optionsquote::ChainCommands(O().OL2ChainDblClickCommands),
            (Chain{{kChainBid, "B"}, {kChainAsk, "B"}, {kChainOther, "B"}}));
  EXPECT_EQ(ChainMarks(), (Names{"", "abo"}));
  // The boxes are all ticked by now, so a click on each clears it. The targets then leave the map
  // instead of staying with an empty name.
  for (const char* box : {"chaincommandbid", "chaincommandask", "chaincommandother"}) Click(box);
  EXPECT_TRUE(optionsquote::ChainCommands(O().OL2ChainDblClickCommands).empty());
}

// The bar is kept by caption and the other two texts by command name. Removing B therefore takes
// "B~Beta" and "B~3~4" out of those, and "Beta" out of the bar. An added command gets its own name
// as caption and the default colours. With no captions stored, the caption and colour texts are
// built anew, even for A, whose colours were known, and the bar is emptied.
TEST_F(OL2CommandsPageTest, AcceptingRepairsTheHotButtonTextsAndTellsEveryOptionsWindowOnce) {
  struct Case {
    const char* what;
    // Runs on the open page, between loading and accepting.
    std::function<void(OL2CommandsPageTest&)> edit;
    const char* captions;
    const char* colours;
    const char* bar;
    const char* wantCaptions;
    const char* wantColours;
    const char* wantBar;
  } cases[] = {
      {"a removed command on the bar",
       [](OL2CommandsPageTest& t) {
         t.Pick("B");
         t.Click("ButtonRemoveCmd");
       },
       "A~Alpha,B~Beta", "A~1~2,B~3~4", "Beta,Alpha", "A~Alpha", "A~1~2", "Alpha"},
      {"an added command",
       [](OL2CommandsPageTest& t) {
         t.Type("CommandNameToAdd", "C");
         t.Click("ButtonAddCmd");
       },
       "A~Alpha,B~Beta", "A~1~2,B~3~4", "Alpha", "A~Alpha,B~Beta,C~C", "A~1~2,B~3~4,C~13172680~16777215", "Alpha"},
      {"no captions stored", [](OL2CommandsPageTest&) {}, "", "A~1~2", "Alpha", "A~A,B~B",
       "A~13172680~16777215,B~13172680~16777215", ""},
      {"no command left",
       [](OL2CommandsPageTest& t) {
         for (const char* name : {"A", "B"}) {
           t.Pick(name);
           t.Click("ButtonRemoveCmd");
         }
       },
       "A~Alpha,B~Beta", "A~1~2,B~3~4", "Alpha,Beta", "", "", ""},
  };
  for (const Case& c : cases) {
    // Both maps are emptied first, because the round before may have removed B or added C.
    Commands().UserOptCommandStrings.value.clear();
    Commands().UserOptCommandVals.value.clear();
    Store({"A/S:B/M:CBOE/O:L/T:99999/W:0/C:1/Z:1/P:B,0/A:T", "B/S:S/M:CBOE/O:L/T:99999/W:0/C:1/Z:1/P:A,0/A:T"});
    O().OpLvl2HotBtnVisNames.value = c.captions;
    O().OpLvl2HotBtnColors.value = c.colours;
    O().OpLvl2HotBtnBar.value = c.bar;
    counting.reapplied = 0;
    auto& p = OpenPage();
    c.edit(*this);
    // Editing must not reach the windows; they are told during PassValues, once, however many
    // settings changed.
    EXPECT_EQ(counting.reapplied, 0) << c.what;
    p.PassValues(&config);
    EXPECT_EQ(O().OpLvl2HotBtnVisNames.value, c.wantCaptions) << c.what;
    EXPECT_EQ(O().OpLvl2HotBtnColors.value, c.wantColours) << c.what;
    EXPECT_EQ(O().OpLvl2HotBtnBar.value, c.wantBar) << c.what;
    EXPECT_EQ(counting.reapplied, 1) << c.what;
    // The page is dropped, so the next round opens one that reads the texts set for it.
    page.reset();
  }
}

TEST_F(OL2CommandsPageTest, AnUnchangedAcceptWritesNothingAndARemovedCommandsChainTargetsGo) {
  Store({"A/S:B/M:CBOE/O:L/T:99999/W:0/C:1/Z:1/P:B,0/A:T", "B/S:S/M:CBOE/O:L/T:99999/W:0/C:1/Z:1/P:A,0/A:T"});
  O().OpLvl2HotBtnVisNames.value = "A~A,B~B";
  O().OpLvl2HotBtnColors.value = "A~1~2,B~3~4";
  O().OL2ChainDblClickCommands.Put(kChainBid, "A");
  O().OL2ChainDblClickCommands.Put(kChainAsk, "B");
  int changes = 0;
  auto& handlers = config.Handlers().Impl();
  // One counter listens to the six settings an accept can write, so a needless write to one of
  // them shows up.
  auto counter = std::make_shared<ConfigCallback>([&] { ++changes; });
  const std::initializer_list<ConfigValue*> watched{&Commands().UserOptCommandVals, &Commands().UserOptCommandStrings,
                                                    &O().OpLvl2HotBtnVisNames,       &O().OpLvl2HotBtnColors,
                                                    &O().OpLvl2HotBtnBar,            &O().OL2ChainDblClickCommands};
  for (ConfigValue* v : watched) handlers.AddHandler(v, counter);
  auto& p = OpenPage();
  // Changes from the setup and from opening the page are delivered first and then forgotten, so
  // the count covers the accept alone.
  config.FlushChanges();
  changes = 0;
  p.PassValues(&config);
  // Without this flush a change still waiting to be reported would be missed, and the zero would
  // prove nothing.
  config.FlushChanges();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(counting.reapplied, 1) << "told all the same";
  // Removed after the first accept, on the page shown again: its chain target goes at commit.
  Pick("B");
  Click("ButtonRemoveCmd");
  // Removing a command edits the page's working state, unlike a click on a chain box, so the
  // stored target stays until the accept.
  EXPECT_EQ(optionsquote::ChainCommands(O().OL2ChainDblClickCommands).count(kChainAsk), 1u) << "kept until the accept";
  p.PassValues(&config);
  EXPECT_EQ(StoredNames(), (Names{"A"}));
  EXPECT_EQ(optionsquote::ChainCommands(O().OL2ChainDblClickCommands), (Chain{{kChainBid, "A"}}));
  // The counter refers to the local changes, so it must be taken off before the test returns.
  for (ConfigValue* v : watched) handlers.RemoveHandler(v, counter);
}

TEST_F(OL2CommandsPageTest, AbandoningPutsBackWhatThePageFirstFoundAndANeverShownPageWritesNothing) {
  Store({"A/S:B/M:CBOE/O:L/T:99999/W:0/C:1/Z:1/P:B,0/A:T", "B/S:S/M:CBOE/O:L/T:99999/W:0/C:1/Z:1/P:A,0/A:T"});
  O().OpLvl2HotBtnVisNames.value = "A~Alpha,B~Beta";
  O().OpLvl2HotBtnColors.value = "A~1~2,B~3~4";
  O().OpLvl2HotBtnBar.value = "Beta";
  O().OL2ChainDblClickCommands.Put(kChainAsk, "B");
  O().COEChainAddDblClick.value = true;
  // Copies, not references: the abandon is compared with the state from before the page opened.
  const auto definitions = Commands().UserOptCommandStrings.value;
  const auto objects = Commands().UserOptCommandVals.value;
  {
    QVOptionsQuote* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    // This page is built but not shown, so it has taken no copy to put back. Cancelling it must
    // succeed and leave the stored settings alone.
    QVFormWindowsOL2CommandsHTML never(*w, &host);
    EXPECT_TRUE(never.OKToCancel());
  }
  auto& p = OpenPage();
  Pick("A");
  Click("chaincommandbid");
  Click("chaincommandother");
  Pick("B");
  Click("ButtonRemoveCmd");
  Type("CommandNameToAdd", "C");
  Click("ButtonAddCmd");
  // An abandon goes back to the state the page first found, not to the last accept, so an accept
  // in between must be undone as well.
  p.PassValues(&config);  // the tab left: accepted so far
  // Changed outside the page, and still put back by the abandon.
  O().COEChainAddDblClick.Set(false, true);
  // Makes sure the accept really wrote something; otherwise the comparisons below would hold
  // without any undoing.
  EXPECT_EQ(StoredNames(), (Names{"A", "C"}));
  EXPECT_TRUE(p.OKToCancel());
  EXPECT_EQ(Commands().UserOptCommandStrings.value, definitions);
  EXPECT_EQ(Commands().UserOptCommandVals.value, objects);
  EXPECT_EQ(O().OpLvl2HotBtnVisNames.value, "A~Alpha,B~Beta");
  EXPECT_EQ(O().OpLvl2HotBtnColors.value, "A~1~2,B~3~4");
  EXPECT_EQ(O().OpLvl2HotBtnBar.value, "Beta");
  // The two clicks on chain boxes had already been written when they were made, and they are
  // undone too.
  EXPECT_EQ(optionsquote::ChainCommands(O().OL2ChainDblClickCommands), (Chain{{kChainAsk, "B"}}));
  EXPECT_TRUE(O().COEChainAddDblClick.value);
}

TEST_F(OL2CommandsPageTest, ThePageIsTheWindowsCommandsTabListsEveryStoredCommandAndGoesOnAfterTheTabWasLeft) {
  QVOptionsQuote* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  bool found = false;
  // The tabs come as pairs of name and page, and the one named "Commands" has to be of this page's
  // type.
  for (const auto& [name, made] : w->CreateSettingsForm())
    if (name == "Commands") found = dynamic_cast<OL2CommandsPage*>(made.get()) != nullptr;
  EXPECT_TRUE(found);
  // A definition whose command object a new login did not bring back is listed all the same.
  Commands().UserOptCommandStrings.value["Kept"] = OL2CommandDef::FromText("Kept/S:B/M:CBOE/O:L/T:0/W:0/C:1/Z:1/P:B,0/A:T");
  auto& p = Open<QVFormWindowsOL2CommandsHTML>(*w);
  EXPECT_EQ(Listed(), (Names{"Kept"}));
  Type("CommandNameToAdd", "One");
  Click("ButtonAddCmd");
  p.PassValues(&config);
  // The same page goes on after an accept: the second accept adds Two and keeps One.
  Type("CommandNameToAdd", "Two");
  Click("ButtonAddCmd");
  EXPECT_EQ(Listed(), (Names{"Kept", "One", "Two"}));
  p.PassValues(&config);
  EXPECT_EQ(StoredNames(), (Names{"Kept", "One", "Two"}));
  // Accepting makes objects for the commands added here; Kept stays without one.
  EXPECT_EQ(CommandObjectNames(), (Names{"One", "Two"}));
}

TEST_F(OL2CommandsPageTest, AWindowClosedWhileItsPageWaitsForTheViewOnTheDialogsOKLeavesThePageUnsaved) {
  optiontest::SyncHookPages pages;
  // The round with the window left open is the control: there OK saves the new command and tells
  // the windows. The second round differs just in the closing during the wait.
  for (const bool closed : {false, true}) {
    const char* what = closed ? "closed during the wait" : "left open";
    QVOptionsQuote* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    counting.reapplied = 0;
    auto d = std::make_unique<QVOptionsDlg>(QVOptionsDlg::kWindows, &host, &config, nullptr);
    // Opens the dialog on this window's "Commands" page, so no clicks through the tree are needed.
    d->SetOpenPath({{OpenPathItem::Kind::Window, w}, {OpenPathItem::Kind::Page, nullptr, "Commands"}});
    ASSERT_TRUE(d->Create(QVOptionsDlg::kTemplate, &host)) << what;
    // The way down to the form: the dialog's page holds the window's page, which wraps the
    // commands page, which owns the form.
    auto& tab = dynamic_cast<QVFormWindows&>(*d->currentPage);
    auto* shown = dynamic_cast<QVFormWindowPage*>(tab.currentPage.get());
    ASSERT_NE(shown, nullptr) << what;
    QVFormWindowsOL2CommandsHTML* p = dynamic_cast<OL2CommandsPage&>(*shown->page).form.get();
    ASSERT_NE(p, nullptr) << what;
    // The page loads through the message queue, so the queue is drained until it reports loaded.
    // The limit of 50 turns keeps a page that does not load from hanging the test.
    for (int i = 0; i < 50 && !p->loaded; ++i) plat::DrainThreadQueue(100);
    ASSERT_TRUE(p->loaded) << what;
    ComPtr<HtmlElementCollection> all;
    ASSERT_TRUE(p->GetAllElements(all));
    const HtmlDoc doc(all);
    // The page belongs to the dialog here and not to the fixture, so the name and the click go
    // through its own document.
    doc.SetValue<std::string>("CommandNameToAdd", "Fresh");
    p->control.Document()->Click(doc.GetElement("ButtonAddCmd").shared());
    // Set right before OK, so the windows close while the page waits for its view and not earlier.
    if (closed) pages.onSync = [this] { manager.CloseAll(); };  // as the program's shutdown does
    d->SendMessage(WM_COMMAND, QVOptionsDlg::kOK, 0);
    // The hook is used up when it runs, so finding it empty after OK shows that the page did wait.
    EXPECT_FALSE(pages.onSync) << what << ": the page waited";
    EXPECT_EQ(Stored("Fresh") != nullptr, !closed) << what;
    EXPECT_EQ(counting.reapplied > 0, !closed) << what;
    // After the closing, w serves as a key to look up and is not dereferenced.
    EXPECT_EQ(tab.windows.count(w), closed ? 0u : 1u) << what;
    // OK may have destroyed the dialog's window already, so it is destroyed here just if it still
    // exists.
    if (d->GetSafeHwnd()) d->DestroyWindow();
    d.reset();
    manager.CloseAll();
    fake.Pump();
    // The first round stored Fresh; left in place, it would make the second round look as if the
    // closed window's page had been saved.
    Commands().UserOptCommandStrings.value.clear();
    Commands().UserOptCommandVals.value.clear();
  }
}

}  // namespace
}  // namespace ol2commandstest
