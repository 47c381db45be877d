// The order ticket's look and its sends by button and key on the fake backend: fonts fitted to a
// new window, the look in a named style, the layer controls' colours, the "(linked)" text, and
// the sends the trader's settings choose.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "tests/support/TestGroups.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigStyle.h"
#include "config/ValueTypes.h"
#include "platform/gui/DC.h"
#include "platform/gui/KeyState.h"
#include "tests/support/QueuePump.h"
#include "tests/ui/orderentry/OrderEntryWndTestSupport.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/NBPopupMenu.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"
#include "ui/orderentry/OrderEntryWndMakers.h"

using nbui::frame::GroupManager;

using nbconfig::Rp;
using nbconfig::StyleSpec;
using plat::CDC;
using plat::CFont;
using plat::MSG;
using plat::RECT;
using nbui::draw::InterpolateColor;
using nbui::controls::EditDrop;
using nbui::controls::PointsToPixels;
using nbui::controls::QVResources;

using nbui::orderentry::FittedFontPoints;
using nbui::orderentry::QVOrderEntryWnd2;
namespace oew = nbui::orderentry::oew;

namespace {

using oewtest::TicketFixture;

// The expected size is worked out from the client height the ticket really has, not from the 150
// passed to Open, so the check does not depend on how much the frame takes. The labels follow the
// fields at four fifths of their size, both in the stored settings and in the values the ticket
// draws with.
TEST_F(TicketFixture, ANewGridTicketFitsItsFontsToItsHeight) {
  auto w = Open("Order Entry 4", RECT{0, 0, 417, 150});
  ASSERT_TRUE(w);
  RECT client{};
  // The qualified call runs the base window's version even if the ticket class declares its own.
  w->CWnd::GetClientRect(&client);
  const double points = FittedFontPoints(client.bottom - client.top, w->useGoButton, false);
  const auto& s = w->Impl().settings;
  EXPECT_EQ(s.FNN.value, "Arial");
  EXPECT_DOUBLE_EQ(s.FNS.value.value, points);
  EXPECT_DOUBLE_EQ(s.LFNS.value.value, 0.8 * points);
  EXPECT_DOUBLE_EQ(w->Impl().controlSize, points);
  EXPECT_DOUBLE_EQ(w->Impl().labelSize, 0.8 * points);
}

// The grid half checks that a written style takes effect within the call and can be read back. The
// classic half checks that neither writing nor reading carries a look across.
TEST_F(TicketFixture, ANamedStyleReachesGridTicketsOnly) {
  StyleSpec style;
  style.chart.background = 0x202020;
  style.chart.foreground = 0x406080;
  style.chart.text = 0xF0F0F0;
  style.chart.good = 0x00C000;
  style.chart.bad = 0x0000C0;
  style.columned.bodyFace = "Tahoma";
  style.columned.bodySize = 11;
  style.orderEntry.labelSize = 7.5;

  auto grid = Open("Order Entry 4", RECT{0, 0, 417, 150});
  ASSERT_TRUE(grid);
  auto& i = grid->Impl();
  // Counted after the opening and before the write, so the later comparisons measure WriteStyle's
  // own work.
  const int64_t layoutsBefore = i.layoutCount, appliesBefore = i.applyCount;
  grid->WriteStyle(&style);
  // Applied at once with force: colours, fonts and labels, laid out without a second pass.
  EXPECT_EQ(i.backgroundColour, 0x202020u);
  EXPECT_EQ(i.foregroundColour, 0x406080u);
  EXPECT_EQ(i.textColour, 0xF0F0F0u);
  EXPECT_EQ(i.buyColour, 0x00C000u);
  EXPECT_EQ(i.sellColour, 0x0000C0u);
  EXPECT_EQ(i.controlFace, "Tahoma");
  EXPECT_EQ(i.controlSize, 11);
  EXPECT_EQ(i.labelSize, 7.5);
  // The label colour is the even mix of field and text colour: 40 and F0 give 98, 60 and F0 give
  // A8, 80 and F0 give B8, so 0x98A8B8.
  EXPECT_EQ(i.labelsById.at(oew::kPrice)->colour, InterpolateColor(0.5, 0x406080, 0xF0F0F0));
  // A scheduled apply runs 25 ms after the change, so after 30 ms on the fake clock both counters
  // are settled.
  fake.Advance(30);
  EXPECT_EQ(i.applyCount, appliesBefore + 1);
  EXPECT_EQ(i.layoutCount, layoutsBefore);
  // Read back into an empty record: the same look.
  StyleSpec read;
  grid->ReadStyle(&read);
  EXPECT_EQ(read.chart.background, 0x202020u);
  EXPECT_EQ(read.chart.bad, 0x0000C0u);
  EXPECT_EQ(read.columned.bodyFace, "Tahoma");
  EXPECT_EQ(read.orderEntry.labelSize, 7.5);

  // The classic ticket keeps its own look and only applies its settings again.
  auto classic = Open("Order Entry 2", RECT{0, 0, 200, 200});
  ASSERT_TRUE(classic);
  const uint32_t before = classic->Impl().settings.BGC.value.value;
  const int64_t classicApplies = classic->Impl().applyCount;
  classic->WriteStyle(&style);
  EXPECT_EQ(classic->Impl().settings.BGC.value.value, before);
  StyleSpec untouched;
  classic->ReadStyle(&untouched);
  // A classic ticket fills nothing in, so the record still holds its constructed default.
  EXPECT_EQ(untouched.chart.background, StyleSpec().chart.background);
  fake.Advance(30);
  EXPECT_EQ(classic->Impl().applyCount, classicApplies + 1);
}

// The field font settings reach the drop-downs and spins of a grid ticket: the drop-downs in the
// control font with their lists in its bold form (the symbol bold throughout), the spins in it
// without italics.
TEST_F(TicketFixture, TheFieldFontReachesTheDropDownsAndSpins) {
  auto w = Open("Order Entry 4", RECT{0, 0, 417, 150});
  ASSERT_TRUE(w);
  auto& i = w->Impl();
  auto& s = i.settings;
  // The first row needs three different fonts: regular italic for the fields, bold italic for the
  // lists' bold form and regular upright for the spins. In the second row, bold and not italic,
  // all three requests are the same, and the flags must also change back from the first row.
  const struct {
    const char* face;
    double points;
    bool bold, italic;
  } rows[] = {{"Tahoma", 11, false, true}, {"Arial", 14, true, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.face);
    s.FNN.Set(row.face);
    s.FNS.Set(Rp(row.points));
    s.FNB.Set(row.bold);
    s.FNI.Set(row.italic);
    // Setting the values alone does not restyle the ticket; ApplyStyle reads them, and force makes
    // it run even when it would find nothing changed.
    ASSERT_TRUE(w->ApplyStyle(true));
    const int32_t px = PointsToPixels(row.points);
    // The fonts are compared by address below, which relies on GetFont returning the same object
    // for the same face, size and flags.
    CFont* main = nbui::controls::GetFont(row.face, px, row.bold, row.italic, false);
    CFont* bold = nbui::controls::GetFont(row.face, px, true, row.italic, false);
    CFont* spin = nbui::controls::GetFont(row.face, px, row.bold, false, false);
    for (EditDrop* d : {i.marketDrop.get(), i.orderTypeDrop.get(), i.tifDrop.get(), i.symbolDrop.get()}) {
      const bool symbol = d == i.symbolDrop.get();
      EXPECT_EQ(d->Impl().font, symbol ? bold : main) << d->Impl().id;
      // The list keeps the text renderer's form of a font, so the expected font goes through
      // TextFontOf before the addresses are compared.
      EXPECT_EQ(d->Impl().list->Impl().normalFont, QVResources::TextFontOf(symbol ? bold : main)) << d->Impl().id;
      EXPECT_EQ(d->Impl().list->Impl().boldFont, QVResources::TextFontOf(bold)) << d->Impl().id;
    }
    for (auto& [id, sp] : i.spinsById) EXPECT_EQ(sp->Impl().font, spin) << id;
  }
}

// The solid look emphasises the side's button with a larger, underlined font of the other
// weight and slant, and the other button with a smaller one; the plain look gives both the
// control font itself.
TEST_F(TicketFixture, TheSolidLookGivesTheSideButtonsTheirOwnFonts) {
  config.Settings().OEWindowUseSolidButtons.Set(true, true);
  auto w = Open("Order Entry 4", RECT{0, 0, 417, 150});
  ASSERT_TRUE(w);
  auto& i = w->Impl();
  // The side decides which button is emphasised, so it must be set before the settings pass that
  // makes the fonts.
  w->Ticket().side = 'S';
  w->ApplyOrderEntrySettings();
  ASSERT_NE(i.sellButton->font, nullptr);
  ASSERT_NE(i.buyButton->font, nullptr);
  EXPECT_EQ(i.sellButton->font->height, PointsToPixels(i.controlSize * 1.05));
  EXPECT_TRUE(i.sellButton->font->underline);
  // The weight is the opposite of the control font's, 400 against bold and 700 against regular, so
  // the side's button stands out either way.
  EXPECT_EQ(i.sellButton->font->weight, i.controlBold ? 400 : 700);
  EXPECT_EQ(i.sellButton->font->italic, !i.controlItalic);
  EXPECT_EQ(i.buyButton->font->height, PointsToPixels(i.controlSize * 0.95));
  EXPECT_FALSE(i.buyButton->font->underline);
  config.Settings().OEWindowUseSolidButtons.Set(false, true);
  w->Ticket().side = 'B';  // the buttons are redone when the side changes
  w->ApplyOrderEntrySettings();
  // With the plain look both buttons point at the ticket's own controlFont member, hence the
  // comparison by address.
  EXPECT_EQ(i.buyButton->font, &i.controlFont);
  EXPECT_EQ(i.sellButton->font, &i.controlFont);
}

// Only the edit kind differs between the tickets: the grid one mixes its own colours, while the
// classic one uses the list colour with black text. The static kind gets a dark grey brush and
// keeps the text colour it was given.
TEST_F(TicketFixture, LayerControlColoursByKindAndStyle) {
  auto grid = Open("Order Entry 4", RECT{0, 0, 417, 150});
  auto classic = Open("Order Entry 2", RECT{0, 0, 200, 200});
  ASSERT_TRUE(grid && classic);
  const auto& g = grid->Impl();
  const COLORREF gridEditFace = InterpolateColor(0.4, g.foregroundColour, g.backgroundColour);
  const COLORREF gridEditText = InterpolateColor(0.9, g.textColour, g.backgroundColour);
  const COLORREF list = RGB(108, 127, 111);
  struct Case {
    // Borrowed from the two tickets above, which outlive the table.
    QVOrderEntryWnd2* w;
    UINT kind;
    COLORREF brush;
    COLORREF text;  // 0x010203: left as it was
  } cases[] = {
      {grid.get(), CTLCOLOR_EDIT, gridEditFace, gridEditText},
      {classic.get(), CTLCOLOR_EDIT, list, 0x000000},
      {grid.get(), CTLCOLOR_LISTBOX, list, 0x000000},
      {classic.get(), CTLCOLOR_MSGBOX, list, 0x000000},
      {grid.get(), CTLCOLOR_SCROLLBAR, list, 0x000000},
      {grid.get(), CTLCOLOR_STATIC, RGB(64, 64, 64), 0x010203},
      {classic.get(), CTLCOLOR_STATIC, RGB(64, 64, 64), 0x010203},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.w == grid.get() ? " grid" : " classic"));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    // An unlikely colour is planted first, so that text set to black can be told from text left
    // alone.
    dc.SetTextColor(0x010203);
    const HBRUSH brush = c.w->OnCtlColor(&dc, c.w, c.kind);
    // The handles are compared, so OnCtlColor has to answer with the shared brush that QVResources
    // keeps for that colour.
    EXPECT_EQ(brush, static_cast<HBRUSH>(*QVResources::Get().GetBrush(c.brush)));
    EXPECT_EQ(dc.GetTextColor(), c.text);
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    // For the static kind only the brush, the text colour and the transparent mode are checked.
    if (c.kind != CTLCOLOR_STATIC) EXPECT_EQ(dc.GetBkColor(), c.brush);
  }
}

