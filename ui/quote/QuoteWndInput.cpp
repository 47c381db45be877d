// The quote window's commands, private messages, keys and mouse: tier box and tier
// commands, news, cancels, position hiding, page scrolling, phantom shares, the level 2
// selection sent to the group, the cancel box, column divider drags and the context menu.
#include <algorithm>
#include <cctype>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/alerts/MessageRow.h"
#include "Business/marketdata/Level2Selected.h"
#include "Business/marketdata/QuoteSelection.h"
#include "Business/orders/Order.h"
#include "commands/CommandCancel.h"
#include "commands/CommandManager.h"
#include "commands/CommandTrading.h"
#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "config/QuoteWindowSettings.h"
#include "platform/gui/Edit.h"
#include "platform/gui/FocusOverlay.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Shell.h"
#include "platform/core/WinMessages.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/EditDrop.h"
#include "ui/grid/ColumnSpec.h"
#include "ui/quote/L2SkinDlgs.h"
#include "ui/quote/QVL1SetupDlg.h"
#include "ui/quote/QVL2SetupDlg.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/quote/MMHiliteDlg.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/quote/QuoteWndCommands.h"
#include "ui/quote/QuoteWndMouse.h"
#include "ui/frame/main/LayoutKinds.h"

using nbui::frame::Group;
using nbui::frame::LayoutQuote;
using nbui::frame::QVBaseWnd;

using nbaccounts::Account;
using nbaccounts::FindSharedByKey;
using nborders::Order;
using nborders::cancel_type;
using nborders::equity_l2;
using nbui::grid::GridFrameState;
using nbconfig::ConfigValueBool;
using nbconfig::ConfigValueLong;
using nbconfig::DatedPhantom;
using nbconfig::DatedSize;
using nbconfig::QVConfigMMBoxes;
using plat::AfxMessageBox;
using plat::CEdit;
using plat::CMenu;
using plat::CWnd;
using plat::ES_NUMBER;
using plat::GetAsyncKeyState;
using plat::GetKeyState;
using plat::GetWindowRect;
using plat::IDOK;
using plat::InvalidateRect;
using plat::MB_OK;
using plat::MF_GRAYED;
using plat::MF_SEPARATOR;
using plat::MF_STRING;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using plat::SetCursor;
using plat::SetFocus;
using nbcommands::CommandCancel;
using nbcommands::CommandManager;
using nbcommands::CurrentQuoteWindowSetTierSize;
namespace ctl = nbui::controls::ctl;

using nbmarketdata::GetTierSize;
using nbmarketdata::NotifyGroupMembers;

using nbalerts::NowTicks;

