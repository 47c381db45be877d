#pragma once
// The options quote window ("Option Level 2"): the montage of one option. The trader picks
// an underlier, expiration, strike, root and call or put from the underlier's chain; the
// window shows the option's level 1 figures, greeks, the account's position, its book with
// the trader's own open orders between the levels and its prints, and trades it from a small
// ticket through the option order routine (OL2CommandCheck::Launch, launcher kind 1).
// QVOptionsQuote draws and lays out; QVOptionsQuoteImpl holds the choice, the market data
// and the ticket. User-interface thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Business/secmaster/OptionChain.h"
#include "commands/CommandOptions.h"
#include "config/ValueAtomic.h"
#include "runtime/NBPtr.h"
#include "runtime/Observer.h"
#include "ui/draw/IWindowElement.h"
#include "ui/draw/TextRenderer.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "ui/options/OptionsQuoteTicket.h"
#include "ui/quote/QuotePrintsList.h"

namespace nbui::draw {
class ClickText;
}  // namespace nbui::draw
namespace nbui::controls {
class EditDrop;
class EditRadio;
class EditSpin;
}  // namespace nbui::controls
namespace nborders { class Order; }
namespace nbmarketdata {
class Quote;
}  // namespace nbmarketdata
namespace nbconfig { class QVConfig; }
namespace nbaccounts { class SymDataRequest; }
namespace nbquotes::QuoteMessages {
class MsgRspL1;
}
namespace nbui::draw {
class BitmapBits;
}
namespace nbsecmaster::MarketData {
class Data;
}

namespace nbui::options {

class OptPrintsListBox;
class QVOptionsQuote;

namespace optionsquote {
// One line of a book side: a quote row, or an own open order placed between the levels.
struct BookLine {
  double price = 0;
  int32_t size = 0;
  std::string mmid;
  std::shared_ptr<nborders::Order> order;  // set for an own-order line
  int colourIndex = 2;           // 2 the best level .. 10
};
struct BookRow {
  double price = 0;
  int32_t size = 0;
  std::string mmid;
};
// The side's lines: a new level at each worse price (colour index 2 up to 10), or, by name,
// the rows ordered by market maker with a new level at each other one; own orders priced
// better than the first row come first, those between two levels go between them (bid:
// previous >= order > row; ask: previous <= order < row) and the rest after the last.
std::vector<BookLine> BuildBookLines(const std::vector<BookRow>& rows,
                                     const std::vector<std::shared_ptr<nborders::Order>>& orders, bool bidSide,
                                     bool byName = false);
// Whether an open order of the side stands at the price, both rounded to the tick (10000
// parts below 1.01; bids down, asks up).
bool OwnOrderAtPrice(const std::vector<std::shared_ptr<nborders::Order>>& orders, double price, bool bidSide, int32_t tick);
// The cross marking an own order's cancel column, square and as high as the line: one per
// colour and height, kept for the process.
const nbui::draw::BitmapBits& CancelMark(COLORREF colour, int height);
}  // namespace optionsquote

class QVOptionsQuoteImpl : public nbrt::Observer {
 public:
  explicit QVOptionsQuoteImpl(QVOptionsQuote* window);
  ~QVOptionsQuoteImpl() override;

  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "QVOptionsQuote"; }

  // ---- choice from the chain
  void SetSymbolImpl(const std::string& symbol, bool valid);
  void OnChainReceived(const std::shared_ptr<const nbsecmaster::FullOptionChain>& chain);
  void SetUnderlierFromBox(const std::string& text);
  void SelectExpiration(const std::string& text);
  void SelectStrike(const std::string& text);
  void SelectRoot(const std::string& text);
  void SelectCallPut(char side);
  void RebuildChainLists();
  // A root's list caption: "Std" for the underlier's own, else its contract type's name and
  // the root; the identifier is its place in chainRoots, from 1.
  std::string DescribeRoot(const std::string& root, int32_t code) const;
  int RootId(const std::string& root) const;
  void UpdateChoiceAvailability();
  // With no strike chosen and the underlier's price known: the strike box shows the highest
  // strike below that price.
  void ShowNearestStrike();
  void ResolveOption();
  std::optional<double> GetUnderlierPrice() const;

  // ---- the quoted option
  void SetOptionSymbol(const std::string& symbol);
  void SetWindowTitle(const nborders::OptionInfo* option);
  // The option's information into the choice, the title and the level 1 texts.
  void ApplyOptionInfo(const nborders::OptionInfo& info);
  const nborders::OptionInfo* QuotedInfo() const;