TEST_F(TicketFixture, TheLinkedTextShowsOnALinkedClassicTicketOnly) {
  for (const char* type : {"Order Entry 2", "Order Entry 4"}) {
    SCOPED_TRACE(type);
    auto w = Open(type);
    ASSERT_TRUE(w);
    const bool classic = w->StyleKind() == 0;
    // Both kinds own the text; only its visibility differs.
    ASSERT_TRUE(w->Impl().linkedText);
    EXPECT_EQ(w->Impl().linkedText->text, "(linked)");
    // Group 0 counts as not linked. Placing it between 3 and 5 checks that the text goes away and
    // then comes back.
    for (int number : {3, 0, 5}) {
      w->SetGroup(nbtest::TestGroups().GetGroup(number));
      // The new group may not be in place when SetGroup returns, so the test waits for it and then
      // drains both queues before looking at the text.
      nbtest::PumpUntil([&] { return w->GetGroup() && w->GetGroup()->GetNumber() == number; });
      nbtest::PumpPending();
      fake.Pump();
      EXPECT_EQ(w->Impl().linkedText->visible != 0, classic && number != 0) << number;
    }
  }
}

// Both clicks change the side in each row. Without the Go button each click also sends, which
// makes two; with it, or on a modification ticket, neither does.
TEST_F(TicketFixture, BuyAndSellSendAtOnceUnlessTheTicketHoldsThem) {
  const struct {
    const char* type;
    bool goButton;
    int sends;
  } rows[] = {
      {"Order Entry 4", false, 2},
      {"Order Entry 4", true, 0},
      {"Order Modification", true, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.type) + (row.goButton ? " with Go" : ""));
    auto w = Open(row.type, RECT{0, 0, 417, 150});
    ASSERT_TRUE(w);
    w->useGoButton = row.goButton;
    int sends = 0;
    oewtest::CountSends(*w, sends);
    auto& i = w->Impl();
    // The handler is called directly, without a mouse press, so the button's position and size
    // play no part.
    i.sellButton->onClick(i.sellButton.get());
    EXPECT_EQ(w->Ticket().side, 'S');
    EXPECT_EQ(w->GetTradingSide(), 2);
    i.buyButton->onClick(i.buyButton.get());
    EXPECT_EQ(w->Ticket().side, 'B');
    EXPECT_EQ(w->GetTradingSide(), 1);
    EXPECT_EQ(sends, row.sends);
  }
}

