// The drop-down choice through a window service over the in-memory backend: items with a
// repeated key, Select, ShowKey, filtering by prefix or content, Up and Down wrapping, Enter
// with padded and unknown text, a focus loss after the list was hovered, cycling with and
// without a hook, disabling while typing and the button width.
#include "ui/controls/EditDrop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/FocusPic.h"
#include "ui/draw/UIStyle.h"
#include "ui/draw/WindowService.h"

using plat::CRect;
using plat::CWnd;
using plat::POINT;
using plat::RECT;

using nbui::draw::ClearUIStyleSettings;
using nbui::draw::SetUIStyle;
using nbui::controls::EditDrop;
using nbui::controls::EditDropImpl;

namespace {

// Drives the drop-down both through its public calls and through Impl(), where the tests trigger
// what the mouse and keys would. The service host stands for a 400 by 300 window whose client and
// screen coordinates coincide, so one point serves for both. Make constructs the box, fills it,
// attaches it to the service and then places it. The box's callback appends key/value to reports,
// so an empty list shows that a change was silent.
class DropServiceHost : public nbui::draw::WindowServiceHost {
 public:
  // Keeps only a reference, so the window object must outlive this host.
  explicit DropServiceHost(CWnd& wnd) : wnd_(wnd) {}
  HWND GetServiceHwnd() const override { return wnd_.GetSafeHwnd(); }
  RECT GetServiceWindowRect() const override { return RECT{0, 0, 400, 300}; }
  RECT GetServiceClientRect() const override { return RECT{0, 0, 400, 300}; }
  POINT ClientToScreenOf(HWND, POINT p) const override { return p; }
  bool TrackMouseLeave() override { return true; }
  void InvalidateServiceRect(const RECT&) override {}

 private:
  CWnd& wnd_;
};

using Entry = EditDrop::Entry;

// Members are declared in the order they depend on each other: backend, window, service host,
// service, box. Destruction runs the other way round.
struct EditDropTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  }
  // The box is released first, while its service and the window behind it are still usable.
  void TearDown() override {
    drop.reset();
    host.DestroyWindow();
  }
  EditDrop& Make(EditDrop::editable_type type, bool prefixOnly, unsigned format = 0,
                 EditDropImpl::CycleHook hook = {}) {
    // Assigning over an existing box would construct the new one before the old one is released,
    // so tests that call Make twice reset drop in between.
    drop = std::make_shared<EditDrop>(
        9, [this](const Entry& e) { reports.push_back(e.key + "/" + std::to_string(e.value)); }, format, type,
        prefixOnly, true, false, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ", 20, true, 0x000000,
        0xE0E0E0, 0x808080, false, std::move(hook));
    // MSFT appears twice with different values to show which entry wins, and AMS contains "ms"
    // without starting with it, which separates the two filters.
    drop->SetItems({Entry("MSFT", 1, "Microsoft"), Entry("AMS", 2), Entry("IBM", 3), Entry("MSFT", 4, "Other")});
    drop->AttachTo(&service);
    drop->SetPlacement(RECT{10, 10, 110, 30}, -1, -1);
    return *drop;
  }
  // Each character is sent, not posted, so it has been handled when the call returns. The cast
  // keeps a char above 127 from turning negative in the message parameter.
  void Type(const std::string& text) {
    for (char c : text) drop->Impl().edit->SendMessage(WM_CHAR, static_cast<unsigned char>(c), 1);
  }
  std::vector<std::string> ShownKeys() {
    std::vector<std::string> keys;
    for (const auto& e : drop->Impl().shown) keys.push_back(e.key);
    return keys;
  }

  plat::WindowLayerFakeBackend fake;
  CWnd host;
  DropServiceHost serviceHost{host};
  nbui::draw::WindowService service{&serviceHost, nullptr, nullptr};
  std::shared_ptr<EditDrop> drop;
  std::vector<std::string> reports;
};

TEST_F(EditDropTest, ItemsSelectionAndShowKey) {
  EXPECT_THROW(EditDrop(1, {}, 0, EditDrop::editable_type::editable, false, false, false, "", 10, true, 0, 0, 0),
               std::invalid_argument);
  auto& d = Make(EditDrop::editable_type::editable, false);
  auto& s = d.Impl();
  EXPECT_EQ(s.items.at("MSFT").value, 1) << "the first of a key wins in the map";
  EXPECT_EQ(s.itemOrder.size(), 4u) << "the list keeps both";
  d.Select("IBM");
  EXPECT_EQ(d.GetSelectedKey(), "IBM");
  EXPECT_EQ(s.captionElement->Label(), " IBM");
  // A key that is not in the list is accepted and kept, with -1 as its value.
  d.Select("ZZZ");
  EXPECT_EQ(d.GetSelectedKey(), "ZZZ");
  EXPECT_EQ(d.GetSelectedItem().value, -1);
  // ShowKey changes the current entry but leaves no selected key, so the two must be read
  // separately.
  d.ShowKey("AMS");
  EXPECT_EQ(d.GetSelectedKey(), "");
  EXPECT_EQ(s.current.key, "AMS");
  EXPECT_TRUE(reports.empty());
}

