// The command list box: its text rules, category colours, compare orders through a sorted
// list, the key box letters and the row shades; a picture of a short list is written beside
// the test for a look.
#include "ui/settings/CommandListBox.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>

#include "commands/Command.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WinControls.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/controls/ConfigHolder.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/GraphicsUnits.h"
#include "tests/support/FakeConfigHosts.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbconfig::QVConfig;
using nbconfig::QVKeyStroke;

using plat::CRect;
using plat::CWnd;
using plat::LBS_NOTIFY;
using plat::LBS_OWNERDRAWFIXED;
using plat::LBS_SORT;
using plat::RECT;
using nbui::draw::BitsView;
using nbui::draw::InterpolateColor;
using nbui::settings::CommandListBox;
using nbcommands::CommandWrapper;

using nbrt::SetScreenDpiProvider;

namespace {

using Entry = CommandListBox::Entry;

Entry Make(const std::string& name, const std::string& description, int32_t category = 7, int32_t order = 1) {
  return std::make_shared<CommandWrapper>(name, description, category, order, nullptr);
}
// The description serves as the name as well, so the order tests can recognise an entry by one
// word.
Entry Keyed(const std::string& description, uint32_t vk, uint32_t mods, int32_t category = 7) {
  auto e = Make(description, description, category);
  e->SetKey(QVKeyStroke::Of(vk, mods));
  return e;
}

// Gives the lists a real parent window and a fixed 96 dpi, which the pixel positions in the paint
// test rely on.
struct CommandListBoxTest : testing::Test {
  CWnd parent;
  CommandListBoxTest() {
    EnsureGuiTestApp();
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 400), nullptr, 0);
  }
  ~CommandListBoxTest() override {
    parent.DestroyWindow();
    SetScreenDpiProvider(nullptr);
  }
  // With sorted set, the list places each added entry by its compare order; without it, entries
  // keep the order of adding, so the paint test can use them by index.
  void Place(CommandListBox& list, bool sorted) {
    const DWORD style = WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY | WS_VSCROLL | (sorted ? LBS_SORT : 0);
    ASSERT_TRUE(list.Create(style, CRect(0, 0, 300, 300), &parent, 100));
    // 21 is also the row height the paint test uses for its rectangles.
    list.SetItemHeight(0, 21);
  }
  static std::vector<std::string> Descriptions(const CommandListBox& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetEntry(i)->description);
    return out;
  }
};

// A page that hands its controls the configuration given.
struct PageWnd : CWnd, nbui::controls::ConfigHolder {
  QVConfig* ControlsConfig() const override { return config; }
  QVConfig* config = nullptr;
};

TEST(CommandListBoxText, TextRulesAndCategoryColours) {
  EnsureGuiTestApp();
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  PageWnd page;
  page.config = &config;  // the page names of the list's page
  ASSERT_TRUE(page.CreateEx(0, "P", "", WS_POPUP, CRect(0, 0, 400, 400), nullptr, 0));
  // The text is pairs joined by ^, the custom name and then the page it stands for, so Homepage is
  // shown as Desk in the cases below.
  config.Layout()->UserCustomPageNames.Set(
      "Desk^Homepage^Page 1^Page1^Page 2^Page2^Page 3^Page3^Page 4^Page4^Page 5^Page5^Page 6^Page6^Page 7^Page7^Page "
      "8^Page8^Page 9^Page9",
      true);
  config.Layout()->userPageNamesChanged();
  // Description and name are joined with a slash, unless the description is empty or equal to the
  // name. Display texts drop the name and put in the page's custom name; nameOnly leaves the name
  // alone, but with both flags set the joined form comes back.
  struct Case {
    const char* name;
    const char* description;
    bool nameOnly, displayTexts;
    const char* text;
  } cases[] = {
      {"B100", "Buy 100", false, false, "Buy 100/B100"},
      {"B100", "B100", false, false, "B100"},
      {"B100", "", false, false, "B100"},
      {"B100", "Buy 100", false, true, "Buy 100"},
      {"Home", "Homepage", false, true, "Desk"},
      {"B100", "Buy 100", true, false, "B100"},
      {"B100", "Buy 100", true, true, "Buy 100/B100"},
  };
  CommandListBox list(false, 0, false);
  ASSERT_TRUE(list.Create(WS_CHILD | LBS_OWNERDRAWFIXED, CRect(0, 0, 300, 300), &page, 100));
  for (const Case& c : cases) {
    // The flags are changed on the same list before each case, so the text is worked out from them
    // at the time of the call.
    list.nameOnly = c.nameOnly;
    list.useDisplayTexts = c.displayTexts;
    EXPECT_EQ(list.EntryText(*Make(c.name, c.description)), c.text) << c.name << "/" << c.description;
  }
  // The list is a child of the page, so it goes before its parent.
  list.DestroyWindow();
  page.DestroyWindow();
  // A COLORREF keeps red in its low byte, so 0x80 is a dark red and 0x800000 a dark blue.
  // Categories 0 and 11 come out black, like 4 and 7.
  const std::pair<int, COLORREF> colours[] = {{1, 0x800000}, {2, 0x5C5C}, {3, 0x800080}, {4, 0},      {7, 0},
                                              {8, 0x002080}, {9, 0x80},   {0, 0},        {11, 0}};
  for (const auto& [category, colour] : colours) EXPECT_EQ(CommandListBox::CategoryColour(category), colour) << category;
}

