/*
 * Filters large stock and option prints from the risers-and-fallers service into grid rows held by
 * a tracker of limited capacity. Prints that meet the fixed-area settings are also shown in an
 * owner-drawn list box above the grid, which shares the row objects and draws them with the grid's
 * own columns. Create must come first, since it takes the layout, sets the defaults and
 * subscribes; LoadColumns then replays the retained prints and posts a request for new ones.
 * UpdateWnd works out the fixed area's height, and GetContentSize creates, resizes or destroys the
 * list box to match.
 */
#include "ui/quote/BlockTradeWnd.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>

#include "Business/Application.h"
#include "Business/ServiceStarter.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceRandF.h"
#include "commands/CommandManager.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "net/InternalMessages.h"
#include "platform/gui/DC.h"
#include "ui/controls/ControlSupport.h"
#include "ui/draw/Canvas.h"
#include "platform/gui/Menu.h"
#include "ui/controls/Units.h"
#include "ui/frame/groups/Group.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/quote/BlockTradePages.h"
#include "ui/frame/main/LayoutKinds.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observable;
using nbrt::filter_code_t;

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::GroupManager;
using nbui::frame::Layout;
using nbui::frame::LayoutEnvironment;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;
using nbui::frame::SettingsPageList;

using nbui::grid::ColumnDef;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpecList;
using nbui::grid::QVColumnedWnd2;
using nbconfig::QVConfig;
using plat::CListBox;
using plat::CMenu;
using plat::CWnd;
using plat::ClientToScreen;
using plat::DRAWITEMSTRUCT;
using plat::LBS_HASSTRINGS;
using plat::LBS_NOINTEGRALHEIGHT;
using plat::LBS_NOTIFY;
using plat::LBS_OWNERDRAWFIXED;
using plat::MEASUREITEMSTRUCT;
using plat::MF_SEPARATOR;
using plat::MF_STRING;
using plat::POINT;
using plat::RECT;
namespace QuoteMessages = nbquotes::QuoteMessages;
namespace RandFMessages = nbquotes::RandFMessages;
using nbquotes::ServiceRandF;
using nbnet::Service;
using nbui::controls::PointsToPixelsDirect;
using nbbusiness::Application;
namespace InternalMessages = nbnet::InternalMessages;
namespace ctl = nbui::controls::ctl;

namespace nb_adt = nbcommon::nb_adt;

namespace nbui::quote {

QVWnd* NewQVBlockTradeWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) QVBlockTradeWnd(context); }

LayoutBlockTradeWnd::LayoutBlockTradeWnd() {
  using namespace BlockTradeColumns;
  windowKind = QVBlockTradeWndKind();
  creator = NewQVBlockTradeWnd;
  // The window joins a symbol group: its rows send their symbols there.
  linkMode = 1;
  struct Col {
    const ColumnIDPtr& id;
    const char* caption;
    double width;
  };
  // The order counts twice: the position becomes the column's number in the catalogue, and the
  // first five entries form the default column set.
  const Col columns[] = {{COL_SYMBOL, "Symbol", 74},
                         {COL_VOLUME, "Size", 90},
                         {COL_TRADE_TIME, "Time", 118},
                         {COL_PRICE, "Price", 90},
                         {COL_EXCHANGE, "Exchange", 72},
                         {COL_TOTAL_VOLUME, "Total Volume", 92},
                         {COL_PREV_CLOSE, "Previous Close", 82},
                         {COL_TRADE_CONDITION, "Trade Condition", 82},
                         {COL_OPEN_INTEREST, "Open Interest", 82},
                         {COL_STRIKE, "Strike", 72},
                         {COL_EXPIRATION, "Expiration", 92},
                         {COL_CALL_PUT, "Call/Put", 32},
                         {COL_UNDERLIER, "Underlier", 72},
                         {COL_PREV_OPEN_INTEREST, "Last Open Interest", 72},
                         {COL_DAYS_UNTIL_EXP, "Days Until Expiration", 72},
                         {COL_UNDERLIER_PRICE, "Underlier Price", 72}};
  int64_t number = 0;
  for (const Col& c : columns) {
    ColumnDef def(c.id, c.caption, c.width, "");
    def.number = number++;
    catalogue[c.id] = def;
  }
  ColumnSpecList defaults;
  for (int i = 0; i < 5; ++i) defaults.emplace_back(columns[i].id, columns[i].caption, columns[i].width);
  columnSets["Default"] = defaults;
}

