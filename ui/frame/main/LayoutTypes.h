#pragma once
// The Layout classes the window-type factory names, as small classes with their tags and
// fields. Their windows are placeholders until each window class arrives; each window's
// code then gives its Layout class its own creator and widens it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/frame/main/LayoutKinds.h"

namespace nbui::frame {

#define NB_LAYOUT_CLASS(Name, Base)                                       \
  NB_WINDOW_KIND(Name##Wnd)                                               \
  class Name : public Base, public nbcommon::nb_adt::algebra_case<Layout, Name> {   \
   public:                                                                \
    Name() {                                                              \
      windowKind = Name##WndKind();                                       \
      creator = NewPlaceholderWnd;                                        \
    }                                                                     \
  };

// Order entry windows: the ticket installs its maker at start (ui/orderentry); a placeholder
// until then.
QVWnd* NewOrderEntryWnd(nbui::frame::WindowContext& context);
void SetOrderEntryWndCreator(WindowCreator creator);
#define NB_LAYOUT_CLASS_MADE(Name, Base, Maker)                           \
  NB_WINDOW_KIND(Name##Wnd)                                               \
  class Name : public Base, public nbcommon::nb_adt::algebra_case<Layout, Name> {   \
   public:                                                                \
    Name() {                                                              \
      windowKind = Name##WndKind();                                       \
      creator = Maker;                                                    \
    }                                                                     \
  };

// Windows whose makers a window module installs at start (the browser and HTML content
// windows, ui/browser); placeholders until then.
enum class ModuleWindow {
  kFundamentals, kRankings, kShortRequest, kHtmlTest, kHtmlTestLoggedIn, kBrowserTest, kAIChat,
  kCATop10Sentiment, kCABottom10Sentiment, kCASentimentOdometer, kCAIntradaySentiment,
  kCAAccurateAccountsLong, kCAAccurateAccountsShort, kCAEarningsWatcher, kVerolith, kOptionsQuote, kOptionChain,
  kComplexOrderEntry, kCount
};
void SetModuleWindowCreator(ModuleWindow which, WindowCreator creator);
QVWnd* NewModuleWindow(ModuleWindow which, WindowContext& context);
#define NB_LAYOUT_CLASS_MODULE(Name, Base, Which)                             \
  inline QVWnd* New##Name##ModuleWnd(WindowContext& context) { return NewModuleWindow(ModuleWindow::Which, context); } \
  NB_LAYOUT_CLASS_MADE(Name, Base, New##Name##ModuleWnd)

// Grid windows in the catalogue, until each kind's window brings its own descriptor (the grid's
// LayoutColumnedWnd2): their font is set by the factory for older names.
class LayoutGridWindow : public Layout2 {
 public:
  void SetGridFont(const std::string& face, double points, int32_t style) override {
    fontFace = face;
    fontSize = static_cast<int32_t>(points);
    fontValue3 = style;
  }
  std::string fontFace;
  int32_t fontSize = 0;  // points
  int32_t fontValue3 = 0;
};

// The content windows on the HTML window base (colour scheme 1), and those that show a page
// after the web login, with their page address.
class LayoutHTMLBaseWnd : public Layout2 {
 public:
  LayoutHTMLBaseWnd() { colorScheme = 1; }
};
class LayoutHTMLLoggedInWnd : public LayoutHTMLBaseWnd {
 public:
  std::string url;
};
// The browser windows' base (colour scheme 13).
class LayoutBrowserBaseWnd : public Layout2 {
 public:
  LayoutBrowserBaseWnd() { colorScheme = 13; }
};

// A content window's own defaults: its window-type picture (also its menu command), its size
// in points, its link value and whether it offers the link items.
inline void SetContentLayoutDefaults(Layout& l, int32_t picture, double width, double height, int32_t linkValue,
                                     bool linkItems) {
  l.menuCommandId = picture;
  l.SetRectPoints(0, 0, width, height);
  l.linkMode = linkValue;
  l.linkItems = linkItems;
  l.unlinkAll = false;
}
#define NB_LAYOUT_CLASS_CONTENT(Name, Base, Which, Picture, Width, Height, LinkValue, LinkItems)   \
  inline QVWnd* New##Name##ModuleWnd(WindowContext& context) { return NewModuleWindow(ModuleWindow::Which, context); }           \
  NB_WINDOW_KIND(Name##Wnd)                                                                        \
  class Name : public Base, public nbcommon::nb_adt::algebra_case<Layout, Name> {                          \
   public:                                                                                        \
    Name() {                                                                                      \
      windowKind = Name##WndKind();                                                               \
      creator = New##Name##ModuleWnd;                                                             \
      SetContentLayoutDefaults(*this, Picture, Width, Height, LinkValue, LinkItems);              \
    }                                                                                             \
  };

// The three order entry descriptors: number 1 in the set, and the style kind the ticket reads
// (0 classic, 1 and 3 grid, 2 modification). A ticket joins a group at creation and follows
// the focus group (link mode 4), with the link and unlink-all items; the modification ticket
// changes these.
class LayoutOrderEntry2Base : public Layout2 {
 public:
  LayoutOrderEntry2Base() {
    idSet.insert(1);
    // At most eight tickets of a kind open, whatever the rights say.
    windowCountLimit = -8;
    linkMode = 4;
    linkItems = true;
    unlinkAll = true;
  }
  int32_t oeFlag = 0;
};
// What the registry sets on every account window Layout ("Statistics" 0, the others 1); the
// account window's own Layout (ui/account) carries it too.
struct LayoutAccount2Extra {
  int32_t extraValue1 = 1;
};
class LayoutAccount2Base : public Layout2, public LayoutAccount2Extra {};
class LayoutMessages2Base : public LayoutGridWindow {
 public:
  bool messagesFlag = true;
};
class LayoutMockTradeBase : public Layout2 {
 public:
  std::string text1;
  std::string text2;
};

// The merged window ("Merged"), hosting other tool windows as its children.
QVWnd* NewQVMergedWnd(nbui::frame::WindowContext& context);
NB_WINDOW_KIND(LayoutMergedWnd)
class LayoutMerged : public Layout2, public nbcommon::nb_adt::algebra_case<Layout, LayoutMerged> {
 public:
  LayoutMerged() {
    windowKind = LayoutMergedWndKind();
    creator = NewQVMergedWnd;
  }
};
// The order imbalance window until ui/scanner installs its own Layout.
NB_LAYOUT_CLASS(LayoutImbalanceWndStandIn, LayoutGridWindow)
// The news window until the news module installs its own Layout (ui/news).
NB_LAYOUT_CLASS(LayoutNews2StandIn, LayoutGridWindow)
// The story window until the news module installs its own Layout (ui/news).
NB_LAYOUT_CLASS(LayoutNewsStoryStandIn, Layout2)
// The news cast window until the news module installs its own Layout (ui/news).
NB_LAYOUT_CLASS(LayoutNewsCastStandIn, Layout2)
// "Mock Trade" until the mock trade window installs its own Layout (ui/account).
NB_LAYOUT_CLASS(LayoutMockTradeStandIn, LayoutMockTradeBase)
// The drawing test window ("Test-Base2"); links to groups at creation, with link items.
QVWnd* NewQVTestWnd2(nbui::frame::WindowContext& context);
NB_WINDOW_KIND(LayoutTestWnd2Wnd)
class LayoutTestWnd2 : public Layout2, public nbcommon::nb_adt::algebra_case<Layout, LayoutTestWnd2> {
 public:
  LayoutTestWnd2() {
    windowKind = LayoutTestWnd2WndKind();
    creator = NewQVTestWnd2;
    linkMode = 1;
    linkItems = true;
  }
};
NB_LAYOUT_CLASS(LayoutTetris, Layout2)
NB_LAYOUT_CLASS_MADE(LayoutOrderEntry2, LayoutOrderEntry2Base, NewOrderEntryWnd)

}  // namespace nbui::frame

// The complex option order window: a new complex order, or the modification of the order
// it keeps (link mode 2, following the focus).
namespace nborders { class Order; }

namespace nbui::frame {

NB_WINDOW_KIND(LayoutCOEWnd)
class LayoutCOE : public Layout2, public nbcommon::nb_adt::algebra_case<Layout, LayoutCOE> {
 public:
  LayoutCOE() : LayoutCOE(std::string(), nullptr) {}
  LayoutCOE(std::string name, std::shared_ptr<nborders::Order> modified) : order(std::move(modified)), layoutName(std::move(name)) {
    windowKind = LayoutCOEWndKind();
    creator = [](WindowContext& context) { return NewModuleWindow(ModuleWindow::kComplexOrderEntry, context); };
    rect = plat::RECT{0, 0, LayoutPx(800), LayoutPx(400)};
    linkMode = order ? 2 : 1;
    firstLayoutFlag = !order;
    title = order ? "Option Order Modification" : "Complex Options Order Entry";
  }
  std::shared_ptr<nborders::Order> order;  // empty for a new complex order
  std::string layoutName;
  std::string kindText = "COE";
  std::string title;
  bool firstLayoutFlag = true;
};
// The options quote window (ui/options installs its maker): linked to a group (mode 1).
NB_WINDOW_KIND(LayoutOptionsQuoteWnd)
class LayoutOptionsQuote : public Layout2, public nbcommon::nb_adt::algebra_case<Layout, LayoutOptionsQuote> {
 public:
  LayoutOptionsQuote() {
    windowKind = LayoutOptionsQuoteWndKind();
    creator = [](WindowContext& context) { return NewModuleWindow(ModuleWindow::kOptionsQuote, context); };
    linkMode = 1;
    // A new window starts from its own defaults, not from another options quote window's.
    copyDefaults1 = false;
  }
  int64_t reserved = 0;
};

}  // namespace nbui::frame

// The modification ticket; the window that asks for a modification fills its modifier.
namespace nbaccounts { class OrderModifier; }

namespace nbui::frame {

NB_WINDOW_KIND(LayoutOrderModificationWnd)
class LayoutOrderModification : public LayoutOrderEntry2Base,
                                public nbcommon::nb_adt::algebra_case<Layout, LayoutOrderModification> {
 public:
  LayoutOrderModification();
  std::shared_ptr<nbaccounts::OrderModifier> modifier;
};
NB_LAYOUT_CLASS(LayoutHotButtons, Layout2)
// "Account", "Statistics" and "Account Summary" until the account window installs its own
// Layout (ui/account).
NB_LAYOUT_CLASS(LayoutAccount2StandIn, LayoutAccount2Base)
// The risers and fallers grid window until ui/scanner installs its own Layout.
NB_LAYOUT_CLASS(LayoutRisersAndFallersWndStandIn, LayoutGridWindow)
// The watchlist windows until the watchlist module installs its own Layout (ui/watchlist).
NB_LAYOUT_CLASS(LayoutWatchlistStandIn, LayoutGridWindow)
// The option chain until the options module installs its own Layout (ui/options).
NB_LAYOUT_CLASS_MODULE(LayoutOptionChainStandIn, Layout2, kOptionChain)
NB_LAYOUT_CLASS(LayoutListOrderEntryStandIn, Layout2)
// The ticker alert windows until the news module installs its own Layout (ui/news).
NB_LAYOUT_CLASS(LayoutTickerAlert2StandIn, LayoutGridWindow)
// "Positions", "Positions2" and "Positions3" until the positions window installs its own
// Layout (ui/positions); both carry the positions window's kind.
NB_WINDOW_KIND(LayoutPositions2Wnd)
class LayoutPositionsStandIn : public LayoutGridWindow, public nbcommon::nb_adt::algebra_case<Layout, LayoutPositionsStandIn> {
 public:
  LayoutPositionsStandIn() {
    windowKind = LayoutPositions2WndKind();
    creator = NewPlaceholderWnd;
  }
};
// The Messages windows until the messages module installs its own Layout (ui/messages).
NB_LAYOUT_CLASS(LayoutMessages2StandIn, LayoutMessages2Base)
// The scanner window until ui/scanner installs its own Layout.
NB_LAYOUT_CLASS(LayoutVexscanStandIn, LayoutGridWindow)
// The create-group window ("New Group"): one at a time, a fixed-size frame, its own settings
// (none shared, the name not editable) and the green-gray background of its labels.
QVWnd* NewNBCreateGroupWnd(nbui::frame::WindowContext& context);
NB_WINDOW_KIND(LayoutCreateGroupWnd)
class LayoutCreateGroup : public Layout2, public nbcommon::nb_adt::algebra_case<Layout, LayoutCreateGroup> {
 public:
  LayoutCreateGroup() {
    windowKind = LayoutCreateGroupWndKind();
    creator = NewNBCreateGroupWnd;
    singleInstance = true;
    background = 0x73846B;
    frameStyle = false;
    linkItems = false;
    unlinkAll = false;
    copyDefaults1 = false;
    copyDefaults2 = false;
    settingsPage = false;
  }
};
// "Option Time && Sales" until the option windows install their own Layout (ui/options).
NB_LAYOUT_CLASS(LayoutOptionTimeAndSalesStandIn, Layout2)
NB_LAYOUT_CLASS(LayoutGrayBox, Layout2)
// "Executions" and "Requirements" until the executions window installs its own Layout
// (ui/account).
NB_LAYOUT_CLASS(LayoutExecutionsWndStandIn, LayoutGridWindow)
// "Blotter", "Orders" and "Orders2" until the orders window installs its own Layout
// (ui/orders); both carry the orders window's kind.
NB_WINDOW_KIND(LayoutOrderWnd)
class LayoutOrderStandIn : public LayoutGridWindow, public nbcommon::nb_adt::algebra_case<Layout, LayoutOrderStandIn> {
 public:
  LayoutOrderStandIn() {
    windowKind = LayoutOrderWndKind();
    creator = NewPlaceholderWnd;
  }
};
// "Alerts" and "Alerts2" until the alert windows install their own Layout (ui/alerts).
NB_LAYOUT_CLASS(LayoutAlertsStandIn, LayoutGridWindow)
// "Time && Sales" until the time and sales window installs its own Layout (ui/quote).
NB_LAYOUT_CLASS(LayoutTimeAndSalesStandIn, Layout2)
// "Block Trades" until the block trades window installs its own Layout (ui/quote).
NB_LAYOUT_CLASS(LayoutBlockTradeStandIn, LayoutGridWindow)
// "Options Most Active" until the option windows install their own Layout (ui/options).
NB_LAYOUT_CLASS(LayoutOptionsMostActiveStandIn, LayoutGridWindow)
// The halted symbols window until ui/scanner installs its own Layout.
NB_LAYOUT_CLASS(LayoutHaltedSymbolsStandIn, LayoutGridWindow)
// The chart window ("NB Chart"): the chart module installs its maker at start (ui/chart); a
// placeholder until then.
QVWnd* NewAChartWnd(nbui::frame::WindowContext& context);
void SetAChartWndCreator(WindowCreator creator);
NB_WINDOW_KIND(LayoutAChartWnd)
class LayoutAChart : public Layout2, public nbcommon::nb_adt::algebra_case<Layout, LayoutAChart> {
 public:
  LayoutAChart() {
    windowKind = LayoutAChartWndKind();
    creator = NewAChartWnd;
    linkMode = 1;
    linkItems = true;
  }
};
NB_LAYOUT_CLASS_CONTENT(LayoutRankings, LayoutHTMLLoggedInWnd, kRankings, 3106, 500, 300, 1, true)
NB_LAYOUT_CLASS_CONTENT(LayoutCAAccurateAccountsLong, LayoutHTMLBaseWnd, kCAAccurateAccountsLong, 3118, 330, 285, 0, false)
NB_LAYOUT_CLASS_CONTENT(LayoutCAAccurateAccountsShort, LayoutHTMLBaseWnd, kCAAccurateAccountsShort, 3119, 330, 285, 0, false)
NB_LAYOUT_CLASS_CONTENT(LayoutCASentimentOdometer, LayoutHTMLBaseWnd, kCASentimentOdometer, 3116, 440, 220, 1, true)
NB_LAYOUT_CLASS_CONTENT(LayoutCAIntradaySentiment, LayoutHTMLBaseWnd, kCAIntradaySentiment, 3117, 560, 285, 1, true)
NB_LAYOUT_CLASS_CONTENT(LayoutCATop10Sentiment, LayoutHTMLBaseWnd, kCATop10Sentiment, 3114, 330, 220, 0, false)
NB_LAYOUT_CLASS_CONTENT(LayoutCABottom10Sentiment, LayoutHTMLBaseWnd, kCABottom10Sentiment, 3115, 330, 220, 0, false)
NB_LAYOUT_CLASS_CONTENT(LayoutCAEarningsWatcher, LayoutHTMLBaseWnd, kCAEarningsWatcher, 3120, 885, 763, 0, false)
NB_LAYOUT_CLASS_CONTENT(LayoutShortRequest, LayoutHTMLLoggedInWnd, kShortRequest, 3109, 572, 80, 1, true)
NB_LAYOUT_CLASS_CONTENT(LayoutFundamentals, LayoutHTMLLoggedInWnd, kFundamentals, 3110, 500, 300, 1, true)
NB_LAYOUT_CLASS_CONTENT(LayoutHtmlTest, LayoutHTMLBaseWnd, kHtmlTest, 3111, 800, 400, 0, false)
NB_LAYOUT_CLASS_CONTENT(LayoutHtmlTestLoggedIn, LayoutHTMLLoggedInWnd, kHtmlTestLoggedIn, 3122, 800, 400, 1, true)
NB_LAYOUT_CLASS_CONTENT(LayoutBrowserTest, LayoutBrowserBaseWnd, kBrowserTest, 3125, 800, 400, 0, false)
NB_WINDOW_KIND(LayoutOrderPopupWnd)
class LayoutOrderPopup : public LayoutOrderEntry2Base, public nbcommon::nb_adt::algebra_case<Layout, LayoutOrderPopup> {
 public:
  LayoutOrderPopup();
};
NB_LAYOUT_CLASS_CONTENT(LayoutVerolith, LayoutBrowserBaseWnd, kVerolith, 3124, 920, 530, 1, true)
NB_LAYOUT_CLASS_CONTENT(LayoutAIChat, LayoutBrowserBaseWnd, kAIChat, 3126, 920, 530, 0, false)

// The book window: the configured books and the child controls. The book window installs
// its maker at start (ui/quote); a placeholder until then.
QVWnd* NewQVEcpBookWnd(nbui::frame::WindowContext& context);
void SetEcpBookWndCreator(WindowCreator creator);
NB_WINDOW_KIND(LayoutECPBookWnd)
class LayoutECPBook : public Layout2, public nbcommon::nb_adt::algebra_case<Layout, LayoutECPBook> {
 public:
  LayoutECPBook() {
    windowKind = LayoutECPBookWndKind();
    creator = NewQVEcpBookWnd;
  }
  COLORREF color1 = 0;
  COLORREF color2 = 0;
  std::string fontFace;
  std::vector<int32_t> lengths;
  bool bookFlag = false;
  uint32_t decimals = 0;
  int32_t bookCount = 0;
  std::vector<std::string> names;
  std::vector<std::string> suffixes;
  std::vector<COLORREF> fontColors;
  std::vector<COLORREF> bgColors;
  std::vector<bool> visible;
};

}  // namespace nbui::frame

// Fields of the frame's strips.
namespace nbui::draw {
class DEShadowTextInRect;
}  // namespace nbui::draw

namespace nbui::frame {

class LayoutField : public Layout {
 public:
  std::string fontFace;
  int32_t fontSize = 0;
  int32_t fieldNumber = 0;  // the field type on the classic strip, the position on the new one
  COLORREF textColor = 0;
  std::string symbol;  // index symbol or account abbreviation
  std::string tooltip;
  std::shared_ptr<nbui::draw::DEShadowTextInRect> label;  // the short label; "----" draws none
  int32_t accountCode = -1;  // the account figure of an account field
};
// The classic strip's index field (QVIndexWnd.h makes its window).
class LayoutQVIndex : public LayoutField, public nbcommon::nb_adt::algebra_case<Layout, LayoutQVIndex> {
 public:
  LayoutQVIndex();
};
// The user index field's window (QVDkidxWnd.h).
QVWnd* NewQVDkidxWnd(nbui::frame::WindowContext& context);
NB_LAYOUT_CLASS_MADE(LayoutDkIndex, LayoutField, NewQVDkidxWnd)
// The classic strip's account field (NBAccountWnd.h makes its window).
class LayoutQVAccount : public LayoutField, public nbcommon::nb_adt::algebra_case<Layout, LayoutQVAccount> {
 public:
  LayoutQVAccount();
};

}  // namespace nbui::frame
