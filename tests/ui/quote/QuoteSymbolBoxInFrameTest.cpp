// The montage's symbol box, in a montage made by the main frame as the program makes it: the
// box's edit types in the montage's symbol colours, and a digit typed into the empty box goes
// to the tier box.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gui/DC.h"
#include "tests/support/QueuePump.h"
#include "tests/ui/quote/QuoteWindowInFrame.h"
#include "ui/controls/EditDrop.h"
#include "ui/quote/QVQuoteWnd.h"

namespace {

using plat::CDC;

class QuoteSymbolBoxInFrameTest : public nbtest::QuoteWindowInFrame {
 protected:
  // A montage from the frame, its posted creation steps run, with its symbol box opened.
  std::unique_ptr<nbui::quote::QVQuoteWnd> OpenedMontage() {
    auto w = MakeQuoteWindow(true);
    if (!w || !w->SymbolBox()) return nullptr;
    nbtest::PumpPending();
    w->SymbolBox()->Impl().OnCaptionPress();
    return w;
  }
};

TEST_F(QuoteSymbolBoxInFrameTest, TheBoxTypesInYellowOnItsDarkFace) {
  auto w = OpenedMontage();
  ASSERT_NE(w, nullptr);
  auto& edit = *w->SymbolBox()->Impl().edit;
  ASSERT_TRUE(edit.GetSafeHwnd());
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SetTextColor(RGB(255, 255, 255));
  const LRESULT brush =
      w->SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(edit.GetSafeHwnd()));
  ASSERT_NE(brush, 0);
  EXPECT_EQ(dc.GetTextColor(), 0xFFFFu);
  EXPECT_EQ(plat::CBrush::FromHandle(reinterpret_cast<HBRUSH>(brush))->Color(), 0x302C2Cu);
}

TEST_F(QuoteSymbolBoxInFrameTest, ADigitTypedIntoTheEmptyBoxGoesToTheTierBox) {
  const struct {
    const char* typed;
    bool toTierBox;
  } cases[] = {{"", true}, {"M", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto w = OpenedMontage();
    ASSERT_NE(w, nullptr);
    auto& edit = *w->SymbolBox()->Impl().edit;
    ASSERT_TRUE(edit.GetSafeHwnd());
    edit.SetWindowText(c.typed);
    plat::MSG key{edit.GetSafeHwnd(), WM_KEYDOWN, '5', 0};
    EXPECT_EQ(edit.PreTranslateMessage(&key) != FALSE, c.toTierBox);
    nbtest::PumpPending();
    EXPECT_EQ(w->TierBox().FirstChar(), c.toTierBox ? '5' : '\0');
    EXPECT_EQ(edit.GetWindowTextString(), c.typed);
  }
}

}  // namespace
