// The ticket's layout pass by style, its size limits, keys and the symbol history menu.
#include <algorithm>
#include <cmath>
#include <limits>

#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "config/SymbolHistory.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/Menu.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/QVComboCtrl.h"
#include "ui/controls/Units.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"
#include "ui/draw/TextRenderer.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"

using nbui::frame::QVBaseWnd2;

using nborders::repeat;
using nborders::tif;
using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;
using nbconfig::SymbolHistory;
using plat::CMenu;
using plat::CWnd;
using plat::ClientToScreen;
using plat::GetKeyState;
using plat::MF_STRING;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
using plat::SetFocus;
using plat::TPM_LEFTALIGN;
using plat::TPM_NONOTIFY;
using plat::TPM_RETURNCMD;
using plat::TPM_TOPALIGN;
using nbui::draw::BitsView;
using nbui::controls::QVComboCtrl;

namespace nbui::orderentry {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::GetScreenDpi;

using nborderentry::IsSellSideChar;
using nborderentry::OrderEntryDefaults;
using nborderentry::OrderEntryParams;

namespace {

// Parking place for new-style controls whose computed spot is unusable: they stay marked visible
// but lie wholly outside the client area.
constexpr RECT kOffScreen{-4096, -4096, -4000, -4000};

int32_t Px(double points) { return DpiPoints::ToPixels(points); }

// Looks the id up with find, not operator[], so asking about an unplaced item adds no entry to the
// map that LayoutControls later walks. An id without an entry counts as hidden.
bool Shown(const OEWLayoutContext& ctx, int id) {
  auto it = ctx.placements.find(id);
  return it != ctx.placements.end() && it->second.visible;
}

// The height of a line of the text in the font, as the installed text renderer measures it.
int32_t TextLineHeight(nbui::draw::TextRenderer& renderer, const nbui::draw::TextFont& font,
                       std::u16string_view text) {
  return renderer.GetTextExtent(std::u16string(text), font).cy;
}

}  // namespace

// Stacks the shown items of kOrder in one column below the header, one row each. The DVP comments
// and the total commission are not in kOrder; they are cut out of their partner's row after the
// rows are set.
void OEWStyle_2::Layout(OEWLayoutContext& ctx) {
  const int32_t M = Px(5), H = Px(20), G = Px(2);
  auto& cancel = ctx.placements[oew::kCancelOrder];
  cancel.visible = cancel.enabled = false;
  ctx.header = RECT{M, M, ctx.client.right - M, M + H};
  static constexpr int kOrder[] = {oew::kSide,        oew::kDvpConfirm, oew::kPrice, oew::kStopPrice,
                                   oew::kCommissionPerShare, oew::kOrderType, oew::kMarket, oew::kSize,
                                   oew::kDisplaySize, oew::kTif,        oew::kSend};
  int32_t n = 0;
  for (int id : kOrder) n += Shown(ctx, id) ? 1 : 0;
  const int32_t x0 = ctx.header.left, y0 = ctx.header.bottom, x1 = ctx.client.right - M;
  const int32_t available = ctx.client.bottom - M - y0;
  // The row height is the smaller of an eighth of the width and an equal share of the height after
  // the gaps. With width 400, available 300, five items and G = 3 that is min(50, 57) = 50. The
  // division needs at least one shown item; LayoutControls marks the side, price and send visible
  // each time.
  const int32_t h = std::min((x1 - x0) / 8, (available - (n - 1) * G) / n);
  // Leftover height is spread between the rows. In the same example the pitch is 50 + (300 - 250)
  // / 4 = 62, so the fifth row ends at 4 * 62 + 50 = 298, inside the 300. A single row has no gap
  // to divide by.
  const int32_t pitch = h + (n > 1 ? (available - n * h) / (n - 1) : 0);
  int32_t k = 0;
  for (int id : kOrder) {
    if (!Shown(ctx, id)) continue;
    ctx.placements[id].rect = RECT{x0, y0 + k * pitch, x1, y0 + k * pitch + h};
    ++k;
  }
  auto& dvp = ctx.placements[oew::kDvpConfirm];
  auto& comments = ctx.placements[oew::kDvpComments];
  // The comments copy the whole row before the confirm box is narrowed to a square at its left
  // end; copying afterwards would leave them only the square.
  comments.rect = dvp.rect;
  dvp.rect.right = dvp.rect.left + (dvp.rect.bottom - dvp.rect.top);
  comments.rect.left = dvp.rect.right;
  auto& perShare = ctx.placements[oew::kCommissionPerShare];
  auto& total = ctx.placements[oew::kCommission];
  total.rect = perShare.rect;
  // Both halves are measured inward from the outer edges, so an odd width leaves its spare pixel
  // between them: 101 gives two fields of 50.
  const int32_t half = (perShare.rect.right - perShare.rect.left) / 2;
  perShare.rect.right = perShare.rect.left + half;
  total.rect.left = total.rect.right - half;
  auto& send = ctx.placements[oew::kSend];
  const int32_t third = (send.rect.right - send.rect.left) / 3;
  send.rect.left += third;
  send.rect.right -= third;
  // The font follows the row height less nine points, held between 8 and 26 points in pixels.
  // LayoutControls uses the result as the upper end of the classic controls' font range.
  ctx.fontSize = std::clamp(double(h - Px(9)), double(Px(8)), double(Px(26)));
}

DWORD OEWStyle_4::ExtraStyle(int id) {
  switch (id) {
    case oew::kSymbol: case oew::kSide: case oew::kSize: case oew::kPrice: case oew::kMarket:
    case oew::kDvpComments: case oew::kOrderType: case oew::kDisplaySize: case oew::kStopPrice:
    case oew::kCommissionPerShare: case oew::kCommission: case oew::kTif: case oew::kBidText: case oew::kAskText:
    case oew::kBuy: case oew::kSell:
      return 0x08000000;
    default:
      return 0;
  }
}

// Lays the rows of ctx.grid out on one shared horizontal scale. It also stores textHeight,
// buttonHeight and rowHeight in the style, and LayoutControls reads the first two afterwards for
// the size limits and for placing controls and labels.
void OEWStyle_4::Layout(OEWLayoutContext& ctx) {
  auto& impl = owner.Impl();
  // Measured by the renderer installed now (a kept one would outlive a change of it).
  const auto renderer = nbui::draw::TextRenderer::Create();
  textHeight = TextLineHeight(*renderer, impl.labelFont, u"SqygWfMj");
  // The Buy button's caption in its (the main) font; placing a control adds a quarter of it.
  buttonHeight = TextLineHeight(*renderer, impl.controlFont, u"Buy");
  auto& cancel = ctx.placements[oew::kCancelOrder];
  cancel.visible = cancel.enabled = false;
  // The two commission fields need room in the details row, so the display size and time in force
  // give way. This must happen before the spans are built, since hidden items take up no weight.
  if (Shown(ctx, oew::kCommission)) {
    ctx.placements[oew::kDisplaySize].visible = false;
    ctx.placements[oew::kTif].visible = false;
  }
  const bool modifying = impl.modifyMode;
  const bool go = owner.useGoButton;
  // Running weights per row.
  struct Span { int id; int start, end; };
  // Each span holds an item's start and end in summed weights of the shown items before it, so
  // three items of weight 10 become 0-10, 10-20 and 20-30. A hidden item closes up instead of
  // leaving a hole.
  std::vector<std::vector<Span>> rows;
  int W = 0;
  for (const auto& row : ctx.grid) {
    std::vector<Span> spans;
    int sum = 0;
    for (const auto& [id, weight] : row) {
      if (!Shown(ctx, id)) continue;
      spans.push_back({id, sum, sum + weight});
      sum += weight;
    }
    // The heaviest row sets the scale for all rows, so equal weights line up in columns. Lighter
    // rows end short of the right edge.
    W = std::max(W, sum);
    rows.push_back(std::move(spans));
  }
  const int32_t width = ctx.client.right - ctx.client.left, height = ctx.client.bottom - ctx.client.top;
  const int a = modifying ? 2 : 3, b = (!go && !modifying) ? 3 : 4, c = (go || modifying) ? 9 : 6;
  const double dpiUnit = GetScreenDpi() / 96.0;
  // The height left after a text lines and b control heights is split into c units of spacing.
  // With height 300, text 16, controls 20, no Go button and no modify mode it is (300 - 48 - 60) /
  // 6 = 32. The rows then start at 32, 132 and 232. The lower bound keeps a gap when the window is
  // too short and the difference turns negative.
  rowHeight = static_cast<int32_t>(std::ceil(std::max(dpiUnit, double(height - a * textHeight - b * buttonHeight) / c)));
  const int32_t listHeight = std::clamp(width / 12, 40, 60);
  ctx.fontSize = impl.controlSize;
  const int32_t x0 = ctx.client.left + Px(2.5);
  // Outside modify mode the first row starts one text line lower, which leaves space for the
  // labels that LayoutControls puts directly above the controls.
  int32_t y = ctx.client.top + rowHeight / 2 + (modifying ? 0 : textHeight);
  const int32_t O = textHeight / 3;
  // Pixels per unit of weight. With no shown item in any row W is 0, and the test avoids dividing
  // by it.
  const double P = W > 0 ? double(width - O) / W : 0;
  int32_t largestRight = std::numeric_limits<int32_t>::min();
  for (size_t r = 0; r < rows.size(); ++r) {
    const int32_t top = y;
    // The first two rows are followed by a text line for the labels of the row below. Later rows
    // get only a somewhat wider gap.
    y += r < 2 ? buttonHeight + 2 * rowHeight + textHeight : buttonHeight + (5 * rowHeight) / 2;
    for (const Span& s : rows[r]) {
      auto& p = ctx.placements[s.id];
      // An item is inset by half of O on the left and a full O on the right, so neighbours stand
      // 1.5 * O apart. With P = 10 and O = 6 the span 10-20 runs from x0 + 103 to x0 + 194, and
      // the next item starts at x0 + 203.
      p.rect = RECT{x0 + int32_t(std::floor(s.start * P + O / 2.0)), top, x0 + int32_t(std::floor(s.end * P - O)),
                    top + buttonHeight};
      p.listHeight = listHeight;
      largestRight = std::max(largestRight, p.rect.right);
    }
  }
  if (Shown(ctx, oew::kDvpComments)) {
    auto& comments = ctx.placements[oew::kDvpComments];
    auto& market = ctx.placements[oew::kMarket];
    auto& dvp = ctx.placements[oew::kDvpConfirm];
    if (market.stretch) {
      market.rect.right = comments.rect.right;
      comments.visible = dvp.visible = false;
    } else if (dvp.visible) {
      // The confirm box is a 16 pixel square centred on the row's height, and the comments give up
      // its width plus a gap of O. With comments at left 500, top 100, bottom 120 the box is
      // 500-516 by 102-118.
      const int32_t mid = (comments.rect.top + comments.rect.bottom) / 2;
      dvp.rect = RECT{comments.rect.left, mid - 8, comments.rect.left + 16, mid + 8};
      comments.rect.left += 16 + int32_t(std::floor(O + 0.5));
    }
  }
  for (int id : {ctx.secondSide, oew::kSend}) {
    auto it = ctx.placements.find(id);
    if (it == ctx.placements.end() || !it->second.visible) continue;
    RECT& r = it->second.rect;
    // Slides the item flush with the rightmost control and keeps its width. The left edge has to
    // move first, because the shift is measured from the old right edge.
    r.left += largestRight - r.right;
    r.right = largestRight;
  }
  ctx.header = RECT{ctx.client.left, ctx.client.top, ctx.client.right, ctx.client.top + textHeight};
}

// Runs the base pass first, because that pass hides the cancel button and so keeps it out of the
// row spans. The button is then turned back on and shares the send button's vertical band: send
// takes the price column and cancel the time in force column.
void OEWStyle_Modify::Layout(OEWLayoutContext& ctx) {
  OEWStyle_4::Layout(ctx);
  auto& cancel = ctx.placements[oew::kCancelOrder];
  cancel.visible = cancel.enabled = true;
  auto& send = ctx.placements[oew::kSend];
  const auto& price = ctx.placements[oew::kPrice];
  const auto& tif = ctx.placements[oew::kTif];
  send.rect.left = price.rect.left;
  send.rect.right = price.rect.right;
  cancel.rect = send.rect;
  cancel.rect.left = tif.rect.left;
  cancel.rect.right = tif.rect.right;
}

// Runs a full pass: builds the weighted rows, decides what is shown and enabled, lets the style
// compute the rectangles, then applies them to the controls. Without a style it does nothing and
// the earlier layout stays.
void QVOrderEntryWnd2::LayoutControls() {
  auto& i = *impl;
  if (!i.style) return;
  QVConfig* config = Config();
  // 1. Side order.
  i.buyButtonRight = config && config->Trading().OEBuyBtnRight.value;
  // Only the order of the two side buttons changes with the setting. The second one also goes to
  // the style through ctx.secondSide, where OEWStyle_4 aligns it to the right.
  const int firstSide = i.buyButtonRight ? oew::kSell : oew::kBuy;
  const int secondSide = i.buyButtonRight ? oew::kBuy : oew::kSell;
  // 2. The layout items.
  layoutItems.clear();
  itemOrder.clear();
  const OrderEntryDefaults& t = Ticket();
  // A done trade carries commissions instead of a stop price, so the details row of the new styles
  // gets two fields in place of one.
  const bool doneTrade = t.orderType == "Done Trade";
  std::vector<std::vector<std::pair<int, int>>> rows;
  if (i.newStyle) {
    std::vector<std::pair<int, int>> sides{{firstSide, 10}};
    if (!i.modifyMode) sides.insert(sides.end(), {{oew::kBidText, 10}, {oew::kAskText, 10}});
    sides.push_back({secondSide, 10});
    std::vector<std::pair<int, int>> entry{{oew::kSymbol, 10}, {oew::kSize, 10}, {oew::kPrice, 10}, {oew::kMarket, 10}};
    std::vector<std::pair<int, int>> details{{oew::kOrderType, 10}, {oew::kDisplaySize, 10}};
    if (doneTrade) details.insert(details.end(), {{oew::kCommissionPerShare, 10}, {oew::kCommission, 10}});
    else details.push_back({oew::kStopPrice, 10});
    details.push_back({oew::kTif, 10});
    // With the Go button the sides come first and a send row is added at the end; without it there
    // is no send row and the side buttons close the ticket.
    if (useGoButton) {
      std::vector<std::pair<int, int>> send;
      if (i.modifyMode) send.push_back({oew::kCancelOrder, 15});
      send.push_back({oew::kSend, 15});
      rows = {sides, entry, details, send};
    } else {
      rows = {entry, details, sides};
    }
  } else {
    rows = {{{oew::kSide, 15}, {oew::kSize, 7}, {oew::kPrice, 10}, {oew::kMarket, 10}, {oew::kDvpComments, 10}},
            {{oew::kOrderType, 15}, {oew::kDisplaySize, 7}, {oew::kStopPrice, 10}, {oew::kCommissionPerShare, 12},
             {oew::kCommission, 12}, {oew::kTif, 7}, {oew::kSend, 13}}};
  }
  for (size_t r = 0; r < rows.size(); ++r)
    for (const auto& [id, weight] : rows[r]) {
      layoutItems.emplace_back(id, weight, static_cast<int>(r));
      itemOrder.insert(id);
    }
  // 4. Placements.
  OEWLayoutContext ctx;
  CWnd::GetClientRect(&ctx.client);
  ctx.grid = rows;
  // NaN stands for "no font size chosen", so a style that leaves it alone also leaves the classic
  // controls' fonts as they are.
  ctx.fontSize = std::numeric_limits<double>::quiet_NaN();
  ctx.firstSide = firstSide;
  ctx.secondSide = secondSide;
  const auto& d = i.settings.display;
  const OrderEntryParams& p = i.routeState.machine.params;
  auto place = [&](int id, bool visible, bool enabled) {
    auto& pl = ctx.placements[id];
    pl.visible = visible;
    pl.enabled = enabled;
  };
  const bool dvpRight = config && config->Rights().UserRightsDVP.value;
  place(oew::kSide, true, d[10].value);
  // The DVP items need the user right to be seen at all, and are enabled only for sell-side
  // characters other than 'S' itself.
  place(oew::kDvpConfirm, dvpRight, IsSellSideChar(t.side) && t.side != 'S');
  place(oew::kDvpComments, dvpRight, IsSellSideChar(t.side) && t.side != 'S');
  place(oew::kPrice, true, d[0].value && p.priceShown);
  if (i.newStyle) {
    place(oew::kSymbol, true, true);
    place(oew::kBuy, true, true);
    place(oew::kSell, true, true);
    place(oew::kBidText, true, p.bidShown);
    place(oew::kAskText, true, p.askShown);
  }
  // The commissions and the stop price exclude each other: whenever the commissions are shown, the
  // stop price is hidden and disabled.
  const bool commission = d[2].value && p.extraShown;
  place(oew::kCommissionPerShare, commission, commission);
  place(oew::kCommission, commission, commission);
  place(oew::kStopPrice, !commission, !commission && d[1].value && p.secondaryShown);
  place(oew::kOrderType, true, d[3].value);
  place(oew::kMarket, true, d[4].value && p.routeEnabled);
  ctx.placements[oew::kMarket].stretch = t.orderType == "Stop Command";
  place(oew::kSize, true, d[5].value && p.sizeShown);
  place(oew::kDisplaySize, true, d[6].value && p.displayShown);
  place(oew::kTif, true, d[7].value);
  place(oew::kSend, true, true);
  // Marked visible for every style, yet OEWStyle_2 and OEWStyle_4 switch it off at their start.
  // OEWStyle_Modify turns it on again.
  place(oew::kCancelOrder, true, true);
  // 5. The style.
  i.style->Layout(ctx);
  // 6. Size limits of the new styles.
  if (i.newStyle) {
    // The casts here and below rely on newStyle being set only together with a style derived from
    // OEWStyle_4. The heights read from it are measured inside Layout, so this step has to follow
    // that call.
    auto* s4 = static_cast<OEWStyle_4*>(i.style.get());
    double h = 3 * s4->buttonHeight + 2 * s4->textHeight + Px(12);
    if (useGoButton) h += s4->textHeight + s4->buttonHeight;
    if (!i.modifyMode) h += s4->textHeight;
    h += Px(12) + Px(4);
    // The limits grow with the measured fonts: h = 150 allows tickets from 375 by 150 up to 750 by
    // 300.
    minTrackSize = SIZE{static_cast<LONG>(2.5 * h), static_cast<LONG>(h)};
    maxTrackSize = SIZE{static_cast<LONG>(5 * h), static_cast<LONG>(2 * h)};
  }
  // 7. Apply the placements.
  const int32_t buttonHeight = i.newStyle ? static_cast<OEWStyle_4*>(i.style.get())->buttonHeight : 0;
  for (auto& [id, pl] : ctx.placements) {
    if (i.newStyle) {
      // Checks with count first, because operator[] alone would insert null entries into the maps
      // for ids that have no such control.
      auto label = i.labelsById.count(id) ? i.labelsById[id] : nullptr;
      auto spin = i.spinsById.count(id) ? i.spinsById[id] : nullptr;
      auto drop = i.dropsById.count(id) ? i.dropsById[id] : nullptr;
      auto button = i.buttonsById.count(id) ? i.buttonsById[id] : nullptr;
      if (!spin && !drop && !button) continue;
      // In the new styles the market stays usable whatever the settings and the route state say;
      // the classic branch below honours the computed flag.
      const bool enabled = id == oew::kMarket ? true : pl.enabled;
      if (!pl.visible) {
        if (spin) spin->SetVisible(false);
        if (drop) drop->SetVisible(false);
        if (button) button->visible = 0;
        if (label) label->visible = 0;
        continue;
      }
      RECT r = pl.rect;
      // A quarter more than the caption needs, as far as the client area goes: the rounded-up
      // row gaps can leave the last row a few pixels short of it.
      r.bottom = std::max(pl.rect.bottom,
                          std::min(r.top + static_cast<int32_t>(std::round(1.25 * buttonHeight)), ctx.client.bottom));
      // A rectangle this close to the left or top edge is treated as no real place. Items shown
      // without being in a row, such as the bid text in modify mode, get no rectangle from the
      // style.
      if (r.left < 2 || r.top <= 1) r = kOffScreen;
      if (spin) {
        spin->SetVisible(true);
        spin->SetPlacement(r);
        enabled ? spin->Enable() : spin->Disable();
      }
      if (drop) {
        drop->SetVisible(true);
        drop->SetPlacement(r);
        enabled ? drop->Enable() : drop->Disable();
      }
      if (button) {
        button->visible = 1;
        button->Place(r);
      }
      if (label) {
        label->visible = 1;
        const int32_t line = static_cast<OEWStyle_4*>(i.style.get())->textHeight;  // one line of the label font
        // The label sits on top of its control, one label line high, in the space the style left
        // between the rows.
        label->Place(RECT{r.left, r.top - line, r.right, r.top});
      }
    } else {
      QVComboCtrl* c = LegacyControl(id);
      if (!c) continue;
      if (!pl.visible) {
        c->ShowWindow(SW_HIDE);
        continue;
      }
      RECT r = pl.rect;
      // Parked off screen like the new controls, but with its own width and height kept.
      if (r.left <= 1 || r.top <= 1) r = RECT{-4096, -4096, -4096 + (r.right - r.left), -4096 + (r.bottom - r.top)};
      // SWP_NOZORDER makes the null window argument irrelevant, and SWP_NOACTIVATE keeps a layout
      // pass from activating the control.
      c->SetWindowPos(static_cast<const CWnd*>(nullptr), r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE | SWP_NOZORDER);
      // The classic controls draw only once they sit where the pass put them.
      if (!c->placed) {
        c->placed = 1;
        c->Invalidate();
      }
      c->ShowWindow(SW_SHOW);
      c->EnableWindow(pl.enabled);
    }
  }
  // 8. The classic controls draw in bold Arial of the largest height from 8 pixels (6 for the
  // market) up to the style's font size that fits.
  if (!i.newStyle && !std::isnan(ctx.fontSize))
    for (auto& [id, c] : i.legacyById)
      if (c) c->SetFontRange("Arial", id == oew::kMarket ? 6 : 8, static_cast<int>(ctx.fontSize));
  // 9. Header texts.
  if (i.titleText) i.titleText->Place(ctx.header);
  if (i.linkedText) i.linkedText->Place(ctx.header);
  // The context is moved away here, so this must stay the last use of it; the header texts above
  // still read ctx.header.
  i.lastLayout = std::move(ctx);
}

void QVOrderEntryWnd2::PaintBackground(const BitsView& view, const RECT& rect) {
  view.FillRectColorRef(rect, impl->backgroundColour);
}

// The popup sees each message first, then the ticket's own keys and commands, and what is left
// goes to the base class. TRUE means the message is used up and is not dispatched further.
BOOL QVOrderEntryWnd2::PreTranslateMessage(MSG* msg) {
  auto& i = *impl;
  if (i.popup && i.popup(msg)) return TRUE;
  if (msg->message == oew::kCmdSymbolHistory) {
    CWnd* from = CWnd::FromHandle(msg->hwnd);
    RECT r{};
    if (from) {
      // The sender's rectangle is turned into client coordinates because ShowSymbolHistoryMenu
      // expects them and converts back to the screen itself.
      from->GetWindowRect(&r);
      ScreenToClient(&r);
    }
    ShowSymbolHistoryMenu(POINT{r.left - 2, r.bottom + 2});
    return TRUE;
  }
  if (i.newStyle) {
    if (msg->message == WM_ACTIVATE && LOWORD(msg->wParam) != WA_INACTIVE) SetFocus();
    if (msg->message == oew::kCmdFirstHistorySymbol) {
      SetFocus();
      return TRUE;
    }
    // Shift+Enter sends the ticket. The 0x8000 bit of GetKeyState tells that the key is down; the
    // low bit is only its toggle state.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && (GetKeyState(VK_SHIFT) & 0x8000)) {
      // Bit 30 of lParam is set when the key was already down, that is, for an automatic repeat.
      // Unless the setting allows repeats, holding the keys sends one command; the repeats are
      // still swallowed.
      const bool repeat = (msg->lParam & (1 << 30)) != 0;
      QVConfig* config = Config();
      const bool repeats = config && config->Settings().AllowEnterKeyRepeats.value;
      if (!repeat || repeats) SendMessage(WM_COMMAND, oew::kSend, 0);
      return TRUE;
    }
  }
  return QVBaseWnd2::PreTranslateMessage(msg);
}

