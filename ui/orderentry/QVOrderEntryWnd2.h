#pragma once
// QVOrderEntryWnd2: the order ticket window in its four kinds: the classic ticket (style kind 0,
// list controls), the grid ticket (kinds 1 and 3, drawn controls), the modification ticket
// (kind 2) and the ticket of the order entry popup. One control number names a ticket field in
// every kind. User-interface thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Business/accounts/PendingSupervisor.h"
#include "Business/orderentry/OrderEntryApply.h"
#include "Business/orderentry/OrderEntryStateMachine.h"
#include "platform/gui/GdiObjects.h"
#include "ui/draw/TextRenderer.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "ui/orderentry/OEConfigValues.h"

namespace nbconfig {
class ConfigValue;
class QVConfigHandlersImpl;
}  // namespace nbconfig
namespace nbui::controls {
class QVComboCtrl;
class EditDrop;
class EditSpin;
}  // namespace nbui::controls
namespace nbui::draw {
class ClickText;
class DETextInRect;
}  // namespace nbui::draw
namespace nbui::frame { class Group; }
namespace nbcommands {
class CommandOEW;
class CommandOEWKey;
class CommandEnvironment;
}  // namespace nbcommands
namespace nbmarketdata {
class Quote;
}  // namespace nbmarketdata

namespace nbui::orderentry {

class MouseStylePopup;

// Control numbers of the ticket's fields.
namespace oew {
constexpr int kSymbol = 10900;
constexpr int kSide = 10911;
constexpr int kSize = 10912;
constexpr int kPrice = 10913;
constexpr int kMarket = 10914;
constexpr int kDvpConfirm = 10915;
constexpr int kDvpComments = 10917;
constexpr int kOrderType = 10918;
constexpr int kDisplaySize = 10919;
constexpr int kStopPrice = 10920;
constexpr int kCommissionPerShare = 10921;
constexpr int kCommission = 10922;
constexpr int kTif = 10923;
constexpr int kBidText = 10925;
constexpr int kAskText = 10926;
constexpr int kSend = 10934;
constexpr int kBuy = 11273;
constexpr int kSell = 11274;
constexpr int kCancelOrder = 30642;
// Change notice of the classic controls (wParam: control number).
constexpr UINT kMsgControlChanged = 4024;
// The symbol history menu: its command and the first history entry.
constexpr UINT kCmdSymbolHistory = 30640;
constexpr UINT kCmdFirstHistorySymbol = 34990;
// The twelve labelled fields, in label order.
constexpr std::array<int, 12> kLabelled{kOrderType, kPrice,  kStopPrice, kSize, kDisplaySize,       kBidText,
                                        kAskText,   kSymbol, kTif,       kMarket, kCommissionPerShare, kCommission};
}  // namespace oew

class QVOrderEntryWnd2;

// Where one control goes in a layout pass.
struct OEWPlacement {
  bool visible = false;
  bool enabled = false;
  bool stretch = false;  // the market while the order type is "Stop Command"
  plat::RECT rect{0, 0, 10, 10};
  int32_t listHeight = 60;
};

// What a style's layout reads and writes.
struct OEWLayoutContext {
  plat::RECT client{};
  std::map<int, OEWPlacement> placements;
  double fontSize = 0;  // pixels; NaN before the pass
  plat::RECT header{};
  // Per row: the items (number, weight) in order.
  std::vector<std::vector<std::pair<int, int>>> grid;
  int firstSide = 0, secondSide = 0;
};

// Places the controls of one style.
class OEWStyle {
 public:
  virtual ~OEWStyle() = default;
  virtual void Layout(OEWLayoutContext& ctx) = 0;
  // Window style bits added to a classic control, by control number.
  virtual DWORD ExtraStyle(int controlId) = 0;
};

class OEWStyle_2 : public OEWStyle {
 public:
  explicit OEWStyle_2(QVOrderEntryWnd2& owner) : owner(owner) {}
  void Layout(OEWLayoutContext& ctx) override;
  DWORD ExtraStyle(int) override { return 0; }
  QVOrderEntryWnd2& owner;
};

class OEWStyle_4 : public OEWStyle {
 public:
  explicit OEWStyle_4(QVOrderEntryWnd2& owner) : owner(owner) {}
  void Layout(OEWLayoutContext& ctx) override;
  DWORD ExtraStyle(int controlId) override;
  QVOrderEntryWnd2& owner;
  int32_t textHeight = 0;
  int32_t buttonHeight = 0;
  int32_t rowHeight = 0;
};

class OEWStyle_Modify : public OEWStyle_4 {
 public:
  using OEWStyle_4::OEWStyle_4;
  void Layout(OEWLayoutContext& ctx) override;
};

// The ticket's choice tables, its four value records (the first is the live ticket) and its
// three parameter records, over the choice sources the configuration fills.
struct OrderEntryRouteState {
  OrderEntryRouteState();
  nborderentry::OrderEntryChoiceSources sources;
  nborderentry::OrderEntryStateMachine machine;
  bool modify = false;
  bool stopCommandChosen = false;
  bool stopCommandEdited = false;
  nborderentry::OrderEntryDefaults& ticket() { return machine.current; }
  // The text fields of the values record by position: writes the text into the live copy and
  // the second kept copy; false (nothing written) when both hold it already.
  enum TextField { kSymbolText = 0, kOrderTypeText = 6, kRouteText = 7 };
  bool SetText(TextField field, const std::string& text);
};

class QVOrderEntryWnd2Impl {
 public:
  explicit QVOrderEntryWnd2Impl(QVOrderEntryWnd2& owner);
  ~QVOrderEntryWnd2Impl();

