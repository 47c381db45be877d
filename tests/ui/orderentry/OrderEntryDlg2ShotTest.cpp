// A screenshot of the keyboard order dialog drawn off screen with a pinned font, against a
// golden image: a buy over a quote window, with its price, route and display size.
#include <gtest/gtest.h>

#include "tests/support/FreshDrawServices.h"
#include "tests/support/NeedsFacility.h"

#include <filesystem>

#include "commands/CommandConfirmable.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/PictureCompare.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/TextRenderer.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/orderentry/OrderEntryDlg2.h"
#include "ui/quote/QVQuoteWnd.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateQuoteLayout;
using nbui::frame::CreateWindowTree;
using nbui::frame::GroupMemberWindow;
using nbui::frame::QVWnd;

using nbconfig::QVConfig;
using plat::RECT;
using nbui::quote::InstallQuoteWndCreator;
using nbui::quote::QVQuoteWnd;
using nbui::orderentry::OrderEntryDlg2;
using nbui::orderentry::kOrderEntryDlg2Template;
using nbcommands::Command;
using nbcommands::CommandConfirmable;
using nbcommands::CommandEnvironment;
using nbcommands::OEPopup;
using nbcommands::RegisterCommandsLibrary;

using nbrt::SetScreenDpiProvider;

namespace {

// Draws one fixed buy order in the dialog and compares the picture with a stored one, so whatever
// could change a pixel is set first: the DPI, the font file and the fake window layer. A scripted
// command supplies the field texts, and a quote window in a host gives the dialog the window it
// opens over. The dialog is prepared, created, prepared again and then painted straight into a
// canvas. The process-wide settings are put back at the end, after the windows are gone.
constexpr const char* kDialogShotFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class ShotCommand : public CommandConfirmable {
 public:
  ShotCommand() : CommandConfirmable("BuyShot") {}
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  std::string GetType() const override { return "Script"; }
  // Every text is a constant, so the picture depends on no quote, account or clock. Side 1 is a
  // buy, which the dialog colours green; a display size of "0" would leave that field empty, hence
  // "100".
  bool PreparePopup(OEPopup* popup, CommandEnvironment&, bool) override {
    popup->SetSide(1);
    popup->SetTitle(0, "BUY 300 MSFT");
    popup->SetPrice(0, "20.50");
    popup->SetStatusText("Limit");
    popup->SetRoute("ARCA");
    popup->SetDisplaySize(1, "100");
    popup->SetFlagH("H");
    return true;
  }
};

using ShotHost = nbtest::HostFrameWnd;

TEST(OrderEntryDlg2Shot, BuyOverTheQuoteWindow) {
  NB_NEED(std::filesystem::exists(kDialogShotFont), "pinned test font missing: " << kDialogShotFont);
  rt_test::AttachMain();
  SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
  plat::WindowLayerFakeBackend fake;
  plat::GuiApplication::EnsureCreated();
  // Qt needs the application object before fonts can be added. It returns -1 on failure, and the
  // check below keeps at(0) from reading an empty family list.
  const int id = QFontDatabase::addApplicationFont(kDialogShotFont);
  ASSERT_GE(id, 0);
  QFont::insertSubstitution("Arial", QFontDatabase::applicationFontFamilies(id).at(0));
  // Declared outside the inner block, so its destructor runs after the dialog, windows and
  // configuration are gone, but before that of the fake backend.
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;
  plat::InstallPlatformServices(nullptr);
  {
    RegisterCommandsLibrary();
    QVConfig config("shot", true, nbtest::QuietSectionHosts());
    config.ApplyQuoteSettingsText();
    InstallQuoteWndCreator();
    ShotHost host;
    host.CWnd::Create(nullptr, "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 1000, 800}, nullptr, 0);
    auto layout = CreateQuoteLayout(true, &config);
    // The host is declared before the quote window and so outlives it.
    layout->parentWindow = &host;
    layout->rect = RECT{100, 300, 500, 700};
    std::unique_ptr<QVWnd> quote(CreateWindowTree(layout, nbtest::TestContext()));
    auto* quoteWindow = dynamic_cast<QVQuoteWnd*>(quote.get());
    ASSERT_NE(quoteWindow, nullptr);

    OrderEntryDlg2 dialog(nullptr, &config);
    CommandEnvironment env;
    // The type is spelled out so that the entry is stored as the base pointer, not as QVQuoteWnd*.
    // Prepare refuses when this entry is null.
    env.Store<GroupMemberWindow*>("GROUPMEMBERLEVEL2", quoteWindow);
    auto command = std::make_shared<ShotCommand>();
    ASSERT_TRUE(dialog.Prepare(command, env, true));
    ASSERT_TRUE(dialog.Create(kOrderEntryDlg2Template, nullptr));
    // The first call ran before the window existed; this one fills the dialog again now that it
    // does.
    ASSERT_TRUE(dialog.Prepare(command, env, true));
    fake.Pump();
    RECT client{};
    dialog.GetClientRect(&client);
    nbui::draw::Canvas canvas(client);
    dialog.PaintContent(canvas);
    // An empty result means a match within the tolerance; otherwise the returned text appears in
    // the failure.
    EXPECT_EQ(CompareWithGolden("keyboard_dialog_buy", CopyView(canvas.GetView()), nbtest::kWindowShotTolerance), "");
    dialog.DestroyWindow();
  }
  QFont::removeSubstitutions("Arial");
  nbui::draw::TextRenderer::SetFactory(nullptr);  // later tests measure with the fixed renderer again
  SetScreenDpiProvider(nullptr);
}

}  // namespace