void InstallBlockTradeWnd() {
  SetLayoutTypeMaker("Block Trades", [](nbconfig::QVConfig*) { return std::make_shared<LayoutBlockTradeWnd>(); });
}

LRESULT FixedListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Reports the background as erased, so Windows does not clear it before the lines are drawn,
  // which would flicker.
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_RBUTTONDOWN) {
    CWnd* parent = GetParent();
    if (parent) {
      // The click is in the list box's coordinates and the parent expects its own, so it goes
      // through screen coordinates. With the list box placed at (0, 3), a click at (10, 5) reaches
      // the parent as (10, 8).
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(&pt);
      parent->ScreenToClient(&pt);
      parent->PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
    }
    return 0;
  }
  return CListBox::WindowProc(message, wParam, lParam);
}

QVBlockTradeWnd::QVBlockTradeWnd(const nbui::frame::WindowContext& context) : nbui::grid::QVColumnedWnd2(context) {
  // Entries hands out pointers to the values inside the settings member, so what is registered
  // here is what the filters read.
  for (const auto& [key, value] : settings.Entries()) AddEntry(key, value, 0);
}

QVBlockTradeWnd::~QVBlockTradeWnd() {
  // The slot comes off before anything is released, so the service can no longer notify this
  // window while its parts go.
  if (ServiceRandF* s = Service()) static_cast<Observable*>(s)->Set()->RemoveAll(Slot());
  serviceStarter.reset();
  layout.reset();
  // The rows are cleared only after the list box is gone, because a line drawn until then still
  // looks its row up in the map.
  if (fixedList && fixedList->GetSafeHwnd()) fixedList->DestroyWindow();
  fixedList.reset();
  fixedRows.clear();
}

ServiceRandF* QVBlockTradeWnd::Service() const {
  // A service set on the window wins over the session's. The answer is null when there is neither,
  // so callers check it.
  if (service) return service;
  Application* app = Context().Session();
  return app ? app->RandFService() : nullptr;
}

bool QVBlockTradeWnd::Create(std::shared_ptr<Layout> given) {
  if (given && nb_adt::is<LayoutBlockTradeWnd>(*given)) layout = std::static_pointer_cast<LayoutBlockTradeWnd>(given);
  if (!layout) {
    if (const auto& log = LayoutEnvironment::Instance().log)
      log("WINDOWS:", "block trades window refused a Layout of another kind: " +
                          (given ? given->windowTypeName : std::string("none")));
    return false;
  }
  rowCount = layout->rowCount;
  // The defaults go in before the subscription, because prints are filtered with these values.
  settings.SetDefaults(layout->defaultExcludedCenters);
  if (ServiceRandF* s = Service()) {
    static_cast<Observable*>(s)->Set()->AddSlot(Slot(), {static_cast<filter_code_t>(-1)});
    // Without a session the window still listens to a service it was given, but starts nothing.
    if (Application* app = Context().Session()) serviceStarter = app->StartService(s);
  }
  return QVColumnedWnd2::Create(layout);
}

bool QVBlockTradeWnd::OptionsPermitted(QVConfig* c) {
  return c && c->HasOptionsEntitlement() && c->Rights().UserRightsOptionBlocks.value;
}

void QVBlockTradeWnd::RequestBlockTrades() {
  ServiceRandF* s = Service();
  if (!s) return;
  s->RequestBlockTrades("EQTY");
  if (OptionsPermitted(Config())) s->RequestBlockTrades("OPTN");
}