  oe_config_values settings;
  OrderEntryRouteState routeState;
  bool modifyPending = false;
  bool modifiedOrderCancelled = false;
  bool newStyle = false;
  bool modifyMode = false;
  bool buyButtonRight = false;
  int32_t quoteRetryCount = 0;
  std::unique_ptr<OEWStyle> style;
  QVOrderEntryWnd2& owner;
  // The quote the ticket watches (its symbol's), and the refresh task's current round.
  std::shared_ptr<nbmarketdata::Quote> quote;
  int64_t quoteTaskRound = 0;
  int32_t lastGroupNumber = -1;
  std::string currentSymbol;
  std::map<int, std::unique_ptr<nbui::controls::QVComboCtrl>> legacyById;
  std::map<std::string, std::string> customOrderTypes;
  std::map<int, std::shared_ptr<nbui::controls::EditDrop>> dropsById;
  std::map<int, std::shared_ptr<nbui::controls::EditSpin>> spinsById;
  std::map<int, std::shared_ptr<nbui::draw::ClickText>> buttonsById;
  std::map<int, std::shared_ptr<nbui::draw::DETextInRect>> labelsById;
  std::shared_ptr<nbui::controls::EditDrop> orderTypeDrop, marketDrop, tifDrop, symbolDrop;
  std::shared_ptr<nbui::controls::EditSpin> priceSpin, stopPriceSpin, sizeSpin, displaySizeSpin, commissionPerShareSpin,
      commissionSpin;
  std::shared_ptr<nbui::draw::ClickText> buyButton, sellButton, bidText, askText, cancelOrderButton, sendButton;
  std::string labelFace;
  double labelSize = 9.0;
  bool labelBold = false, labelItalic = false;
  std::string controlFace;
  double controlSize = 10.0;
  bool controlBold = false, controlItalic = false;
  COLORREF backgroundColour = 0x000000, foregroundColour = RGB(200, 255, 200), textColour = 0xFFFFFF;
  COLORREF buyColour = RGB(100, 255, 100), sellColour = RGB(255, 50, 50);
  COLORREF labelColour = RGB(228, 255, 228);
  nbui::draw::TextFont titleFont, linkedFont, labelFont, controlFont;
  // The Buy and Sell buttons' own fonts while the solid look emphasises the ticket's side.
  std::array<nbui::draw::TextFont, 2> sideButtonFonts;
  std::shared_ptr<nbui::draw::DETextInRect> titleText;
  std::shared_ptr<nbui::draw::DETextInRect> linkedText;
  bool linkedShown = false;
  // The last layout pass's result (font size in pixels for the classic controls).
  OEWLayoutContext lastLayout;
  std::array<bool, 12> shownAtLastLayout{true, true, true, true, true, true, true, true, true, true, true, true};
  // The popup's key handler when the ticket is the popup's; sees every message first.
  std::function<bool(plat::MSG*)> popup;
  // The large popup hosting the ticket (set and cleared by the popup): the pin and the frame's
  // moves reach it.
  MouseStylePopup* hostPopup = nullptr;
  // What the buttons' looks and the controls' pictures were last made for: a repaint of the
  // ticket makes them again only when one of these changed (making them is most of a paint).
  struct Looks {
    COLORREF text = 0, foreground = 0, buy = 0, sell = 0;
    bool solid = false, sendSells = false;
    std::array<const void*, 6> buttons{};
    int style = 0, dpi = 0;
    bool operator==(const Looks&) const = default;
  };
  std::optional<Looks> looksMade;
  std::optional<std::pair<int, int>> picturesMade;  // the scheme and the screen's dots per inch
  // What the last layout pass depended on (the apply skips the pass while all are unchanged).
  plat::SIZE sizeAtLastLayout{-1, -1};
  bool buyRightAtLastLayout = false;
  bool relayoutAsked = true;
  std::string orderTypeAtLastLayout;
  // The choice sources are read again after a watched configuration value changed.
  bool sourcesStale = true;
  // The configuration values the window watches, each counted as watched while the window
  // lives so that their changes are announced; the handlers tell whether the configuration
  // that holds them is still there.
  std::vector<nbconfig::ConfigValue*> watchedValues;
  std::weak_ptr<nbconfig::QVConfigHandlersImpl> watchedHandlers;
  // The night-session state the bid and ask pictures show (-1 before the first look).
  int8_t nightSeen = -1;
  // The caption last set.
  std::string caption;
  // Settings applies and layout passes so far.
  int64_t applyCount = 0, layoutCount = 0;
  // The custom routes (market, route) in their order, and how often they were read.
  std::vector<std::pair<std::string, std::string>> customRoutes;
  int64_t customRouteRebuilds = 0;
  double stopCommission = 0;
};

class QVOrderEntryWnd2 : public frame::QVBaseWnd2, public nbaccounts::OrderModifierCallback {
 public:
  explicit QVOrderEntryWnd2(const nbui::frame::WindowContext& context);
  ~QVOrderEntryWnd2() override;