TEST_F(EditDropTest, CaptionWithoutTheBlankForFormatOne) {
  auto& d = Make(EditDrop::editable_type::drop_only, false, 1);
  d.Select("IBM");
  EXPECT_EQ(d.Impl().captionElement->Label(), "IBM");
}

TEST_F(EditDropTest, TypingFiltersByPrefixOrContent) {
  for (bool prefix : {true, false}) {
    auto& d = Make(EditDrop::editable_type::editable, prefix);
    d.Impl().OnCaptionPress();
    ASSERT_TRUE(d.Impl().editing);
    Type("ms");
    // Lower-case typing matches upper-case keys. By prefix only the two MSFT entries stay; by
    // content AMS joins them in its list position, and the repeated key is shown twice.
    const std::vector<std::string> expected =
        prefix ? std::vector<std::string>{"MSFT", "MSFT"} : std::vector<std::string>{"MSFT", "AMS", "MSFT"};
    EXPECT_EQ(ShownKeys(), expected) << prefix;
    EXPECT_FALSE(d.Impl().listClosed);
    drop.reset();
  }
}

TEST_F(EditDropTest, UpAndDownWrap) {
  auto& d = Make(EditDrop::editable_type::editable, false);
  d.SetItems({Entry("A", 1), Entry("B", 2), Entry("C", 3)});
  auto& s = d.Impl();
  d.Select("C");
  s.OnCaptionPress();
  // From the last entry the step goes to the first, and the edit's text follows the new entry.
  s.SelectNext();
  EXPECT_EQ(s.current.key, "A");
  EXPECT_EQ(s.edit->GetWindowTextString(), "A");
  s.SelectPrevious();
  EXPECT_EQ(s.current.key, "C");
  EXPECT_TRUE(reports.empty()) << "stepping reports nothing";
}

TEST_F(EditDropTest, EnterWithPaddedAndUnknownText) {
  auto& d = Make(EditDrop::editable_type::editable, false);
  auto& s = d.Impl();
  s.OnCaptionPress();
  // Blanks and case are ignored when looking for the key. The report carries the entry's own
  // spelling and the value of the first MSFT, 1 and not 4.
  s.edit->SetWindowText("  msft ");
  s.Commit();
  EXPECT_EQ(reports, std::vector<std::string>{"MSFT/1"});
  EXPECT_FALSE(s.editing);
  // A commit ends the editing, so the box has to be opened again before the next text.
  s.OnCaptionPress();
  s.edit->SetWindowText("zzz");
  s.Commit();
  EXPECT_EQ(reports.back(), "zzz/-1");
  EXPECT_EQ(d.GetSelectedKey(), "") << "the current entry is the owner's to change";
}

TEST_F(EditDropTest, FocusLossAfterTheListWasHoveredReportsTheListItem) {
  auto& d = Make(EditDrop::editable_type::editable, false);
  auto& s = d.Impl();
  s.OnCaptionPress();
  Type("i");
  ASSERT_NE(s.list->GetSafeHwnd(), nullptr);
  auto& l = s.list->Impl();
  // These fields are set by hand to the state that hovering a row leaves. The typed "i" is no key
  // itself, so a report of MSFT/1 can only come from the highlighted row.
  l.mouseEntered = true;
  l.highlight = 0;
  l.highlightId = 1;
  l.highlightText = "MSFT";
  s.edit->SendMessage(WM_KILLFOCUS);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), "MSFT/1");
  EXPECT_FALSE(s.editing);
}

TEST_F(EditDropTest, CyclingWithAndWithoutAHook) {
  auto& d = Make(EditDrop::editable_type::cycle, false);
  d.SetItems({Entry("A", 1), Entry("B", 2), Entry("C", 3)});
  // With B disabled, the press on A moves on to C, and the next one has to wrap to reach A.
  d.SetEnabledKeys({"A", "C"});
  d.Select("A");
  d.Impl().OnCaptionPress();
  EXPECT_EQ(reports, std::vector<std::string>{"C/3"}) << "B is disabled and skipped";
  d.Impl().OnCaptionPress();
  EXPECT_EQ(reports.back(), "A/1") << "wrapping";
  drop.reset();
  reports.clear();

  // The hook must be passed in before the box exists, so it captures this pointer by reference.
  // The pointer is set once Make returns and before the first press; an earlier press would
  // dereference null.
  EditDrop* self = nullptr;
  auto& h = Make(EditDrop::editable_type::cycle, false, 0, [&](bool) {
    self->Select("IBM");
    // Returning true tells the box that the choice has been made. It then reports the entry the
    // hook selected, IBM, instead of stepping on from AMS.
    return true;
  });
  self = &h;
  h.Select("AMS");
  h.Impl().OnCaptionPress();
  EXPECT_EQ(reports, std::vector<std::string>{"IBM/3"}) << "the hook's entry, no step of its own";
}