namespace nbui::quote {

namespace quote_input_window {

// Turns the quote window's input into actions on the quote, the account, the settings and the
// window's group. OnWndMsg is the entry point: command ids go to OnQuoteCommand, digits and clicks
// on the tier cell open the tier box, other clicks go to OnClick, and mouse moves drive the column
// dividers. PreTranslateQuoteKeys handles keys and the window's private messages, which OnWndMsg
// also passes to it. Tier changes end in either the stored size map or a size set on the quote
// alone, depending on TS_SymbolChangeNoSave. Many handlers depend on TradingAllowed having proved
// that quote is set before they read it.
constexpr uint32_t kMessagesClass = 0x1000018;

}  // namespace quote_input_window

using namespace quote_input_window;

// True needs a valid quote, an impl and no trading block. Callers such as OpenNews and
// ShowLastTrade use quote without a test of their own after this returns true, so the null check
// has to stay part of it.
bool QVQuoteWnd::TradingAllowed() const { return quote && quote->IsValid() && impl && impl->tradingBlocked == 0; }

// ---------------------------------------------------------------------------------------------
// Tier size.

void QVQuoteWnd::OpenTierBox() {
  // A montage shows the box in a cell that its layout must have placed first; without one there is
  // no rectangle to create the edit in.
  if (windowKind == kKindMontage && !tierBox_.Placed()) return;
  // Opening the box lifts the block for a valid quote, so the TradingAllowed test two lines down
  // then fails only for a missing or invalid quote or a missing impl.
  if (quote && quote->IsValid() && impl) impl->tradingBlocked = 0;
  // The digit that opened the box, or 0 when it was opened by a click or a command. It is fetched
  // before the early return below, so the call is made whether or not the box opens.
  const char start = tierBox_.TakeStartChar();
  if (!TradingAllowed() || !GetSafeHwnd()) return;
  CEdit& edit = tierBox_.MakeEdit();
  // An edit that already has a window is used again; a failed Create leaves without marking the
  // box open. ES_NUMBER keeps typed input to digits.
  if (!edit.GetSafeHwnd() && !edit.Create(WS_CHILD | WS_VISIBLE | ES_NUMBER, tierBox_.Rect(), this, QuoteCommands::kTierBoxId))
    return;
  // The digit that opened the box becomes its first text, and the caret is put behind it with
  // nothing selected, so the next key appends: "3" followed by "0" reads "30" instead of replacing
  // the 3.
  if (start != 0) {
    edit.SetWindowText(std::string(1, start).c_str());
    edit.SetSel(1, 1);
  }
  edit.SetFocus();
  tierBox_.MarkOpen();
  InvalidateRect(&tierBox_.Rect(), FALSE);
}

// Runs when the edit loses focus (EN_KILLFOCUS in OnWndMsg). It stores nothing: text is kept only
// if Enter or Space passed it to StoreTierBoxText before the focus moved.
void QVQuoteWnd::CloseTierBox() {
  tierBox_.Close();
  if (GetSafeHwnd()) {
    InvalidateRect(&tierBox_.Rect(), FALSE);
    UpdateWindow();
  }
}

// Takes the box's raw text. An empty text gives no value and leaves at once, so an untouched box
// changes nothing.
void QVQuoteWnd::StoreTierBoxText(const std::string& text) {
  const auto value = QuoteCommands::ReadTierBoxText(text);
  if (!value || !quote || !quote->IsValid() || !Config()) return;
  auto& settings = Config()->Settings();
  // -1 stands for "00" here: the symbol's entry leaves the stored map, and no size is set in its
  // place.
  if (*value == -1) {
    settings.TS_StockMap.Remove(quote->symbol);
  } else if (settings.TS_SymbolChangeNoSave.value) {
    // The old size has to be remembered before SetTierSize replaces it.
    RememberTierSizeOnce();
    if (*value != GetTierSize(quote->symbol)) quote->SetTierSize(*value);
  } else {
    settings.TS_StockMap.Put(quote->symbol, DatedSize{DatedSize::Today(), *value, true});
  }
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
}

// Holds one symbol at a time, with the size it had before its first unsaved change. Later changes
// to the same symbol return early: going from 100 to 300 to 500 keeps 100. A change to another
// symbol overwrites the pair.
void QVQuoteWnd::RememberTierSizeOnce() {
  if (!quote || tierBox_.Remembered().first == quote->symbol) return;
  tierBox_.Remember(quote->symbol, GetTierSize(quote->symbol));
}

// Common end of the relative, absolute and preset tier commands. With TS_SymbolChangeNoSave on,
// the size is set on the quote only and the earlier one remembered; otherwise it also goes into
// the stored map with today's date.
void QVQuoteWnd::ApplyTierSize(int size) {
  if (!quote || quote->symbol.empty() || !Config()) return;
  // An unchanged size does no work, so it neither renews the stored entry's date nor repaints.
  if (size == GetTierSize(quote->symbol)) return;
  if (Config()->Settings().TS_SymbolChangeNoSave.value) {
    RememberTierSizeOnce();
    quote->SetTierSize(size);
  } else {
    quote->SetTierSize(size);
    Config()->Settings().TS_StockMap.Put(quote->symbol, DatedSize{DatedSize::Today(), size, true});
  }
  if (!GetSafeHwnd()) return;
  // The tier value is field 0 in a montage and the kTier cell in a level 1 window. This is a copy,
  // so raising its top by 3 pixels widens the repaint without moving the layout's cell.
  RECT cell = windowKind == kKindMontage ? (geo_.l1ValueRects.empty() ? RECT{} : geo_.l1ValueRects[0]) : geo_.l1ValueCells[kTier];
  cell.top -= 3;
  InvalidateRect(&cell, FALSE);
}

// The index is the command id less kTierPresetFirst: 0 to 9 are the numbered presets, then divide,
// multiply, subtract and add. Id 31411 gives index 10, the divide preset, and 31414 gives 13, the
// last. Returns false for a preset that is switched off; OnQuoteCommand still counts the command
// as handled.
bool QVQuoteWnd::ApplyTierPreset(int index) {
  if (!Config() || index < 0 || index > 13) return false;
  auto& s = Config()->Settings();
  // This table and the size table below are read with the same index, so their entries must stay
  // in the same order.
  const ConfigValueBool* use[14] = {&s.TS_Use0, &s.TS_Use1, &s.TS_Use2, &s.TS_Use3, &s.TS_Use4, &s.TS_Use5, &s.TS_Use6,
                                    &s.TS_Use7, &s.TS_Use8, &s.TS_Use9, &s.TS_UseDivide, &s.TS_UseMultiply,
                                    &s.TS_UseSubtract, &s.TS_UseAdd};
  const ConfigValueLong* size[14] = {&s.TS_0, &s.TS_1, &s.TS_2, &s.TS_3, &s.TS_4, &s.TS_5, &s.TS_6,
                                     &s.TS_7, &s.TS_8, &s.TS_9, &s.TS_DIVIDE, &s.TS_MULTIPLY, &s.TS_SUBTRACT, &s.TS_ADD};
  if (!use[index]->value) return false;
  ApplyTierSize(static_cast<int>(size[index]->value));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Commands.

void QVQuoteWnd::OpenNews(UINT id) {
  // Besides the trading block, this guarantees the quote whose symbol is put into the address
  // below.
  if (!TradingAllowed() || !Config()) return;
  auto& s = Config()->Settings();
  std::string templ;
  // 30566 follows the configured news source: the custom address, or the one listed under the
  // source's name. A name that is not in the list leaves the template empty, which gives an empty
  // address and opens nothing.
  if (id == 30566) {
    const std::string source = s.NewsSource.value;
    if (source == "<Custom>") templ = s.CustomNewsURL.value;
    else if (auto* e = s.NewsURLs.Find(source)) templ = e->value;
  } else {
    // 30657 takes the second custom address; the other id sent here, 30658, takes the third.
    templ = id == 30657 ? s.CustomNewsURL2.value : s.CustomNewsURL3.value;
  }
  const std::string address = QuoteCommands::BuildNewsAddress(templ, quote->symbol);
  QuoteCommands::OpenWebAddress(address, [this](const std::string& line) { Context().PostText(line, 0, kMessagesClass); });
}

// Cancels one order: the highest-priced buy or the lowest-priced sell in this symbol. With buys
// shown at 10.00 and 10.05, the one at 10.05 goes. It tests the quote's validity but not
// tradingBlocked, so a trading block does not stop a cancel.
void QVQuoteWnd::CancelExtremeOrder(bool buySide) {
  Account* const account = GetAccount();
  if (!quote || !quote->IsValid() || !account) return;
  std::vector<std::shared_ptr<Order>> open;
  // Orders of other symbols and those with no active shares left are dropped here. The map's order
  // is kept, since among equal prices the first one listed is picked.
  for (const auto& [key, order] : account->activeOrders)
    if (order && order->symbol == quote->symbol && order->activeShares > 0) open.push_back(order);
  if (auto order = QuoteCommands::PickOrderToCancel(open, buySide)) account->CancelOrder(order, equity_l2, NowTicks());
}

// Toggles by the position's present state. Without a position for the symbol it posts a line
// saying so and changes no setting.
void QVQuoteWnd::HideOrUnhidePosition() {
  Account* const account = GetAccount();
  if (!quote || !account || !Config()) return;
  const std::string symbol = quote->symbol;
  auto it = account->positions.find(symbol);
  if (it == account->positions.end() || !it->second) {
    Context().PostText(symbol + ": no position to hide", 0, kMessagesClass);
    return;
  }
  auto& hidden = Config()->Settings().HiddenPositions;
  // Read before anything changes, because the map update, the posted line and the redraw flag must
  // all go by the same earlier state.
  const bool wasHidden = it->second->hidden;
  if (wasHidden) hidden.Remove(symbol);
  else hidden.Put(symbol, DatedSize::Today());
  Context().PostText(symbol + (wasHidden ? " unhidden" : " hidden"), 0, kMessagesClass);
  account->SetPositionRedrawFlag(it->second, wasHidden ? 0 : 1);
}

void QVQuoteWnd::ShowLastTrade() {
  Account* const account = GetAccount();
  if (!TradingAllowed() || !account) return;
  auto it = account->positions.find(quote->symbol);
  // No position, or one with no last trade, ends silently.
  if (it == account->positions.end() || !it->second || it->second->lastTradeShares == 0) return;
  Context().PostText("Last trade in " + quote->symbol + ": " + std::to_string(it->second->lastTradeShares) +
               " Shares, Price: " + QuotePaint::Fixed(it->second->lastTradePrice, 2),
           1, 0x1000000);
}

// Finds the first book line to show for a wanted target. It counts the filled lines on each side
// and leaves the choice to QuoteMouse::FirstLineFor.
int QVQuoteWnd::FirstLineFor(int target, bool down) {
  const bool hasBook = quote && !(quote->bids.empty() && quote->asks.empty());
  int listed[2] = {0, 0};
  // A target of 0 or less skips the count, leaving both totals at 0.
  if (hasBook && target > 0) {
    for (int side = 0; side < 2; ++side) {
      SideLineSettings s = CurrentSideSettings(side == 0 ? kBid : kAsk);
      s.excluded.clear();
      s.firstLine = 0;
      const auto& entries = side == 0 ? quote->bids : quote->asks;
      // One line per book entry leaves room for the whole side; lines that end up with size 0 are
      // empty and are not counted.
      std::vector<Level2Line> all(entries.size());
      BuildSideLines(entries, nullptr, side == 0, s, all);
      listed[side] = static_cast<int>(std::count_if(all.begin(), all.end(), [](const Level2Line& l) { return l.size != 0; }));
    }
  }
  return QuoteMouse::FirstLineFor(target, down, hasBook, listed, firstLine, geo_.linesPerSide);
}

// Moves by one page, which is linesPerSide lines: with 10 lines and firstLine 20, the targets are
// 30 and 10. Paging up near the top can ask for a negative line, which FirstLineFor has to
// resolve. A refresh is scheduled only when the first line really changes.
void QVQuoteWnd::ScrollPage(bool down) {
  if (!quote || quote->symbol.empty()) return;
  const int next = FirstLineFor(down ? firstLine + geo_.linesPerSide : firstLine - geo_.linesPerSide, down);
  if (next == firstLine) return;
  firstLine = next;
  if (impl) impl->ScheduleRefresh();
}

// Books a mock execution of plus or minus shares and then records the resulting position as the
// symbol's phantom entry. It needs the phantom user right, a valid quote and an account.
void QVQuoteWnd::AddPhantomShares(int shares) {
  Account* const account = GetAccount();
  if (!Config() || !Config()->Rights().UserRightsPhantom.value || !quote || !quote->IsValid() || quote->symbol.empty() ||
      !account)
    return;
  const std::string symbol = quote->symbol;
  auto& s = Config()->Settings();
  // The last price serves for a symbol without a phantom entry; one that has an entry goes on at
  // its stored price.
  double price = quote->last;
  if (auto* e = s.PhantomStockMap.Find(symbol)) price = e->value.price;
  account->AddMockExecution(shares, price, quote->symData, 0);
  // Looked up after the mock execution, since what gets stored is the resulting holding and not
  // the shares just added.
  auto position = FindSharedByKey(symbol, account->positions);
  const int held = position ? position->shares : 0;
  // A missing position counts as 0 held. Past this test held is not 0, so position is set and may
  // be dereferenced.
  if (held == 0) {
    s.PhantomStockMap.Remove(symbol);
  } else {
    s.PhantomStockMap.Put(symbol, DatedPhantom{DatedSize::Today(), held, position->GetPositionPrice()});
    // A phantom position must be visible, so any hidden mark on the symbol is taken off.
    s.HiddenPositions.Remove(symbol);
    if (position) account->SetPositionRedrawFlag(position, 0);
  }
}

// True means handled, even where a condition kept the command from doing anything; false lets
// OnWndMsg pass it on to the base window. Tier ids are tested ahead of the switch.
bool QVQuoteWnd::OnQuoteCommand(UINT id) {
  if (auto delta = QuoteCommands::RelativeTierDelta(static_cast<int>(id))) {
    // ApplyTierDelta stops at 0, so a change of -500 on a size of 300 gives 0 and not -200.
    if (quote && impl && impl->tradingBlocked == 0)
      ApplyTierSize(QuoteCommands::ApplyTierDelta(GetTierSize(quote->symbol), *delta));
    return true;
  }
  if (auto size = QuoteCommands::AbsoluteTierSize(static_cast<int>(id))) {
    ApplyTierSize(*size);
    return true;
  }
  if (id >= QuoteCommands::kTierPresetFirst && id <= QuoteCommands::kTierPresetLast) {
    ApplyTierPreset(static_cast<int>(id) - QuoteCommands::kTierPresetFirst);
    return true;
  }
  switch (id) {
    case 30278: case 30249: case 30426: case 30425:
      // Home, End, Page Up and Page Down belong to the member window the main frame designates:
      // the grid window whose selection changed last.
      if (CWnd* target = GridFrameState(Context().Windows().GridState()).LatestSelection();
          target && target->GetSafeHwnd())
        target->SendMessage(WM_COMMAND, id, 0);
      // Counts as handled even when there is no grid window to forward to.
      return true;
    case 30065: StockEnter(); return true;
    case 30638: case 30663: StepHistory(-1); return true;
    case 30639: case 30664: StepHistory(1); return true;
    case QuoteCommands::kChangeTier: OpenTierBox(); return true;
    case 30421: case 30422:
      // A single share either way; the next pair of commands moves by the symbol's current tier
      // size, so a size of 300 adds or takes away 300.
      if (TradingAllowed()) AddPhantomShares(id == 30421 ? 1 : -1);
      return true;
    case 30152: case 30564:
      if (TradingAllowed()) AddPhantomShares((id == 30152 ? 1 : -1) * GetTierSize(quote->symbol));
      return true;
    case 30603:
      // Acts like a double click on the parent's top border. It is posted, so the parent deals
      // with it after this command has returned.
      if (CWnd* parent = GetParent()) parent->PostMessage(WM_NCLBUTTONDBLCLK, HTTOP, 0);
      return true;
    case 30566: case 30657: case 30658: OpenNews(id); return true;
    case 30679: CancelExtremeOrder(true); return true;
    case 30680: CancelExtremeOrder(false); return true;
    case 30277: HideOrUnhidePosition(); return true;
    case 30565: ShowLastTrade(); return true;
    case 30449: ScrollPage(true); return true;
    case 30450: ScrollPage(false); return true;
    case 31519: case 31520: ToggleColumnFlag(id == 31519); return true;
    case 31523: ToggleActiveBorders(); return true;
    case 30674: ToggleTabGroup(); return true;
    case 30117: OpenHighlightDialog(); return true;
    case 30116:
      OpenAddAlert();
      return true;
    case 31522: OpenSkinNameDialog(); return true;
    case 31517:
      // Level 1 settings exist for the montage only; in another kind of window the command is
      // taken and does nothing.
      if (windowKind == kKindMontage) QVL1SetupDlg::Open(Config(), frame ? static_cast<CWnd*>(frame) : nullptr);
      return true;
    case 31521: {
      L2SkinsDlg dialog(Config(), frame ? static_cast<CWnd*>(frame) : nullptr);
      dialog.DoModal();
      return true;
    }
    case 31518:
      QVL2SetupDlg::Open(Config(), frame ? static_cast<CWnd*>(frame) : nullptr);
      return true;
    default: return false;
  }
}

void QVQuoteWnd::OpenSkinNameDialog() {
  if (!Config()) return;
  // The limit is checked before the dialog opens, so no one types a name that could not be added.
  if (Config()->CountNamedSkins() >= L2SkinNameDlg::kMaxSkins) {
    AfxMessageBox("Invalid Request - Maximum skins already defined", MB_OK);
    return;
  }
  L2SkinNameDlg dialog(Config(), frame ? static_cast<CWnd*>(frame) : nullptr);
  dialog.DoModal();
}

// Flips one of two level 2 flags, column names (0) or column lines (1), and mirrors it in the
// stored settings text.
void QVQuoteWnd::ToggleColumnFlag(bool names) {
  if (!Config()) return;
  auto& flags = Config()->QuoteSettings().level2Flags;
  bool& flag = flags[names ? 0 : 1];
  flag = !flag;
  auto& stored = Config()->Settings().Q2L2Cols;
  std::string text = stored.value;
  // The flag's letter is counted from the end of the text, 11th for names and 9th for lines. In a
  // text of 20 characters these are indexes 9 and 11. A shorter text has no such place and is left
  // as it is, which also keeps the subtraction from going below zero.
  const size_t back = names ? 11 : 9;
  if (text.size() >= back) {
    text[text.size() - back] = flag ? 'Y' : 'N';
    stored.Set(text, true);
  }
  ResetAllQuoteWindows();
}

void QVQuoteWnd::ToggleActiveBorders() {
  QVConfigMMBoxes* mmb = Boxes();
  if (!mmb) return;
  // One setting shared by the quote windows, which is why each montage places its symbol box again
  // before they are all reset.
  mmb->MMB_Q2HiliteActive.Set(!mmb->MMB_Q2HiliteActive.value, true);
  for (QVQuoteWnd* w : QuoteWindows())
    if (w && w->windowKind == kKindMontage) w->PlaceSymbolBox();
  ResetAllQuoteWindows();
}

void QVQuoteWnd::ToggleTabGroup() {
  inTabGroup = !inTabGroup;
  // The count must follow every change of inTabGroup, because AppendSettingsMenu uses the number
  // of members to decide whether a window may leave.
  TabGroupCounter() += inTabGroup ? 1 : -1;
  // The highlight is the opposite of membership: a window outside the group has its symbol box
  // highlighted.
  if (windowKind == kKindMontage && symbolBox) symbolBox->SetHighlighted(!inTabGroup);
  if (CWnd* edit = GetSafeHwnd() ? GetDlgItem(kSymbolEditId) : nullptr) edit->Invalidate(FALSE);
}

// Puts the alert and news items ahead of the base window's entries and the quote items behind
// them. The toggling captions name what a click will do, so a flag that is on reads "Hide".
void QVQuoteWnd::AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) {
  menu.AppendMenu(MF_STRING, 30116, "Add Alert");
  menu.AppendMenu(MF_STRING, 30566, "Show News");
  menu.AppendMenu(MF_SEPARATOR, 0, "");
  QVBaseWnd::AppendSettingsMenu(menu, flags, point);
  const bool names = Config() && Config()->QuoteSettings().level2Flags[0];
  const bool lines = Config() && Config()->QuoteSettings().level2Flags[1];
  QVConfigMMBoxes* mmb = Boxes();
  const bool borders = mmb && mmb->MMB_Q2HiliteActive.value;
  if (windowKind == kKindMontage) menu.AppendMenu(MF_STRING, 31517, "Level 1 Fonts and Colors");
  menu.AppendMenu(MF_STRING, 31518, "Level 2 Design, Fonts and Colors");
  menu.AppendMenu(MF_STRING, 31519, names ? "Hide Column Names" : "Show Column Names");
  menu.AppendMenu(MF_STRING, 31520, lines ? "Hide Column Lines" : "Show Column Lines");
  menu.AppendMenu(MF_STRING, 31523, borders ? "Hide Active Window Borders" : "Show Active Window Borders");
  menu.AppendMenu(MF_SEPARATOR, 0, "");
  menu.AppendMenu(MF_STRING, 31521, "Select a Level 2 'Skin'");
  menu.AppendMenu(MF_STRING, 31522, "Save this layout as a 'Skin'");
  menu.AppendMenu(MF_SEPARATOR, 0, "");
  // A member cannot leave while the group has fewer than three windows: with two the item is grey,
  // with three it is enabled. Joining is never greyed.
  const UINT grey = TabGroupCount() < 3 && inTabGroup ? MF_GRAYED : 0;
  menu.AppendMenu(MF_STRING | grey, 30674, inTabGroup ? "Remove from tab group" : "Add to tab group");
}

// ---------------------------------------------------------------------------------------------
// Clicks and divider drags.

void QVQuoteWnd::SendLevel2Selected(bool bid, double price, int size, int lotSize, const std::string& marketMaker,
                                    bool doubleClick) {
  const std::shared_ptr<Group> group = GetGroup();
  // A window without a group has nobody to tell, so the selection is dropped.
  if (!group) return;
  auto item = nbmarketdata::GroupMessages::Level2Selected::Make();
  auto* m = nbmarketdata::GroupMessages::Level2Selected::Of(item);
  if (!m) return;
  m->group = group;
  m->quote = quote;
  m->bid = bid;
  m->price = price;
  m->size = size;
  m->lotSize = lotSize;
  m->marketMaker = marketMaker;
  m->doubleClick = doubleClick;
  NotifyGroupMembers(group, m);
}

// Cancels exactly the order given. One that is missing or has no active shares left is ignored, so
// a click on an order that has just been filled sends nothing.
void QVQuoteWnd::CancelPendingOrder(const frame::WindowContext& context, const std::shared_ptr<Order>& order,
                                    cancel_type kind) {
  if (!order || order->activeShares <= 0) return;
  auto command = std::make_shared<CommandCancel>("Cancel Order", kind);
  command->SetDescription("Cancel Order");
  command->SetMode(7);
  // Names the order as the command's only target, so the command does not have to work out what to
  // cancel from a selection.
  command->SetExplicitTargets({order}, {});
  // A runner that has been installed takes the command in place of the command manager; both get
  // the same label and command.
  if (auto& run = CancelRunner()) run("Orders Window", command);
  else context.Commands().ExecuteStandalone("Orders Window", command);
}

// One runner for all quote windows, created empty on first use. It is returned by reference, so it
// can be installed or cleared by assigning to the result.
std::function<void(const std::string&, const std::shared_ptr<CommandCancel>&)>& QVQuoteWnd::CancelRunner() {
  static std::function<void(const std::string&, const std::shared_ptr<CommandCancel>&)> runner;
  return runner;
}

// Handles a press in order of priority: a divider under the pointer, then a book line, then one of
// the account's own order rows with its cancel box. A double click arrives here twice, first as a
// plain press and then with doubleClick set.
void QVQuoteWnd::OnClick(UINT, POINT pt, bool doubleClick) {
  SetActiveQuoteWindow(this);
  if (const int hot = divider_.Hot(); hot != -1) {
    // A divider's number holds both side and position: the remainder by 2 is the side, the half is
    // the divider. Number 5 is divider 2 on the ask side. The copy is stretched to the book's
    // bottom so that the drag rectangle runs the full height.
    RECT focus = bookPaint.dividerHits[hot % 2][hot / 2];
    focus.bottom = geo_.bookRect.bottom;
    divider_.Begin(pt.x, focus);
    SetCursor(divider_.Cursor());
    plat::SetFocusOverlay(*this, divider_.FocusRect());
    return;
  }
  // Left and top edges are inside and right and bottom edges outside; anything above the first
  // line, the headers included, is no row.
  if (pt.x < geo_.bookRect.left || pt.x >= geo_.bookRect.right || pt.y < geo_.lineOrigin || pt.y >= geo_.bookRect.bottom) return;
  const int row = QuoteMouse::RowAt(pt.y, geo_.lineOrigin, geo_.lineHeight);
  if (row < 0) return;
  const bool bidSide = ctl::InRect(geo_.bidSideRect, pt);
  const int side = bidSide ? 0 : 1;
  const auto hit = QuoteMouse::HitRow(rowKinds[static_cast<size_t>(side)], row);
  if (hit.isLine) {
    const auto& lines = bidSide ? bidLines : askLines;
    // Checked against both the lines held and the lines a side shows, since either may be the
    // smaller.
    if (hit.lineIndex < static_cast<int>(lines.size()) && hit.lineIndex < geo_.linesPerSide) {
      const Level2Line& line = lines[static_cast<size_t>(hit.lineIndex)];
      // Lines show round lots when the quote's lot is 100, else shares.
      const int lot = quote && quote->roundLot != 100 ? 1 : 100;
      // A line of size 0 is an empty place and selects nothing. The side sent is the entry's own,
      // not the half that was clicked.
      if (line.size != 0) SendLevel2Selected(line.bidEntry, line.price, line.size, lot, line.marketMaker, doubleClick);
    }
    return;
  }
  const auto& orders = rowOrders[static_cast<size_t>(side)];
  // A row that is not a book line may be an order row; one without an order is ignored.
  if (static_cast<size_t>(row) >= orders.size() || !orders[static_cast<size_t>(row)]) return;
  const auto order = orders[static_cast<size_t>(row)];
  // Tested before the selection is sent, so a click in the cancel box cancels without also
  // selecting the order.
  if (QuoteMouse::InCancelBox(bidSide, pt.x, geo_.lineHeight, geo_.askSideRect.left)) {
    CancelPendingOrder(Context(), order);
    return;
  }
  // The side comes from the order's letter, and the size is in shares, hence a lot size of 1.
  SendLevel2Selected(QuoteCommands::IsBuySideChar(order->side), order->price, order->shares, 1, order->contra,
                     doubleClick);
}

// Has two jobs. With no drag under way it looks for a divider under the pointer, sets the cursor
// and works out how far that divider may move; during a drag it follows the pointer.
void QVQuoteWnd::OnDividerMouseMove(UINT, POINT pt) {
  if (!divider_.Dragging()) {
    if (!divider_.Hover(bookPaint.dividerHits, pt)) return;
    SetCursor(divider_.Cursor());
    // Unpacks the divider's number: 5 is side 1 and column kind 3, as kinds count from 1. The loop
    // finds the slot that shows this kind now, because columns can be in any order; 4 means no
    // slot has it.
    const int side = divider_.Hot() % 2, kind = divider_.Hot() / 2 + 1;
    int slot = 4;
    for (int i = 0; i < 4; ++i)
      if (columns_.Slots()[static_cast<size_t>(i)].kind == kind) {
        slot = i;
        break;
      }
    divider_.SetRange(QuoteMouse::DividerDragRange(side == 0 ? geo_.bidSideRect : geo_.askSideRect, slot,
                                                   bookPaint.columnCells[static_cast<size_t>(2 + side)]));
    return;
  }
  // Asks for the button's state at this moment. A release outside the window may never arrive as
  // WM_LBUTTONUP, and then the next move ends the drag here.
  if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) {
    SetCursor(divider_.Cursor());
    divider_.MoveTo(pt.x);
    // The focus rectangle leaves its old place and shows at the new one.
    plat::SetFocusOverlay(*this, divider_.FocusRect());
  } else {
    EndDividerDrag(pt);
  }
}