// The configuration's symbol history in the order the symbol settings choose.
std::vector<std::string> SymbolHistoryChoices(QVConfig* config) {
  if (!config) return {};
  const SymbolHistory& history = config->Symbols();
  QVConfigMMBoxes* boxes = config->MMBoxes();
  // Alphabetical order wins if both settings are on. With neither, or without the settings
  // section, the most used order applies.
  if (boxes && boxes->MMB_SSAlphaOrder.value) return history.Alphabetical();
  if (boxes && boxes->MMB_SSTimeOrder.value) return history.Recent();
  return history.Frequent();
}

void QVOrderEntryWnd2::ShowSymbolHistoryMenu(POINT at) {
  QVConfig* config = Config();
  if (!config) return;
  // The list is a local copy, so the index computed after the menu closes refers to the same
  // entries the user saw.
  const std::vector<std::string> symbols = SymbolHistoryChoices(Config());
  if (symbols.empty()) return;
  CMenu menu;
  menu.CreatePopupMenu();
  // Command ids run on from kCmdFirstHistorySymbol in list order, so subtracting it from the
  // chosen id gives the index: base + 2 is symbols[2].
  for (size_t k = 0; k < symbols.size(); ++k)
    menu.AppendMenu(MF_STRING, oew::kCmdFirstHistorySymbol + static_cast<UINT>(k), symbols[k].c_str());
  POINT screen = at;
  ClientToScreen(&screen);
  // TPM_RETURNCMD makes the call return the chosen id, and TPM_NONOTIFY suppresses the WM_COMMAND.
  // Dismissing the menu returns 0, which the range check below has to reject.
  const UINT chosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN, screen.x,
                                          screen.y, this);
  if (chosen >= oew::kCmdFirstHistorySymbol && chosen < oew::kCmdFirstHistorySymbol + symbols.size())
    ChangeSymbol(symbols[chosen - oew::kCmdFirstHistorySymbol]);
}

}  // namespace nbui::orderentry
