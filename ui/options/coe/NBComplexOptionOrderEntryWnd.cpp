/*
 * Runs a complex option order entry window: it lays out and paints the order form, turns the
 * entered legs into totals and a launchable order, and loads legs from saved spreads, strategies
 * or an order being modified. The window and its impl share the state: impl holds the order's
 * fields, settings and controls, while the window holds the geometry, timers, pending work and
 * renderer. The usual path after a change is ScheduleSettingsApply, then OnEmbedApply, which
 * recomputes the order, lays the window out and repaints it. Quotes come in through
 * RefreshFromQuotes, which fills waiting prices and asks for another apply when it did. Work that
 * must wait for the option chain or a mode switch is parked in pendingModification or
 * pendingPopulation and tried again from the apply, the quote refresh or a timer.
 */
#include "ui/options/coe/NBComplexOptionOrderEntryWnd.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>
#include <set>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/complexorders/ComplexOrderLauncher.h"
#include "Business/orders/Order.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/OptionSymbol.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigStyle.h"
#include "config/QVConfigTrading.h"
#include "platform/core/Clock.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Shell.h"
#include "runtime/AppRuntime.h"
#include "runtime/DpiPoints.h"
#include "runtime/NumberText.h"
#include "runtime/PriceTolerance.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditHighlightGroup.h"
#include "ui/controls/EditRadio.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/NBFont.h"
#include "ui/controls/Units.h"
#include "ui/controls/WindowUtilities.h"
#include "ui/draw/Canvas.h"
#include "platform/gui/DC.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/ClickText.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/GroupMessages.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/options/OptionChainData.h"
#include "ui/options/coe/COEInternal.h"
#include "ui/options/coe/COEOffDraw.h"
#include "ui/options/coe/COESettingsPages.h"

using nbrt::Message;
using nbrt::Observer;

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::Group;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::LayoutCOE;
using nbui::frame::Level1Bar;
using nbui::frame::ModuleWindow;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVWnd;
using nbui::frame::SetModuleWindowCreator;
using nbui::frame::SettingsPageList;

using nbaccounts::Account;
using nborders::Order;
using nborders::OrderLeg;
using nborders::SymData;
using nborders::coe;
using nbui::grid::Tp;
using nbui::grid::ValueTp;
using nbconfig::StyleSpec;
using nbconfig::ValueBool;
using nbconfig::ValueRgb;
using nbconfig::rgb_color;
using plat::CBrush;
using plat::CDC;
using plat::CMenu;
using plat::CWnd;
using plat::ClientToScreen;
using plat::GetKeyState;
using plat::MF_CHECKED;
using plat::MF_STRING;
using plat::MessageBeep;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
using nbui::draw::BitsView;
using nbui::draw::ClickText;
using nbui::draw::InterpolateColor;
using nbui::draw::OffDraw;
using nbui::controls::EditHighlightGroup;
using nbui::controls::FontSpec;
using nbui::controls::ParseFontSpec;
using nbui::controls::PointsToPixelsDirect;
using nbui::controls::QVResources;
using nbbusiness::AppDebugLog;
using nbbusiness::Application;

using nbrt::StrandPtr;

namespace nbui::options {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::FormatIntegerText;
using nbrt::NumberBuffer;
using nbrt::SignMode;
using nbrt::kPriceTolerance;

namespace nb_adt = nbcommon::nb_adt;

using nbsecmaster::ClassifyOptionStrategy;
using nbsecmaster::FormatExpiryDate;
using nbsecmaster::PermissionCallback;
using nbsecmaster::SecurityMaster;

namespace coentry {

// An empty description leaves the struct at its own initial values. Bold and italic belong to the
// body text; Create sets the labels to plain itself.
DefaultFonts ReadDefaultFonts(const std::string& description) {
  DefaultFonts f;
  if (description.empty()) return f;
  const FontSpec spec = ParseFontSpec(description);
  f.face = spec.face;
  f.textSize = spec.pointSize;
  // Labels take 80 percent of the text size, cut down to a whole point: 11 points give 8.8, so
  // labels are 8.
  f.labelSize = std::trunc(0.8 * spec.pointSize);
  f.bold = spec.bold;
  f.italic = spec.italic;
  return f;
}

// x is the weight of a, and b gets the rest, worked out separately for each byte. A channel of 200
// in a and 100 in b at x = 0.25 gives 50 + 75 = 125. x has to stay within 0 to 1 for the channels
// to keep their range.
COLORREF MixColour(COLORREF a, COLORREF b, double x) {
  const auto channel = [&](int shift) {
    const double v = ((a >> shift) & 0xFF) * x + ((b >> shift) & 0xFF) * (1 - x);
    return static_cast<COLORREF>(std::lround(v)) & 0xFF;
  };
  return channel(0) | (channel(8) << 8) | (channel(16) << 16);
}

}  // namespace coentry

namespace {

// Writes the value and its default together, so a setting prepared this way starts out equal to
// its default.
template <class V, class T>
void SetWithDefault(V& value, T v) {
  value.value = v;
  value.defaultValue = v;
}

// The mask keeps the three colour bytes. That also keeps a setting's colour out of the range above
// 0xFFFFFF, which GetColor reads as palette ids.
COLORREF SettingColour(const ValueRgb& v) { return static_cast<COLORREF>(v.value.value & 0xFFFFFF); }

// LayOut, PlaceFooterRegions and PaintContent all build their fonts here, so that text is measured
// in the font it is drawn with. Points become pixels, and bold maps to weight 700 against 400.
nbui::draw::TextFont WindowTextFont(const std::string& face, double points, bool bold) {
  nbui::draw::TextFont f;
  f.face = face;
  f.height = PointsToPixelsDirect(points);
  f.weight = bold ? 700 : 400;
  return f;
}

}  // namespace

// Messages not listed here go to QVBaseWnd2. Menu commands and the price editor's change notices
// arrive through OnCommand instead.
BEGIN_MESSAGE_MAP(NBComplexOptionOrderEntryWnd, QVBaseWnd2)
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_TIMER()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

NBComplexOptionOrderEntryWnd::NBComplexOptionOrderEntryWnd(const nbui::frame::WindowContext& context)
    : frame::QVBaseWnd2(context), impl(std::make_unique<NBComplexOptionOrderEntryImpl>(this, context.MarketData(), HandedConfig())) {
  // A value nobody watches announces no change: the window counts the market for GTC orders
  // and takes a change of it through its messages (a handler's first call would reload the
  // defaults of every open window over their typed prices).
  if (nbconfig::QVConfig* config = impl->Config()) {
    gtcMarketValue_ = &config->Trading().GTCOrderMarketOptions;
    // The handlers' shared pointer is used as a sign of the config's life. The destructor asks it
    // whether the config is still there before touching gtcMarketValue_, which is a raw pointer
    // into it.
    gtcMarketHandlers_ = config->Handlers().ImplPtr();
    gtcMarketValue_->IncrementWatchCount();
  }
}

// The order matters here: controls, account attachment and renderer all refer to impl or to this
// window, so they are let go before impl is destroyed.
NBComplexOptionOrderEntryWnd::~NBComplexOptionOrderEntryWnd() {
  // Pairs with the increment in the constructor. If the config went first, the raw pointer dangles
  // and the count is left alone.
  if (gtcMarketValue_ && !gtcMarketHandlers_.expired()) gtcMarketValue_->DecrementWatchCount();
  *alive_ = false;
  // counted_ is set where Create adds to the count, so a window that never got that far takes
  // nothing off.
  if (counted_) --OpenModificationWindowCount();
  DetachElements();
  // The account was given impl.get() when the attachment was made in OnAccountChanged, so the
  // attachment has to end while impl still exists.
  accountAttachment_.reset();
  permission_.reset();
  // impl shares the renderer that OnInitialized handed it. Its reference is dropped first, so that
  // it does not outlast the window's own below.
  if (impl) impl->diagram.reset();
  // Drawing is stopped before the last reference held here is released, because the renderer
  // carries a raw pointer back to this window.
  if (renderer_) renderer_->Stop({});
  renderer_.reset();
  impl.reset();
}

// Colours the typing boxes to match the form. Other control types, and calls made when impl is
// gone, take the base window's answer.
HBRUSH NBComplexOptionOrderEntryWnd::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor != CTLCOLOR_EDIT || !impl) return QVBaseWnd2::OnCtlColor(dc, wnd, ctlColor);
  const NBComplexOptionOrderEntryImpl& m = *impl;
  const COLORREF back = static_cast<COLORREF>(m.backColor.value.value);
  // One blended colour serves as both the text background and the brush, so the typed characters
  // do not sit on patches of a different shade.
  const COLORREF face = InterpolateColor(0.4, static_cast<COLORREF>(m.foreColor.value.value), back);
  if (dc) {
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(InterpolateColor(0.9, static_cast<COLORREF>(m.textColor.value.value), back));
    dc->SetBkColor(face);
  }
  // The brush comes from the shared resource cache and is not deleted here. When the cache has
  // none, the base window decides.
  CBrush* brush = QVResources::Get().GetBrush(face);
  return brush ? static_cast<HBRUSH>(*brush) : QVBaseWnd2::OnCtlColor(dc, wnd, ctlColor);
}

// One count shared by the whole program: Create adds a modification window and the destructor
// takes it off again.
int32_t& NBComplexOptionOrderEntryWnd::OpenModificationWindowCount() {
  static int32_t count = 0;
  return count;
}

// Holds no function until someone assigns one, which is why Create tests it before calling it. An
// unset source gives an empty description and thereby the built-in fonts.
std::function<std::string(nbconfig::QVConfig*)>& NBComplexOptionOrderEntryWnd::DefaultFontText() {
  static std::function<std::string(nbconfig::QVConfig*)> source;
  return source;
}

// Supplies the strand the renderer draws on, and can be replaced through the returned reference.
// The initial source gives an empty strand when there is no application, and OnInitialized then
// makes no renderer.
std::function<StrandPtr(Application*)>& NBComplexOptionOrderEntryWnd::DrawStrandSource() {
  static std::function<StrandPtr(Application*)> source = [](Application* app) -> StrandPtr {
    return app ? app->NewChartStrand() : StrandPtr();
  };
  return source;
}

std::shared_ptr<LayoutCOE> NBComplexOptionOrderEntryWnd::GetLayoutCOE() { return coeLayout_; }

// Falls back to the base layout while no complex order layout has been set, which is also the case
// after Create was handed a layout of another type.
std::shared_ptr<Layout> NBComplexOptionOrderEntryWnd::GetLayout() {
  return coeLayout_ ? coeLayout_ : QVBaseWnd2::GetLayout();
}

