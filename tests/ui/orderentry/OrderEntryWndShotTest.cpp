// Screenshots of the grid ticket drawn off screen with a pinned font, against golden images:
// the same ticket on the buy side and on the sell side.
#include <gtest/gtest.h>

#include "tests/support/FreshDrawServices.h"
#include "tests/support/NeedsFacility.h"

#include <filesystem>

#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/PageHostWnd.h"
#include "tests/ui/draw/PngFile.h"
#include "tests/ui/orderentry/OrderEntryWndTestSupport.h"
#include "config/QVConfigRights.h"
#include "ui/controls/QVResources.h"
#include "ui/orderentry/OEFlagsPages.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/TextRenderer.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

using nbconfig::Rp;

using plat::RECT;
using nbui::controls::QVResources;

using nbui::orderentry::QVFormWindowsOrderEntryCommand;
using nbui::orderentry::QVOrderEntryWnd2;
using nbui::orderentry::no_wnd_popup_config_embed;

namespace {

constexpr const char* kPinnedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct TicketShot : oewtest::TicketFixture {
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;  // the services SetUp installs
  void SetUp() override {
    NB_NEED(std::filesystem::exists(kPinnedFont), "pinned test font missing: " << kPinnedFont);
    plat::GuiApplication::EnsureCreated();
    const int id = QFontDatabase::addApplicationFont(kPinnedFont);
    ASSERT_GE(id, 0);
    QFont::insertSubstitution("Arial", QFontDatabase::applicationFontFamilies(id).at(0));
    plat::InstallPlatformServices(nullptr);
  }
  void TearDown() override {
    QFont::removeSubstitutions("Arial");
    nbui::draw::TextRenderer::SetFactory(nullptr);  // later tests measure with the fixed renderer again
  }

  PngImage Shot(QVOrderEntryWnd2& w) {
    RECT client{};
    w.CWnd::GetClientRect(&client);
    nbui::draw::Canvas canvas(client);
    w.PaintBackground(canvas.GetView(), client);
    w.ForEachElement(canvas);
    return CopyView(canvas.GetView());
  }
};

TEST_F(TicketShot, GridTicketOnBuyAndOnSell) {
  auto w = Open("Order Entry 4", RECT{0, 0, 417, 150});
  ASSERT_TRUE(w);
  auto& t = w->Ticket();
  w->Impl().routeState.sources.equityCommands = true;
  w->Impl().sourcesStale = false;
  t.symbol = "MSFT";
  t.price = 20.5;
  t.size = 300;
  for (char side : {'B', 'S'}) {
    SCOPED_TRACE(side);
    t.side = side;
    w->ApplyOrderEntrySettings();
    EXPECT_EQ(
        CompareWithGolden(side == 'B' ? "ticket_grid_buy" : "ticket_grid_sell", Shot(*w), nbtest::kWindowShotTolerance),
        "");
  }
}

// With fonts fitted to the height (a new ticket has no font sizes), every shown control and its
// label lie inside the client area, with and without the Go button and when modifying.
TEST_F(TicketShot, FittedFontsKeepEveryControlInsideTheClient) {
  struct Case {
    const char* type;
    bool go;
  };
  for (const Case& c : {Case{"Order Entry 4", true}, Case{"Order Entry 4", false}, Case{"Order Modification", true}})
    for (int32_t height : {120, 150, 180, 204, 250, 300, 400}) {
      SCOPED_TRACE(std::string(c.type) + (c.go ? " go " : " ") + std::to_string(height));
      auto w = Open(c.type, RECT{0, 0, 417, height});
      ASSERT_TRUE(w);
      auto& impl = w->Impl();
      w->useGoButton = c.go;
      impl.settings.FNS.Set(Rp(0));
      impl.settings.LFNS.Set(Rp(0));
      impl.relayoutAsked = true;
      w->ApplyOrderEntrySettings();
      RECT client{};
      w->CWnd::GetClientRect(&client);
      ASSERT_EQ(client.bottom, height);
      int shown = 0;
      EXPECT_EQ(oewtest::ControlsOutsideClient(*w, &shown), "");
      EXPECT_GT(shown, 12);
    }
}

// The Command policy page's drawn part: the framed title, the row labels and the help text
// (its combos and value controls are windows of their own).
TEST_F(TicketShot, TheCommandPolicyPage) {
  QVResources::Get();
  config.Rights().UserRightsEquityCommands.Set(true, false);
  no_wnd_popup_config_embed settings({});
  nbtest::PageHostWnd pages(&config);
  pages.CWnd::Create(nullptr, "pages", WS_OVERLAPPEDWINDOW | WS_VISIBLE, plat::RECT{0, 0, 1000, 800}, nullptr, 0);
  QVFormWindowsOrderEntryCommand page(&settings, &pages);
  page.Activate(0);
  ASSERT_TRUE(page.GetSafeHwnd());
  RECT client{};
  page.GetClientRect(&client);
  nbui::draw::Canvas canvas(client);
  page.PaintContent(canvas);
  EXPECT_EQ(CompareWithGolden("oe_command_page", CopyView(canvas.GetView()), nbtest::kWindowShotTolerance), "");
  page.DestroyWindow();
}

}  // namespace