  // ---- recent options (the "»" box): the registry's option symbols, ids from 421
  static constexpr int kHistoryList = 421;
  void BuildHistoryList();
  // Takes the next recent option (forward: the oldest-stepped first) to the group; false
  // when there is none.
  bool StepHistory(bool forward);
  void OnHistoryChosen(int index);

  // ---- the ticket
  void ResetOrderTicket();
  // The ticket shown again: its price emptied and a default one asked from the bid or ask.
  void EmptyTicketPrice();
  void ShowTicket();
  void OnListEntry(int list, int index);
  void RequestDefaultPriceFill();
  // RequestDefaultPriceFill a tenth of a second later, on the window's thread.
  void PostDefaultPriceFill();
  void OnBuy() { SendFromTicket(true); }
  void OnSell() { SendFromTicket(false); }
  void SendFromTicket(bool buy);
  void SendTicketOrder(const nbcommands::OL2CommandCheck& terms);
  void OnCancelClick();
  double GetOptionBid() const;
  double GetOptionAsk() const;

  // ---- the hot button bar: buttons by caption, in bar order
  static constexpr uint32_t kHotButtonShown = 1u << 2;
  void AddHotButton(const std::string& caption);
  std::shared_ptr<nbui::draw::ClickText> GetHotButton(const std::string& caption) const;
  // Its face from the colours of its command, on the first colour as background.
  void StyleHotButton(const std::string& caption);
  // Runs the command named for the button's label for this window's option.
  bool OnHotButtonClick(nbui::draw::ClickText* element);
  void HideHotButton(size_t index);

  std::vector<std::shared_ptr<nbui::draw::ClickText>> hotButtons;
  std::vector<std::string> hotButtonNames;
  std::vector<uint32_t> hotButtonRegistration;
  optionsquote::HotButtonTexts hotButtonTexts;
  bool settingsBusy = false;
  COLORREF controlsBackColor = 0xC8FFC8;  // "OpLvl2ControlsBGColor"
  void ApplyControlColors(COLORREF backColor);
  // BUY, SELL and the cancel mark in their colours on faces of the controls colour.
  void StyleTicketButtons();

  QVOptionsQuote* window;
  nbconfig::QVConfig* config = nullptr;
  std::unique_ptr<nbui::controls::EditDrop> underlierBox, strikeBox, expirationBox, rootBox;
  std::unique_ptr<nbui::controls::EditRadio> callPutRadio;
  std::unique_ptr<nbui::controls::EditDrop> historyBox;
  std::vector<std::string> historySymbols;
  std::string steppedOption;  // handed to the group from the recent list, not yet quoted
  std::unique_ptr<nbui::controls::EditSpin> quantitySpin, priceSpin, stopPriceSpin;
  std::unique_ptr<nbui::controls::EditDrop> tifBox, routeBox, orderTypeBox;
  std::shared_ptr<nbui::draw::ClickText> buyButton, sellButton, cancelOrdersButton;

  optionsquote::Ticket ticket;
  char callPut = 'C';

  std::string underlierSymbol, underlierDataSymbol;
  std::string expirationText, strikeText, rootText, optionSymbol, requestedOptionSymbol;
  char callPutSelection = 'C';
  bool rootFromChain = false;
  bool underlierIsIndex = false;
  std::shared_ptr<nbsecmaster::MarketData::Data> underlierData;
  std::shared_ptr<nbmarketdata::Quote> underlierQuote;
  std::shared_ptr<nbmarketdata::Quote> optionQuote;
  std::shared_ptr<nbsecmaster::MarketData::Data> optionData;
  std::shared_ptr<nbaccounts::SymDataRequest> underlierRequest;
  std::shared_ptr<const nborders::SymData> underlierSymData;
  std::shared_ptr<const nbsecmaster::FullOptionChain> chainHeld;
  optionsquote::Chain chain;
  std::set<int64_t> expirations;
  std::set<double> strikes;
  std::map<std::string, int32_t> roots;  // root name to contract-type code
  std::vector<std::string> chainRoots;    // the names of roots, in its order
  int32_t contractSize = 100;
  int32_t openInterest = 0;
  bool defaultToBid = false, defaultToAsk = false;
  bool priceFillPending = false;
  bool greeksVisible = true, printsVisible = true, positionsVisible = false, hotButtonsVisible = true;
  // The greeks line as last shown, logged when it changes.
  std::string greeksShown;
  bool sendEnabled = false;
  bool lastSideBuy = true;
  // The print message last listed (held so that the same message passed on twice, by the
  // quote and by the market data, lists its print once).
  nbrt::NBPtr::buffer_ptr lastListedPrint;
  // The underlier's figures the level 1 area shows as its "Equity" fields.
  struct UnderlierFigures {
    double last = 0, change = 0, high = 0, low = 0, open = 0;
    int64_t volume = 0;
    double previousClose = 0;
  } underlierFigures;
  double lastSeenOptionLast = 0;  // the option's last price at the latest full book
  std::string contractTypeText, expirationTypeText;