// Registers the settings, gives them their defaults, takes the layout, and only then creates the
// real window. A false return means the base window could not be created.
bool NBComplexOptionOrderEntryWnd::Create(std::shared_ptr<Layout> layout) {
  NBComplexOptionOrderEntryImpl& m = *impl;
  // The style settings, saved with the window.
  AddEntry("SPL", &m.showDiagram, 0);
  // Each entry ties a short key to the address of a field in impl. The key is what identifies the
  // setting, so renaming a field is harmless while changing its key is not.
  AddEntry("OCH", &m.showProfitCrosshair, 0);
  AddEntry("ICH", &m.showPriceCrosshair, 0);
  AddEntry("LFNN", &m.labelFontFace, 0);
  AddEntry("LFNS", &m.labelFontSize, 0);
  AddEntry("LFNB", &m.labelFontBold, 0);
  AddEntry("LFNI", &m.labelFontItalic, 0);
  AddEntry("FNN", &m.textFontFace, 0);
  AddEntry("FNS", &m.textFontSize, 0);
  AddEntry("FNB", &m.textFontBold, 0);
  AddEntry("FNI", &m.textFontItalic, 0);
  AddEntry("HFNN", &m.headerFontFace, 0);
  AddEntry("HFNS", &m.headerFontSize, 0);
  AddEntry("HFNB", &m.headerFontBold, 0);
  AddEntry("HFNI", &m.headerFontItalic, 0);
  AddEntry("BGC", &m.backColor, 0);
  AddEntry("FGC", &m.foreColor, 0);
  AddEntry("TC", &m.textColor, 0);
  AddEntry("BC", &m.goodColor, 0);
  AddEntry("SC", &m.badColor, 0);
  AddEntry("AC", &m.accentColor, 0);
  AddEntry("HBC", &m.headerBackColor, 0);
  AddEntry("HTC", &m.headerTextColor, 0);
  AddEntry("IC", &m.importantColor, 0);

  // The defaults are written before the base Create receives the layout, so anything it restores
  // from there is not overwritten by them.
  SetWithDefault(m.showDiagram, true);
  SetWithDefault(m.showProfitCrosshair, true);
  SetWithDefault(m.showPriceCrosshair, false);
  // Both the source function and its text may be empty; ReadDefaultFonts then returns its struct
  // unchanged.
  const coentry::DefaultFonts fonts = coentry::ReadDefaultFonts(DefaultFontText() ? DefaultFontText()(Config()) : std::string());
  SetWithDefault(m.labelFontFace, fonts.face);
  m.labelFontSize = ValueTp(fonts.labelSize);
  SetWithDefault(m.labelFontBold, false);
  SetWithDefault(m.labelFontItalic, false);
  SetWithDefault(m.textFontFace, fonts.face);
  m.textFontSize = ValueTp(fonts.textSize);
  SetWithDefault(m.textFontBold, fonts.bold);
  SetWithDefault(m.textFontItalic, fonts.italic);
  // Gives the derived colours a first value from the settings as they stand now. OnEmbedApply
  // derives them again, so restored or edited colours are picked up there.
  DeriveColours();

  // A missing layout or one of another type leaves coeLayout_ null, so later uses test it. The
  // cast follows the type check and shares ownership with the caller's pointer.
  coeLayout_ = layout && nb_adt::is<LayoutCOE>(*layout) ? std::static_pointer_cast<LayoutCOE>(layout) : nullptr;
  // Comes after coeLayout_ is set. OnInitialized relies on a modification window having an order
  // in that layout.
  if (IsModificationWindow() && m.goButton) m.goButton->Label() = "Modify";
  if (m.cancelOrderButton) m.cancelOrderButton->SetOnClick([this](ClickText*) { return CancelOrderAndClose(); });
  AttachElements();
  AddEntry("COE", &m.orderModeSetting, 0);
  // RefreshFromQuotes reads the first character of this text: '1' brings back the single layout
  // and anything else keeps the mode the window has, so the default "2" changes nothing.
  SetWithDefault(m.orderModeSetting, std::string("2"));
  // The bar is owned by the window; impl gets a plain pointer to it on the next line.
  level1Bar_ = std::make_unique<Level1Bar>(this, Context().MarketData());
  m.level1Bar = level1Bar_.get();
  if (IsModificationWindow()) {
    // The count and counted_ change together before the base Create can fail, so the destructor
    // balances the count even for a window that never opened.
    ++OpenModificationWindowCount();
    counted_ = true;
  }
  // The layout pointer is moved away here. Code below must use coeLayout_ and not the parameter.
  if (!QVBaseWnd2::Create(std::move(layout))) return false;
  // Attached again now that the window exists: attached before, the editors' typing boxes
  // and the drops' lists had no parent and opened as windows of their own at the screen's
  // corner, where a typed price was never handed over.
  AttachElements();
  return true;
}

// Attaches the controls present from the start: the order's terms, the buttons and the first leg
// row. It runs twice in Create and passes over controls that do not exist. Rows after the first,
// the stop price and the equity leg's controls are not in this list, though DetachElements covers
// them.
void NBComplexOptionOrderEntryWnd::AttachElements() {
  NBComplexOptionOrderEntryImpl& m = *impl;
  std::vector<nbui::draw::IWindowElement*> elements{
      m.symbolDrop.get(),     m.quantitySpin.get(),        m.priceSpin.get(),          m.tifDrop.get(),
      m.routeDrop.get(),      m.orderTypeDrop.get(),       m.savedSpreadDrop.get(),    m.strategyDrop.get(),
      m.legTypeDrops[0].get(), m.legExpirationDrops[0].get(), m.legStrikeDrops[0].get(), m.legContractDrops[0].get(),
      m.legSideDrops[0].get(), m.legRatioSpins[0].get(),   m.legPriceSpins[0].get()};
  // The cancel button is attached just for a window that modifies an existing order; LayOut and
  // the button colouring make the same distinction.
  if (IsModificationWindow()) elements.push_back(m.cancelOrderButton.get());
  for (auto* e : {m.goButton.get(), m.resetButton.get(), m.reverseButton.get(), m.equityLegButton.get(),
                  m.saveAsButton.get(), m.legButtons[0].get()})
    elements.push_back(e);
  elements.push_back(m.orderModeRadio.get());
  for (nbui::draw::IWindowElement* e : elements) {
    if (!e) continue;
    e->AttachTo(this);
    e->SetVisible(true);
  }
}

// Covers more than AttachElements does: each leg row up to MaxLegs, the equity leg and the stop
// price as well, since those controls may have been attached as the order grew. A control added to
// the window belongs in this list too, or it would keep pointing at a window that is gone.
void NBComplexOptionOrderEntryWnd::DetachElements() {
  if (!impl) return;
  NBComplexOptionOrderEntryImpl& m = *impl;
  std::vector<nbui::draw::IWindowElement*> elements{m.symbolDrop.get(), m.quantitySpin.get(), m.priceSpin.get(),
                                                         m.tifDrop.get(),    m.routeDrop.get(),    m.orderTypeDrop.get(),
                                                         m.savedSpreadDrop.get(), m.strategyDrop.get(),
                                                         m.orderModeRadio.get(), m.stopPriceSpin.get(),
                                                         m.goButton.get(), m.resetButton.get(), m.reverseButton.get(),
                                                         m.equityLegButton.get(), m.saveAsButton.get(),
                                                         m.cancelOrderButton.get(), m.equitySideDrop.get(),
                                                         m.equitySharesDrop.get(), m.equityPriceSpin.get()};
  for (int r = 0; r < NBComplexOptionOrderEntryImpl::MaxLegs; ++r)
    for (auto* e : std::initializer_list<nbui::draw::IWindowElement*>{
             m.legButtons[r].get(), m.legTypeDrops[r].get(), m.legExpirationDrops[r].get(), m.legStrikeDrops[r].get(),
             m.legContractDrops[r].get(), m.legSideDrops[r].get(), m.legRatioSpins[r].get(), m.legPriceSpins[r].get()})
      elements.push_back(e);
  for (nbui::draw::IWindowElement* e : elements)
    if (e) e->Detach();
}

// With white text on a black background dimColour comes out as grey 144 and faintColour as grey
// 164, since the fractions are the text's share of the mix. The label colour lies halfway between
// foreground and text. These are copies, so they have to be derived again after a colour setting
// changes.
void NBComplexOptionOrderEntryWnd::DeriveColours() {
  const NBComplexOptionOrderEntryImpl& m = *impl;
  labelColour = coentry::MixColour(SettingColour(m.foreColor), SettingColour(m.textColor), 0.5);
  dimColour = coentry::MixColour(SettingColour(m.textColor), SettingColour(m.backColor), 144.0 / 255);
  faintColour = coentry::MixColour(SettingColour(m.textColor), SettingColour(m.backColor), 164.0 / 255);
}

// Values up to 0xFFFFFF are plain colours and come back unchanged. Larger ones are palette ids,
// resolved against this window's own settings, so shared drawing code follows the window's style.
COLORREF NBComplexOptionOrderEntryWnd::GetColor(uint32_t id) {
  if (id <= 0xFFFFFF) return id;
  const NBComplexOptionOrderEntryImpl& m = *impl;
  const COLORREF fore = SettingColour(m.foreColor), back = SettingColour(m.backColor), text = SettingColour(m.textColor),
                 buy = SettingColour(m.goodColor), sell = SettingColour(m.badColor);
  using coentry::MixColour;
  switch (id) {
    case 0x1000000: return 0;
    case 0x1000001: return fore;
    case 0x1000002: return back;
    // One fifth text colour over four fifths background, which gives a faint tint.
    case 0x1000003: return MixColour(text, back, 0.2);
    // The buy colour is first softened with a quarter of the text colour, then laid at one fifth
    // over the background. The next case does the same with the sell colour.
    case 0x1000004: return MixColour(MixColour(buy, text, 0.75), back, 0.2);
    case 0x1000005: return MixColour(MixColour(sell, text, 0.75), back, 0.2);
    case 0x1000006: case 0x1000007: case 0x1000008: return buy;
    case 0x1000009: return MixColour(buy, back, 0.5);
    case 0x100000A: case 0x100000B: case 0x100000D: return sell;
    case 0x100000C: return MixColour(sell, back, 0.5);
    case 0x100000E: return MixColour(text, back, 0.5);
    case 0x100000F: return SettingColour(m.importantColor);
    case 0x1000010: return SettingColour(m.accentColor);
    case 0x1000018: return text;
    case 0x100001A: return SettingColour(m.headerTextColor);
    case 0x100001B: return SettingColour(m.headerBackColor);
    // Ids this window does not style itself are answered by QVBaseWnd.
    default: return QVBaseWnd::GetColor(id);
  }
}

// Runs once the window exists: fonts, then the renderer, then the first layout. For a modification
// window it also starts loading the order's legs.
void NBComplexOptionOrderEntryWnd::OnInitialized() {
  NBComplexOptionOrderEntryImpl& m = *impl;
  m.ApplyFonts();
  // Without a strand no renderer is made. The code that uses renderer_ therefore tests it, and the
  // window works without its diagram.
  StrandPtr strand = DrawStrandSource() ? DrawStrandSource()(Context().Session()) : StrandPtr();
  if (strand) {
    // An earlier renderer is stopped before its successor is made, so two of them do not draw for
    // the same window.
    std::shared_ptr<COEOffDraw> old = std::move(renderer_);
    if (old) old->Stop({});
    renderer_ = MakeCOEOffDraw(this, StrandPtr(), strand);  // the old one goes on its own strand
    renderer_->window = this;
    renderer_->SetName(GetMemberName());
    // impl feeds the diagram through this second reference to the same renderer.
    m.diagram = renderer_;
  }
  LayOut();
  if (IsModificationWindow()) {
    // The order's legs come through the window's own queue, after this returns.
    ModificationTerms terms = TermsOfOrder(*coeLayout_->order);
    // An order that yields no underlying is not prepared at all, as there would be no chain to
    // find its legs in.
    if (!terms.underlying.empty()) {
      if (std::shared_ptr<Group> group = GetGroup()) group->SetSymbol(terms.underlying, 0, "", {});
      // Parked because the underlying has to change and its chain has to load first.
      // ApplyModificationWhenReady checks both and is tried again from the apply and the quote
      // refresh.
      pendingModification = std::move(terms);
      // The posted call may run after the window has been destroyed. It holds a weak reference to
      // the alive flag, and the destructor sets that flag to false.
      Observer::Post([this, alive = std::weak_ptr<bool>(alive_)] {
        if (auto a = alive.lock(); a && *a) ApplyModificationWhenReady();
      });
    }
  }
}

