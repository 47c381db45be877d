// The ticket's one settings apply (choices, style, layout, controls), its style, its settings
// pages and the custom routes.
#include "Business/Application.h"
#include "Business/marketdata/Quote.h"
#include "Business/orderentry/OrderEntryApply.h"
#include "commands/CommandManager.h"
#include "commands/OrderEntryChoiceConfig.h"
#include "config/ConfigText.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigStyle.h"
#include "config/QVConfigTrading.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/QVComboCtrl.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/frame/groups/Group.h"
#include "ui/pictures/NightTradingPic.h"
#include "ui/draw/UIStyle.h"
#include "ui/orderentry/MouseStylePopup.h"
#include "ui/orderentry/OEFieldDefs.h"
#include "ui/orderentry/OrderEntryPages.h"
#include "ui/orderentry/OrderEntryRoutesPage.h"
#include "ui/orderentry/OrderEntryWndMakers.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::Group;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPageList;

using nbconfig::QVConfig;
using nbconfig::SettingsOf;
using nbconfig::StyleSpec;
using nbconfig::TradingOf;
using nbconfig::side_colors;
namespace cfgtext = nbconfig::cfgtext;
using plat::CFont;
using plat::CWnd;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
using nbui::draw::ClickText;
using nbui::draw::DEText;
using nbui::draw::DETextInRect;
using nbui::draw::GetUIStyle;
using nbui::draw::InterpolateColor;
using nbui::controls::EditDrop;
using nbui::controls::EditDropImpl;
using nbui::controls::EditSpin;
using nbui::controls::PointsToPixels;
using nbui::controls::QVComboCtrl;
using nbcommands::ReadOrderEntryChoiceSources;
using nbbusiness::Application;