void QVBlockTradeWnd::HandleMessage(const Message* message) {
  QVColumnedWnd2::HandleMessage(message);
  if (!message) return;
  switch (message->type) {
    case InternalMessages::kConnectionEstablished:
    case QuoteMessages::kRspLogin:
      RequestBlockTrades();
      break;
    default:
      HandleBlockTrade(message);
  }
}

// Serves live messages and the retained ones that LoadColumns replays, so both pass the same
// filters. The casts rely on the type code naming the message's class. An option print whose
// symbol cannot be parsed is dropped.
void QVBlockTradeWnd::HandleBlockTrade(const Message* message) {
  using namespace RandFMessages;
  if (message->type == kRspBlockTradeStockUpdate) {
    AddTrade(StockBlockTrade(*static_cast<const MsgRspBlockTradeStockUpdate*>(message)));
  } else if (message->type == kRspBlockTradeOptionUpdate) {
    BlockTradeRecord record;
    if (OptionBlockTrade(*static_cast<const MsgRspBlockTradeOptionUpdate*>(message), record)) AddTrade(record);
  }
}

void QVBlockTradeWnd::AddTrade(const BlockTradeRecord& record) {
  // Without the session's security master no trade has its permission.
  if (!settings.Qualifies(record, Context().Commands().SecurityMaster())) return;
  auto row = std::make_shared<BlockTradeRow>(record, colors);
  // The grid gets the row whether or not the fixed area does. The fixed area shares the same
  // object, and its pointer keeps the row alive even if the tracker lets it go.
  tracker.Add(row);
  if (!settings.GoesToFixedArea(record)) return;
  // Counts the lines in use up to the limit: with a limit of 3 it runs 1, 2, 3 and stays at 3.
  // UpdateWnd needs the new count to size the area.
  fixedShown = std::min(fixedShown + 1, settings.fixedCount.value);
  UpdateWnd();
  if (!fixedList || !fixedList->GetSafeHwnd()) return;
  fixedList->InsertString(0, record.symbol.c_str());
  fixedList->SetItemData(0, static_cast<uintptr_t>(static_cast<uint32_t>(nextSequence)));
  fixedRows[nextSequence++] = row;
  // The key is read from the line, so the row is erased before its line is deleted. A loop is
  // needed because the limit may have been lowered: with 5 lines and a new limit of 3, the next
  // print makes 6 and three are dropped.
  while (fixedList->GetCount() > settings.fixedCount.value) {
    const int last = fixedList->GetCount() - 1;
    fixedRows.erase(static_cast<int32_t>(fixedList->GetItemData(last)));
    fixedList->DeleteString(last);
  }
}

int32_t QVBlockTradeWnd::WorkingCapacity() {
  const int32_t visible = ListBox() && ListBox()->GetSafeHwnd() ? ListBox()->GetVisibleLineCount() : 0;
  // With a row count of 100, 40 visible lines give a capacity of 100 and 150 visible lines give
  // 150. A row count of zero or less leaves the visible lines, but at least 1.
  return rowCount > 0 ? std::max(visible, rowCount) : std::max(visible, 1);
}

void QVBlockTradeWnd::LoadColumns() {
  QVColumnedWnd2::LoadColumns();
  // A capacity of zero leaves no room for the old rows, so the replay below does not show the
  // retained prints twice.
  tracker.SetCapacity(0);
  tracker.SetCapacity(WorkingCapacity());
  RecalcLayout();
  ServiceRandF* s = Service();
  if (!s) return;
  // The default layout of 100 rows asks for 20000. The count is widened to 64 bits before the
  // multiplication, so a large row count cannot overflow.
  s->SetHistoryLimit(int64_t{layout ? layout->rowCount : rowCount} * 200);
  // A copy: the service appends on its own side.
  for (const NBPtr::buffer_ptr& item : s->CopyBlockTrades())
    if (const Message* m = item ? Message::FromItem(item.get()) : nullptr) HandleBlockTrade(m);
  // Posted, so the request runs from the message loop after the rows have been rebuilt; WindowProc
  // turns it into RequestBlockTrades.
  if (GetSafeHwnd()) PostMessage(WM_COMMAND, kCmdRequest, 0);
}

