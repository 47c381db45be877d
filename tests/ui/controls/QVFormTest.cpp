// The dialog base through the in-memory backend: client size from the layout's background,
// the rounded window region, refitting on paint, and a form whose name nobody registered.
#include "ui/controls/QVForm.h"

#include <gtest/gtest.h>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/DEBackground.h"

namespace {

constexpr UINT kTemplate = 29001;

struct QVFormWindowTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    DialogTemplate t;
    t.style = WS_POPUP;
    t.cx = 40;
    t.cy = 20;
    plat::RegisterDialogTemplate(kTemplate, t);
    res.BuildBuiltInLayouts();
  }
  void TearDown() override {
    SetScreenDpiProvider(nullptr);
    res.Shutdown();
  }
  plat::WindowLayerFakeBackend fake;
  QVResources res;
};

TEST_F(QVFormWindowTest, ClientAreaFollowsTheBackgroundAndARoundedOutlineSetsTheRegion) {
  QVForm login(kTemplate, res.GetFormLayout("QVLoginDlg"));
  ASSERT_TRUE(login.Create(kTemplate));
  RECT client{};
  login.GetClientRect(&client);
  EXPECT_EQ(client.right, 572);
  EXPECT_EQ(client.bottom, 307);
  EXPECT_TRUE(plat::WindowLayerFakeBackend::PeerOf(login)->hasMask);

  QVForm page(kTemplate, res.GetFormLayout("QVFormAdminRisk"));
  ASSERT_TRUE(page.Create(kTemplate));
  page.GetClientRect(&client);
  EXPECT_EQ(client.right, 729);
  EXPECT_EQ(client.bottom, 203);
  EXPECT_FALSE(plat::WindowLayerFakeBackend::PeerOf(page)->hasMask);  // a plain rectangle

  // A resized form refits its background on the next paint.
  page.SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, 300, 100, SWP_NOMOVE | SWP_NOZORDER);
  OffDrawGraphics::Canvas canvas(RECT{0, 0, 300, 100});
  page.PaintContent(canvas);
  EXPECT_EQ(page.Layout()->background->width, 300);
  EXPECT_EQ(page.Layout()->background->height, 100);
  fake.Paint(page);  // the real paint path runs too
  page.DestroyWindow();
  login.DestroyWindow();
}

TEST_F(QVFormWindowTest, UnregisteredFormGetsABackgroundOfItsTemplateSize) {
  QVForm form(kTemplate, res.GetFormLayout("QVFormNobodyRegistered"));
  ASSERT_TRUE(form.Create(kTemplate));
  ASSERT_NE(form.Layout(), nullptr);
  RECT client{};
  form.GetClientRect(&client);
  EXPECT_GT(client.right, 0);
  EXPECT_EQ(form.Layout()->background->width, client.right);
  EXPECT_EQ(form.Layout()->background->height, client.bottom);
  fake.Paint(form);
  form.DestroyWindow();
}

}  // namespace