namespace nbui::orderentry {

using nbrt::GetScreenDpi;

using nbmarketdata::Quote;

using nborderentry::ApplyOrderEntrySettings;
using nborderentry::IsSellSideChar;
using nborderentry::OECheckControl;
using nborderentry::OEComboControl;
using nborderentry::OEDropControl;
using nborderentry::OEDropItem;
using nborderentry::OESideButton;
using nborderentry::OESideCombo;
using nborderentry::OENumberCombo;
using nborderentry::OENumberSpin;
using nborderentry::OESpinControl;
using nborderentry::OETextControl;
using nborderentry::OrderEntryControls;
using nborderentry::OrderEntryNumberSpec;
using nborderentry::OrderEntrySizeSpec;
using nborderentry::SelectedSide;

namespace {

// The drawn controls behind the ticket binders' small interfaces.
class TextPart : public OETextControl {
 public:
  // The part only refers to the control, which has to outlive it. SetText changes the stored text
  // and asks for no repaint; the window's apply invalidates the client once at its end.
  explicit TextPart(DEText& t) : t(t) {}
  std::string GetText() const override { return t.text; }
  void SetText(const std::string& text) override { t.text = text; }
  DEText& t;
};

// A row's label, which a spin's field definition writes its caption into.
class LabelPart : public TextPart {
 public:
  explicit LabelPart(DETextInRect& l) : TextPart(l), label(l) {}
  DETextInRect& label;
};

// Turns the interface pointer back into the drawn label. A null pointer or a part of another kind
// gives null, since dynamic_cast yields null for both, so ResetEdit then passes the field
// definition no label.
DETextInRect* LabelOf(OETextControl* label) {
  auto* part = dynamic_cast<LabelPart*>(label);
  return part ? &part->label : nullptr;
}

class SpinPart : public OENumberSpin {
 public:
  explicit SpinPart(EditSpin& s) : s(s) {}
  std::string GetText() const override { return s.GetText(); }
  void SetText(const std::string& text) override { s.SetText(text); }
  void Enable(bool on) override { on ? s.Enable() : s.Disable(); }
  // A drawn spin takes just the range here; the step and the increment are dropped, unlike in
  // ClassicSpin, which passes them on.
  void SetLimits(double minimum, double maximum, double, double) override { s.SetRange(minimum, maximum); }
  void ResetEdit(const OrderEntryNumberSpec& field, OETextControl* label) override {
    OENumberField::Of(field).ResetEdit(s, LabelOf(label));
  }
  void ResetEdit(const OrderEntrySizeSpec& field, OETextControl* label) override {
    OEIntField::Of(field).ResetEdit(s, LabelOf(label));
  }
  EditSpin& s;
};

class DropPart : public OEDropControl {
 public:
  explicit DropPart(EditDrop& d) : d(d) {}
  std::string GetText() const override { return d.GetSelectedItem().caption; }
  void SetText(const std::string& text) override { d.ShowKey(text); }
  void Enable(bool on) override { on ? d.Enable() : d.Disable(); }
  // Typing follows the list's free-text switch; a refused drop ends an edit in progress.
  void SetTypingAllowed(bool allowed) override {
    EditDropImpl& s = d.Impl();
    const auto wanted = allowed ? EditDropImpl::editable : EditDropImpl::drop_only;
    // A cycle control keeps its type whatever the list says, and a drop already in the wanted mode
    // is left alone, so an edit in progress survives an apply that changes nothing here.
    if (s.type == EditDropImpl::cycle || s.type == wanted) return;
    // The edit ends while the drop still has its editable type; the type changes afterwards.
    if (!allowed) s.EndEditing();
    s.type = wanted;
  }
  void SetItems(std::vector<OEDropItem> items) override {
    std::vector<EditDrop::Entry> entries;
    entries.reserve(items.size());
    // An item without a key is entered under its text, so it can be selected too: no key and text
    // "Day" become key "Day", while key "D" and text "Day" stay apart.
    for (auto& i : items) entries.emplace_back(i.key.empty() ? i.text : i.key, i.id, i.text);
    d.SetItems(entries);
  }
  void Select(const std::string& text) override { d.Select(text); }
  void SelectItem(const std::string& key, const std::string&) override { d.Select(key); }
  std::string SelectedKey() const override { return d.GetSelectedKey(); }
  EditDrop& d;
};

// Binder interface over a clickable button. The fonts it points the button at live in the window's
// Impl, not in the part, because the button goes on using them after the parts of this apply are
// gone.
class ButtonPart : public OESideButton {
 public:
  // own: the button's font slot (null for the send button); plain: the control font.
  ButtonPart(ClickText& b, nbui::draw::TextFont* own = nullptr, const nbui::draw::TextFont* plain = nullptr)
      : b(b), own(own), plain(plain) {}
  void SetButtonStyle(uint32_t text, uint32_t face) override { b.SetButtonStyle(text, face, true); }
  void SetDefaultButtonStyle(uint32_t text, uint32_t face) override { b.SetDefaultButtonStyle(text, face); }
  void SetFocused(bool focused) override { b.SetFocused(focused); }
  // The control font itself when asked for it (it follows later style changes), else the
  // button's own slot.
  void SetFont(const std::string& face, double points, bool bold, bool italic, bool underline) override {
    if (!own) return;
    nbui::draw::TextFont f = TicketFont(face, points, bold, italic);
    f.underline = underline;
    // The underline is set before this comparison, so an underlined request differs from a control
    // font that is not underlined and goes to the button's own slot.
    if (plain && f == *plain) {
      b.font = plain;
      return;
    }
    *own = f;
    b.font = own;
  }
  void SetTextColour(uint32_t colour) override { b.colour = colour; }
  ClickText& b;
  nbui::draw::TextFont* own;
  const nbui::draw::TextFont* plain;
};

// The classic ticket's fields (QVComboCtrl) behind the same interfaces.
class ClassicCombo : public OEComboControl {
 public:
  explicit ClassicCombo(QVComboCtrl& c) : c(c) {}
  std::string GetText() const override { return c.GetSafeHwnd() ? c.GetWindowTextString() : std::string(); }
  void SetText(const std::string& text) override {
    c.SetWindowText(text.c_str());
    c.Invalidate();
  }
  int32_t GetStyleFlags() const override { return c.editFilter | (c.modeFlags & QVComboCtrl::kFreeText); }
  void SetStyleFlags(int32_t flags) override {
    // The flags carry two things: the editing bit, which becomes the control's free-text mode, and
    // the rest, which becomes its edit filter. The mode is written only when it differs from the
    // present one, and its other bits are kept.
    c.SetEditFilter(flags & ~kEditable);
    const int free = (flags & kEditable) ? QVComboCtrl::kFreeText : 0;
    if ((c.modeFlags & QVComboCtrl::kFreeText) != free) c.SetFlags((c.modeFlags & ~QVComboCtrl::kFreeText) | free);
  }
  void Enable(bool on) override { c.EnableWindow(on); }
  void ClearItems() override {
    c.list.Clear();
    c.hasItems = false;
  }
  void AddItem(const std::string& text, bool sorted) override { c.AddListItem(text, sorted); }
  void Repaint() override { c.Invalidate(); }
  QVComboCtrl& c;
};

class ClassicSpin : public OENumberCombo {
 public:
  explicit ClassicSpin(QVComboCtrl& c) : c(c) {}
  std::string GetText() const override { return c.ValueText(); }
  void SetText(const std::string& text) override { c.SetValue(cfgtext::ParseDoubleText(text)); }
  void Enable(bool on) override { c.EnableWindow(on); }
  // The order entry fields step five times as fast while an arrow is held.
  void SetLimits(double minimum, double maximum, double step, double increment) override {
    c.SetRange(minimum, maximum, step, increment, 5 * increment);
  }
  void ApplyToCombo(const OrderEntryNumberSpec& field) override { OENumberField::Of(field).ApplyToCombo(c); }
  void ApplyToCombo(const OrderEntrySizeSpec& field) override { OEIntField::Of(field).ApplyToCombo(c); }
  QVComboCtrl& c;
};

// The side bar: one exclusive item per shown side.
class ClassicSides : public OESideCombo {
 public:
  explicit ClassicSides(QVComboCtrl& c) : c(c) {}
  bool IsSelected(int32_t item) const override { return c.GetItemChecked(item); }
  void ClearItems() override { c.ClearItems(); }
  int32_t AddItem(const std::string& text, int32_t id, uint32_t colour) override {
    // A negative index means that the item was not added: it gets no colours, and the caller
    // receives the index as it is.
    const int index = c.AddItem(text, id, -1, true, false);
    if (index >= 0) c.SetItemTextColors(index, colour, 0xFFFFFF);
    return index;
  }
  void Select(int32_t index) override { c.SetItemChecked(index, true); }
  QVComboCtrl& c;
};

class ClassicCheck : public OECheckControl {
 public:
  explicit ClassicCheck(QVComboCtrl& c) : c(c) {}
  void Enable(bool on) override { c.EnableWindow(on); }
  void SetChecked(bool checked) override { c.SetItemChecked(0, checked); }
  QVComboCtrl& c;
};

// Owns the parts for one apply.
struct DrawnParts {
  // The binder gets raw pointers to these parts, so this object has to live until the binder
  // returns. Each part is a heap object of its own, and a vector that grows moves only the owning
  // pointers.
  std::vector<std::unique_ptr<OESpinControl>> spins;
  std::vector<std::unique_ptr<OEDropControl>> drops;
  std::vector<std::unique_ptr<OETextControl>> texts;
  std::vector<std::unique_ptr<OESideButton>> buttons;
  // Wraps a control and returns the part with its exact type. A control that the ticket does not
  // have gives a null pointer and adds nothing to the list. The cast on null is needed because
  // both returns have to deduce the same type.
  template <class P, class C, class V>
  auto* Add(V& list, C* c) {
    if (!c) return static_cast<P*>(nullptr);
    list.push_back(std::make_unique<P>(*c));
    return static_cast<P*>(list.back().get());
  }
};

// Gathers the parts for the binder, with the colours and the font now in force. These come from
// the Impl fields that ApplyStyle fills, not from the settings, so ApplyStyle has to run first for
// a style change to show.
void FillControls(QVOrderEntryWnd2Impl& impl, DrawnParts& parts, OrderEntryControls& c) {
  auto spin = [&](const std::shared_ptr<EditSpin>& s) { return parts.Add<SpinPart>(parts.spins, s.get()); };
  auto drop = [&](const std::shared_ptr<EditDrop>& d) { return parts.Add<DropPart>(parts.drops, d.get()); };
  auto label = [&](int id) {
    auto it = impl.labelsById.find(id);
    return parts.Add<LabelPart>(parts.texts, it == impl.labelsById.end() ? nullptr : it->second.get());
  };
  c.orderTypeDrop = drop(impl.orderTypeDrop);
  c.priceSpin = spin(impl.priceSpin);
  c.secondarySpin = spin(impl.stopPriceSpin);
  c.sizeSpin = spin(impl.sizeSpin);
  c.displaySizeSpin = spin(impl.displaySizeSpin);
  c.routeDrop = drop(impl.marketDrop);
  c.tifDrop = drop(impl.tifDrop);
  c.symbolDrop = drop(impl.symbolDrop);
  c.bidText = parts.Add<TextPart>(parts.texts, impl.bidText.get());
  c.askText = parts.Add<TextPart>(parts.texts, impl.askText.get());
  c.unitValueSpin = spin(impl.commissionPerShareSpin);
  c.totalValueSpin = spin(impl.commissionSpin);
  c.orderTypeLabel = label(oew::kOrderType);
  c.priceLabel = label(oew::kPrice);
  c.secondaryLabel = label(oew::kStopPrice);
  c.sizeLabel = label(oew::kSize);
  c.displaySizeLabel = label(oew::kDisplaySize);
  c.bidLabel = label(oew::kBidText);
  c.askLabel = label(oew::kAskText);
  c.symbolLabel = label(oew::kSymbol);
  c.tifLabel = label(oew::kTif);
  c.routeLabel = label(oew::kMarket);
  c.unitValueLabel = label(oew::kCommissionPerShare);
  c.totalValueLabel = label(oew::kCommission);
  // The side buttons are built by hand since Add passes the control alone, and these also need
  // their font slot and the control font to compare with.
  if (impl.buyButton)
    c.buyButton = parts.buttons.emplace_back(std::make_unique<ButtonPart>(*impl.buyButton, &impl.sideButtonFonts[0],
                                                                         &impl.controlFont)).get();
  if (impl.sellButton)
    c.sellButton = parts.buttons.emplace_back(std::make_unique<ButtonPart>(*impl.sellButton, &impl.sideButtonFonts[1],
                                                                          &impl.controlFont)).get();
  c.sendButton = parts.Add<ButtonPart>(parts.buttons, impl.sendButton.get());
  c.buyColour = impl.buyColour;
  c.sellColour = impl.sellColour;
  c.textColour = impl.textColour;
  // The same fallback as in TicketFont. ButtonPart::SetFont compares the font built from this face
  // with the control font, and a plain button is recognised only if both name the same face.
  c.buttonFace = impl.controlFace.empty() ? "Arial" : impl.controlFace;
  c.buttonPoints = impl.controlSize;
  c.buttonBold = impl.controlBold;
  c.buttonItalic = impl.controlItalic;
  c.emphasis = true;
  c.marketAlias = impl.routeState.sources.marketAlias;
}

// The show switches the layout pass reads.
std::array<bool, 12> ShowSwitches(const oe_config_values& s) {
  std::array<bool, 12> shown{};
  for (size_t i = 0; i < shown.size(); ++i) shown[i] = s.display[i].value;
  return shown;
}

}  // namespace

// Runs the steps in the order they depend on each other: the base class, the fitted font sizes,
// the style that reads the sizes, then the apply that lays out and fills the controls with that
// style.
void QVOrderEntryWnd2::OnEmbedApply() {
  QVBaseWnd2::OnEmbedApply();
  // Settings without font sizes (a new window): fonts fitted to the window's height.
  const auto& s = impl->settings;
  if (impl->newStyle && (s.FNS.value.value == 0 || s.LFNS.value.value == 0)) FitFontsToHeight();
  ApplyStyle();
  ApplyOrderEntrySettings();
}

// Writes the settings into the caller's style, which has to be a StyleSpec, as the void pointer
// hides the type. A null pointer or a classic ticket writes nothing, yet the apply is scheduled in
// either case.
void QVOrderEntryWnd2::ReadStyle(void* style) {
  if (style && impl->newStyle) impl->settings.ExportStyle(*static_cast<StyleSpec*>(style));
  ScheduleSettingsApply();
}

// The reverse of ReadStyle, with the same demand on the pointer. ApplyStyle is forced, so fonts,
// colours and the relayout request are renewed even when no value differs, and a ticket with a
// window is laid out at once instead of waiting for the scheduled apply.
void QVOrderEntryWnd2::WriteStyle(const void* style) {
  if (style && impl->newStyle) {
    impl->settings.ImportStyle(*static_cast<const StyleSpec*>(style));
    ApplyStyle(true);
    if (GetSafeHwnd()) {
      LayoutControls();
      LayoutDependenciesChanged();  // laid out just now: the apply need not do it again
    }
  }
  ScheduleSettingsApply();
}

// Compares what the layout depends on with the values of the last layout, records the new ones and
// clears the request flag. Asking uses up the answer: after a resize from 300 by 200 to 300 by 220
// the first call gives true and the next one false, so a caller that gets true has to lay out.
bool QVOrderEntryWnd2::LayoutDependenciesChanged() {
  auto& i = *impl;
  RECT client{};
  CWnd::GetClientRect(&client);
  const SIZE size{client.right - client.left, client.bottom - client.top};
  QVConfig* config = Config();
  const bool buyRight = config && TradingOf(config)->OEBuyBtnRight.value;
  auto g = GetGroup();
  const int32_t groupNumber = g ? static_cast<int32_t>(g->GetNumber()) : -1;
  const auto shown = ShowSwitches(i.settings);
  const bool changed = i.relayoutAsked || size.cx != i.sizeAtLastLayout.cx || size.cy != i.sizeAtLastLayout.cy ||
                       groupNumber != i.lastGroupNumber || shown != i.shownAtLastLayout ||
                       buyRight != i.buyRightAtLastLayout || Ticket().orderType != i.orderTypeAtLastLayout;
  i.sizeAtLastLayout = size;
  i.lastGroupNumber = groupNumber;
  i.shownAtLastLayout = shown;
  i.buyRightAtLastLayout = buyRight;
  i.orderTypeAtLastLayout = Ticket().orderType;
  i.relayoutAsked = false;
  return changed;
}

// The central apply: choice sources, choice lists, layout, control contents, caption and redraw,
// in this order. It is written to be run again at any time; the stale mark, the layout comparison
// and the caption comparison keep a repeated run from redoing those steps.
void QVOrderEntryWnd2::ApplyOrderEntrySettings() {
  auto& i = *impl;
  ++i.applyCount;
  QVConfig* config = Config();
  // The sources are read again only after something marked them stale. Without a configuration the
  // mark stays, so that a later apply still does it.
  if (config && i.sourcesStale) {
    i.routeState.sources =
        ReadOrderEntryChoiceSources(config, Context().MarketData().Quotes().QuoteData().get(),
                                    &Context().Commands().SecurityMaster());
    i.sourcesStale = false;
  }
  // A changed "OEWindowUseGoButton" reaches the open grid tickets (Buy and Sell then only
  // choose the side, or send again) and lays them out anew; the modification ticket keeps Go.
  if (i.newStyle && !i.modifyMode && config && SettingsOf(config)->OEWindowUseGoButton.value != useGoButton) {
    useGoButton = SettingsOf(config)->OEWindowUseGoButton.value;
    // Set before LayoutDependenciesChanged below, which reads and clears the request; set after
    // it, the new button arrangement would wait for another apply.
    i.relayoutAsked = true;
  }
  auto hold = i.routeState.machine.FillChoices(i.settings.MARKETSFILTEREDOUT.value);
  // The window check has to come first. Without a window the comparison is not made, so the old
  // values and the request survive until the ticket can be laid out.
  if (GetSafeHwnd() && LayoutDependenciesChanged()) {
    ++i.layoutCount;
    LayoutControls();
  }
  if (i.newStyle) {
    DrawnParts parts;
    OrderEntryControls controls;
    FillControls(i, parts, controls);
    controls.solidButtons = config && SettingsOf(config)->OEWindowUseSolidButtons.value;
    // The qualified name is needed: unqualified, it would find this member function, which takes
    // no arguments, instead of the binder's function.
    nborderentry::ApplyOrderEntrySettings(i.routeState.machine, controls);
  } else {
    ApplyToClassicControls(*this);
  }
  hold.reset();
  // Caption: the window's name and the ticket's symbol.
  std::string caption = GetWindowName() + " : " + Ticket().symbol;
  if (caption != i.caption) {
    i.caption = caption;
    SetCaption(caption);
  }
  // The popup's size is the symbol's tier size when the trader says so.
  if (StyleKind() == 3 && config && TradingOf(config)->OrderPopupChangesTier.value && !Ticket().symbol.empty())
    Quote::SetTierSize(Ticket().symbol, Ticket().size);
  // The classic send button in the side's colours.
  if (!i.newStyle)
    if (QVComboCtrl* send = LegacyControl(oew::kSend)) {
      const bool buying = !IsSellSideChar(Ticket().side);
      const COLORREF fill = buying ? RGB(0, 255, 0) : RGB(255, 0, 0), frame = buying ? RGB(0, 155, 0) : RGB(155, 0, 0);
      send->SetItemColors(0, RGB(255, 255, 255), RGB(255, 255, 255), fill, frame);
    }
  // A group symbol the ticket has not taken yet: fetch its quote again.
  if (std::shared_ptr<Group> g = GetGroup()) {
    const std::string& groupSymbol = g->GetSymbol();
    // The symbol has to differ from the ticket's and from currentSymbol, so an apply does not
    // start the fetch again for one already recorded there. Symbols beginning with a dot are left
    // out, and a modification ticket that has a symbol keeps it.
    if (!groupSymbol.empty() && groupSymbol[0] != '.' && groupSymbol != Ticket().symbol &&
        groupSymbol != i.currentSymbol &&
        !(i.modifyMode && !Ticket().symbol.empty())) {
      i.quoteRetryCount = 0;
      ScheduleQuoteRefresh(0);
    }
  }
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
}

// Works out the effective fonts and colours from the settings and, when they differ from those in
// force or force is set, records them and passes them to the controls. Returns true only when it
// did so; a classic ticket gets false. The layout is only requested here and done by the caller or
// the next apply.
bool QVOrderEntryWnd2::ApplyStyle(bool force) {
  auto& i = *impl;
  if (!i.newStyle) return false;
  const auto& s = i.settings;
  // The colour choice: the side's set when "USC" is on, else the five colours.
  std::array<COLORREF, 5> colours{s.BGC.value.value, s.FGC.value.value, s.TC.value.value, s.BC.value.value,
                                  s.SC.value.value};
  // The order is fixed: background, foreground, text, buy, sell. The side sets follow it too, so
  // with "USC" on the effective colours can change with the ticket's side, which the next
  // ApplyStyle notices as a difference.
  if (s.USC.value) {
    const side_colors& set = IsSellSideChar(Ticket().side) ? s.SSC.value : s.BSC.value;
    for (size_t k = 0; k < colours.size(); ++k) colours[k] = set.colors[k];
  }
  const std::string labelFace = s.LFNN.value, controlFace = s.FNN.value;
  // A size of zero or less means not set, and the size now in force stays: with 9 points in force
  // and 0 stored, the result is 9 and no difference is seen.
  const double labelSize = s.LFNS.value.value > 0 ? s.LFNS.value.value : i.labelSize;
  const double controlSize = s.FNS.value.value > 0 ? s.FNS.value.value : i.controlSize;
  const COLORREF labelColour = InterpolateColor(0.5, colours[1], colours[2]);
  const bool same = i.labelFace == labelFace && i.labelSize == labelSize && i.labelBold == s.LFNB.value &&
                    i.labelItalic == s.LFNI.value && i.controlFace == controlFace && i.controlSize == controlSize &&
                    i.controlBold == s.FNB.value && i.controlItalic == s.FNI.value &&
                    i.backgroundColour == colours[0] && i.foregroundColour == colours[1] &&
                    i.textColour == colours[2] && i.buyColour == colours[3] && i.sellColour == colours[4] &&
                    i.labelColour == labelColour;
  // Night session: the bid and ask texts carry the night picture while it lasts.
  Application* app = Context().Session();
  // This check stands before the early return, since the night session can begin or end while
  // fonts and colours stay the same. Without a session it counts as day.
  const int8_t night = app && app->InNightSession() ? 1 : 0;
  if (night != i.nightSeen) {
    i.nightSeen = night;
    auto picture = [&](COLORREF side) -> ClickText::Picture {
      if (!night) return nullptr;
      const COLORREF mix = InterpolateColor(0.75, colours[1], side);
      return std::make_shared<nbui::pictures::NightTradingPic>(GraphicsUnits::ToArgb(static_cast<GraphicsUnits::rgb_color>(mix)), 0.2, true);
    };
    // The colours cross over: the bid gets the sell colour (index 4) and the ask the buy colour
    // (index 3). By day both get a null picture.
    if (i.bidText) i.bidText->SetImage(picture(colours[4]));
    if (i.askText) i.askText->SetImage(picture(colours[3]));
    if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
  }
  if (same && !force) return false;
  i.labelFace = labelFace;
  i.labelSize = labelSize;
  i.labelBold = s.LFNB.value;
  i.labelItalic = s.LFNI.value;
  i.controlFace = controlFace;
  i.controlSize = controlSize;
  i.controlBold = s.FNB.value;
  i.controlItalic = s.FNI.value;
  i.backgroundColour = colours[0];
  i.foregroundColour = colours[1];
  i.textColour = colours[2];
  i.buyColour = colours[3];
  i.sellColour = colours[4];
  i.labelColour = labelColour;
  // The font objects are overwritten, not replaced, so a side button that holds the address of
  // controlFont sees the new font without another assignment.
  i.controlFont = TicketFont(controlFace, controlSize, i.controlBold, i.controlItalic);
  i.labelFont = TicketFont(labelFace, labelSize, i.labelBold, i.labelItalic);
  // The fields in the control font: the drop-downs' lists (the symbol's text too) in its bold
  // variant, the spins never italic.
  const std::string face = controlFace.empty() ? "Arial" : controlFace;
  const int32_t px = PointsToPixels(controlSize);
  CFont* mainFont = nbui::controls::GetFont(face, px, i.controlBold, i.controlItalic, false);
  CFont* boldFont = nbui::controls::GetFont(face, px, true, i.controlItalic, false);
  CFont* spinFont = nbui::controls::GetFont(face, px, i.controlBold, false, false);
  for (const auto& d : {i.marketDrop, i.orderTypeDrop, i.tifDrop})
    if (d) d->SetFont(mainFont, boldFont);
  if (i.symbolDrop) i.symbolDrop->SetFont(boldFont, boldFont);
  for (auto& [id, sp] : i.spinsById) sp->SetFont(spinFont);
  for (auto* b : {i.buyButton.get(), i.sellButton.get()})
    if (b) b->font = &i.controlFont;
  ApplyButtonLooks();
  for (auto& [id, d] : i.dropsById) d->SetColors(i.textColour, i.foregroundColour, i.backgroundColour);
  for (auto& [id, sp] : i.spinsById) sp->SetColors(i.textColour, i.foregroundColour, i.backgroundColour);
  for (auto& [id, label] : i.labelsById) label->colour = i.labelColour;
  // The fonts may have changed size, so the next LayoutDependenciesChanged has to answer true even
  // at the same client size.
  i.relayoutAsked = true;
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
  return true;
}

void QVOrderEntryWnd2::OnFrameMoved(int, int) {
  if (impl->hostPopup) impl->hostPopup->OnFrameMoved();
}

// Puts the recorded colours on the buttons the ticket has; it computes no colour itself, so
// ApplyStyle has to have recorded them first. The send button takes the colour of the ticket's
// present side and needs this again when the side changes.
void QVOrderEntryWnd2::ApplyButtonLooks() {
  auto& i = *impl;
  for (auto* b : {i.bidText.get(), i.askText.get()})
    if (b) b->SetButtonStyle(i.textColour, i.foregroundColour, true);
  if (i.cancelOrderButton) i.cancelOrderButton->SetButtonStyle(i.textColour, i.foregroundColour, false);
  QVConfig* config = Config();
  const bool solid = config && SettingsOf(config)->OEWindowUseSolidButtons.value;
  const COLORREF sendColour = IsSellSideChar(Ticket().side) ? i.sellColour : i.buyColour;
  for (auto [b, c] : {std::pair{i.sendButton.get(), sendColour}, std::pair{i.buyButton.get(), i.buyColour},
                      std::pair{i.sellButton.get(), i.sellColour}}) {
    if (!b) continue;
    if (solid) b->SetDefaultButtonStyle(i.textColour, c);
    else b->SetButtonStyle(i.textColour, c, false);
  }
}

// Redraws the client and schedules an apply with a new layout. The apply itself redraws with
// CWnd::Invalidate and not through here, where it would schedule itself again.
void QVOrderEntryWnd2::InvalidateClient() {
  auto& i = *impl;
  if (i.newStyle) {
    // The looks and pictures are made again when the screen, the scheme or the colours changed.
    QVConfig* config = Config();
    QVOrderEntryWnd2Impl::Looks now;
    now.text = i.textColour;
    now.foreground = i.foregroundColour;
    now.buy = i.buyColour;
    now.sell = i.sellColour;
    now.solid = config && SettingsOf(config)->OEWindowUseSolidButtons.value;
    now.sendSells = IsSellSideChar(Ticket().side);
    // The button addresses belong to the snapshot, so a button created since the last time counts
    // as a change and gets its look.
    now.buttons = {i.bidText.get(), i.askText.get(), i.cancelOrderButton.get(),
                   i.sendButton.get(), i.buyButton.get(), i.sellButton.get()};
    now.style = GetUIStyle();
    now.dpi = GetScreenDpi();
    if (i.looksMade != now) {
      i.looksMade = now;
      ApplyButtonLooks();
    }
    // The pictures are compared by style and screen resolution alone, so a mere colour change
    // renews the button looks but does not build the pictures of the drop-downs and spins again.
    if (const std::pair screen{now.style, now.dpi}; i.picturesMade != screen) {
      i.picturesMade = screen;
      for (auto& [id, d] : i.dropsById) d->Impl().BuildButtons();
      for (auto& [id, sp] : i.spinsById) sp->Impl().BuildButtons();
    }
  }
  i.relayoutAsked = true;
  ScheduleSettingsApply();
  QVBaseWnd2::InvalidateClient();
}

void QVOrderEntryWnd2::OnTeardown() {}

void QVOrderEntryWnd2::OnPinClicked(int, POINT) {
  if (impl->hostPopup) impl->hostPopup->TogglePin();
}

// Rebuilds the window's list and the machine's tables together, from empty, so that a removed
// route leaves no trace. Market "ABC" with code "X1" gives the order type "X1" the text "ABC,X1"
// here and the market "ABC" in the machine. Without a configuration all of them end up empty.
void QVOrderEntryWnd2::RebuildCustomRoutes() {
  ++impl->customRouteRebuilds;
  QVConfig* config = Config();
  impl->customRoutes =
      config ? OrderedRoutes(TradingOf(config)->OEWRoute.value, TradingOf(config)->OEWRouteOrder.value)
             : std::vector<std::pair<std::string, std::string>>{};
  // Each route is an order type of its own, its route code, that goes to its one market; the
  // order type list offers them in this order.
  auto& machine = impl->routeState.machine;
  impl->customOrderTypes.clear();
  machine.customTypes.clear();
  machine.customTypeOrder.clear();
  for (const auto& [market, code] : impl->customRoutes) {
    impl->customOrderTypes[code] = market + "," + code;
    machine.customTypes[code] = market;
    machine.customTypeOrder.push_back(code);
  }
}

// The list starts with the base class's pages, to which AddOrderEntryPages adds the ticket's.
SettingsPageList QVOrderEntryWnd2::CreateSettingsForm() {
  SettingsPageList pages = QVBaseWnd2::CreateSettingsForm();
  // The popup's ticket is edited from the "Order Popup" tab.
  if (!impl->popup) AddOrderEntryPages(*this, pages);
  return pages;
}

// Wraps the classic controls for one run of the shared binder. The adapters live in the locals and
// the structure holds raw pointers to them, so the locals have to stay in scope until the call at
// the end. A control the window does not have leaves a null entry.
void ApplyToClassicControls(QVOrderEntryWnd2& w) {
  std::vector<std::unique_ptr<OEComboControl>> combos;
  std::vector<std::unique_ptr<OENumberCombo>> spins;
  std::unique_ptr<ClassicSides> sides;
  std::unique_ptr<ClassicCheck> dvp;
  auto combo = [&](int id) -> OEComboControl* {
    QVComboCtrl* c = w.LegacyControl(id);
    if (!c) return nullptr;
    combos.push_back(std::make_unique<ClassicCombo>(*c));
    return combos.back().get();
  };
  auto spin = [&](int id) -> OENumberCombo* {
    QVComboCtrl* c = w.LegacyControl(id);
    if (!c) return nullptr;
    spins.push_back(std::make_unique<ClassicSpin>(*c));
    return spins.back().get();
  };
  OrderEntryControls controls;
  if (QVComboCtrl* c = w.LegacyControl(oew::kSide)) controls.sideCombo = (sides = std::make_unique<ClassicSides>(*c)).get();
  if (QVComboCtrl* c = w.LegacyControl(oew::kDvpConfirm)) controls.dvpCheck = (dvp = std::make_unique<ClassicCheck>(*c)).get();
  controls.dvpCommentsCombo = combo(oew::kDvpComments);
  controls.priceCombo = spin(oew::kPrice);
  controls.secondaryCombo = spin(oew::kStopPrice);
  controls.unitValueCombo = spin(oew::kCommissionPerShare);
  controls.totalValueCombo = spin(oew::kCommission);
  controls.orderTypeCombo = combo(oew::kOrderType);
  controls.routeCombo = combo(oew::kMarket);
  controls.sizeCombo = spin(oew::kSize);
  controls.displaySizeCombo = spin(oew::kDisplaySize);
  controls.tifCombo = combo(oew::kTif);
  controls.marketAlias = w.Impl().routeState.sources.marketAlias;
  nborderentry::ApplyOrderEntrySettings(w.Impl().routeState.machine, controls);
}

// Reads the side bar through the adapter that the apply also uses and lets SelectedSide match the
// checked item with the machine's parameters.
char ClassicSelectedSide(QVOrderEntryWnd2& w) {
  QVComboCtrl* c = w.LegacyControl(oew::kSide);
  if (!c) return ' ';
  const ClassicSides sides(*c);
  return SelectedSide(w.Impl().routeState.machine.params, sides);
}

}  // namespace nbui::orderentry