void QVBlockTradeWnd::UpdateWnd() {
  fixedFontName = GetFontName();
  fixedFontPixels = PointsToPixelsDirect(GridImpl().style.FNS.Points());
  if (settings.fixedCount.value == 0) fixedShown = 0;
  if (fixedShown >= 1) {
    fixedLineHeight = fixedFontPixels + 2;
    // A line is the font height plus 2 pixels, and the extra 6 leave 3 above and 3 below the list
    // box. Three lines of a 12-pixel font give 14 * 3 + 6 = 48.
    fixedAreaHeight = (fixedFontPixels + 2) * std::min(fixedShown, settings.fixedCount.value) + 6;
  } else {
    fixedAreaHeight = 0;
  }
  BlockTradeColors next;
  next.symbolColors = settings.symbolsColors.value;
  next.marketColors = settings.marketsColors.value;
  next.shareColorCount = settings.shareColorCount.value;
  next.shareColorFg = settings.shareColorFg.value.value;
  next.shareColorBg = settings.shareColorBg.value.value;
  // Rows already shown read the window's colours as they are now.
  *colors = next;
  QVColumnedWnd2::UpdateWnd();
  // The number of visible lines depends on the window as just updated, so the capacity is worked
  // out after the base call.
  tracker.SetCapacity(WorkingCapacity());
}

// Does more than measure: it also brings the list box of the fixed area in line with the height
// and count that UpdateWnd left.
RECT QVBlockTradeWnd::GetContentSize() {
  RECT r = QVColumnedWnd2::GetContentSize();
  r.top = std::max<LONG>(r.top, fixedAreaHeight);
  if (fixedAreaHeight != 0) {
    const int count = settings.fixedCount.value;
    const int width = r.right - r.left;
    if (!fixedList) {
      fixedList = std::make_unique<FixedListBox>();
      // LBS_HASSTRINGS makes the owner-drawn box keep the symbol text, which a double-click reads
      // back, and LBS_NOTIFY makes it report that double-click.
      fixedList->Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                            LBS_NOINTEGRALHEIGHT,
                        RECT{r.left, 3, r.right, std::max<LONG>(3, r.top - 3)}, this, kFixedListId);
      fixedList->SetItemHeight(0, fixedFontPixels + 2);
    } else if (count != lastFixedCount || fixedShown != lastFixedShown || fixedFontPixels != lastFixedFontPixels ||
               fixedFontName != lastFixedFontName || width != lastFixedWidth) {
      // SWP_NOMOVE makes Windows ignore the two zeros, so the box keeps its place. The height here
      // covers the lines alone, without the 6 pixels of margin.
      fixedList->SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, width, std::min(fixedShown, count) * (fixedFontPixels + 2),
                              SWP_NOMOVE | SWP_NOZORDER);
      // A change in the number of lines needs only the new size; a new font or width alters every
      // line, so the item height is set again and the box redrawn.
      if (fixedFontPixels != lastFixedFontPixels || fixedFontName != lastFixedFontName || width != lastFixedWidth) {
        fixedList->SetItemHeight(0, fixedFontPixels + 2);
        fixedList->Invalidate();
      }
    }
    lastFixedCount = count;
    lastFixedShown = fixedShown;
    lastFixedFontPixels = fixedFontPixels;
    lastFixedFontName = fixedFontName;
    lastFixedWidth = width;
  } else if (fixedList) {
    // With no area left, the rows, the count and the remembered sizes go too, so an area opened
    // later starts empty.
    if (fixedList->GetSafeHwnd()) fixedList->DestroyWindow();
    fixedList.reset();
    lastFixedCount = lastFixedShown = lastFixedFontPixels = lastFixedWidth = 0;
    lastFixedFontName.clear();
    fixedRows.clear();
    fixedShown = 0;
  }
  return r;
}

