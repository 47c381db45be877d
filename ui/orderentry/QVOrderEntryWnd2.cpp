/*
 * Builds the order ticket window in one of two forms, a fixed table of classic combo controls or a
 * newer set styled from the ticket's own settings, and answers its colour requests. Creation
 * derives a kind number from the layout, and that number picks the style object, the settings
 * keys, the send rule and the controls. Every ticket enters a shared set of live tickets when
 * constructed and leaves it when destroyed; the font and the current modification ticket are
 * shared in the same way. Creation also counts configuration values as watched, and destruction
 * has to give those counts back.
 */
#include "ui/orderentry/QVOrderEntryWnd2.h"

#include <cfloat>
#include <new>

#include "config/ConfigValue.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "config/QVConfigWindows.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/NBFont.h"
#include "ui/controls/QVComboCtrl.h"
#include "ui/controls/QVResources.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/Units.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"
#include "ui/frame/groups/Group.h"
#include "ui/orderentry/OrderEntryWndMakers.h"

using nbui::frame::GroupManager;
using nbui::frame::Layout;
using nbui::frame::LayoutOrderEntry2;
using nbui::frame::LayoutOrderEntry2WndKind;
using nbui::frame::LayoutOrderModificationWndKind;
using nbui::frame::LayoutOrderPopupWndKind;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVWnd;
using nbui::frame::SetOrderEntryWndCreator;

using nbconfig::QVConfig;
using plat::CBrush;
using plat::CDC;
using plat::CWnd;
using plat::RECT;
using plat::SIZE;
using nbui::draw::InterpolateColor;
using nbui::controls::QVComboCtrl;
using nbui::controls::QVResources;