  // QVWnd
  bool Create(std::shared_ptr<frame::Layout> layout) override;
  // CWnd
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  // QVBaseWnd
  std::shared_ptr<frame::Layout> GetLayout() override { return layout; }
  // The popup's ticket has its own settings tab and no window page.
  unsigned GetSettingsTabId() override { return impl->popup ? 10371 : 10384; }
  void PaintBackground(const nbui::draw::BitsView& view, const plat::RECT& rect) override;
  void OnFrameMoved(int x, int y) override;
  void InvalidateClient() override;
  // Background and controls look the same whether the frame is active or not; the focused
  // control repaints itself.
  void InvalidateActiveLook() override {}
  std::string GetEmbedString(int version) override;
  void SetEmbedString(int version, const std::string& text) override;
  void OnTeardown() override;
  void OnPinClicked(int button, plat::POINT cursor) override;
  // 1 while the ticket buys ('B', 'C', 'F'), else 2.
  int GetTradingSide() override { return nborderentry::IsSellSideChar(Ticket().side) ? 2 : 1; }
  // QVBaseWnd2
  frame::SettingsPageList CreateSettingsForm() override;
  void OnInitialized() override;
  bool HasWindowSettingsPage() override { return !impl->popup; }
  void OnEmbedApply() override;
  // The look in a named style (the style section's StyleSpec), grid kinds only; both end by
  // scheduling the settings apply in every kind.
  void ReadStyle(void* style) override;
  void WriteStyle(const void* style) override;
  // Settings without font sizes: control and label fonts fitted to the client height.
  void FitFontsToHeight();

