// The drawn order confirmations on the real window layer (offscreen), answered by script from
// the form-shown hook, and pictures of three forms with the fixed-advance text renderer.
#include "ui/orderentry/OrderConfirmDialog.h"

#include <gtest/gtest.h>

#include "Business/orderentry/CloseoutConfirmContent.h"
#include "platform/gui/GdiObjects.h"
#include "res/NimbrelRes.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/support/PressKey.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/FixedAdvanceTextRenderer.h"
#include "ui/draw/ResourceBitmaps.h"
#include "ui/draw/UIStyle.h"
#include "ui/orderentry/CloseoutConfirm.h"

namespace ResourceBitmaps = nbui::draw::ResourceBitmaps;

using nbaccounts::CancelReplaceQuestion;
using nbaccounts::ConfirmationList;
using nbaccounts::OrderConfirmer;
using nbaccounts::OrderConfirmerDetail;
using nbaccounts::OrderConfirmerDetails;

using plat::RECT;
using nbui::draw::ClearUIStyleSettings;
using nbui::controls::FormLayout;
using nbui::controls::QVForm;
using nbui::controls::QVResources;
using nbui::controls::SetFormShownHook;
using nbui::controls::YesNoDialog;

using nbui::orderentry::AskDrawnCancelReplace;
using nbui::orderentry::InstallDrawnOrderConfirmer;
using nbui::orderentry::MakeCloseoutConfirmLayout;
using nbui::orderentry::MakeConfirmLayout;
using nbui::orderentry::ShowDrawnBPRequirement;
using nbui::orderentry::ShowDrawnOrderConfirm;
using nbui::orderentry::StyleFontMeasure;

using nbrt::SetScreenDpiProvider;

using nborderentry::BuildCancelReplaceForm;
using nborderentry::BuildOrderConfirmForm;
using nborderentry::CloseoutConfirmContent;
using nborderentry::CloseoutConfirmLine;

namespace {

constexpr int kShotTolerance = 8;

// Every test of this binary measures and draws text with the fixed-advance renderer: the
// shared measurers keep the renderer of their first use.
struct FixedTextEnvironment : ::testing::Environment {
  // googletest runs environments ahead of the first test's SetUp, so the factory is in place
  // before any test measures text.
  void SetUp() override {
    EnsureGuiTestApp();
    nbui::draw::TextRenderer::SetFactory([] { return std::make_unique<nbui::draw::FixedAdvanceTextRenderer>(); });
  }
};
::testing::Environment* const kFixedText = ::testing::AddGlobalTestEnvironment(new FixedTextEnvironment);

// Builds a list holding one confirmation. warningRow is a zero-based index into the rows, and that
// row gets the flag 1; the default of -1 matches no row, so nothing is flagged.
ConfirmationList OrderRows(std::vector<std::pair<std::string, std::string>> rows, int warningRow = -1) {
  auto d = OrderConfirmerDetails::Make("Confirm Order");
  for (size_t i = 0; i < rows.size(); ++i)
    d->rows.push_back(OrderConfirmerDetail::Make(rows[i].first.c_str(), rows[i].second,
                                                 static_cast<int>(i) == warningRow ? 1 : 0));
  return {d};
}

// Installs the process-wide hooks the drawn forms need and takes them out again, so no test leaves
// a hook, a confirmer or a style behind for the next.
class OrderConfirmDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiTestApp();
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    plat::SetBitmapResourceFinder(&NimbrelRes_FindBitmap);
    ResourceBitmaps::SetLoader([this](int id) { return res.GetBitmapBits(id); });
  }
  void TearDown() override {
    SetFormShownHook(nullptr);
    // Assigning a fresh confirmer drops whatever handlers a test installed.
    OrderConfirmer::Instance() = OrderConfirmer();
    // The loader captures this fixture, so it has to be cleared before the fixture goes away, and
    // before res is shut down below.
    ResourceBitmaps::SetLoader({});
    plat::SetBitmapResourceFinder(nullptr);
    SetScreenDpiProvider(nullptr);
    ClearUIStyleSettings();
    res.Shutdown();
  }
  // Draws a layout without opening a window. The background sets the canvas size and is drawn
  // first, because the elements are painted over it in their stored order.
  static PngImage Shot(const FormLayout& layout) {
    nbui::draw::Canvas canvas(layout.background->Rect());
    layout.background->Draw(canvas);
    for (const auto& e : layout.elements) e->Draw(canvas);
    return CopyView(canvas.GetView());
  }
  QVResources res;
};