TEST_F(CommandListBoxTest, CompareOrdersPlaceAddedEntries) {
  {
    // By order number, -1 last; equal numbers by description.
    CommandListBox list(false, CommandListBox::kByOrder, true);
    Place(list, true);
    for (auto e : {Make("n", "none", 7, -1), Make("b", "b", 7, 2), Make("z", "z", 7, 1), Make("a", "a", 7, 2)})
      list.AddEntry(e);
    // Numbers 1, 2, 2 and -1: z leads, a and b share 2 and are ordered by description, and -1 goes
    // to the end although it is the smallest number.
    EXPECT_EQ(Descriptions(list), (std::vector<std::string>{"z", "a", "b", "none"}));
  }
  {
    // By key: no key first, then by sort group (F keys before the keypad), then by code.
    CommandListBox list(true, CommandListBox::kByKey, true);
    Place(list, true);
    // Keypad 5 has the code 0x65, below F1's 0x70, yet must come last: the sort group is compared
    // before the code.
    list.AddEntry(Keyed("pad5", 0x65, 0));
    list.AddEntry(Keyed("F2", 0x71, 0));
    list.AddEntry(Keyed("A", 'A', 0));
    list.AddEntry(Make("free", "free"));
    list.AddEntry(Keyed("shiftF2", 0x71, QVKeyStroke::kShift));
    list.AddEntry(Keyed("F1", 0x70, 0));
    // F2 and Shift+F2 share a code, and the one without a modifier comes first.
    EXPECT_EQ(Descriptions(list), (std::vector<std::string>{"free", "A", "F1", "F2", "shiftF2", "pad5"}));
  }
  {
    // Any other order by description, byte by byte, the shorter first.
    CommandListBox list(false, CommandListBox::kByText, true);
    Place(list, true);
    for (const char* d : {"Sell", "Buy 100", "Buy", "buy"}) list.AddEntry(Make(d, d));
    // Byte order puts capitals before small letters, so "buy" follows "Sell".
    EXPECT_EQ(Descriptions(list), (std::vector<std::string>{"Buy", "Buy 100", "Sell", "buy"}));
    EXPECT_EQ(CommandListBox::CompareText("Buy", *Make("x", "Buy")), 0);
    // Indexes outside 0 to 3 give null instead of an entry, and so does a list with nothing
    // selected.
    EXPECT_EQ(list.GetEntry(-1), nullptr);
    EXPECT_EQ(list.GetEntry(4), nullptr);
    EXPECT_EQ(list.GetSelectedEntry(), nullptr);
  }
}