// Translates an existing order into what this window needs: its terms, a signed net price, and a
// population request with signed quantities, positive for buying and negative for selling.
NBComplexOptionOrderEntryWnd::ModificationTerms NBComplexOptionOrderEntryWnd::TermsOfOrder(const Order& order) {
  ModificationTerms t;
  const auto underlierOf = [](const std::shared_ptr<const SymData>& d) {
    return d && d->option ? d->option->underlierSymbol : std::string();
  };
  t.underlying = underlierOf(order.symData);
  // The underlying is looked for in the order's own option data first, then in the legs, where the
  // first one that names an underlier wins, and last in the order's symbol.
  for (const OrderLeg& leg : order.legs)
    if (t.underlying.empty()) t.underlying = underlierOf(leg.symData);
  if (t.underlying.empty()) t.underlying = order.symbol;
  t.timeInForce = order.timeInForce;
  t.route = order.route;
  t.market = order.isMarket;
  t.stop = order.orderType.find('X') != std::string::npos;
  // With two prices, price is the stop and secondaryPrice the limit: price 2.50 with
  // secondaryPrice 2.40 gives a stop of 2.50 and a net of 2.40. With secondaryPrice 0 the stop is
  // 0 and the net is 2.50.
  t.stopPrice = order.secondaryPrice != 0 ? order.price : 0;
  const bool buying = order.side == 'B' || order.side == 'C' || order.side == 'F';
  const double net = order.secondaryPrice != 0 ? order.secondaryPrice : order.price;
  // The window's net price carries the direction in its sign: a limit of 2.40 stays 2.40 on a
  // buying order and becomes -2.40 on a selling one.
  t.netPrice = buying ? net : -net;
  const auto sign = [](char side) { return side == 'B' || side == 'C' || side == 'F' ? 1 : -1; };
  coentry::PopulationRequest& r = t.legs;
  r.underlying = t.underlying;
  r.kind = 5;
  // An order without legs is itself the single leg, so its own symbol and side are used.
  if (order.legs.empty()) {
    r.optionSymbols.push_back(order.symbol);
    r.quantities.push_back(sign(order.side) * order.activeShares);
  } else {
    for (const OrderLeg& leg : order.legs) {
      // The leg's size is the order's active shares times the leg's share count, with a count
      // below 1 taken as 1. For 5 active shares, a sold leg with 2 shares gives -10.
      const int32_t signedShares = sign(leg.side) * order.activeShares * std::max(1, leg.shares);
      if (leg.symData && leg.symData->option) {
        r.optionSymbols.push_back(leg.symData->symbol);
        r.quantities.push_back(signedShares);
      } else {
        // A leg without option data is taken as the equity leg. The request has room for one, so a
        // later one would replace an earlier one.
        r.withEquityLeg = true;
        r.equityShares = signedShares;
      }
    }
  }
  return t;
}

// Loads the parked terms once the window shows the right underlying and its chain is there; until
// then it returns and leaves them parked. It may be called at any time and any number of times.
void NBComplexOptionOrderEntryWnd::ApplyModificationWhenReady() {
  if (!pendingModification || !impl) return;
  NBComplexOptionOrderEntryImpl& m = *impl;
  if (m.underlierSymbol != pendingModification->underlying || !m.chainReady) return;  // the refresh asks again
  // The terms are taken out and the parking place emptied before anything else, because the calls
  // below can schedule another apply, which would otherwise find the terms again and load them
  // twice.
  const ModificationTerms t = std::move(*pendingModification);
  pendingModification.reset();
  // Mend: a net price the trader typed before the terms came stands over the order's previous
  // one, committed or still in the editor (only the open editor's text stood; a price typed
  // and committed with Return was replaced by the previous one, which Go then sent), and over
  // a market order's terms too. Read before the legs load: their reset clears the box.
  const std::optional<std::string> typed = m.TraderNetPrice();
  PopulateLegs(t.legs);
  // Set after the legs, since PopulateLegs may reset the order and would take these terms with it.
  m.SetModifyFlags(t.market, t.stop, t.stopPrice);
  m.SetTif(t.timeInForce);
  // An empty route leaves the window's current route in place.
  if (!t.route.empty()) m.SetRoute(t.route);
  // The trader's text comes first, then the order's former net price, and a market order without a
  // typed price gets none. A typed 1.25 therefore stands even when the order had 1.10.
  if (typed)
    m.KeepNetPrice(*typed);
  else if (!t.market)
    m.SetNetPriceText(coentry::FormatDecimals(t.netPrice, 2, 4));
  // The totals, buttons and layout do not follow from the calls above alone; the apply brings them
  // in line.
  ScheduleSettingsApply();
}

// Null until OnInitialized has made a renderer, and for good when there was no strand to draw on.
OffDraw* NBComplexOptionOrderEntryWnd::GetOffDraw() { return renderer_.get(); }

// Puts the window's three switches above the base menu's entries. The check marks are read from
// the settings while the menu is being built, and the picked command comes back through OnCommand.
void NBComplexOptionOrderEntryWnd::AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) {
  const NBComplexOptionOrderEntryImpl& m = *impl;
  menu.AppendMenu(MF_STRING | (m.showDiagram.value ? MF_CHECKED : 0), kCmdShowDiagram, "Show PL Diagram");
  menu.AppendMenu(MF_STRING | (m.showProfitCrosshair.value ? MF_CHECKED : 0), kCmdProfitCrosshair,
                  "Show Profit Crosshair");
  menu.AppendMenu(MF_STRING | (m.showPriceCrosshair.value ? MF_CHECKED : 0), kCmdPriceCrosshair,
                  "Show Price Crosshair");
  QVBaseWnd::AppendSeparator(menu);
  QVBaseWnd2::AppendSettingsMenu(menu, flags, point);
}

SettingsPageList NBComplexOptionOrderEntryWnd::CreateSettingsForm() {
  SettingsPageList pages = QVBaseWnd2::CreateSettingsForm();
  // Both pages are inserted at the front, so the one inserted last leads: the form shows Defaults,
  // then Style, then the base pages.
  pages.emplace(pages.begin(), "Style", std::make_shared<COEStyleSettingsPage>(*this));
  pages.emplace(pages.begin(), "Defaults", std::make_shared<COEDefaultsSettingsPage>(*this));
  return pages;
}

// Copies the window's style into the settings form's spec; the pointer must be to a StyleSpec, as
// nothing checks it. The fields are spread over three sections: labels in orderEntry, body font
// and main colours in chart, and header, accent and important colours in columned. WriteStyle is
// the reverse, so a new style setting needs a line in both.
void NBComplexOptionOrderEntryWnd::ReadStyle(void* style) {
  auto& spec = *static_cast<StyleSpec*>(style);
  const NBComplexOptionOrderEntryImpl& m = *impl;
  spec.orderEntry.labelFace = m.labelFontFace.value;
  spec.orderEntry.labelSize = m.labelFontSize.Points();
  spec.orderEntry.labelItalic = m.labelFontItalic.value;
  spec.orderEntry.labelBold = m.labelFontBold.value;
  spec.chart.textFace = m.textFontFace.value;
  spec.chart.textSize = m.textFontSize.Points();
  spec.chart.textBold = m.textFontBold.value;
  spec.chart.textItalic = m.textFontItalic.value;
  spec.columned.headerFace = m.headerFontFace.value;
  spec.columned.headerSize = m.headerFontSize.Points();
  spec.columned.headerBold = m.headerFontBold.value;
  spec.columned.headerItalic = m.headerFontItalic.value;
  spec.chart.background = SettingColour(m.backColor);
  spec.chart.foreground = SettingColour(m.foreColor);
  spec.chart.text = SettingColour(m.textColor);
  spec.chart.good = SettingColour(m.goodColor);
  spec.chart.bad = SettingColour(m.badColor);
  spec.columned.special = SettingColour(m.accentColor);
  spec.columned.headerBackground = SettingColour(m.headerBackColor);
  spec.columned.headerText = SettingColour(m.headerTextColor);
  spec.columned.important = SettingColour(m.importantColor);
  ScheduleSettingsApply();
}

// The reverse of ReadStyle, with the same mapping of fields to sections. The pointer must be to a
// StyleSpec.
void NBComplexOptionOrderEntryWnd::WriteStyle(const void* style) {
  const auto& spec = *static_cast<const StyleSpec*>(style);
  NBComplexOptionOrderEntryImpl& m = *impl;
  m.labelFontFace.Set(spec.orderEntry.labelFace, true);
  m.labelFontSize.Set(Tp(spec.orderEntry.labelSize), true);
  m.labelFontItalic.Set(spec.orderEntry.labelItalic, true);
  m.labelFontBold.Set(spec.orderEntry.labelBold, true);
  m.textFontFace.Set(spec.chart.textFace, true);
  m.textFontSize.Set(Tp(spec.chart.textSize), true);
  m.textFontBold.Set(spec.chart.textBold, true);
  m.textFontItalic.Set(spec.chart.textItalic, true);
  m.headerFontFace.Set(spec.columned.headerFace, true);
  m.headerFontSize.Set(Tp(spec.columned.headerSize), true);
  m.headerFontBold.Set(spec.columned.headerBold, true);
  m.headerFontItalic.Set(spec.columned.headerItalic, true);
  // Colours are cut to their three colour bytes before they are stored, the same range
  // SettingColour reads back.
  const auto colour = [](ValueRgb& v, uint32_t c) { v.Set(rgb_color(c & 0xFFFFFF), true); };
  colour(m.backColor, spec.chart.background);
  colour(m.foreColor, spec.chart.foreground);
  colour(m.textColor, spec.chart.text);
  colour(m.goodColor, spec.chart.good);
  colour(m.badColor, spec.chart.bad);
  colour(m.accentColor, spec.columned.special);
  colour(m.headerBackColor, spec.columned.headerBackground);
  colour(m.headerTextColor, spec.columned.headerText);
  colour(m.importantColor, spec.columned.important);
  // The controls' fonts are made from the settings, so this has to follow the last font setting
  // above.
  m.ApplyFonts();
  ScheduleSettingsApply();
}

// Flips one of the menu's switches and shows the effect at once.
void NBComplexOptionOrderEntryWnd::ToggleSetting(ValueBool& value) {
  value.Set(!value.value, true);
  const NBComplexOptionOrderEntryImpl& m = *impl;
  // With the diagram hidden, or with both crosshairs off, there is nothing left to follow the
  // mouse, so its last position is dropped. Otherwise a crosshair could remain standing in the
  // diagram.
  if (renderer_ && (!m.showDiagram.value || (!m.showProfitCrosshair.value && !m.showPriceCrosshair.value)))
    renderer_->ClearMouse();
  ScheduleSettingsApply();
  InvalidateWhole();
}

BOOL NBComplexOptionOrderEntryWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The net price box's editor tells each change of its text.
  if (HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) == coentry::kPriceId) {
    if (impl && impl->priceSpin) impl->FollowTypedNetPrice(impl->priceSpin->GetText());
    return TRUE;
  }
  // Command ids are matched on the low word of wParam; the high word carries the notification
  // code, which was tested above for the price box.
  switch (LOWORD(wParam)) {
    case kCmdShowDiagram: ToggleSetting(impl->showDiagram); return TRUE;
    case kCmdProfitCrosshair: ToggleSetting(impl->showProfitCrosshair); return TRUE;
    case kCmdPriceCrosshair: ToggleSetting(impl->showPriceCrosshair); return TRUE;
    default: return QVBaseWnd2::OnCommand(wParam, lParam);
  }
}