// A flagged row moves the initial focus to No, and Enter presses the focused button. So Enter
// confirms the plain order but declines the flagged one, while Y confirms both because it does not
// depend on focus.
TEST_F(OrderConfirmDialog, KeysAnswerAndAWarningPutsTheFocusOnNo) {
  InstallDrawnOrderConfirmer();
  const auto plain = OrderRows({{"NCF", "x"}, {"Side", "Buy"}, {"Quantity", "100"}});
  const auto warned = OrderRows({{"NCF", "x"}, {"Side", "Buy"}, {"Quantity", "90000"}}, 2);
  const struct {
    const char* name;
    const ConfirmationList* order;
    UINT key;
    bool focusOnYes;
    bool result;
  } rows[] = {
      {"Enter on Yes", &plain, VK_RETURN, true, true},
      {"Y", &plain, 'Y', true, true},
      {"Escape", &plain, VK_ESCAPE, true, false},
      {"N", &plain, 'N', true, false},
      {"Enter with a warning answers No", &warned, VK_RETURN, false, false},
      {"Y with a warning", &warned, 'Y', false, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    int shown = 0;
    // The hook runs while the form is open and must end it with a key, since the call below
    // returns only once there is an answer. It captures locals of this iteration, so it has to be
    // replaced before another form opens, as happens in the next round and after the loop.
    SetFormShownHook([&](QVForm& f) {
      ++shown;
      auto& form = dynamic_cast<YesNoDialog&>(f);
      EXPECT_EQ(form.YesButton()->Label(), "Yes");
      EXPECT_EQ(form.NoButton()->Label(), "No");
      EXPECT_EQ(form.YesCurrent(), r.focusOnYes);
      RECT client{};
      f.GetClientRect(&client);
      EXPECT_EQ(client.right, 430);  // the labelled layout
      nbtest::PressKey(f, r.key);
    });
    EXPECT_EQ(OrderConfirmer::Instance().ShowOrderConfirmDialog(*r.order, nullptr), r.result);
    // Without the count, a form that never appeared would pass the rows that expect false.
    EXPECT_EQ(shown, 1);
  }
  // Tab moves the focus; closing the window is No.
  SetFormShownHook([&](QVForm& f) {
    nbtest::PressKey(f, VK_TAB);
    nbtest::PressKey(f, VK_RETURN);
  });
  EXPECT_FALSE(ShowDrawnOrderConfirm(plain, nullptr));
  SetFormShownHook([&](QVForm& f) { f.SendMessage(WM_CLOSE, 0, 0); });
  EXPECT_FALSE(ShowDrawnBPRequirement(plain, nullptr));
  // Nobody installed: every question is no.
  OrderConfirmer::Instance() = OrderConfirmer();
  EXPECT_FALSE(OrderConfirmer::Instance().ShowOrderConfirmDialog(plain, nullptr));
}

TEST_F(OrderConfirmDialog, PictureOfAWarningConfirmation) {
  const auto order = OrderRows({{"NCF", "x"},
                            {"Side", "Buy"},
                            {"Market", "ARCA-NB"},
                            {"Quantity", "90000"},
                            {"Symbol", "IBM"},
                            {"Price", "136.20"},
                            {"BP Requirement", "$12,258,000.00"}},
                           3);
  const auto layout = MakeConfirmLayout(BuildOrderConfirmForm(order, nullptr, StyleFontMeasure()));
  // An empty string means the picture matches; otherwise the returned text ends up in the failure
  // message.
  EXPECT_EQ(CompareWithGolden("confirm_warning", Shot(*layout), kShotTolerance), "");
}

TEST_F(OrderConfirmDialog, PictureOfATwoAccountCloseout) {
  CloseoutConfirmContent c;
  c.title = "Closeout 50% of the following Positions?";
  // Three position lines of 18 and two account headings of 22 on top of a fixed 140 give 238.
  c.height = 140 + 18 * 3 + 22 * 2;
  // Positions are given by hand. A line sits 18 below its heading (65 to 83) and 18 below the
  // previous line (83 to 101), and the next heading follows 22 further down, at 123. MSFT has an
  // empty heading because it belongs to the account above.
  const struct {
    const char* account;
    const char* symbol;
    const char* sizes;
    int32_t headingTop, top;
  } lines[] = {{"ACC1", "IBM", "250 (100)", 65, 83}, {"", "MSFT", "-400 (-200)", 0, 101}, {"ACC2", "AAPL", "150 (100)", 123, 141}};
  for (const auto& l : lines) {
    CloseoutConfirmLine line;
    line.accountHeading = l.account;
    line.headingTop = l.headingTop;
    line.top = l.top;
    line.symbol = l.symbol;
    line.sizes = l.sizes;
    c.lines.push_back(line);
  }
  EXPECT_EQ(CompareWithGolden("confirm_closeout_two_accounts", Shot(*MakeCloseoutConfirmLayout(c)), kShotTolerance),
            "");
}

// The pairs cover three situations: side and time in force are the same in both slots, route, size
// and price differ, and the stop is filled only in the second slot.
TEST_F(OrderConfirmDialog, PictureOfAModification) {
  CancelReplaceQuestion q;
  q.side[0] = q.side[1] = "Buy";
  q.route[0] = "ARCA-NB";
  q.route[1] = "ARCA";
  q.size[0] = "500";
  q.size[1] = "5000 (100 Visible)";
  q.symbol = "IBM";
  q.price[0] = "136.20";
  q.price[1] = "Market Price";
  q.stop[1] = "135.50";
  q.timeInForce[0] = q.timeInForce[1] = "DAY";
  q.warning = true;
  const auto layout = MakeConfirmLayout(BuildCancelReplaceForm(q));
  EXPECT_EQ(CompareWithGolden("confirm_modification", Shot(*layout), kShotTolerance), "");
  // The modification's question opens with No focused.
  OrderConfirmer::Instance().askCancelReplace = AskDrawnCancelReplace;
  // Starts as true so that the final check also fails if the hook never ran.
  bool yesFocused = true;
  SetFormShownHook([&](QVForm& f) {
    yesFocused = dynamic_cast<YesNoDialog&>(f).YesCurrent();
    nbtest::PressKey(f, VK_RETURN);
  });
  EXPECT_FALSE(AskDrawnCancelReplace(q));
  EXPECT_FALSE(yesFocused);
}

}  // namespace
