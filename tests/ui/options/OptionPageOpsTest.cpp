// The option settings pages' shared operations over a parsed fixture page and a real
// configuration: command names by any letter case, the chain double-click map written as a
// whole, and the list, select and font helpers with their missing elements.
#include "ui/options/OptionPageOps.h"

#include <gtest/gtest.h>

#include "config/QVConfig.h"
#include "config/QVConfigOptionDefaults.h"
#include "tests/ui/html/HtmlTestSupport.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;
using nbconfig::chainclickchoice;
using nbconfig::kChainAsk;
using nbconfig::kChainBid;
using nbconfig::kChainMid;
using nbconfig::kChainOther;

namespace HtmlText = nbui::html::HtmlText;
namespace optionsquote = nbui::options::optionsquote;

namespace {

using htmltest::Page;
using optionsquote::AssignChainCommands;
using optionsquote::ChainCommands;
using optionsquote::FillCommandList;
using optionsquote::FillNumberSelect;
using optionsquote::FillPriceBaseSelect;
using optionsquote::GetSelectedPriceBase;
using optionsquote::SelectPriceBase;
using optionsquote::SetChainCommand;
using optionsquote::SetHtmlFontElement;

// The tests rely on the gaps in this page as much as on its elements: "notselect" is a div, so
// select helpers meet an element of the wrong kind, and no element has the id "missing". In
// "loose" the second option differs from the first only by a capital letter.
constexpr const char* kPage = R"(<html><body>
<ul id="CommandNames"></ul>
<select id="target"></select><select id="closingFraction"></select>
<select id="loose"><option value="bid">B</option><option value="Bid">odd</option><option value="ask">A</option></select>
<div id="sample">x</div><div id="notselect"></div>
</body></html>)";

TEST(OptionPageOps, CommandNamesAreOneKeyWhateverTheirCase) {
  optionsquote::OL2CommandMap map;
  map["alpha"].side = 'S';
  // Indexing inserts when a key is absent, so a case-sensitive map would gain a blank "Alpha"
  // here; the size check after it rules that out.
  EXPECT_EQ(map["Alpha"].side, 'S');
  EXPECT_EQ(map.size(), 1u);
  // Inserted out of order, and with a capital, so the expected sequence can come only from the
  // map's own ordering. "alpha" keeps the spelling it was first inserted with.
  map["Beta"];
  map["al"];
  std::vector<std::string> order;
  for (const auto& [name, def] : map) order.push_back(name);
  EXPECT_EQ(order, (std::vector<std::string>{"al", "alpha", "Beta"})) << "a prefix sorts first";
  EXPECT_NE(map.find("BETA"), map.end());
}

TEST(OptionPageOps, TheChainMapIsWrittenAsAWhole) {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  auto& map = config.OptionDefaults()->OL2ChainDblClickCommands;
  // Emptied first, so the result of the first SetChainCommand doesn't depend on entries the
  // configuration may start with.
  AssignChainCommands(map, {});
  EXPECT_TRUE(SetChainCommand(map, kChainBid, "Buy"));
  // The result tells whether an entry was added, not whether the call worked: false here still
  // replaces "Buy" with "Sell".
  EXPECT_FALSE(SetChainCommand(map, kChainBid, "Sell")) << "a changed entry is no new one";
  EXPECT_EQ(ChainCommands(map).at(kChainBid), "Sell");
  // kChainBid is left out of the new entries and must vanish, which a merge into the old map would
  // fail.
  AssignChainCommands(map, {{kChainAsk, "Buy"}, {kChainOther, "Fill"}});
  EXPECT_EQ(ChainCommands(map), (std::map<chainclickchoice, std::string>{{kChainAsk, "Buy"}, {kChainOther, "Fill"}}));
  AssignChainCommands(map, {});
  EXPECT_TRUE(ChainCommands(map).empty());
}