// Brings the whole window in line with the order and the settings. Parked work comes first, so
// that its legs are part of the totals worked out below.
void NBComplexOptionOrderEntryWnd::OnEmbedApply() {
  QVBaseWnd2::OnEmbedApply();
  LogChainReady();
  if (pendingModification) ApplyModificationWhenReady();
  // The replay is put on a short timer rather than run here, because PopulateLegs itself asks for
  // another apply. It waits for multiple mode, since in single mode the plan could ask for the
  // same switch again.
  if (pendingPopulation && impl->orderMode == coentry::kMultiple) SetWindowTimer(kReplayTimer, 1);
  // Must precede RecomputeOrder, which paints disabled buttons in dimColour.
  DeriveColours();
  impl->ApplyCOEStyle();
  RecomputeOrder();
  // Comes after the recompute and before the diagram: it sets the band that DiagramShown tests and
  // UpdateDiagramBand relies on.
  LayOut();
  impl->UpdateDiagram();
  UpdateDiagramBand();
  InvalidateWhole();
}

// Copies the form into a RecomputeInput, lets coentry::Recompute judge it, and writes the result
// back into impl: totals, missing contract roots, net price and which buttons work. When the order
// can be sent it also prepares the launcher. It does no layout, which is why OnEmbedApply follows
// it with LayOut.
void NBComplexOptionOrderEntryWnd::RecomputeOrder() {
  NBComplexOptionOrderEntryImpl& m = *impl;
  // The contract of the first leg; equity shares that were whole contracts stay whole contracts.
  const int32_t oldShares = m.contractShares;
  m.SetContractFromFirstLeg();
  // 200 shares at 100 per contract are 2 contracts, so a change to 10 per contract makes them 20.
  // 150 shares are not a whole number of contracts and stay as they are. The test for oldShares
  // above 0 also guards the division.
  if (m.hasEquityLeg && m.contractShares != oldShares && oldShares > 0 && m.equityShares % oldShares == 0) {
    m.equityShares = m.equityShares / oldShares * m.contractShares;
    m.equitySharesText = std::to_string(m.equityShares);
    m.equitySharesDrop->Select(m.equitySharesText);
  }
  const bool multiple = m.orderMode != coentry::kSingle;
  // The list of times in force depends on whether this is a plain one-leg order without equity, so
  // it is built again whenever the legs may have changed.
  m.BuildTifList(m.legCount <= 1 && !m.hasEquityLeg);
  coentry::RecomputeInput in;
  in.legCount = m.legCount;
  in.multiple = multiple;
  in.underlying = m.underlierSymbol;
  in.quantity = m.quantity;
  // pricesDerived means that the price in the box overrides the legs: the label then reads Price
  // Override, and the result below does not write over it.
  in.priceOverride = m.pricesDerived;
  in.enteredNetPrice = m.netPrice;
  in.market = m.orderIsMarket;
  in.stop = m.orderIsStop;
  in.stopLimit = m.orderTypeIndex == coentry::kStopLimit;
  in.stopPrice = m.stopPrice;
  // The rows on screen: the legs plus one empty row to build the next leg in, as long as there are
  // fewer than 4. Two legs give 3 rows, four legs give 4. Single mode always has one.
  const int shown = multiple ? std::min(NBComplexOptionOrderEntryImpl::MaxLegs, m.legCount + (m.legCount < 4 ? 1 : 0)) : 1;
  for (int r = 0; r < shown; ++r) {
    coentry::RecomputeRow row;
    row.type = m.legCallPut[r] != 0;
    row.expiration = m.legExpirations[r] != 0;
    row.strike = !m.legStrikeTexts[r].empty();
    row.root = m.legContractTexts[r];
    row.side = m.legSides[r];
    row.ratioSet = m.legRatios[r] > 0;
    // An unset ratio counts as 1 in the sums, while ratioSet still tells that the trader has not
    // chosen one.
    row.ratio = m.legRatios[r] > 0 ? m.legRatios[r] : 1;
    row.priceText = !m.legPriceTexts[r].empty();
    row.price = m.legPrices[r];
    row.bid = m.legBids[r];
    row.ask = m.legAsks[r];
    // Marks the row just below the last leg. It may be blank without making the order incomplete,
    // which OfferStrategies also relies on.
    row.trailing = r == m.legCount;
    in.rows.push_back(row);
  }
  in.equityLeg = m.hasEquityLeg;
  in.equityShares = m.equityShares;
  in.equitySide = m.equitySide;
  in.equityPriceText = !m.equityPriceText.empty();
  in.equityPrice = m.equityPrice;
  in.underlyingBid = m.underlierBid;
  in.underlyingAsk = m.underlierAsk;
  in.contractShares = m.contractShares;
  const coentry::RecomputeResult out = coentry::Recompute(in);
  // Kept for RefreshFromQuotes, which reads the order's side from it to arrange the footer prices.
  lastRecompute = out;
  // Fills in a contract root the calculation settled on, but never replaces one already chosen.
  for (size_t r = 0; r < out.roots.size(); ++r)
    if (m.legContractTexts[r].empty() && !out.roots[r].empty()) m.legContractTexts[r] = out.roots[r];
  m.buyTotal = out.buySum;
  m.sellTotal = out.sellSum;
  m.marketBuyTotal = out.buyMarket;
  m.marketSellTotal = out.sellMarket;
  m.netTotal = out.netAmount;
  m.marketNetTotal = out.marketNet;
  m.goEnabled = out.sendable;
  m.saveEnabled = out.saveable;
  m.reverseEnabled = out.someSide;
  // The legs' price never replaces a text still being typed in the box: its commit decides.
  if (!m.pricesDerived && m.priceSpin && m.priceText != out.netPriceText && !m.NetPriceBeingTyped())
    m.priceSpin->SetText(out.netPriceText);
  // Stored after the comparison above, which needs the text of the previous pass. With an override
  // in force, the trader's price and text stay.
  if (!m.pricesDerived) {
    m.netPrice = out.netPrice;
    m.priceText = out.signedNetText;
  }
  // Prepares the order while it is complete, so that sending needs no further reading of the form.
  // Each recompute that finds it sendable builds a new launcher and puts it in place of the former
  // one.
  if (out.sendable) {
    // In a modification window the launcher also gets the existing order; otherwise that argument
    // is null. The window's own account is preferred to the current one when it is set.
    auto launcher = std::make_shared<nbcomplexorders::ComplexOrderLauncher>(0, m.underlierSymbol, account ? account : CurrentAccount(),
                                                           coeLayout_ ? coeLayout_->order : nullptr);
    launcher->SetParentTerms(out.side, m.quantity, out.price, m.routeName, m.tifCode, out.typeText, out.price2,
                             m.orderIsMarket);
    for (int r = 0; r < m.legCount; ++r) {
      // Its own market data: the launcher waits for the legs' first answers.
      nbcomplexorders::ComplexOrderLeg leg(Context().MarketData(), m.legOptionSymbols[r], 'B', 1, 0);
      // Sides 1 and 2 buy and higher ones sell. Of these, 2 and 3 close a position, so side 3
      // becomes a closing 'S'. With plainSides no leg is marked as closing.
      leg.side = m.legSides[r] <= 2 ? 'B' : 'S';
      // In single mode the ratio column is hidden, so a ratio left over from multiple mode must
      // not count.
      leg.ratio = multiple ? std::max(1, m.legRatios[r]) : 1;
      leg.closing = m.plainSides ? 0 : (m.legSides[r] == 2 || m.legSides[r] == 3 ? 1 : 0);
      launcher->AddMarketData(leg);
    }
    if (m.hasEquityLeg) {
      nbcomplexorders::ComplexOrderLeg leg(Context().MarketData(), m.underlierSymbol, 'B', m.equityShares, 0);
      // Side 1 buys. Any other side becomes 'S' with plainSides or when it is 2, and 'T' in the
      // remaining case.
      leg.side = m.equitySide == 1 ? 'B' : (m.plainSides || m.equitySide == 2) ? 'S' : 'T';
      launcher->AddMarketData(leg);
    }
    m.pendingLauncher = launcher;
  }
  // The buttons say what is possible.
  const auto colour = [&](const std::shared_ptr<ClickText>& b, bool on) {
    // Only the colour changes here; the enabled flags set above carry the state.
    if (b) b->colour = on ? SettingColour(m.textColor) : dimColour;
  };
  colour(m.goButton, out.sendable);
  if (multiple) colour(m.saveAsButton, out.saveable);
  colour(m.reverseButton, out.someSide);
  if (IsModificationWindow()) colour(m.cancelOrderButton, true);
  // While PopulateLegs adds a strategy's legs one by one, the half-built set matches no strategy
  // or another one, and offering now would wipe the chosen name.
  if (!m.applyingStrategy) OfferStrategies(out);
  // The choices depend on the legs and the chain alone, so this walk over the whole chain is
  // skipped when neither has changed.
  if (m.legsChanged) RebuildLegChoices();
}

// Works out which named strategies the entered legs could be and limits the drop to them. A
// strategy chosen earlier is dropped once the legs no longer allow it.
void NBComplexOptionOrderEntryWnd::OfferStrategies(const coentry::RecomputeResult& out) {
  NBComplexOptionOrderEntryImpl& m = *impl;
  // A leg counts as identified when type, expiration, strike and contract root are all set; side,
  // ratio and price play no part.
  constexpr uint32_t kIdentifies = coentry::kBitType | coentry::kBitExpiration | coentry::kBitStrike | coentry::kBitRoot;
  std::vector<int64_t> expiries;
  std::vector<char> types;
  std::vector<double> strikes;
  // Stays true when there is at least one leg and each row is identified, with one exception for
  // the empty row at the end.
  bool every = m.legCount > 0;
  for (size_t r = 0; r < out.bits.size(); ++r) {
    const bool trailing = static_cast<int>(r) == m.legCount;
    if ((out.bits[r] & kIdentifies) != kIdentifies) {
      // An untouched last row does no harm: two full legs and a blank third can still be
      // classified. Once the third has so much as a type, the set is unfinished and nothing is
      // offered.
      if (!(trailing && out.bits[r] == 0)) every = false;
      continue;
    }
    expiries.push_back(m.legExpirations[r]);
    types.push_back(m.legCallPut[r]);
    strikes.push_back(m.legStrikes[r]);
  }
  const int32_t flags = every && !types.empty() ? ClassifyOptionStrategy(expiries, types, strikes, m.underlierIsIndex) : 0;
  m.strategyMask = static_cast<uint32_t>(flags);
  // Both 0 and -1 from the classifier mean that there is nothing to choose.
  m.strategyChoiceEnabled = flags != 0 && flags != -1;
  if (!m.strategyChoiceEnabled) {
    m.strategyDrop->SetTextColor(dimColour);
    // Forgets the chosen strategy, so that its name does not come back when the legs fit some
    // strategy again later.
    m.strategyIndex = -1;
    m.strategyText.clear();
    m.strategyDrop->SetEnabledKeys({"nothing"});
    m.strategyDrop->Select("Strategies");
    return;
  }
  std::set<std::string> offered;
  for (const optionchain::StrategyItem& item : optionchain::kStrategyItems)
    if (optionchain::StrategyEnabled(flags, item)) offered.insert(item.caption);
  m.strategyDrop->SetTextColor(SettingColour(m.textColor));
  // The legs were changed after the choice and no longer form that strategy, so the box goes back
  // to its neutral caption.
  if (!m.strategyText.empty() && !offered.count(m.strategyText)) {
    m.strategyIndex = -1;
    m.strategyText.clear();
  }
  m.strategyDrop->SetEnabledKeys(offered);
  m.strategyDrop->Select(m.strategyText.empty() ? std::string("Strategies") : m.strategyText);
}