TEST_F(TicketFixture, AHeldShiftEnterSendsAgainOnlyWhenRepeatsAreAllowed) {
  auto w = Open("Order Entry 4");
  ASSERT_TRUE(w);
  int sends = 0;
  oewtest::CountSends(*w, sends);
  MSG m{};
  m.hwnd = w->GetSafeHwnd();
  m.message = WM_KEYDOWN;
  m.wParam = VK_RETURN;
  // Bit 30 of a key message's lParam says that the key was already down.
  m.lParam = 1 << 30;  // auto-repeat
  // The key state is shared beyond this ticket, so it is cleared at the end to keep a held Shift
  // out of later tests.
  plat::KeyState::SetDown(VK_SHIFT, true);
  for (bool allowed : {false, true}) {
    SCOPED_TRACE(allowed);
    config.Settings().AllowEnterKeyRepeats.Set(allowed, true);
    sends = 0;
    const BOOL consumed = w->PreTranslateMessage(&m);
    // The key is consumed in both cases: a refused repeat is swallowed, not passed on as an
    // ordinary Enter.
    EXPECT_NE(consumed, FALSE);
    EXPECT_EQ(sends, allowed ? 1 : 0);
  }
  plat::KeyState::Clear();
}

// The ticket's symbol box, opened for typing, types in its own text colour (a tenth of it
// mixed with black), not the system's.
TEST_F(TicketFixture, TheSymbolBoxTypesInItsOwnTextColour) {
  auto w = Open("Order Entry 4", RECT{0, 0, 417, 150});
  ASSERT_TRUE(w);
  auto& box = w->Impl().symbolDrop->Impl();
  // Pressing the caption opens the box's edit window, whose handle the colour message below needs.
  box.OnCaptionPress();
  ASSERT_TRUE(box.edit->GetSafeHwnd());
  plat::CDC dc;
  dc.CreateCompatibleDC(nullptr);
  // A colour unlike the expected one, so the last check fails if the message leaves the text
  // colour alone.
  dc.SetTextColor(0x123456);
  // The window layer takes a pointer to the CDC in wParam. The answer is the background brush, and
  // zero would mean that nobody handled the message.
  ASSERT_NE(w->SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(&dc),
                           reinterpret_cast<LPARAM>(box.edit->GetSafeHwnd())),
            0);
  EXPECT_EQ(dc.GetTextColor(), nbui::draw::InterpolateColor(0.9, box.textColour, 0x000000));
}

}  // namespace