TEST(OptionPageOps, TheCommandListMarksSelectionAndTheChainKeysUsingEachName) {
  Page p(kPage);
  const std::map<chainclickchoice, std::string> chain{
      {kChainBid, "Buy"}, {kChainAsk, "Buy"}, {kChainMid, "Mid only"}, {kChainOther, "Sell"}};
  // Bit i of the mask selects the name at index i: 0b0101 sets bits 0 and 2, so "Buy" and "Sell"
  // get the extra class.
  ASSERT_TRUE(FillCommandList(p.doc, "CommandNames", {"Buy", "Mid only", "Sell", "Plain"}, 0b0101, chain,
                              "sellistitem", "listsel", "li"));
  const auto items = p.El("CommandNames")->Children();
  ASSERT_EQ(items.size(), 4u);
  struct Row {
    const char *className, *chainSelected, *letters;
  };
  // "Buy" is named by both ask and bid and so carries both letters, "ab". "Mid only" is named by
  // kChainMid yet expects no chain attributes, the same as "Plain", which no key names.
  const Row rows[] = {{"sellistitem listsel", "true", "ab"},
                      {"sellistitem", "<none>", "<none>"},
                      {"sellistitem listsel", "true", "o"},
                      {"sellistitem", "<none>", "<none>"}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(p.Attr(items[i], "class"), rows[i].className) << i;
    EXPECT_EQ(p.Attr(items[i], "chainselected"), rows[i].chainSelected) << i;
    EXPECT_EQ(p.Attr(items[i], "chainselectedcommands"), rows[i].letters) << i;
  }
  EXPECT_FALSE(FillCommandList(p.doc, "missing", {"Buy"}, 0, chain, "", "", "li"));
}

TEST(OptionPageOps, PriceBaseAndNumberSelectsFillSelectAndRead) {
  Page p(kPage);
  // Labels and codes pair by position, so the third option, code 8, gets the value text checked
  // below.
  ASSERT_TRUE(FillPriceBaseSelect(p.doc, "target", {"Bid", "Ask", "Position Cost Basis %"}, {0, 1, 8}));
  const auto options = p.El("target")->Options();
  ASSERT_EQ(options.size(), 3u);
  EXPECT_EQ(p.Attr(options[2], "value"), "position_cost_basis_percent");
  // Starts at a value no option has, so the 8 expected below must come from the read.
  int32_t code = -1;
  ASSERT_TRUE(SelectPriceBase(p.doc, "target", 8));
  ASSERT_TRUE(GetSelectedPriceBase(p.doc, "target", code));
  EXPECT_EQ(code, 8);
  // "Bid" is no key and reads as ask, so it is the first option code 1 finds.
  ASSERT_TRUE(SelectPriceBase(p.doc, "loose", 1));
  EXPECT_EQ(p.El("loose")->SelectedIndex(), 1);
  // Two different refusals: here the select exists but none of its options has code 5, while on
  // the next line the element is no select.
  EXPECT_FALSE(SelectPriceBase(p.doc, "loose", 5));
  EXPECT_FALSE(SelectPriceBase(p.doc, "notselect", 0));
  EXPECT_FALSE(GetSelectedPriceBase(p.doc, "missing", code));

  ASSERT_TRUE(FillNumberSelect(p.doc, "closingFraction", {"All", "Half"}, {1, 0.5}));
  // Number values are written with two decimals, so 0.5 becomes "0.50".
  EXPECT_EQ(p.Attr(p.El("closingFraction")->Options()[1], "value"), "0.50");
  EXPECT_FALSE(FillNumberSelect(p.doc, "notselect", {"All"}, {1}));
}

TEST(OptionPageOps, TheFontSetterWritesPointsWithoutTrailingZeros) {
  Page p(kPage);
  // At most three decimals are kept: 9.1234 is cut to 9.123, 10.5 gets no padding and 12 loses its
  // decimal point too.
  const std::pair<double, const char*> sizes[] = {{12, "12pt"}, {10.5, "10.5pt"}, {9.1234, "9.123pt"}};
  for (const auto& [points, text] : sizes) {
    // The same element is set each time, so each size must replace the one before.
    ASSERT_TRUE(SetHtmlFontElement(p.doc, "sample", "Arial", points, "italic", "bold"));
    EXPECT_EQ(HtmlText::WideToUtf8(p.El("sample")->GetStyle("fontSize")), text);
  }
  EXPECT_EQ(HtmlText::WideToUtf8(p.El("sample")->GetStyle("fontWeight")), "bold");
  EXPECT_FALSE(SetHtmlFontElement(p.doc, "missing", "Arial", 9, "normal", "normal"));
}

}  // namespace