// Limits each row's drops to what the chain really has in combination with the row's other
// choices.
void NBComplexOptionOrderEntryWnd::RebuildLegChoices() {
  NBComplexOptionOrderEntryImpl& m = *impl;
  const bool multiple = m.orderMode != coentry::kSingle;
  const int shown = multiple ? std::min(NBComplexOptionOrderEntryImpl::MaxLegs, m.legCount + (m.legCount < 4 ? 1 : 0))
                             : std::min(1, std::max(1, m.legCount));
  const std::string standardRoot = coentry::WithoutDot(m.underlierSymbol);
  bool unbuilt = false;
  for (int r = 0; r < shown; ++r) {
    // A row's lists are built on first need. When that fails the row is skipped and remembered, so
    // that a later recompute tries it again.
    if (m.legExpirationDrops[r]->Impl().itemOrder.empty() && !m.BuildRowChoices(r)) {
      unbuilt = true;
      continue;
    }
    const std::string& root = m.legContractTexts[r];
    const auto rootMatches = [&](const std::string& optionRoot) {
      // No root chosen matches any contract. The caption "Std" and the standard root itself both
      // stand for the standard contract, so a row matches under either spelling.
      return root.empty() || optionRoot == root || ((root == "Std" || root == standardRoot) && optionRoot == standardRoot);
    };
    const bool expirationChosen = m.legExpirations[r] != 0, strikeChosen = !m.legStrikeTexts[r].empty();
    std::set<std::string> strikes, expirations, contracts;
    // Each list is narrowed by the other choices and not by its own. With one expiration and
    // strike 50 chosen, the strikes are those of that expiration, the expirations are those that
    // have a 50, and the contracts must match both. The trader can so change one choice without
    // clearing it first.
    for (const auto& [key, data] : m.optionsByKey) {
      const auto& [expiration, strike, callPut, optionRoot] = key;
      if (!rootMatches(optionRoot)) continue;
      const bool sameExpiration = !expirationChosen || expiration == m.legExpirations[r];
      // Strikes are doubles that may have come through text, so they are compared within a
      // tolerance rather than exactly.
      const bool sameStrike = !strikeChosen || std::fabs(strike - m.legStrikes[r]) <= kPriceTolerance;
      if (sameExpiration) strikes.insert(coentry::FormatDecimals(strike, 2, 2));
      if (sameStrike) expirations.insert(FormatExpiryDate(expiration));
      if (sameExpiration && sameStrike)
        contracts.insert(optionRoot == standardRoot ? std::string("Std") : m.ContractCaption(data, "", optionRoot).first);
    }
    // The keys are the texts built above, so their formatting has to match that of the items in
    // the drops; a strike written differently would not be found.
    m.legStrikeDrops[r]->SetEnabledKeys(strikes);
    m.legExpirationDrops[r]->SetEnabledKeys(expirations);
    m.legContractDrops[r]->SetEnabledKeys(contracts);
  }
  // Stays set while some row could not be built, which makes the next RecomputeOrder call this
  // again.
  m.legsChanged = unbuilt;
}

// Called from both the apply and the quote refresh, so chainLogged_ keeps the line from being
// repeated in the log.
void NBComplexOptionOrderEntryWnd::LogChainReady() {
  if (!impl || !impl->chainReady || chainLogged_) return;
  chainLogged_ = true;
  Account::AppLogLine("Complex Options Order Entry", impl->underlierSymbol + " chain ready, " +
                                                         std::to_string(impl->optionsBySymbol.size()) + " options");
}

// Handles a quote update in stages. The first call takes the underlying's quote and the saved
// mode, the next one may restore that mode, and later ones fill waiting leg prices or, when none
// was filled, renew the footer. Filling ends the call early, since the totals change with it.
void NBComplexOptionOrderEntryWnd::RefreshFromQuotes() {
  if (!impl) return;
  NBComplexOptionOrderEntryImpl& m = *impl;
  if (!quotesAttached) {
    quotesAttached = true;
    if (!m.underlierIsIndex) ApplyUnderlyingQuote();
    m.orderModeRadio->Select(m.orderMode);
    const std::string& saved = m.orderModeSetting.value;
    // The single layout is not restored at once but noted for the next refresh. An empty saved
    // text, or one not beginning with '1', asks for no change.
    modeToRestore = !saved.empty() && saved[0] == '1' ? coentry::kSingle : 0;
    return;
  }
  if (modeToRestore == coentry::kSingle) {
    // Cleared before the test below, so the saved mode is tried a single time and a later choice
    // by the trader is not undone.
    modeToRestore = 0;
    // Legs handed over meanwhile that the single layout cannot hold keep the window multiple.
    if (m.legCount <= 1 && !m.hasEquityLeg) {
      m.SetOrderMode(coentry::kSingle);
      return;
    }
  }
  ApplyUnderlyingQuote();
  LogChainReady();
  if (pendingModification) ApplyModificationWhenReady();
  bool filled = false;
  if (laidOut) {
    // The price basis as a number: 0 bid, 1 ask, 2 mid, 3 last. Anything else gives 0, which the
    // callers refuse as a price.
    const auto quoteOf = [](int choice, double bid, double ask, double mid, double last) {
      switch (choice) {
        case 0: return bid;
        case 1: return ask;
        case 2: return mid;
        case 3: return last;
        default: return 0.0;
      }
    };
    for (int r = 0; r < m.legCount; ++r) {
      // A price is filled in for a leg that still waits for one and has its side, type and
      // expiration. autoPrice is what marks it as waiting.
      if (!m.autoPrice[r] || m.legSides[r] <= 0 || m.legCallPut[r] == 0 || m.legExpirations[r] == 0) continue;
      // Sides 1 and 2 are buys and follow the buying basis; higher sides follow the selling one.
      const int choice = m.legSides[r] <= 2 ? m.buyPriceBasis : m.sellPriceBasis;
      if (choice < 0 || choice > 3) continue;
      const double price = quoteOf(choice, m.legBids[r], m.legAsks[r], m.legMids[r], m.legLasts[r]);
      // Written this way round, the test also turns away a quote that is not a number. The leg
      // goes on waiting and the next refresh tries again.
      if (!(price > 0)) continue;
      const std::string text = coentry::FormatDecimals(price, 2, 2);
      // The number is read back from its own text, so what is computed with and what is shown are
      // the same price.
      m.legPrices[r] = std::stod(text);
      m.legPriceTexts[r] = text;
      if (m.legPriceSpins[r]) m.legPriceSpins[r]->SetText(text);
      // Filled once: later quotes leave this price alone unless the leg is marked as waiting
      // again.
      m.autoPrice[r] = false;
      m.legPriceFilled[r] = true;
      // Notes which quote the price came from; PaintContent shows that quote in the important
      // colour. A price taken from the last trade sets none of the three.
      if (m.autoUpdate) {
        m.legPriceFromBid[r] = choice == 0;
        m.legPriceFromAsk[r] = choice == 1;
        m.legPriceFromMid[r] = choice == 2;
      }
      filled = true;
    }
    // The slot after the last leg row belongs to the equity leg, so autoPrice needs MaxLegs + 1
    // entries.
    if (m.hasEquityLeg && m.autoPrice[NBComplexOptionOrderEntryImpl::MaxLegs] && m.equitySide > 0) {
      const int choice = m.equitySide == coentry::kEquityBuy ? m.buyPriceBasis : m.sellPriceBasis;
      const double price = quoteOf(choice, m.underlierBid, m.underlierAsk, m.underlierMid, m.underlierLast);
      if (choice >= 0 && choice <= 3 && price > 0) {
        const std::string text = coentry::FormatDecimals(price, 2, 4);
        // Unlike an option leg, the equity leg keeps the quote itself as its price, while the text
        // is the formatted form.
        m.equityPrice = price;
        m.equityPriceText = text;
        if (m.equityPriceSpin) m.equityPriceSpin->SetText(text);
        m.autoPrice[NBComplexOptionOrderEntryImpl::MaxLegs] = false;
        if (m.autoUpdate) {
          m.equityPriceFromBid = choice == 0;
          m.equityPriceFromAsk = choice == 1;
          m.equityPriceFromMid = choice == 2;
        }
        filled = true;
      }
    }
  }
  // The apply recomputes with the new prices and repaints. The footer is left for the next
  // refresh.
  if (filled) {
    ScheduleSettingsApply();
    return;
  }
  if (pendingPopulation && m.orderMode == coentry::kMultiple) SetWindowTimer(kReplayTimer, 1);
  // The footer: the combination's net prices at both sides and their mid.
  if (laidOut) {
    if (m.legCount == 0) {
      ClearOrderText();
    } else {
      // SpreadPrice is divided by the contract size to get a price per share; 100 is used while
      // the size is not known.
      const double size = m.contractShares > 0 ? m.contractShares : 100;
      const double natural = m.SpreadPrice(true) / size, other = m.SpreadPrice(false) / size;
      const bool buying = lastRecompute.side == 'B';
      // natural is the bid side when selling and the ask side when buying. The swap below undoes
      // this for display, so the footer puts the other side first and natural last in both cases:
      // 1.10 and a natural of 1.30 read "1.10  (1.20)  1.30" whether the order buys or sells.
      const double bidSide = buying ? other : natural, askSide = buying ? natural : other;
      const double mid = coentry::RoundHalfAway((bidSide + askSide) / 2, 2);
      const auto inRange = [](double v) { return v > -9999999 && v < 9999999; };
      // A price beyond these bounds is not shown; the footer then keeps the text it had.
      if (inRange(bidSide) && inRange(askSide)) {
        const double first = buying ? bidSide : askSide, second = buying ? askSide : bidSide;
        footerPrices = {coentry::FormatDecimals(first, 2, 4), coentry::FormatDecimals(mid, 2, 4),
                        coentry::FormatDecimals(second, 2, 4)};
        footerText = footerPrices[0] + "  (" + footerPrices[1] + ")  " + footerPrices[2];
      }
    }
  }
  // Follows the footer text, because the regions are measured from it.
  PlaceFooterRegions();
  // The message disappears after 3.5 seconds. The flag keeps further refreshes from setting the
  // timer again, which would restart it each time and keep the message up for as long as quotes
  // come in.
  if (!m.statusText.empty() && !statusTimerRunning) {
    statusTimerRunning = true;
    SetWindowTimer(kStatusTimer, 3500);
  }
  InvalidateWhole();
}

// Places three regions side by side at the right of the footer, one for each net price.
// PaintContent takes the left edge of the price box from the first of them.
void NBComplexOptionOrderEntryWnd::PlaceFooterRegions() {
  footerRegions = {};
  if (footerText.empty()) return;
  NBComplexOptionOrderEntryImpl& m = *impl;
  nbui::draw::TextMeasurer measurer(RECT{0, 0, 0, 0});
  const nbui::draw::TextFont body = WindowTextFont(m.textFontFace.value, m.textFontSize.Points(), m.textFontBold.value);
  // The width is measured in the font the text is painted in, with 16 points of room added.
  const int32_t width = measurer.GetTextExtent(footerText, &body).cx + DpiPoints::ToPixels(16.0);
  const RECT client = ClientRect();
  // The last region runs to the window's edge and so takes what the division leaves over: a width
  // of 100 gives 33, 33 and 34.
  const int32_t left = client.right - width, third = width / 3;
  for (int i = 0; i < 3; ++i)
    footerRegions[i] = RECT{left + i * third, geometry.footer.top, i == 2 ? client.right : left + (i + 1) * third,
                            geometry.footer.bottom};
}

// The old attachment is dropped before a new one is made, so impl does not listen to two accounts.
// Without an account it listens to none.
void NBComplexOptionOrderEntryWnd::OnAccountChanged(Account* now, Account* old) {
  QVBaseWnd2::OnAccountChanged(now, old);
  accountAttachment_.reset();
  if (now && impl) accountAttachment_.emplace(now->AttachReturningAttachment(impl.get(), {-1}));
  ScheduleSettingsApply();
}