TEST_F(CommandListBoxTest, RowShadesKeyBoxLettersAndPlainKeyBand) {
  CommandListBox list(true, CommandListBox::kByOrder, true);
  // Unsorted, so that indexes 0, 1 and 2 below are the entries in the order they are added.
  Place(list, false);
  list.AddEntry(Keyed("Buy 100", 'B', QVKeyStroke::kShift | QVKeyStroke::kCtrl));
  list.AddEntry(Keyed("Sell 100", 'S', 0, 1));
  list.AddEntry(Make("Cancel", "Cancel", 3));
  const RECT row{0, 0, 300, 21};
  const auto argb = [](COLORREF c) { return GraphicsUnits::ToArgb(c); };
  // The key box is 21 + 25 = 46 wide and its third 15, so the letters for Shift, Ctrl and Alt are
  // looked for from 0 to 15, 15 to 31 and 31 to 46.
  const int w = 21 + 25, t = w / 3;
  // Counts the pixels that differ from the second row colour in the top 15 lines, so it suits rows
  // painted on that colour.
  const auto lettersIn = [&](const BitsView& v, int from, int to) {
    int n = 0;
    for (int y = 0; y < t; ++y)
      for (int x = from; x < to; ++x)
        if (v.At(x, y) != argb(CommandListBox::kRowB)) ++n;
    return n;
  };
  {
    nbui::draw::Canvas canvas(row);
    list.PaintItem(canvas, row, 0, false);
    const BitsView v = canvas.GetView();
    EXPECT_EQ(v.At(299, 20), argb(CommandListBox::kRowB)) << "even rows use the second colour";
    EXPECT_GT(lettersIn(v, 0, t), 0) << "S";
    EXPECT_GT(lettersIn(v, t, w - t), 0) << "C";
    // The key has Shift and Ctrl but no Alt, so the last third stays blank.
    EXPECT_EQ(lettersIn(v, w - t, w), 0) << "no A";
    // In the middle third the "C" (its red ink) sits wholly above the key name (dark ink).
    int lowestLetter = -1, highestName = 1000;
    for (int y = 0; y < 21; ++y)
      for (int x = t; x < w - t; ++x) {
        const uint32_t c = v.At(x, y);
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF;
        if (c == argb(CommandListBox::kRowB)) continue;
        // Red ink belongs to the modifier letter and dark ink to the key name. Pale blended pixels
        // at the edges match neither test and are passed over.
        if (r > g + 16)
          lowestLetter = std::max(lowestLetter, y);
        else if (g < 0x90)
          highestName = std::min(highestName, y);
      }
    // Stays -1 if no red ink was found, which would otherwise pass the comparison below.
    EXPECT_GE(lowestLetter, 0);
    EXPECT_LT(lowestLetter, highestName) << "the modifier letter runs into the key name";
    // A blank line at least parts the letters' ink from the key name's in the box.
    std::vector<bool> inked(21, false);
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < w; ++x) inked[y] = inked[y] || v.At(x, y) != argb(CommandListBox::kRowB);
    int runs = 0;
    // A run starts at an inked line with a blank one, or the top of the row, above it. Two runs
    // mean letters, gap, key name; one would mean they touch.
    for (int y = 0; y < 21; ++y) runs += inked[y] && (y == 0 || !inked[y - 1]);
    EXPECT_EQ(runs, 2) << "the letters and the key name run together";
  }
  {
    nbui::draw::Canvas canvas(row);
    list.PaintItem(canvas, row, 1, false);
    const BitsView v = canvas.GetView();
    EXPECT_EQ(v.At(299, 20), argb(CommandListBox::kRowA)) << "odd rows; the band leaves 3 at the right";
    // The band ends before the last three pixels, so 296 is inside it while 299, checked above,
    // shows the plain row colour.
    EXPECT_EQ(v.At(296, 20), argb(CommandListBox::kPlainKey)) << "a key without modifiers is banded";
    EXPECT_EQ(v.At(296, 1), argb(CommandListBox::kRowA)) << "the band leaves 3 at the top";
  }
  {
    nbui::draw::Canvas canvas(row);
    list.PaintItem(canvas, row, 2, true);
    // Row 2 is even, so its selected colour starts from kRowB.
    EXPECT_EQ(canvas.GetView().At(299, 20), argb(InterpolateColor(0.5, CommandListBox::kRowB, 0)))
        << "selected: half way to black";
  }
  // A page's own shading overrides the row parity.
  list.SetShade(list.GetEntry(2).get(), false);
  {
    nbui::draw::Canvas canvas(row);
    list.PaintItem(canvas, row, 2, false);
    // Index 2 is even and would take kRowB; the shade set for its entry gives kRowA instead.
    EXPECT_EQ(canvas.GetView().At(299, 20), argb(CommandListBox::kRowA));
  }

  // The picture of the list, for a look.
  const RECT all{0, 0, 300, 63};
  nbui::draw::Canvas canvas(all);
  for (int i = 0; i < 3; ++i) {
    const RECT r{0, i * 21, 300, i * 21 + 21};
    // Each row is painted on a canvas of its own with the row's real coordinates and then copied
    // to its place, so the copy reads from r.top down.
    nbui::draw::Canvas one(r);
    list.PaintItem(one, r, i, i == 1);
    const BitsView from = one.GetView();
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 300; ++x) canvas.GetView().At(x, i * 21 + y) = from.At(x, r.top + y);
  }
  // The path is relative, so the picture ends up under the directory the test is run from.
  std::filesystem::create_directories("shots");
  EXPECT_TRUE(WritePng("shots/CommandListBox.png", CopyView(canvas.GetView())));
}

}  // namespace
