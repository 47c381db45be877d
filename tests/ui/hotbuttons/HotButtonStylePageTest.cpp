// The hot button bar's "Style" page on the headless page host: the bar's colour into the page
// without writing it back, a picked colour repainting the bar before OK, a saved style and
// Cancel putting the colour and the saved styles back, and nothing read before the page is
// ready.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/support/TestGroups.h"
#include "config/QVConfig.h"
#include "config/QVConfigStyle.h"
#include "platform/gui/MessagePump.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/PageHostWnd.h"
#include "tests/support/PageDocument.h"
#include "tests/support/QueuePump.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/groups/Group.h"
#include "ui/hotbuttons/HotButtonStylePage.h"
#include "ui/hotbuttons/HotButtonsHooks.h"
#include "ui/hotbuttons/QVHotButtonsWnd.h"
#include "ui/html/HtmlStyle.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::CreateLayoutForType;
using nbui::frame::GroupManager;
using nbui::frame::SetLayoutTypeMaker;
using nbui::frame::SettingsPageList;

using nbconfig::QVConfig;
using plat::RECT;
using nbui::hotbuttons::HotButtonStyleSettingsPage;
using nbui::hotbuttons::HotButtonsHooks;
using nbui::hotbuttons::InstallHotButtonsWnd;
using nbui::hotbuttons::QVFormWindowsHotButtonStyle;
using nbui::hotbuttons::QVHotButtonsWnd;

using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HtmlDoc;

using nbrt::SetScreenDpiProvider;

namespace stylepage {
namespace {

using BarHost = nbtest::PageHostWnd;

// Fixture with one bar and at most one style page over it. The bar starts with the colour
// 0x112233, and the tests open the page themselves because one of them needs it not ready. The
// page holds references to the bar and the host, so both must outlive it.
struct HotButtonStylePage : testing::Test {
  struct Attached {
    Attached() { rt_test::AttachMain(); }
  } attached;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  // Read by the member initializer, before the constructor body puts this fixture's config in its
  // place; the destructor puts it back.
  QVConfig* saved = QVConfig::current;
  BarHost host{&config};
  std::unique_ptr<QVHotButtonsWnd> bar;
  std::unique_ptr<QVFormWindowsHotButtonStyle> page;