namespace nbui::orderentry {

namespace DpiPoints = nbrt::DpiPoints;

using nborderentry::OrderEntryDefaults;

namespace {

// The set is a function-local static, so it exists from its first use whatever the start-up order
// of other files. It holds plain pointers and owns nothing; the constructor and destructor keep it
// true.
std::set<QVOrderEntryWnd2*>& LiveTickets() {
  static std::set<QVOrderEntryWnd2*> live;
  return live;
}

struct ClassicRow {
  int id;
  RECT rect;
  DWORD style;
  const char* item;
};
// Rectangles are left, top, right, bottom; rows are 18 high and start 20 apart. The stop price and
// the two commission fields lie on the same strip, 65 to 83, and all three are created, so showing
// them together would draw one over another.
constexpr ClassicRow kClassic[] = {
    {oew::kSide, {5, 5, 185, 23}, 0x06000001, nullptr},
    {oew::kDvpConfirm, {5, 25, 23, 43}, 0x06000001, "X"},
    {oew::kDvpComments, {23, 25, 185, 43}, 0x04000A01, nullptr},
    {oew::kPrice, {5, 45, 185, 63}, 0x05000601, nullptr},
    {oew::kStopPrice, {5, 65, 185, 83}, 0x05000601, nullptr},
    {oew::kCommissionPerShare, {5, 65, 90, 83}, 0x05000601, nullptr},
    {oew::kCommission, {100, 65, 185, 83}, 0x05000601, nullptr},
    {oew::kOrderType, {5, 85, 185, 103}, 0x04000C01, nullptr},
    {oew::kMarket, {5, 105, 185, 123}, 0x04000C01, nullptr},
    {oew::kSize, {5, 125, 185, 143}, 0x05000601, nullptr},
    {oew::kDisplaySize, {5, 145, 185, 163}, 0x05000601, nullptr},
    {oew::kTif, {5, 165, 185, 183}, 0x04000C01, nullptr},
    {oew::kSend, {45, 185, 145, 203}, 0x06000001, "Go"},
    {oew::kCancelOrder, {150, 185, 190, 203}, 0x06000001, "Cancel Order"},
};

// Faces of the layer's list and static controls on the ticket.
constexpr COLORREF kClassicListFace = RGB(108, 127, 111);
constexpr COLORREF kStaticFace = RGB(64, 64, 64);

}  // namespace

OrderEntryRouteState::OrderEntryRouteState() : machine(sources) {}

// Writes the text to both the current defaults and the second snapshot, so the two agree on that
// field afterwards. False means both already held it. If current is "ABC" but the snapshot is
// empty, setting "ABC" still writes and returns true. A field that is neither order type nor route
// is taken as the symbol.
bool OrderEntryRouteState::SetText(TextField field, const std::string& text) {
  auto member = [field](OrderEntryDefaults& d) -> std::string& {
    return field == kOrderTypeText ? d.orderType : field == kRouteText ? d.route : d.symbol;
  };
  if (member(machine.current) == text && member(machine.snapshot2) == text) return false;
  member(machine.current) = text;
  member(machine.snapshot2) = text;
  return true;
}

QVOrderEntryWnd2Impl::QVOrderEntryWnd2Impl(QVOrderEntryWnd2& owner) : owner(owner) {}
QVOrderEntryWnd2Impl::~QVOrderEntryWnd2Impl() = default;

BEGIN_MESSAGE_MAP(QVOrderEntryWnd2, QVBaseWnd2)
  ON_WM_CTLCOLOR()
  ON_MESSAGE(oew::kMsgControlChanged, &QVOrderEntryWnd2::OnControlChanged)
  ON_COMMAND(oew::kSend, &QVOrderEntryWnd2::OnCommandSend)
  ON_COMMAND(oew::kCancelOrder, &QVOrderEntryWnd2::OnCommandCancelOrder)
END_MESSAGE_MAP()

QVOrderEntryWnd2::QVOrderEntryWnd2(const nbui::frame::WindowContext& context) : frame::QVBaseWnd2(context), impl(std::make_unique<QVOrderEntryWnd2Impl>(*this)) {
  LiveTickets().insert(this);
  if (QVConfig* config = Config()) {
    // The font is one object for all tickets, so opening a ticket with a configuration replaces
    // the font the already open ones use too.
    SharedFont() = nbui::controls::FontSpecTextFontAtPoints(nbui::controls::ParseFontSpec(config->Settings().OEFont.value));
    // A ticket without settings of its own (nothing stored, no window of its family to copy)
    // keeps the configuration's colours.
    if (const nbconfig::QVConfigWindows* windows = config->Windows()) impl->settings.TakeConfiguredColours(*windows);
  }
}

// Mend: the ticket's font is as high as its point size gives (1/72 inch a point); it was drawn
// at 1/96 inch a point, a quarter too small.
nbui::draw::TextFont& QVOrderEntryWnd2::SharedFont() {
  // The Arial 10 default lasts only until a ticket is constructed with a configuration.
  static nbui::draw::TextFont font =
      nbui::controls::FontSpecTextFontAtPoints(nbui::controls::ParseFontSpec("Arial,10,N,N,N,0"));
  return font;
}

QVOrderEntryWnd2::~QVOrderEntryWnd2() {
  // The comparison matters: if a second modification ticket has taken over the pointer, destroying
  // the first must not clear it.
  if (CurrentModification() == this) CurrentModification() = nullptr;
  // However the ticket closes (its close box included), the order's row must not call it again.
  if (const auto modifier = Modifier()) modifier->RemoveCallback(this);
  LiveTickets().erase(this);
  // The watched values are plain pointers into the configuration. Once the handlers have expired
  // they may dangle, so the counts are given back only while the handlers live.
  if (!impl->watchedHandlers.expired())
    for (nbconfig::ConfigValue* value : impl->watchedValues) value->DecrementWatchCount();
  for (auto& [id, drop] : impl->dropsById) drop->Detach();
  for (auto& [id, spin] : impl->spinsById) spin->Detach();
  for (auto& [id, button] : impl->buttonsById) button->Detach();
  WatchQuote(nullptr);
  layoutItems.clear();
  itemOrder.clear();
}

const std::set<QVOrderEntryWnd2*>& QVOrderEntryWnd2::All() { return LiveTickets(); }

// One tap serves all tickets and starts empty. Calling an empty std::function throws, so test it
// before use.
std::function<void(QVOrderEntryWnd2&)>& QVOrderEntryWnd2::SendTap() {
  static std::function<void(QVOrderEntryWnd2&)> tap;
  return tap;
}

// Returned by reference so that creation and destruction can assign through it. The latest
// modification ticket wins.
QVOrderEntryWnd2*& QVOrderEntryWnd2::CurrentModification() {
  static QVOrderEntryWnd2* current = nullptr;
  return current;
}

// Gives 0 without a layout or for an unknown window kind, 2 for modification and 3 for the popup.
// An order entry layout passes its own flag through unchecked, so callers must cope with values
// outside 0 to 3. The static cast relies on the window kind having been compared first.
int32_t QVOrderEntryWnd2::StyleKind() const {
  if (!layout) return 0;
  if (layout->windowKind == LayoutOrderEntry2WndKind())
    return std::static_pointer_cast<LayoutOrderEntry2>(layout)->oeFlag;
  if (layout->windowKind == LayoutOrderModificationWndKind()) return 2;
  if (layout->windowKind == LayoutOrderPopupWndKind()) return 3;
  return 0;
}

// Null for an id outside the classic table, for a ticket of the newer form, and for a classic
// control whose creation failed.
QVComboCtrl* QVOrderEntryWnd2::LegacyControl(int id) const {
  auto it = impl->legacyById.find(id);
  return it == impl->legacyById.end() ? nullptr : it->second.get();
}

std::set<int> QVOrderEntryWnd2::ControlIds() const {
  std::set<int> ids;
  for (auto& [id, c] : impl->legacyById) ids.insert(id);
  for (auto& [id, c] : impl->dropsById) ids.insert(id);
  for (auto& [id, c] : impl->spinsById) ids.insert(id);
  for (auto& [id, c] : impl->buttonsById) ids.insert(id);
  return ids;
}

// The steps depend on their order: the layout is stored first because the kind is read from it,
// and the style object must exist before the classic controls ask it for extra style bits. On
// false no controls have been built, but a modification ticket stays current until it is
// destroyed.
bool QVOrderEntryWnd2::Create(std::shared_ptr<Layout> l) {
  // 1. The descriptor as the most specific of the three order entry kinds.
  layout = l;
  const int32_t kind = StyleKind();
  // 2. The style object.
  if (kind == 1 || kind == 3) {
    impl->style = std::make_unique<OEWStyle_4>(*this);
  } else if (kind == 2) {
    impl->style = std::make_unique<OEWStyle_Modify>(*this);
    CurrentModification() = this;
    group = Context().Groups().GetGroup(-1);
  } else {
    impl->style = std::make_unique<OEWStyle_2>(*this);
  }
  // 3. The settings keys.
  if (kind >= 0 && kind <= 3) impl->settings.RegisterKeys(*this, kind != 0);
  // 4. Style flags and the send rule.
  impl->newStyle = kind >= 1 && kind <= 3;
  impl->modifyMode = kind == 2;
  impl->routeState.modify = impl->modifyMode;
  QVConfig* config = Config();
  // A modification ticket uses the Go button whatever the configuration says; another ticket
  // without a configuration does not.
  useGoButton = impl->modifyMode || (config && config->Settings().OEWindowUseGoButton.value);
  // 6. The base window.
  if (!QVBaseWnd2::Create(l)) return false;
  // 7. Title and link texts.
  impl->titleText = MakeTitleText();
  impl->linkedText = MakeLinkedText();
  AddElement(impl->titleText);
  AddElement(impl->linkedText);
  impl->linkedText->visible = 0;
  // 8. Classic controls.
  if (kind == 0) {
    // The mask drops the top byte, so 0xFF000000 counts as black just as 0 does.
    const bool blackBackground = (layout->background & 0xFFFFFF) == 0;
    for (const auto& row : kClassic) {
      auto c = std::make_unique<QVComboCtrl>(Context().Config());
      RECT r = row.rect;
      if (!c->Create(static_cast<int>(row.style | impl->style->ExtraStyle(row.id)), r, this, row.id)) continue;
      // "X", "Go" and "Cancel Order" are one-item bars; the DVP box toggles.
      if (row.item) c->AddItem(row.item, row.id, -1, false, row.id == oew::kDvpConfirm);
      ConfigureClassicControl(*c, layout->background, blackBackground);
      impl->legacyById[row.id] = std::move(c);
    }
  }
  // 9. Watched configuration values.
  impl->titleText->colour = impl->labelColour;
  // A value nobody counts as watched announces no change, so the window counts each one.
  if (config) {
    impl->watchedValues = WatchedConfigValues(*config);
    // Kept so that the destructor can tell whether the values counted here still exist.
    impl->watchedHandlers = config->Handlers().ImplPtr();
    for (nbconfig::ConfigValue* value : impl->watchedValues) {
      TrackObject(value);
      value->IncrementWatchCount();
    }
  }
  // 10. Size limits of the classic ticket.
  if (kind == 0) {
    // The limits are scaled to pixels. The minimum width of 190 equals the right edge of the
    // Cancel Order button, the rightmost in the table.
    minTrackSize = SIZE{DpiPoints::ToPixels(190), DpiPoints::ToPixels(196)};
    maxTrackSize = SIZE{DpiPoints::ToPixels(500), DpiPoints::ToPixels(400)};
  }
  if (impl->newStyle) {
    // 11. Fonts and colours from the settings.
    CopyStyleSettings(*this);
    // 12. The new controls.
    BuildNewControls(*this);
  }
  impl->relayoutAsked = true;
  return true;
}

// Takes a copy, so a later change to the settings shows only after another call. A size of zero or
// less is skipped and the previous size stays; the other values are taken as they are.
void CopyStyleSettings(QVOrderEntryWnd2& w) {
  auto* impl = &w.Impl();
  auto& s = impl->settings;
  impl->labelFace = s.LFNN.value;
  if (s.LFNS.value.value > 0) impl->labelSize = s.LFNS.value.value;
  impl->labelBold = s.LFNB.value;
  impl->labelItalic = s.LFNI.value;
  impl->controlFace = s.FNN.value;
  if (s.FNS.value.value > 0) impl->controlSize = s.FNS.value.value;
  impl->controlBold = s.FNB.value;
  impl->controlItalic = s.FNI.value;
  impl->backgroundColour = s.BGC.value.value;
  impl->foregroundColour = s.FGC.value.value;
  impl->textColour = s.TC.value.value;
  impl->buyColour = s.BC.value.value;
  impl->sellColour = s.SC.value.value;
}

// The brush comes from the shared resources, not from a local object, because the system paints
// with it after this returns. Colours are set only when a device context is given, but the brush
// is returned either way.
HBRUSH QVOrderEntryWnd2::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  auto brush = [](COLORREF colour) -> HBRUSH {
    CBrush* b = QVResources::Get().GetBrush(colour);
    return b ? static_cast<HBRUSH>(*b) : nullptr;
  };
  const auto& i = *impl;
  switch (ctlColor) {
    case CTLCOLOR_EDIT:
      if (i.newStyle) {
        // The same blend serves as text background and brush, so the area behind the characters
        // matches the rest of the edit box.
        const COLORREF face = InterpolateColor(0.4, i.foregroundColour, i.backgroundColour);
        if (dc) {
          dc->SetBkMode(TRANSPARENT);
          dc->SetTextColor(InterpolateColor(0.9, i.textColour, i.backgroundColour));
          dc->SetBkColor(face);
        }
        return brush(face);
      }
      // Edits of a classic ticket get the list colours.
      [[fallthrough]];
    case CTLCOLOR_MSGBOX:
    case CTLCOLOR_LISTBOX:
    case CTLCOLOR_SCROLLBAR:
      if (dc) {
        dc->SetTextColor(0x000000);
        dc->SetBkMode(TRANSPARENT);
        dc->SetBkColor(kClassicListFace);
      }
      return brush(kClassicListFace);
    case CTLCOLOR_STATIC:
      // The text colour is left as the device context has it.
      if (dc) dc->SetBkMode(TRANSPARENT);
      return brush(kStaticFace);
    default:
      return QVBaseWnd2::OnCtlColor(dc, wnd, ctlColor);
  }
}

// Null when the window's own memory cannot be had, so the result needs a check. An exception
// thrown inside the constructor still gets through.
QVWnd* NewQVOrderEntryWnd2(nbui::frame::WindowContext& context) { return new (std::nothrow) QVOrderEntryWnd2(context); }

// Null for a null window as well as for one of another class.
QVOrderEntryWnd2* AsOrderEntryWnd(QVWnd* wnd) { return dynamic_cast<QVOrderEntryWnd2*>(wnd); }

void InstallOrderEntryWndCreator() { SetOrderEntryWndCreator(NewQVOrderEntryWnd2); }

}  // namespace nbui::orderentry