// Follows a symbol change in the window's group. An empty symbol or the one already shown is
// ignored, which also keeps a repeated notice from clearing the order.
void NBComplexOptionOrderEntryWnd::OnGroupSymbol() {
  const std::string symbol = QVBaseWnd::GetSymbol();
  if (symbol.empty() || symbol == impl->underlierSymbol) return;
  // Without a security master there is no one to ask about permission, so the symbol is taken at
  // once.
  SecurityMaster* master = Context().SecurityMaster();
  if (!master) {
    impl->ChangeUnderlying(symbol, true);
    return;
  }
  // The answer may come later; a window gone by then changes nothing.
  permission_ = std::make_shared<PermissionCallback>(
      [this, alive = std::weak_ptr<bool>(alive_)](const std::string& s, bool ok) {
        if (auto a = alive.lock(); a && *a && impl && ok) impl->ChangeUnderlying(s, ok);
      });
  // The callback is kept in permission_ while the answer is pending. A refusal leaves the
  // underlying as it was.
  master->CheckSymbolPermission(symbol, permission_);
}

// An empty rectangle stands for the client area while there is no window, so callers need no test
// of their own.
RECT NBComplexOptionOrderEntryWnd::ClientRect() {
  if (!GetSafeHwnd()) return RECT{0, 0, 0, 0};
  return nbui::draw::WindowService::GetClientRect();
}

// The switch alone is not enough: in a low window the layout may leave no height for the diagram.
bool NBComplexOptionOrderEntryWnd::DiagramShown() {
  return impl->showDiagram.value && geometry.diagramBottom > geometry.diagramTop;
}

// Measures the sample texts, has coentry::LayOutCOE work out the geometry, and moves the controls
// there. It does nothing before the window exists. It reads mode, legs and order type from impl,
// so those have to be up to date first.
void NBComplexOptionOrderEntryWnd::LayOut() {
  if (!GetSafeHwnd()) return;
  NBComplexOptionOrderEntryImpl& m = *impl;
  nbui::draw::TextMeasurer measurer(RECT{0, 0, 0, 0});
  const nbui::draw::TextFont text = WindowTextFont(m.textFontFace.value, m.textFontSize.Points(), m.textFontBold.value);
  const nbui::draw::TextFont header =
      WindowTextFont(m.headerFontFace.value, m.headerFontSize.Points(), m.headerFontBold.value);
  // Sample texts stand for what the boxes must hold, so their sizes follow the chosen font and not
  // the current symbol.
  const SIZE symbol = measurer.GetTextExtent("ZXZZTA", &text);
  coentry::COELayoutInput in;
  in.client = ClientRect();
  in.G = PointsToPixelsDirect(m.textFontSize.Points());
  in.symbolTextWidth = symbol.cx;
  in.symbolTextHeight = symbol.cy;
  in.payTextWidth = measurer.GetTextExtent("Pay $$", &text).cx;
  in.headerTextHeight = measurer.GetTextExtent("ABCDEFGabcdefg", &header).cy;
  in.multiple = m.orderMode != coentry::kSingle;
  in.equityLeg = m.hasEquityLeg;
  in.modifying = IsModificationWindow();
  in.stopLimit = m.orderTypeIndex == coentry::kStopLimit;
  // This is -1 when there are no legs.
  in.lastRowWithData = m.legCount - 1;
  // The old geometry is copied before it is replaced, to tell whether any cell has moved.
  const coentry::COELayout before = geometry;
  geometry = coentry::LayOutCOE(in);
  // The cells are arrays of plain integer rectangles without gaps, so comparing their bytes is a
  // true comparison.
  if (std::memcmp(&before.legCells, &geometry.legCells, sizeof before.legCells) != 0 ||
      std::memcmp(&before.equityCells, &geometry.equityCells, sizeof before.equityCells) != 0) {
    // The cells moved: the next mouse move finds the hovered one again.
    hoveredLegKind = hoveredEquityKind = kNoQuote;
    hoveredLegRow = -1;
    hotRect = RECT{0, 0, 0, 0};
  }
  const coentry::COELayout& L = geometry;
  const auto place = [](auto& element, const RECT& r) {
    if (element) element->SetPlacement(r);
  };
  place(m.symbolDrop, L.symbol);
  place(m.quantitySpin, L.quantity);
  place(m.priceSpin, L.netPrice);
  place(m.tifDrop, L.tif);
  place(m.routeDrop, L.route);
  place(m.orderTypeDrop, L.orderType);
  // The stop price box exists or not apart from whether it is shown; hiding it has to be done
  // here, as the layout just says where it would go.
  if (m.stopPriceSpin) {
    m.stopPriceSpin->SetVisible(L.stopPriceShown);
    if (L.stopPriceShown) m.stopPriceSpin->SetPlacement(L.stopPrice);
  }
  place(m.resetButton, L.reset);
  place(m.reverseButton, L.reverse);
  place(m.equityLegButton, L.addEquity);
  place(m.saveAsButton, L.saveAs);
  place(m.savedSpreadDrop, L.savedSpreads);
  // The list is a menu: its box names it rather than the spread last loaded.
  if (m.savedSpreadDrop) m.savedSpreadDrop->Select("Spreads");
  place(m.strategyDrop, L.strategies);
  place(m.orderModeRadio, L.mode);
  place(m.goButton, L.go);
  if (IsModificationWindow()) place(m.cancelOrderButton, L.cancelOrder);
  // The equity controls have meaningful cells just while there is an equity leg, so they are not
  // moved otherwise.
  if (m.hasEquityLeg) {
    place(m.equitySideDrop, L.equityCells[coentry::kEqSide]);
    place(m.equitySharesDrop, L.equityCells[coentry::kEqShares]);
    place(m.equityPriceSpin, L.equityCells[coentry::kEqPrice]);
  }
  // The bar is not one of the placed controls: it takes its position and size through its fields
  // and is then told to draw.
  if (level1Bar_) {
    level1Bar_->position = POINT{L.level1.left, L.level1.top};
    level1Bar_->width = L.level1.right - L.level1.left;
    level1Bar_->height = L.level1.bottom - L.level1.top;
    level1Bar_->Draw();
  }
  // Needs the new geometry, from which it takes the cells of the leg rows.
  LayoutLegRows();
  minTrackSize.cx = std::max<LONG>(minTrackSize.cx, 0);
  // Opens the gate for painting, price filling and the footer, which use the geometry and must not
  // run on an empty one.
  laidOut = true;
  LogPlaces();
}

void NBComplexOptionOrderEntryWnd::LogPlaces() {
  // In client coordinates of the top window, for whoever drives the window from outside.
  CWnd* top = this;
  while (CWnd* up = top->GetParent()) top = up;
  NBComplexOptionOrderEntryImpl& m = *impl;
  std::string line = "Places:";
  const auto add = [&](const std::string& name, RECT r) {
    // A cell the current layout does not use has no area and is left out of the line.
    if (r.right <= r.left || r.bottom <= r.top) return;
    // Goes by way of screen coordinates, since this window may sit any number of levels below the
    // top one.
    ClientToScreen(&r);
    top->ScreenToClient(&r);
    line += " " + name + "=" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
            std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top) + ";";
  };
  add("Net Price", geometry.netPrice);
  add("Strategies", geometry.strategies);
  add("Go", geometry.go);
  const bool multiple = m.orderMode != coentry::kSingle;
  const int shown = multiple ? std::min(NBComplexOptionOrderEntryImpl::MaxLegs, m.legCount + (m.legCount < 4 ? 1 : 0)) : 1;
  for (int r = 0; r < shown; ++r) {
    const std::string leg = "Leg " + std::to_string(r + 1) + " ";
    const auto& cells = geometry.legCells[r];
    add(leg + "Type", cells[coentry::kColType]);
    add(leg + "Expiration", cells[coentry::kColExpiration]);
    add(leg + "Strike", cells[coentry::kColStrike]);
    add(leg + "Side", cells[coentry::kColSide]);
  }
  // LayOut runs often, so the line is written just when some place has changed.
  if (line == placesLogged_) return;
  placesLogged_ = line;
  AppDebugLog("COE:", line);
}

// Places the controls of the leg rows and fills each row's highlight group again from nothing.
void NBComplexOptionOrderEntryWnd::LayoutLegRows() {
  NBComplexOptionOrderEntryImpl& m = *impl;
  const bool multiple = m.orderMode != coentry::kSingle;
  const int shown = std::min(NBComplexOptionOrderEntryImpl::MaxLegs, m.legCount + (m.legCount < 4 ? 1 : 0));
  for (int r = 0; r < shown; ++r) {
    // The row's highlight group starts again: no hover, no highlight, no members.
    EditHighlightGroup* group = m.legHighlightGroups[r].get();
    if (group) {
      group->SetHighlightAll(false);
      // The members are added again by the placing below; without clearing them first they would
      // pile up with each layout.
      group->members.clear();
      group->rect = RECT{0, 0, 0, 0};
    }
    // In single mode the further rows are not placed, but this comes after their groups were
    // cleared, so none of them stays lit.
    if (r > 0 && !multiple) continue;
    const auto& cells = geometry.legCells[r];
    if (m.legButtons[r]) m.legButtons[r]->SetPlacement(cells[coentry::kColDelete]);
    // Besides moving the control this joins it to the row's group, so the row lights up as one.
    // The delete button is placed without joining.
    const auto place = [group](auto& element, const RECT& rect) {
      if (!element) return;
      element->SetPlacement(rect);
      if (group) group->Add(element.get());
    };
    place(m.legTypeDrops[r], cells[coentry::kColType]);
    place(m.legExpirationDrops[r], cells[coentry::kColExpiration]);
    place(m.legStrikeDrops[r], cells[coentry::kColStrike]);
    place(m.legContractDrops[r], cells[coentry::kColContract]);
    place(m.legSideDrops[r], cells[coentry::kColSide]);
    // The ratio has no meaning for a single leg, and its column is not captioned there either.
    if (multiple) place(m.legRatioSpins[r], cells[coentry::kColRatio]);
    place(m.legPriceSpins[r], cells[coentry::kColPrice]);
    // The empty row below the legs is where the next leg is built: it stays framed.
    if (group && r == m.legCount) group->SetHighlightAll(true);
  }
  // The single layout shows one row: the groups of the others are switched off.
  if (!multiple)
    for (int r = 1; r < NBComplexOptionOrderEntryImpl::MaxLegs; ++r)
      if (EditHighlightGroup* group = m.legHighlightGroups[r].get()) {
        group->SetHighlightAll(false);
        group->members.clear();
        group->rect = RECT{0, 0, 0, 0};
      }
}

// Hiding the diagram also drops the mouse position, so no crosshair returns at an old place when
// it is shown again.
void NBComplexOptionOrderEntryWnd::UpdateDiagramBand() {
  if (!renderer_) return;
  if (!DiagramShown()) {
    renderer_->ClearMouse();
    return;
  }
  impl->UpdateDiagram();
}

// Lets the parent destroy the window once drawing on the other thread has ended. The parent is
// told through the renderer's stop callback, so it has to stay alive until then; with no renderer
// it is told at once.
void NBComplexOptionOrderEntryWnd::DestroyWindowThreaded(nbui::frame::IThreadedWindowParent* parent) {
  if (!parent) return;
  if (!renderer_) {
    parent->OnThreadedWindowStopped();  // nothing draws on another thread
    return;
  }
  renderer_->Stop([parent] { parent->OnThreadedWindowStopped(); });
}

// Unlike InvalidateWhole this goes through the full apply. Fonts are applied first, once there has
// been a layout, so that the apply works with the current ones.
void NBComplexOptionOrderEntryWnd::InvalidateClient() {
  if (impl && laidOut) impl->ApplyFonts();
  QVBaseWnd2::InvalidateClient();  // schedules the apply
}