  // The settings apply itself (style, choices, layout, controls); the embed's 25 ms timer
  // calls it through OnEmbedApply.
  void ApplyOrderEntrySettings();
  // The custom routes from "OEWRoute" and "OEWRouteOrder" (the listed routes in that order,
  // then the others), each offered as an order type of its route code that goes to its market.
  void RebuildCustomRoutes();
  // Fonts and colours from the settings into the drawn controls; false (nothing done) for the
  // classic style and, without force, when nothing changed.
  bool ApplyStyle(bool force = false);
  // The six buttons' looks in the applied style's colours (solid by "OEWindowUseSolidButtons").
  void ApplyButtonLooks();
  // Whether a layout pass is due: size, group, show switches, button order or order type
  // changed, or a relayout was asked; remembers them for the next apply.
  bool LayoutDependenciesChanged();
  // The layout pass of the style.
  void LayoutControls();
  // Copies the live ticket into the controls and back.
  void ApplySetFlags(const nborderentry::OrderEntrySetFlags& record, nborderentry::OrderEntryDefaults source, bool keepSize);
  // Fills the ticket after creation: the order being modified, else the "When I Login" values.
  void FillAfterCreate();

  // Handlers of the new controls.
  void OnOrderTypeChosen(const std::string& type);
  void OnPriceText(const std::string& text);
  void OnStopPriceText(const std::string& text);
  void OnSizeText(const std::string& text);
  void OnDisplaySizeText(const std::string& text);
  void OnCommissionPerShareText(const std::string& text);
  void OnCommissionText(const std::string& text);
  void OnMarketChosen(const std::string& text);
  void OnTifChosen(const std::string& text);
  void OnSymbolEntered(const std::string& text);
  void OnSideClicked(char side);
  void PriceFromText(bool bid);
  // Arrow steps: the signed step from the ticket's value for the keys held.
  double PriceIncrement(bool up, bool alt, bool shift, bool ctrl);
  double SizeIncrement(bool up, bool alt, bool shift, bool ctrl);
  // The price for the side from the quote (bid for sells, ask for buys) when the order type
  // takes one.
  void SmartPrice();
  // Change notice of a classic control.
  LRESULT OnControlChanged(WPARAM controlId, LPARAM);
  // The symbol history menu at a point (client coordinates) and its choice.
  void ShowSymbolHistoryMenu(plat::POINT at);