TEST_F(EditDropTest, DisablingWhileTypingEndsIt) {
  auto& d = Make(EditDrop::editable_type::editable, false);
  auto& s = d.Impl();
  s.OnCaptionPress();
  ASSERT_TRUE(s.editing);
  d.Disable();
  EXPECT_FALSE(s.editing);
  EXPECT_FALSE(s.edit->IsWindowVisible());
  // Enabling again does not reopen the editor; only a new press or key does.
  d.Enable();
  EXPECT_FALSE(s.editing);
  EXPECT_FALSE(s.edit->IsWindowVisible());
}

TEST_F(EditDropTest, ButtonWidth) {
  auto& d = Make(EditDrop::editable_type::drop_only, false);
  d.SetPlacement(RECT{0, 0, 100, 20}, -1, -1);
  EXPECT_EQ(d.Impl().buttonWidth, 15);
  // In a box taller than it is wide the button stops at 99, one less than the box's width.
  d.SetPlacement(RECT{0, 0, 100, 200}, -1, -1);
  EXPECT_EQ(d.Impl().buttonWidth, 99);
}

}  // namespace

namespace {

// A key that opens the box goes into the edit at once, so keys typed right after it (already
// on their way to the edit) follow it instead of coming before it.
TEST_F(EditDropTest, TheKeyThatOpensTheBoxStaysFirst) {
  auto& d = Make(EditDrop::editable_type::editable, true);
  d.ForwardChar('M', 1);
  ASSERT_TRUE(d.Impl().editing);
  Type("SFT");
  // Runs the messages still waiting. Had the opening key been posted instead of entered at once,
  // it would arrive only now, behind SFT.
  fake.Pump();
  EXPECT_EQ(d.Impl().edit->GetWindowTextString(), "MSFT");
}

// Hovering a cycling box in the classic look lays the focus glow over its caption: the glow
// alone, without the dotted focus rectangle that a focused button shows (alpha 42 at most).
TEST_F(EditDropTest, HoveringACyclingBoxInTheClassicLookShowsTheGlowWithoutDots) {
  SetUIStyle(1);
  auto& d = Make(EditDrop::editable_type::cycle, false);
  auto& s = d.Impl();
  s.OnMouseMove(0, POINT{40, 20});
  const auto glow = std::dynamic_pointer_cast<nbui::draw::FocusPic>(s.captionElement->focusPicture);
  // Cleared before the assertions, because a failing ASSERT leaves the test at once and the style
  // would stay set for later tests. The picture is already held by then.
  ClearUIStyleSettings();
  ASSERT_NE(glow, nullptr);
  glow->Make(90, 20);
  ASSERT_NE(glow->pixels, nullptr);
  uint32_t strongest = 0;
  // The top byte of a pixel is its alpha; the maximum over the whole 90 by 20 picture shows both
  // that something is drawn and how strong it gets.
  for (int32_t i = 0; i < 90 * 20; ++i) strongest = std::max(strongest, glow->pixels[i] >> 24);
  EXPECT_GT(strongest, 0u) << "the glow is drawn";
  EXPECT_LE(strongest, 42u) << "no dotted rectangle over it";
  // This point lies outside the box, so the picture must be taken off again.
  s.OnMouseMove(0, POINT{300, 200});
  EXPECT_EQ(s.captionElement->focusPicture, nullptr);
}

// A box in symbol entry steps the typed symbol's suffix with each comma, as the program's other
// symbol edits do.
TEST_F(EditDropTest, ASymbolEntryBoxCyclesTheSuffixOnTheComma) {
  auto& d = Make(EditDrop::editable_type::editable, true);
  d.EnableSymbolEntry();
  d.ForwardChar('m', 1);
  ASSERT_TRUE(d.Impl().editing);
  Type("sft,,,");
  fake.Pump();
  // Three commas leave a single suffix, since each one replaces the last instead of adding to it.
  // The letters come out in upper case, the suffix in lower case.
  EXPECT_EQ(d.Impl().edit->GetWindowTextString(), "MSFTw");
}

}  // namespace