void QVBlockTradeWnd::AddWindowMenuItems(CMenu& menu) {
  menu.AppendMenu(MF_STRING, kCmdFilters, "Filters");
  menu.AppendMenu(MF_STRING, kCmdColors, "Colors");
  menu.AppendMenu(MF_STRING, kCmdDesign, "Design");
  menu.AppendMenu(MF_SEPARATOR, 0, "");
  QVColumnedWnd2::AddWindowMenuItems(menu);
}

void QVBlockTradeWnd::AddSettingsPages(SettingsPageList& pages, CWnd* parent) {
  QVColumnedWnd2::AddSettingsPages(pages, parent);
  SettingsPageList own = MakeBlockTradeSettingsPages(*this);
  pages.insert(pages.begin(), own.begin(), own.end());
}

void QVBlockTradeWnd::DrawFixedLine(nbui::draw::Canvas& canvas, int index, const RECT& rect) {
  if (!fixedList || index < 0 || index >= fixedList->GetCount()) return;
  auto it = fixedRows.find(static_cast<int32_t>(fixedList->GetItemData(index)));
  if (it == fixedRows.end() || !it->second) return;
  auto& g = GridImpl();
  // The row colours are put into the grid's shared drawing state, which DrawRow works with, so
  // they must be set for this row first.
  g.rowText = GetColor(it->second->GetTextColor());
  g.rowBackground = GetColor(it->second->GetBackgroundColor());
  canvas.GetView().FillRect(rect, GraphicsUnits::ToArgb(g.rowBackground));
  DrawRow(it->second, canvas, rect, rect);
}

void QVBlockTradeWnd::OnFixedDoubleClick() {
  if (!fixedList) return;
  const int line = fixedList->GetCurSel();
  if (line < 0) return;
  std::string symbol;
  // The text is the record's symbol as AddTrade inserted it, so an option line sends the option
  // symbol.
  fixedList->GetText(line, symbol);
  if (auto group = Context().Groups().GetGroup(0)) group->SetSymbol(symbol, 0, "", nullptr);
}

LRESULT QVBlockTradeWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item && item->CtlID == kFixedListId) {
        // An empty list box can send an item number of -1, which DrawFixedLine rejects as out of
        // range.
        const int index = static_cast<int>(item->itemID);
        ctl::DrawItemThroughCanvas(*item, [&](nbui::draw::Canvas& canvas, const RECT& r) {
          DrawFixedLine(canvas, index, r);
        });
        return TRUE;
      }
      break;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (item && item->CtlID == kFixedListId) {
        // Windows asks for this while the list box is being created, so UpdateWnd must have set
        // the line height by then; the lower bound of 1 rules out a height of zero.
        item->itemHeight = static_cast<UINT>(std::max(fixedLineHeight, 1));
        return TRUE;
      }
      break;
    }
    case WM_COMMAND:
      // The low word of wParam has 16 bits and the id needs more, so only its low part is
      // compared: 205376 & 0xFFFF is 8768.
      if (LOWORD(wParam) == (kFixedListId & 0xFFFF) && HIWORD(wParam) == LBN_DBLCLK) {
        OnFixedDoubleClick();
        return 0;
      }
      // lParam is zero for menu commands and for the posted request, and a window handle for
      // controls, so a control whose id equals a command does not set it off.
      if (lParam == 0) {
        switch (LOWORD(wParam)) {
          case kCmdRequest: RequestBlockTrades(); return 0;
          case kCmdFilters: OpenSettingsDialog("Filters"); return 0;
          case kCmdColors: OpenSettingsDialog("Colors"); return 0;
          case kCmdDesign: OpenSettingsDialog("Design"); return 0;
          default: break;
        }
      }
      break;
    default:
      break;
  }
  return QVColumnedWnd2::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::quote