// Reached from the button's release and from a move with the button up; whichever comes second
// finds no drag and returns.
void QVQuoteWnd::EndDividerDrag(POINT pt) {
  if (!divider_.Dragging()) return;
  const int d = divider_.End(pt.x);
  const int left = divider_.LeftCell(), right = divider_.RightCell();
  // Both edges at the divider move by the same distance, so the two columns keep their combined
  // width: 60 and 40 with d = 5 become 65 and 35. The range checks cover a divider with no cell on
  // one side.
  if (left >= 0 && left < 8) bookPaint.columnCells[static_cast<size_t>(left)].right += d;
  if (right >= 0 && right < 8) bookPaint.columnCells[static_cast<size_t>(right)].left += d;
  int percents[4];
  for (int slot = 0; slot < 4; ++slot) {
    const RECT& cell = bookPaint.columnCells[static_cast<size_t>(slot * 2)];
    // These are pixel widths despite the array's name, read from the even-numbered cells, one per
    // slot. A cell whose edges have crossed counts as 0.
    percents[slot] = std::max(0, static_cast<int>(cell.right - cell.left));
  }
  columns_.TakeDragged(percents);
  // Cleared only after the cells on both sides have been read from it; the overlay call then takes
  // the cleared rectangle.
  divider_.Clear();
  plat::SetFocusOverlay(*this, divider_.FocusRect());
  TriggerChangeQ2Layout();
}