  HotButtonStylePage() {
    EnsureGuiTestApp();
    // A fixed 96 dpi keeps the layout independent of the machine's screen.
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    QVConfig::current = &config;
    config.Style()->AddBuiltInStyles();
    nbtest::TestGroups().Reset();
    InstallHotButtonsWnd();
    host.CWnd::Create(nullptr, "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 1200, 600}, nullptr, 0);
    auto l = CreateLayoutForType("HotButtons", &config);
    l->parentWindow = &host;
    l->rect = RECT{0, 0, 400, 100};
    // The creator hands back a raw pointer that the fixture owns from here on. Another window type
    // would make the cast give null, and the next line would fail.
    bar.reset(dynamic_cast<QVHotButtonsWnd*>(l->creator(nbtest::TestContext())));
    // Parsed before Create, so the window comes up with the colour already set. The text form
    // carries it in decimal.
    bar->Parse("V1:BC:1122867");  // 0x112233
    bar->Create(l);
  }
  ~HotButtonStylePage() override {
    // The page refers to the bar and has to go first.
    page.reset();
    bar.reset();
    HotButtonsHooks::Instance() = HotButtonsHooks{};
    SetLayoutTypeMaker("HotButtons", nullptr);
    SetLayoutTypeMaker("Shortcuts", nullptr);
    // Messages still queued by the closed windows run here, while this fixture's config is alive
    // and current.
    nbtest::PumpPending();
    nbtest::TestGroups().Reset();
    QVConfig::current = saved;
    SetScreenDpiProvider(nullptr);
  }
  // Sets the config before the page is shown, because filling runs during ShowPage, which is
  // handed the page's ready flag. The returned reference is to the fixture's own page and ends
  // with the next Open or the teardown.
  QVFormWindowsHotButtonStyle& Open() {
    page = std::make_unique<QVFormWindowsHotButtonStyle>(*bar, &host);
    page->config = &config;
    nbtest::ShowPage(*page, page->ready);
    return *page;
  }
  HtmlDoc Doc() { return nbtest::PageDoc(*page); }
  COLORREF Background(const char* id) {
    // The start value has its high byte set, so it equals no plain 24-bit colour: if the lookup
    // leaves it untouched, the comparison in the test fails instead of passing by chance.
    COLORREF c = 0xFF000000;
    HTMLGetElementBackgroundColor(Doc().GetElement(id).get(), c);
    return c;
  }
  // The pixel the bar paints its background with.
  GraphicsUnits::argb_color Painted() {
    // Painting goes straight into a small canvas, so no paint message is needed. The pixel read,
    // (4, 4), lies in the middle of the 8x8 area.
    const RECT r{0, 0, 8, 8};
    nbui::draw::Canvas canvas(r);
    bar->PaintBackground(canvas.GetView(), r);
    return canvas.GetView().At(4, 4);
  }
};

TEST_F(HotButtonStylePage, APickedColourRepaintsTheBarAndCancelPutsColourAndStylesBack) {
  // Taken before the page opens, as the list that Cancel must bring back.
  const auto stylesBefore = config.Style()->GetStyleNames();
  auto& p = Open();
  // Filling shows the bar's colour and writes nothing back.
  EXPECT_EQ(Background("b1"), 0x112233u);
  EXPECT_EQ(Background("bgcolordiv"), 0x112233u);
  EXPECT_EQ(bar->BC.value.value, 0x112233u);

  std::string asked;
  // Takes the place of the modal dialog. The pick goes back through the colour reference, and the
  // caption is kept to check what the page asked for.
  p.runColorDialog = [&](COLORREF& colour, const std::string& caption) {
    asked = caption;
    colour = 0x0000FF;
  };
  // The handler runs inside Click, so the checks below need no pumping.
  p.control.Document()->Click(Doc().GetElement("bgcolordiv").shared());
  EXPECT_EQ(asked, "the background");
  EXPECT_EQ(bar->BC.value.value, 0x0000FFu);
  EXPECT_EQ(Painted(), GraphicsUnits::ToArgb(0x0000FF)) << "the bar shows the colour before the dialog closes";
  EXPECT_EQ(Background("b1"), 0x0000FFu);

  // A cancelled pick changes nothing.
  p.runColorDialog = [](COLORREF& colour, const std::string&) { colour = 0xFF000000; };
  // The callback answers with 0xFF000000, the value that stands for no pick, so the bar must keep
  // 0x0000FF from the pick before.
  p.control.Document()->Click(Doc().GetElement("bgcolordiv").shared());
  EXPECT_EQ(bar->BC.value.value, 0x0000FFu);

  // A style saved under a typed name, then Cancel.
  Doc().SetValue("StyleNameToAdd", std::string("Red Bar"));
  // The name is taken from the StyleNameToAdd field, which must be filled first. The new style
  // gets the bar's present colour, 0x0000FF, as its chart background.
  p.AddStyle();
  ASSERT_TRUE(config.Style()->HasStyle("Red Bar"));
  EXPECT_EQ(config.Style()->GetStyleSpec("Red Bar").chart.background, 0x0000FFu);
  // True lets the dialog close. The colour returns to 0x112233, the value from when the page
  // opened.
  EXPECT_TRUE(p.OKToCancel());
  EXPECT_EQ(bar->BC.value.value, 0x112233u);
  EXPECT_EQ(Painted(), GraphicsUnits::ToArgb(0x112233));
  // Comparing the whole list shows both that "Red Bar" is gone and that no earlier style was lost
  // with it.
  EXPECT_EQ(config.Style()->GetStyleNames(), stylesBefore);
}

TEST_F(HotButtonStylePage, NothingIsReadBeforeThePageIsReady) {
  // Made without Open, so the page is not shown and ready stays false. Saving in this state must
  // leave the bar alone; reading unfilled fields would overwrite its colour.
  page = std::make_unique<QVFormWindowsHotButtonStyle>(*bar, &host);
  page->SaveHtml();
  EXPECT_EQ(bar->BC.value.value, 0x112233u);
  EXPECT_FALSE(page->ready);
}

TEST_F(HotButtonStylePage, TheBarsSettingsBookOffersButtonsThenStyleBeforeTheBasePages) {
  const SettingsPageList pages = bar->CreateSettingsForm();
  // Stops the test before the indexing below if a page is missing. The base pages may follow, so
  // the size is a lower bound.
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(pages[0].first, "Buttons");
  EXPECT_EQ(pages[1].first, "Style");
  EXPECT_NE(dynamic_cast<HotButtonStyleSettingsPage*>(pages[1].second.get()), nullptr);
}

}  // namespace
}  // namespace stylepage