 private:
  void ListMatchingPrint(const nbrt::Message* message);
  void CopyUnderlierFigures(const nbquotes::QuoteMessages::MsgRspL1* l1);
  optionsquote::TicketDefaults Defaults() const;
  void ShowTicketTexts();
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class QVOptionsQuote : public frame::QVBaseWnd2, public nbcommands::OptionCommandWindow {
 public:
  static constexpr uint32_t kCmdAddToComplexOrder = 30651;
  static constexpr uint32_t kCmdToggleTicket = 31683;
  static constexpr uint32_t kCmdTogglePrints = 31684;
  static constexpr uint32_t kCmdToggleGreeks = 31685;
  static constexpr uint32_t kCmdTogglePosition = 31686;
  static constexpr uint32_t kCmdToggleHotButtons = 31696;
  // The quote windows' level 1 font and colour dialog and level 2 design dialog.
  static constexpr uint32_t kCmdLevel1Fonts = 31517, kCmdLevel2Design = 31518;
  // Click modes 1, 2, 3 and 0 of the book (no menu items).
  static constexpr uint32_t kCmdClickMode1 = 31688, kCmdClickMode2 = 31689, kCmdClickMode3 = 31690,
                            kCmdClickMode0 = 31691;
  // Settings dialog pages: "Style", "Layout", "OE Settings", "Hot Buttons", "Commands".
  static constexpr uint32_t kCmdStylePage = 31687, kCmdLayoutPage = 31692, kCmdOrderEntryPage = 31693,
                            kCmdHotButtonsPage = 31695, kCmdCommandsPage = 31697;
  // The window's own pages, after the base pages, in dialog order.
  static const std::vector<std::string>& OwnPageNames();

  explicit QVOptionsQuote(const nbui::frame::WindowContext& context);
  ~QVOptionsQuote() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  std::shared_ptr<frame::Layout> GetLayout() override;
  void PaintContent(nbui::draw::Canvas& canvas) override;
  void OnGroupSymbol() override;
  void AppendSettingsMenu(plat::CMenu& menu, UINT flags, plat::POINT point) override;
  std::string GetDetailName() override { return "Option Level 2"; }
  void OnAccountChanged(nbaccounts::Account* now, nbaccounts::Account* old) override;
  frame::SettingsPageList CreateSettingsForm() override;
  // After a style or colour change: the buttons' faces again, then the layout and an apply.
  void InvalidateClient() override;
  void OnTeardown() override;
  void OnEmbedApply() override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;

  // OptionCommandWindow
  std::string GetOptionSymbol() override { return impl->optionSymbol; }
  std::shared_ptr<frame::Group> GetGroup() override { return frame::QVBaseWnd::GetGroup(); }
  void KeepOptionCommand(const std::shared_ptr<nbcommands::CommandOptions>& command) override { pendingCommand = command; }
  bool PostCommand(uint32_t command) override;
  // Posted: ApplySettings runs once the current message is done.
  void ReapplySettings() override;

  // Brings the window in line with the options quote settings: click mode, hot button bar,
  // default price source and the six area fonts (their colours set once from the quote
  // windows' level 1 fonts).
  void ApplySettings();
  // Applies the settings again once, after what runs now (a settings change posts it); more
  // calls before then add nothing.
  void RelayoutLevel1();
  bool relayoutRequested = false;
  // The window's area fonts: greeks and position labels and data, symbol, picker, ticket
  // labels and data.
  enum FontRole { kGPLabels, kGPData, kSymbol, kPicker, kTicketLabels, kTicketData, kFontRoles };
  struct RoleFont {
    std::string face = "Arial";
    int pixels = 13;
    bool bold = false, italic = false;
    COLORREF colour = 0xFFFFFF;
  };
  const nbui::draw::TextFont* RoleTextFont(FontRole role) const;
  // A quantity key (comma lowers, period raises) with the modifiers held; false for another key.
  bool OnQuantityKey(uint32_t virtualKey, bool alt, bool shift, bool ctrl);
  // Left and right step the price by the price increment; up and down move through the time
  // in force (Ctrl), order type (Shift) or route (none) lists, wrapping. False for another key.
  bool OnTicketArrowKey(uint32_t virtualKey, bool alt, bool shift, bool ctrl);

  void OnOptionDataChanged(int kind);
  bool CollectBookRows();
  int CollectOpenOrders();
  // An option symbol to the group: its underlier with the option as the group's option.
  void SetGroupOption(const std::string& option);
  void RecalcLayout();
  void ApplyViewSettings();
  void OnRunOptionCommand();
  void CancelOwnOrder(const std::shared_ptr<nborders::Order>& order);
  void OnToggle(UINT id);
  void OnSettingsPage(UINT id);
  // The prints list on the prints background; an edit on the controls colour mixed into the
  // window background, its text the window text mixed into the controls colour.
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
  void OnQuoteDialog(UINT id);
  void OnSetClickMode(UINT id);
  void OnAddToComplexOrder();
  void InvalidateWhole();
  void InvalidateLevelOne();
  // A click on a book line: into the ticket by the click mode, or (ticket hidden) the line to
  // the group as an OptionLevel2Selected message.
  void OnBookClick(plat::POINT p);
  void OnPositionClick(plat::POINT p);
  int AskSideLeft() const;
  // A typed letter, comma or period for the underlier box; false when it is not one.
  bool ForwardToSymbolBox(uint32_t virtualKey, LPARAM keyData, bool ctrl, bool alt, bool shift);
  // The ticket's elements the window service holds while the ticket shows.
  std::vector<nbui::draw::IWindowElement*> TicketElements();

  // ---- the prints list
  static constexpr UINT kPrintsListId = 1600;
  // Empties the list and fills it again: blank lines to full height, then the quote's prints
  // from the oldest, so that the newest is on top.
  void RefillPrints();
  // One print on top, coloured by its class (while refilling with "MMB_ColorizePrintsHistory"
  // by the price before it); the list keeps at most printsMaxLines.
  void AddPrint(const nbmarketdata::Trade& print);
  void OnDrawItem(int controlId, LPDRAWITEMSTRUCT dis);
  void OnMeasureItem(int controlId, LPMEASUREITEMSTRUCT mis);
  // Makes, moves or (prints hidden) destroys the list over printsArea; its colours and codes.
  void PlacePrintsList();
  bool PrintsShown() const { return printsList != nullptr; }

  std::unique_ptr<OptPrintsListBox> printsList;
  int printsMaxLines = 0, printsRowHeight = 0, printPriceDecimals = 2;
  plat::RECT printColumnRects[3]{};  // market, price and size, list coordinates
  std::vector<nbui::quote::QuotePrints::ExchangeCode> exchangeCodes;
  COLORREF printTextColors[5]{}, printBackColors[5]{};  // by colour class -2..2
  COLORREF printsBackground = 0;
  const nbui::draw::TextFont* printsFont = nullptr;
  nbui::quote::QuotePrints::LoadState printsLoad;

  std::unique_ptr<QVOptionsQuoteImpl> impl;
  std::shared_ptr<frame::LayoutOptionsQuote> optionsLayout;
  bool ticketVisible = true;
  bool ticketAllowed = true;
  // "UserRightsShortSaleManagement": the order ticket can be shown at all.
  bool ticketRight = true;
  bool flash = false;
  // The flash's end is posted (75 ms after the first paint that showed it).
  bool flashTimerPending = false;
  uint32_t clickMode = 1;  // "OpLvl2SetOnClick"
  std::vector<optionsquote::BookRow> bidRows, askRows;
  std::vector<optionsquote::BookLine> bidLines, askLines;
  std::vector<std::shared_ptr<nborders::Order>> openOrders;
  std::shared_ptr<nbcommands::CommandOptions> pendingCommand;
  plat::RECT levelOneArea{}, bookArea{}, printsArea{}, ticketArea{}, hotButtonArea{};
  // ---- the layout's results, read by the painter and the mouse
  void RebuildLevelOneGrid();
  bool layoutBusy = false;
  bool controlColoursApplied = false;
  int margin = 0;             // the highlight frame's width ("MMB_Q2HiliteActive")
  int pickerRowHeight = 0;
  plat::RECT historyBoxRect{};
  int ticketLabelHeight = 0;
  // Ticket cells: quantity, price, order type, route, cancel, time in force, stop limit price.
  plat::RECT ticketCells[7]{};
  struct LevelOneCell {
    int row = 0, column = 0, field = 0;  // field: 0-based id
  };
  std::vector<LevelOneCell> levelOneCells;
  std::vector<std::string> levelOneCaptions;
  std::vector<int> levelOneCaptionWidths;
  std::vector<bool> levelOneShown;
  std::vector<plat::RECT> levelOneLabelRects, levelOneValueRects;  // by field id
  std::vector<int> levelOneExtraHeights;
  bool levelOneCaptionsAligned = false;
  int levelOneColumns = 0, levelOneRowHeight = 0, levelOneRowPitch = 0;
  const nbui::draw::TextFont* levelOneHeadingFont = nullptr;
  const nbui::draw::TextFont* levelOneDataFont = nullptr;
  COLORREF levelOneHeadingColour = 0xA0A0A0, levelOneDataColour = 0xFFFFFF;
  plat::RECT greekCellRects[6]{};
  plat::RECT positionCellRect{}, pendingCellRect{};  // the "Pos: " and "Pend: " cells
  // The book: its font and row height, each side's first line and its cells by display
  // position, the kind (0 market maker, 1 price, 2 size) shown at each position.
  const nbui::draw::TextFont* bookFont = nullptr;
  int bookRowHeight = 0;
  plat::RECT bidSideRect{}, askSideRect{};
  plat::RECT bidColumnRects[3]{}, askColumnRects[3]{};
  int bookColumnKinds[3] = {0, 1, 2};
  bool bookHeaderRow = false, bookGridLines = false;
  RoleFont roleFonts[kFontRoles];
  bool viewParsed = false;
  bool priceSequence = true;  // "OpLvl2PriceSequence"
  int rowHeight = 14;
  // The saved section flags ("OL2") and default side ("DCP").
  nbconfig::ValueString viewSettingsValue{""};
  nbconfig::ValueString callPutValue{"C"};
  std::shared_ptr<std::function<void(const std::string&, bool)>> permission;
  // A late permission answer after the window went changes nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 private:
  // RecalcLayout's steps, top to bottom.
  struct PickerRow {
    int gap = 0, rowHeight = 0;
  };
  struct LevelOneEdges {
    int origin = 0, columnWidth = 0;
    int operator()(int column) const { return origin + column * columnWidth; }
  };
  struct BandWidths {
    int kind[3]{};  // a book side's column width by kind
    int oneSide = 0, prints = 0;
  };
  void ApplyControlFonts();
  PickerRow LayOutPickerRow();
  int LayOutHotButtonBar(const plat::RECT& client, const PickerRow& picker);
  void LayOutTicket(nbconfig::QVConfig* c, const plat::RECT& client, int gap, int barTop);
  void StyleTicketSideButtons();
  LevelOneEdges LayOutLevelOneGrid(const plat::RECT& client);
  void LayOutBand(nbconfig::QVConfig* c, const plat::RECT& client, int barTop, const LevelOneEdges& edge);
  BandWidths SplitBandWidth(double bw, int printsSetting, const int (&printKindSetting)[3]);
  // PaintContent's steps, in painting order.
  struct PaintScene;
  void PaintBackgrounds(PaintScene& s);
  void PaintLevelOne(PaintScene& s);
  void PaintGreeksAndPosition(PaintScene& s);
  void PaintBookHeading(PaintScene& s);
  void PaintBook(PaintScene& s);
  void PaintTicketLabels(PaintScene& s);
  void PaintHighlightFrame(PaintScene& s);

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnLButtonUp(UINT flags, plat::CPoint point);
  // A right press passed on by the prints list opens the window's menu there (the window
  // never sees the release over the list).
  void OnRButtonDown(UINT flags, plat::CPoint point);
  DECLARE_MESSAGE_MAP()
};

// The live options quote windows, oldest first.
std::vector<QVOptionsQuote*> OptionsQuoteWindows();
frame::QVWnd* CreateOptionsQuoteWindow(nbui::frame::WindowContext& context);
// Every open options quote window applies its settings again.
void ReapplyAllOptionsQuoteSettings();
// At start: the window type makes this window.
void InstallOptionsQuoteWindows();
// The option commands' host of these windows (the program hands it to its command manager).
nbcommands::OptionWindowHost& OptionsQuoteWindowHost();

}  // namespace nbui::options