// Until a layout has found the real minimum width, 300 points are assumed. The height is 100
// points in either case.
SIZE NBComplexOptionOrderEntryWnd::GetMinTrackSize() {
  const int32_t height = DpiPoints::ToPixels(100.0);
  if (!impl || geometry.minimumWidth <= 0) return SIZE{DpiPoints::ToPixels(300.0), height};
  return SIZE{geometry.minimumWidth, height};
}

// The click handler of the cancel button. Without an order it does nothing and the window stays
// open. It returns true in each case.
bool NBComplexOptionOrderEntryWnd::CancelOrderAndClose() {
  const std::shared_ptr<Order> order = coeLayout_ ? coeLayout_->order : nullptr;
  if (!order) return true;
  // A cancel goes out while shares are still active and the order has an account; the window
  // closes either way.
  if (order->activeShares > 0 && order->account) order->account->CancelOrder(order, coe, plat::UtcNowTicks());
  CloseOnCurrentPage();
  return true;
}

namespace coentry {

// The sign is dropped, as PaintContent shows it by choosing the Pay or the Receive box. A net of
// -1.25 at 100 shares per contract gives the whole amount 125, and an amount that rounds to 0
// gives no text.
std::string AmountText(double netAmount, int32_t contractShares) {
  const double amount = std::round(std::fabs(netAmount * contractShares));
  if (amount == 0) return {};
  NumberBuffer buffer;
  return std::string(FormatIntegerText(buffer, static_cast<int64_t>(amount), true, SignMode::kMinusOnly));
}

// When the window is too low to show the rows, the heading tells how many there are: 2 legs and an
// equity leg give "(3)". With room enough, in single mode or without legs it is plain "Legs".
std::string LegsHeading(bool multiple, int32_t legCount, bool equityLeg, bool tooShort) {
  if (!multiple || (legCount == 0 && !equityLeg) || !tooShort) return "Legs";
  return "(" + std::to_string(legCount + (equityLeg ? 1 : 0)) + ")";
}

}  // namespace coentry

// Paints from back to front: background, diagram, labels, amount block, tables, hover frame and
// last the footer, whose background covers rows that run under it. It reads the geometry and
// totals and changes none of them.
void NBComplexOptionOrderEntryWnd::PaintContent(nbui::draw::Canvas& canvas) {
  NBComplexOptionOrderEntryImpl& m = *impl;
  const RECT client = ClientRect();
  const coentry::COELayout& L = geometry;
  const BitsView view = canvas.GetView();
  const COLORREF back = SettingColour(m.backColor), fore = SettingColour(m.foreColor), text = SettingColour(m.textColor),
                 headerBack = SettingColour(m.headerBackColor), headerText = SettingColour(m.headerTextColor),
                 important = SettingColour(m.importantColor);
  const auto argb = [](COLORREF c) { return GraphicsUnits::ToArgb(c); };
  view.FillRect(canvas.GetRect(), argb(back));
  if (DiagramShown() && renderer_) {
    renderer_->Paint(canvas);
    // The renderer is given the whole canvas, so the part above the diagram is filled again before
    // the form is drawn there.
    view.FillRect(RECT{client.left, client.top, client.right, L.diagramTop}, argb(back));
  }
  // Before the first layout there are no places to draw to, and the background is all that is
  // shown.
  if (!laidOut) return;
  // At least one pixel, so that lines do not vanish at a small scale.
  const int32_t thin = std::max(1, DpiPoints::ToPixels(0.875)), dip1 = std::max(1, DpiPoints::ToPixels(1.0));
  const COLORREF outline = coentry::MixColour(fore, back, 0.5);
  const auto frame = [&](const RECT& r) { view.FrameRect(r, thin, argb(outline), canvas.GetRect()); };
  const nbui::draw::TextFont label =
      WindowTextFont(m.labelFontFace.value, m.labelFontSize.Points(), m.labelFontBold.value);
  const nbui::draw::TextFont body = WindowTextFont(m.textFontFace.value, m.textFontSize.Points(), m.textFontBold.value);
  const nbui::draw::TextFont header =
      WindowTextFont(m.headerFontFace.value, m.headerFontSize.Points(), m.headerFontBold.value);
  const bool multiple = m.orderMode != coentry::kSingle;

  // The order terms' labels.
  const auto labelText = [&](const char* t, const RECT& r) { canvas.DrawTextInRect(t, &label, labelColour, r, 0, 2); };
  labelText("Qty", L.quantityLabel);
  // The box changes its meaning with the order: an overriding price is the stop price on a stop
  // order and a price override otherwise, and without an override it is the net price of the legs.
  labelText(m.pricesDerived && m.orderIsStop ? "Stop Price" : m.pricesDerived ? "Price Override" : "Net Price",
            L.netPriceLabel);
  labelText("TIF", L.tifLabel);
  labelText("Market", L.marketLabel);
  labelText("Order Type", L.orderTypeLabel);
  if (L.stopPriceShown) labelText("Stop Limit Price", L.stopPriceLabel);

  // The amount block: the Pay and Receive markers, the legs heading and the amount.
  if (multiple) {
    frame(L.pay);
    frame(L.receive);
    const int32_t four = 4;
    // Draws a text so that it ends four pixels left of a marker; up raises it, which puts the
    // heading one row above the Pay line.
    const auto leftOf = [&](const char* t, const RECT& marker, int32_t up) {
      const int32_t w = canvas.Measurer().GetTextExtent(t, &body).cx;
      const RECT r{marker.left - four - w, marker.top - up, marker.left - four, marker.bottom - up};
      canvas.DrawTextInRect(t, &body, labelColour, r, 0, 1);
    };
    // True when the last row reaches below the top of the footer.
    const bool tooShort = client.bottom - L.footerHeight < L.rowsBottom;
    leftOf(coentry::LegsHeading(true, m.legCount, m.hasEquityLeg, tooShort).c_str(), L.pay, L.h);
    leftOf("Pay $", L.pay, 0);
    leftOf("Receive $", L.receive, 0);
    // A market order has no net price of its own, so its amount comes from the market totals.
    const double net = m.orderIsMarket ? m.marketNetTotal : m.netTotal;
    const std::string amount = coentry::AmountText(net, m.contractShares > 0 ? m.contractShares : 100);
    // A positive net is money paid and a negative one is money received; zero has no text and does
    // not get here.
    if (!amount.empty()) canvas.DrawTextInRect(amount, &body, text, net > 0 ? L.pay : L.receive, 1, 1);
  } else {
    const int32_t w = canvas.Measurer().GetTextExtent("Legs", &body).cx;
    canvas.DrawTextInRect("Legs", &body, labelColour,
                          RECT{L.pay.left - 4 - w, L.pay.top - L.h, L.pay.left - 4, L.pay.bottom - L.h}, 0, 1);
  }

  // The rule above the tables.
  const int32_t tablesTop = m.hasEquityLeg ? L.equityTop : L.legTableTop;
  view.FillRect(RECT{client.left, tablesTop - 3 * thin, client.right - dip1, tablesTop - 2 * thin}, argb(headerBack));

  // followed marks the quote the leg's price was taken from, which is then drawn in the important
  // colour.
  const auto quoteText = [&](double v, bool followed, const RECT& cell) {
    canvas.DrawTextInRect(coentry::FormatDecimals(v, 2, 2), &body, followed ? important : text, cell, 2, 1);
  };
  const auto captionBand = [&](int32_t top, const char* const* captions, const RECT* cells, int count) {
    const RECT band{client.left + dip1, top, client.right - dip1, top + L.captionBand};
    view.FillRect(band, argb(headerBack));
    for (int c = 0; c < count; ++c) {
      const RECT& cell = cells[c];
      // A null caption or a column without width is passed over. That is how the Ratio column
      // disappears in single mode.
      if (!captions[c] || cell.right <= cell.left) continue;
      canvas.DrawTextInRect(captions[c], &header, headerText, RECT{cell.left, band.top, cell.right, band.bottom}, 1, 1);
      // A strip of background after each caption parts the columns.
      view.FillRect(RECT{cell.right, band.top, cell.right + dip1, band.bottom}, argb(back));
    }
  };
  // The equity leg.
  if (m.hasEquityLeg) {
    static const char* const kEquityCaptions[coentry::kEquityCells] = {"Side", "Shares", "Price", "Bid",
                                                                      "Mid",  "Ask",    "Last"};
    captionBand(L.equityTop, kEquityCaptions, L.equityCells.data(), coentry::kEquityCells);
    const RECT& side = L.equityCells[coentry::kEqSide];
    canvas.DrawTextInRect("EQUITY LEG", &header, headerText,
                          RECT{client.left + dip1, L.equityTop, side.left, L.equityTop + L.captionBand}, 1, 1);
    const RECT description{client.left + DpiPoints::ToPixels(12.0), side.top, side.left - DpiPoints::ToPixels(4.0),
                           side.bottom};
    // In a narrow window no room may be left between the margin and the first cell, and the
    // description is then left out.
    if (description.right > description.left) {
      frame(description);
      canvas.DrawTextInRect(underlierDescription, &body, headerText, description, 0, 1);
    }
    quoteText(m.underlierLast, false, L.equityCells[coentry::kEqLast]);
    quoteText(m.underlierBid, m.equityPriceFromBid, L.equityCells[coentry::kEqBid]);
    quoteText(m.underlierMid, m.equityPriceFromMid, L.equityCells[coentry::kEqMid]);
    quoteText(m.underlierAsk, m.equityPriceFromAsk, L.equityCells[coentry::kEqAsk]);
  }
  // The legs table's captions and quotes.
  static const char* const kCaptions[coentry::kLegColumns] = {"Del",   "Type",  "Expiration", "Strike",
                                                              "Contract", "Side", "Ratio",   "Price",
                                                              "Bid",   "Mid",   "Ask",        "Last"};
  // The captions are copied because one of them is blanked in single mode, while the table itself
  // is shared by all windows.
  const char* captions[coentry::kLegColumns];
  std::copy(std::begin(kCaptions), std::end(kCaptions), captions);
  if (!multiple) captions[coentry::kColRatio] = nullptr;
  captionBand(L.legTableTop, captions, L.legCells[0].data(), coentry::kLegColumns);
  for (int r = 0; r < m.legCount && r < NBComplexOptionOrderEntryImpl::MaxLegs; ++r) {
    // Until type, expiration and strike are chosen the row names no option, and zeros would be
    // shown as if they were quotes.
    if (!(m.legCallPut[r] && m.legExpirations[r] && !m.legStrikeTexts[r].empty())) continue;
    const auto& cells = L.legCells[r];
    quoteText(m.legLasts[r], false, cells[coentry::kColLast]);
    quoteText(m.legBids[r], m.legPriceFromBid[r], cells[coentry::kColBid]);
    quoteText(m.legMids[r], m.legPriceFromMid[r], cells[coentry::kColMid]);
    quoteText(m.legAsks[r], m.legPriceFromAsk[r], cells[coentry::kColAsk]);
  }
  // The frame around the hovered cell is drawn after the quotes, so that it lies on top of them.
  if (hotRect.right > hotRect.left) frame(hotRect);

  // Footer: its line, the status text at the left and the net prices in their box.
  view.FillRect(L.footer, argb(back));
  const COLORREF footerLine = coentry::MixColour(fore, back, 0.45);
  view.FillRect(RECT{L.footer.left, L.footer.top, L.footer.right, L.footer.top + 1}, argb(footerLine));
  // A message set by impl goes before the window's own. The status timer clears both.
  const std::string& status = m.statusText.empty() ? statusText : m.statusText;
  if (!status.empty())
    canvas.DrawTextInRect(status, &body, important,
                          RECT{L.footer.left + DpiPoints::ToPixels(6.0), L.footer.top,
                               L.footer.right - DpiPoints::ToPixels(6.0), L.footer.bottom},
                          0, 1);
  if (!footerText.empty()) {
    // The box starts at the first footer region, so PlaceFooterRegions has to have run for the
    // current text.
    const RECT box{footerRegions[0].left, L.footer.top, client.right, L.footer.bottom};
    canvas.DrawTextInRect(footerText, &body, text, box, 1, 1);
    view.FillRect(RECT{box.left, box.top, box.left + dip1, box.bottom}, argb(footerLine));
  }
}