// ---------------------------------------------------------------------------------------------
// Messages and keys.

bool QVQuoteWnd::PreTranslateQuoteKeys(MSG* msg) {
  // Returns true when the message has been used up. It also serves the private messages that
  // OnWndMsg hands over.
  const UINT m = msg->message;
  bool inSymbolBox = false;
  if (symbolBox && windowKind == kKindMontage && (m == WM_RBUTTONDOWN || m == WM_LBUTTONDBLCLK || m == WM_KEYDOWN)) {
    // msg->pt is the mouse pointer's place on the screen, for keys too. For WM_KEYDOWN,
    // inSymbolBox therefore tells where the pointer is and not which control has the focus.
    POINT pt = msg->pt;
    ScreenToClient(&pt);
    inSymbolBox = ctl::InRect(symbolBox->GetRect(), pt);
  }
  if (m == QuoteCommands::kMsgRecentSymbols || (m == WM_RBUTTONDOWN && windowKind == kKindMontage && inSymbolBox)) {
    ShowRecentSymbols();
    return true;
  }
  if (m == WM_LBUTTONDBLCLK && windowKind == kKindMontage && inSymbolBox) {
    PostMessage(QuoteCommands::kMsgWebSearch, 0, 0);
    return true;
  }
  if (m == QuoteCommands::kMsgOpenTierBox) {
    // Last step for a typed digit: WM_CHAR gives it to tierBox_ and posts this message, and
    // OpenTierBox then puts it into the edit.
    tierBox_.PendKey();
    OpenTierBox();
    return true;
  }
  if (m == QuoteCommands::kMsgWebSearch) {
    OpenWebSearch();
    return true;
  }
  CEdit* tierEdit = tierBox_.Edit();
  const bool inTierBox = tierEdit && tierEdit->GetSafeHwnd() && msg->hwnd == tierEdit->GetSafeHwnd();
  if (inTierBox && m == WM_KEYDOWN) {
    if (msg->wParam == VK_RETURN || msg->wParam == VK_SPACE) {
      // The text must be read and stored before the focus moves, because losing the focus closes
      // the box.
      std::string text;
      tierEdit->GetWindowText(text);
      StoreTierBoxText(text);
      FocusAfterTierBox();
      return true;
    }
    // Escape leaves the same way but skips the store, so the size stays as it was.
    if (msg->wParam == VK_ESCAPE) {
      FocusAfterTierBox();
      return true;
    }
  }
  QVConfigMMBoxes* mmb = Boxes();
  // Has to come before the plain Right key below, which would otherwise take Shift+Right and open
  // the recent symbols instead of stepping forward.
  if (m == WM_KEYDOWN && mmb && mmb->MMB_ShiftLeftRight.value && (GetKeyState(VK_SHIFT) & 0x8000) && !inTierBox &&
      !inSymbolBox && (msg->wParam == VK_LEFT || msg->wParam == VK_RIGHT)) {
    StepHistory(msg->wParam == VK_RIGHT ? 1 : -1);
    return true;
  }
  if (m == WM_KEYDOWN && msg->wParam == VK_RIGHT) {
    ShowRecentSymbols();
    return true;
  }
  return false;
}