  // Sending, modification and outside inputs (filled by their own files).
  // True when a command was built and handed to the command manager.
  bool SendOrder();
  void OnSendCommand();
  void OnCancelModifiedOrder();
  void ChangeSymbol(const std::string& symbol);
  // The group's symbol changed (also the group member's notice).
  void OnSymbolChanged();
  void OnGroupSymbol() override;
  // The ticket refresh task: runs RefreshFromQuote once, after the delay (100-ns ticks); a
  // later schedule replaces an earlier one that has not run.
  void ScheduleQuoteRefresh(int64_t delayTicks);
  void RefreshFromQuote();
  // Watches the quote (all fields) and its symbol's tier size; drops the one watched before.
  void WatchQuote(const std::shared_ptr<nbmarketdata::Quote>& quote);
  // env: the command's environment (the price and size the command names for the symbol).
  bool OnConfirmCommandEntered(nbcommands::CommandOEW* command, nbcommands::CommandOEWKey* key, nbcommands::CommandEnvironment* env = nullptr);
  // A tier key: price or size steps, or the next level 2 price up or down.
  void ApplyTierCommand(int32_t mode);
  void OnLevel2Selected(const nborderentry::OrderEntryDefaults& selection, bool send);
  // Opens an "Order Entry 4" in a frame of the manager beside group 0's first window when no
  // order entry window is visible; true when it opened one.
  static bool EnsureTicketVisible(frame::IWindowManager& windows);
  // Moves the ticket's prices by delta (never below 0).
  void AdjustPrices(double delta);
  // Modification: the shared modifier (null outside the modification ticket), the message box
  // (1 for OK; shows nothing and answers 1 while showMessageBoxes is off) and the callbacks.
  std::shared_ptr<nbaccounts::OrderModifier> Modifier() const;
  int ShowMessage(const std::string& text, int type);
  bool StartReplace(nbaccounts::OrderModifier& modifier) override;
  void OnOrderChanged(nbaccounts::OrderModifier& modifier) override;
  void Finish(nbaccounts::OrderModifier& modifier, const std::string& text) override;
  bool closingNoticeShown = false;
  // Observer: a command handed to the group for review (its window command, or its values
  // merged under "ENC"), then the base's messages.
  void HandleMessage(const nbrt::Message* message) override;

  // The style kind: 0 classic, 1 and 3 grid, 2 modification.
  int32_t StyleKind() const;
  bool IsNewStyle() const { return impl->newStyle; }
  bool IsModifyMode() const { return impl->modifyMode; }
  QVOrderEntryWnd2Impl& Impl() { return *impl; }
  nborderentry::OrderEntryDefaults& Ticket() { return impl->routeState.ticket(); }
  // The control's window (classic) or element under the number; null when the kind has none.
  nbui::controls::QVComboCtrl* LegacyControl(int id) const;
  // Every control number of this kind.
  std::set<int> ControlIds() const;

  // Every live order entry window.
  static const std::set<QVOrderEntryWnd2*>& All();
  // Sees every send command before it is carried out (tests and benchmarks).
  static std::function<void(QVOrderEntryWnd2&)>& SendTap();
  // The modification ticket that is open, or null.
  static QVOrderEntryWnd2*& CurrentModification();
  // The shared order entry font, made again from the setting "OEFont" by every new ticket.
  static nbui::draw::TextFont& SharedFont();

  std::shared_ptr<frame::Group> group;
  std::shared_ptr<frame::Layout> layout;
  std::unique_ptr<QVOrderEntryWnd2Impl> impl;
  bool showMessageBoxes = true;
  bool useGoButton = false;
  bool symbolChanged = false;
  std::unique_ptr<plat::CFont> font;
  std::set<int> itemOrder;
  std::vector<std::tuple<int, int, int>> layoutItems;  // control number, weight, row
  void* layoutGrid = nullptr;

 protected:
  void OnCommandSend() {
    if (SendTap()) SendTap()(*this);
    OnSendCommand();
  }
  void OnCommandCancelOrder() { OnCancelModifiedOrder(); }
  DECLARE_MESSAGE_MAP()

 public:
  // Colours of the layer's edit, list and static controls (the classic controls' edits and
  // lists): the brush, and the text and background colours set on the context.
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
};

// The four makers: the window kinds from their descriptors (also the window types' creator).
frame::QVWnd* NewQVOrderEntryWnd2(nbui::frame::WindowContext& context);
// The window behind a window part, when it is an order entry window.
QVOrderEntryWnd2* AsOrderEntryWnd(frame::QVWnd* wnd);
// The configuration's symbol history in the order the symbol settings choose.
std::vector<std::string> SymbolHistoryChoices(nbconfig::QVConfig* config);
// Gives the order entry window types this window as their creator.
void InstallOrderEntryWndCreator();

}  // namespace nbui::orderentry