// Moves and repaints the window without recomputing the order, unlike OnEmbedApply.
void NBComplexOptionOrderEntryWnd::ApplyAndRepaint() {
  LayOut();
  InvalidateWhole();
}

// Repaints the footer alone, which is all that changes when a message disappears.
void NBComplexOptionOrderEntryWnd::InvalidateStatus() {
  if (!GetSafeHwnd()) return;
  nbui::draw::WindowService::Invalidate(POINT{geometry.footer.left, geometry.footer.top},
                                             POINT{geometry.footer.right, geometry.footer.bottom});
}

void NBComplexOptionOrderEntryWnd::InvalidateWhole() {
  if (GetSafeHwnd()) nbui::controls::InvalidateClientArea(*this);  // a repaint, no apply
}

// A window outside any group has no symbol to pass on, and nothing happens.
void NBComplexOptionOrderEntryWnd::SetGroupSymbol(const std::string& symbol) {
  if (std::shared_ptr<Group> group = GetGroup()) group->SetSymbol(symbol, 0, "", {});
}

// GetKeyState sets the high bit of a 16-bit signed value while the key is down, which makes it
// negative.
bool NBComplexOptionOrderEntryWnd::CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

void NBComplexOptionOrderEntryWnd::Beep() { MessageBeep(0); }

// A timer set again under the same id starts over, which callers have to reckon with. Without a
// window none is set.
void NBComplexOptionOrderEntryWnd::SetWindowTimer(uint32_t id, uint32_t milliseconds) {
  if (GetSafeHwnd()) SetTimer(id, milliseconds);
}

void NBComplexOptionOrderEntryWnd::OnSize(UINT type, int cx, int cy) {
  QVBaseWnd2::OnSize(type, cx, cy);
  LayOut();
  // Comes after LayOut, because the new height decides whether the diagram still has a band.
  UpdateDiagramBand();
}

// The window's own timers fire once: each is killed before its work, so that the work may set it
// again. Other ids go to the base window and are left running.
void NBComplexOptionOrderEntryWnd::OnTimer(UINT_PTR id) {
  switch (id) {
    case coentry::kTimerSpreadUnderlier:
      // After the symbol data step: leg -1 loads on the underlier that step found.
      KillTimer(id);
      impl->HandleMenuSelection("x", coentry::kSavedSpreadKey, -1, impl->savedSpreadIndexPending);
      return;
    case coentry::kTimerSpreadLoad:
      KillTimer(id);
      // The second step of loading a saved spread: the same call as above with 0 in place of -1,
      // again for the entry remembered in savedSpreadIndexPending.
      impl->HandleMenuSelection("x", coentry::kSavedSpreadKey, 0, impl->savedSpreadIndexPending);
      return;
    case kReversePriceTimer:
      KillTimer(id);
      // Set by PopulateLegs for a closing set, to give the quotes time to come in before the legs
      // are priced.
      FillLegPrices();
      return;
    case kReplayTimer:
      KillTimer(id);
      if (pendingPopulation) {
        // Copied, because PopulateLegs empties pendingPopulation while it still reads the request
        // it was given.
        const coentry::PopulationRequest request = *pendingPopulation;
        PopulateLegs(request);
      }
      return;
    case kStatusTimer:
      KillTimer(id);
      // Lets the next message start a timer of its own.
      statusTimerRunning = false;
      statusText.clear();
      impl->statusText.clear();
      InvalidateStatus();
      return;
    default:
      QVBaseWnd2::OnTimer(id);
  }
}

void NBComplexOptionOrderEntryWnd::ReloadDefaults() {
  if (!impl) return;
  impl->ReloadDefaults();
  ScheduleSettingsApply();
}

// The base window sees the message first. The defaults are read again before the leg handler runs,
// so that it works with the new ones.
void NBComplexOptionOrderEntryWnd::HandleMessage(const Message* message) {
  QVBaseWnd2::HandleMessage(message);
  if (NamesADefault(message)) ReloadDefaults();
  HandleLegMessage(message);
}

// Adds a leg for each symbol found in the chain. A symbol that is not an option there is passed
// over without a word, so a caller that needs to know compares legCount before and after, as
// PopulateLegs does.
void NBComplexOptionOrderEntryWnd::LoadLegs(const std::vector<std::string>& symbols, const std::vector<int32_t>&) {
  NBComplexOptionOrderEntryImpl& m = *impl;
  for (const std::string& symbol : symbols) {
    // The leg arrays are full; the remaining symbols are dropped.
    if (m.legCount >= NBComplexOptionOrderEntryImpl::MaxLegs) break;
    const std::shared_ptr<const SymData> d = m.FindOption(symbol);
    if (!d || !d->option) continue;
    // The row the new leg will take. It is noted before AddLeg, as legCount moves on when the leg
    // is added.
    const int r = m.legCount;
    m.legOptionSymbols[r] = symbol;
    m.WatchLegSymbol(symbol);
    m.AddLeg(d->option->putCall, d->option->expiry, d->option->strike, d->option->root ? d->option->root->root : "",
             d->option->root ? d->option->root->contractTypeCode : 0);
  }
}

// Fills the form from a request, be it a saved set, a strategy, a closing set or an order being
// modified. PlanPopulation decides what is to be done and this carries it out: switch the mode,
// clear, add the legs with side and ratio, then quantity, equity leg and pricing. It ends with an
// apply, which computes the totals.
void NBComplexOptionOrderEntryWnd::PopulateLegs(const coentry::PopulationRequest& request) {
  NBComplexOptionOrderEntryImpl& m = *impl;
  m.strategyIndex = -1;
  m.strategyText = request.strategyName;
  // Stays at -1 for a request without a strategy name; from 0 upwards the strategy's own sides and
  // prices are used below.
  const int kind = request.strategyName.empty() ? -1 : coentry::StrategyKindFromName(request.strategyName);
  // The plan gets the present legs' symbols, so it can take account of what is already in the
  // form.
  std::vector<std::string> current(m.legOptionSymbols.begin(), m.legOptionSymbols.begin() + m.legCount);
  const coentry::PopulationPlan plan = coentry::PlanPopulation(request, current, m.orderMode == coentry::kSingle, kind >= 0);
  if (plan.switchToMultiple) {
    // The request needs more than the single layout holds. It is parked, the mode is switched, and
    // the replay timer calls this again with the same request once the window is in multiple mode.
    pendingPopulation = request;
    m.SetOrderMode(coentry::kMultiple);
    ScheduleSettingsApply();
    return;
  }
  // Past the switch the request is being carried out, so it must not be replayed. The parameter
  // may therefore not refer to pendingPopulation itself.
  pendingPopulation.reset();
  if (plan.nothingToAdd) {
    m.SetStatusText("No legs to add: every quantity is 0");
    return;
  }
  if (plan.clearLegs) m.ResetOrder(false);
  if (plan.removeSingleLeg && m.legCount == 1) m.RemoveLeg(0);
  if (plan.beep) Beep();
  // Keeps RecomputeOrder from judging the half-added legs and dropping the strategy's name. It is
  // set back at the end.
  m.applyingStrategy = kind >= 0;
  // Holds one number for each leg to be priced: the row for a sell and the row plus 4 for a buy.
  // Row 1 is 1 when sold and 5 when bought.
  reversePriceSources.clear();
  bool firstAdded = false;
  for (const coentry::PopulationLeg& leg : plan.legs) {
    // LoadLegs reports nothing, so an unchanged count is how a symbol missing from the chain is
    // noticed.
    const int before = m.legCount;
    LoadLegs({leg.symbol}, {});
    if (m.legCount == before) continue;  // not in the chain
    if (&leg == &plan.legs.front()) firstAdded = true;
    // Mend: the side, ratio and price source are those of the row the leg was added in. Counted
    // from the leg's place in the request, a symbol before it that is already a leg or not in
    // the chain made them point one row on: the side landed on the next leg or on no row.
    const int row = m.legCount - 1;
    // A closing set is priced marketable once the quotes are in: sells at the bid, buys at the ask.
    if (request.reverse) reversePriceSources.push_back(row + (leg.sells ? 0 : 4));
    // The side is chosen as if from the row's menu: the id is 900000, plus 1000 for each row, plus
    // the item. Item 3 in row 2 gives 902003. The remainder takes off any row already contained in
    // the item.
    if (leg.sideItem) m.OnMenuCommand(std::string(), 900000 + row * 1000 + (*leg.sideItem % 1000));
    // The row is carried in the control id, so the ratio goes to the row just added.
    if (!leg.ratioText.empty()) m.SetLegRatioText(leg.ratioText, coentry::kLegRatioId + row);
  }
  // The order quantity comes with the request's first symbol, once it is added.
  if (!plan.quantityText.empty() && firstAdded) m.SetQuantityText(plan.quantityText);
  if (plan.equityShares) {
    // The call switches the equity leg on or off, so it is made just when there is none yet. The
    // shares are set before the side.
    if (!m.hasEquityLeg) m.ToggleEquityLeg(m.equityLegButton.get());
    m.OnEquitySharesChanged(std::to_string(*plan.equityShares));
    m.OnMenuCommand(std::string(), *plan.equitySideItem);
  }
  if (kind >= 0) {
    // The strategy's plan prices the legs, not the closing set's rule.
    reversePriceSources.clear();
    m.strategyIndex = kind;
    m.ApplyStrategySides();
  } else if (request.reverse) {
    // An earlier strategy's plan is emptied, so that it cannot price the closing set.
    m.strategyPricePlan = coentry::StrategyPlan{};
    reversePriceEquity = plan.equityShares.has_value();
    // The prices wait 400 milliseconds for the new legs' quotes; the timer then calls
    // FillLegPrices.
    SetWindowTimer(kReversePriceTimer, 400);
  }
  m.applyingStrategy = false;
  // Makes the next RecomputeOrder rebuild the rows' choices for the new legs.
  m.legsChanged = true;
  ScheduleSettingsApply();
}

// The caller gets a raw pointer to the new window, or null when there is no memory for it.
QVWnd* NewNBComplexOptionOrderEntryWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) NBComplexOptionOrderEntryWnd(context); }

// Has to run before a complex order entry window is asked for, since it registers how one is made.
// It also hooks the windows up to changes of the trading defaults.
void InstallComplexOrderEntryWindow() {
  SetModuleWindowCreator(ModuleWindow::kComplexOrderEntry, NewNBComplexOptionOrderEntryWnd);
  // The trading section's entry defaults changed: every open window reads them again. A
  // window closed by an earlier one's reload is passed over.
  nbconfig::QVConfigOptionDefaults::NeighbourHooks().reloadComplexOrderWindows = [] {
    // A copy of the set, because a reload may close windows and so change the live set during the
    // walk. Each pointer is looked up in the live set again before it is used.
    const std::set<QVBaseWnd2*> windows = QVBaseWnd2::LiveWindows();
    for (QVBaseWnd2* w : windows)
      if (QVBaseWnd2::LiveWindows().count(w))
        if (auto* entry = dynamic_cast<NBComplexOptionOrderEntryWnd*>(w)) entry->ReloadDefaults();
  };
}

}  // namespace nbui::options