// A montage takes the focus itself; another window gives it to its symbol edit, or keeps it when
// there is none. Taking the focus from the tier edit is also what gets the box closed, through
// EN_KILLFOCUS.
void QVQuoteWnd::FocusAfterTierBox() {
  if (windowKind == kKindMontage) {
    SetFocus();
  } else if (CWnd* edit = GetDlgItem(kSymbolEditId)) {
    edit->SetFocus();
  } else {
    SetFocus();
  }
}

// Returning TRUE ends the handling here; leaving the switch by break lets the base window see the
// message as well.
BOOL QVQuoteWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_COMMAND: {
      const UINT id = LOWORD(wParam);
      // Notifications from the tier edit stop here whatever they are, so their id is never tried
      // as a command.
      if (id == QuoteCommands::kTierBoxId) {
        if (HIWORD(wParam) == EN_KILLFOCUS) CloseTierBox();
        return TRUE;
      }
      // lParam is 0 for menu and accelerator commands and holds the control's handle for
      // notifications, which are left to the base window.
      if (lParam == 0 && OnQuoteCommand(id)) return TRUE;
      break;
    }
    case WM_CHAR: {
      const auto ch = static_cast<char32_t>(wParam);
      // Digits belong to the tier box; letters, comma and period go to the symbol box when there
      // is one.
      if (ch >= '0' && ch <= '9') {
        tierBox_.Type(static_cast<char>(ch));
        PostMessage(QuoteCommands::kMsgOpenTierBox, 0, 0);
        return TRUE;
      }
      if ((ch == ',' || ch == '.' || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) && symbolBox) {
        symbolBox->ForwardChar(ch, lParam);
        return TRUE;
      }
      break;
    }
    case WM_LBUTTONDOWN: {
      const POINT pt = ctl::PointOf(lParam);
      // The tier cell is tested first, so a click on it opens the box and never reaches the book's
      // hit test.
      if (ctl::InRect(tierBox_.Rect(), pt)) OpenTierBox();
      else OnClick(static_cast<UINT>(wParam), pt, false);
      break;
    }
    case WM_LBUTTONDBLCLK:
      OnClick(static_cast<UINT>(wParam), ctl::PointOf(lParam), true);
      break;
    case WM_LBUTTONUP:
      if (divider_.Dragging()) {
        EndDividerDrag(ctl::PointOf(lParam));
        return TRUE;
      }
      break;
    case WM_MOUSEMOVE:
      OnDividerMouseMove(static_cast<UINT>(wParam), ctl::PointOf(lParam));
      break;
    case WM_CTLCOLORLISTBOX:
      // A list box (the prints) fills what its lines leave in the border colour.
      if (plat::CBrush* brush = nbui::controls::QVResources::Get().GetBrush(look_.ActiveBorderColor())) {
        if (result) *result = reinterpret_cast<LRESULT>(static_cast<HBRUSH>(*brush));
        return TRUE;
      }
      break;
    case WM_NCHITTEST:
    case WM_SYSCOMMAND: {
      // The layout's caption strip: the window is dragged by its top strip and leaves system
      // commands to its parent.
      const auto* quoteLayout = layout ? static_cast<const LayoutQuote*>(layout.get()) : nullptr;
      if (!quoteLayout || !quoteLayout->captionStrip) break;
      if (message == WM_NCHITTEST) {
        POINT pt = ctl::PointOf(lParam);
        // WM_NCHITTEST brings screen coordinates, while the strip's height is measured from the
        // window's top.
        ScreenToClient(&pt);
        if (pt.y >= quoteLayout->captionStripHeight) break;
        // Makes Windows treat the strip as a title bar. Pressing it produces a WM_SYSCOMMAND move,
        // which the code below hands to the parent, so the parent is what moves.
        if (result) *result = HTCAPTION;
        return TRUE;
      }
      CWnd* parent = GetParent();
      if (!parent || !parent->GetSafeHwnd()) break;
      const LRESULT r = parent->SendMessage(WM_SYSCOMMAND, wParam, lParam);
      if (result) *result = r;
      return TRUE;
    }
    default:
      if (message == QuoteCommands::kMsgRecentSymbols || message == QuoteCommands::kMsgWebSearch ||
          message == QuoteCommands::kMsgOpenTierBox) {
        // Covers private messages that reach the window without passing through
        // PreTranslateQuoteKeys, so both ways end in the same code. The message's point is left at
        // zero, which does no harm because these messages do not use it.
        MSG msg{GetSafeHwnd(), message, wParam, lParam};
        if (PreTranslateQuoteKeys(&msg)) return TRUE;
      }
      break;
  }
  return QVBaseWnd::OnWndMsg(message, wParam, lParam, result);
}

void QVQuoteWnd::OpenAddAlert() {
  const auto& open = QuoteWndHooks::Instance().addAlert;
  // Without an installed hook there is no alert dialog to open, and the command does nothing.
  if (!open || !TradingAllowed() || quote->symbol.empty()) return;
  RECT r{};
  GetWindowRect(&r);
  // The bid, or the previous close while there is no bid.
  open(*this, *quote, quote->bid < 1e-8 ? quote->previousClose : quote->bid, r);
}

void QVQuoteWnd::OpenHighlightDialog() {
  if (!TradingAllowed()) return;
  const COLORREF fill = PerWindowColour();
  RECT r{};
  GetWindowRect(&r);
  MMHiliteAdd dialog(Config(), quote->symbol, fill, r, this);
  dialog.postLine = [this](const std::string& line) { Context().PostText(line, 0, kMessagesClass); };
  // The dialog runs its own message loop, during which the window may be destroyed, so its handle
  // is tested before the repaint.
  if (dialog.DoModal() == IDOK && GetSafeHwnd()) InvalidateRect(&geo_.bookRect, FALSE);
}

void InstallQuoteWndCommandHooks() {
  // The trading commands' tier changes go to the active quote window.
  CurrentQuoteWindowSetTierSize() = [](int32_t size) {
    // The active window is looked up at each call and not captured, so the size goes to the window
    // that is active then, such as the one last clicked. With none active the change is dropped.
    if (QVQuoteWnd* w = QVQuoteWnd::ActiveQuoteWindow()) w->SetTierSize(size);
  };
}

}  // namespace nbui::quote
