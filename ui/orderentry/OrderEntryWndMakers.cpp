/*
 * Builds the order ticket's fonts, texts and new-style controls, colours the classic ones, and
 * lists the configuration values the ticket watches. BuildNewControls sets the fonts first and
 * then creates the controls through three helpers, which attach each one to the window and record
 * it in the ticket's maps by id. The layout pass finds the controls through those maps and gives
 * them their real places. User input comes back through callbacks that hold the window by
 * reference, so the window must outlive the controls. Buttons and labels are likewise given the
 * addresses of fonts stored in the ticket.
 */
#include "ui/orderentry/OrderEntryWndMakers.h"

#include <cfloat>

#include "commands/QVConfigCommands.h"
#include "config/ConfigValue.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/QVComboCtrl.h"
#include "ui/controls/Units.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"
#include "ui/frame/base/Increments.h"

using nbui::frame::GetPriceIncrement;

using nbconfig::QVConfig;
using nbconfig::QVConfigRights;
using nbconfig::QVConfigSettings;
using nbconfig::QVConfigTrading;
using plat::RECT;
using nbui::draw::ClickText;
using nbui::draw::DETextInRect;
using nbui::draw::MakeTextInRectPoints;
using nbui::controls::EditDrop;
using nbui::controls::EditSpin;
using nbui::controls::EditSpinImpl;
using nbui::controls::PointsToPixels;
using nbui::controls::QVComboCtrl;

namespace nbui::orderentry {

namespace {

constexpr char kMarketChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr char kSymbolChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,";

// The drop-down's fixed arguments: caption text format (single line, centred vertically, and
// horizontally with 1), kind, prefix matching, upper case, framed look, typing limit (-1: none)
// and drop button; colours text, field, frame.
struct DropArgs {
  unsigned textFormat;
  EditDrop::editable_type type;
  bool prefixOnly, upperCase, highlighted;
  const char* allowed;
  int32_t maxLength;
  bool hasButton;
};

std::shared_ptr<EditDrop> MakeDrop(QVOrderEntryWnd2& w, int id, const DropArgs& a, COLORREF text, COLORREF field,
                                   COLORREF frame, std::function<void(const std::string&)> chosen) {
  auto& impl = w.Impl();
  // The handler gets the entry's caption, or its key when the caption is empty. It is captured by
  // value, so it does not depend on this call's arguments staying alive.
  auto drop = std::make_shared<EditDrop>(
      id, [chosen](const EditDrop::Entry& e) { chosen(e.caption.empty() ? e.key : e.caption); }, a.textFormat, a.type,
      a.prefixOnly, a.upperCase, a.highlighted, a.allowed, a.maxLength, a.hasButton, text, field, frame, false);
  drop->AttachTo(&w);
  // Storing by id replaces an earlier drop of the same id in the map, so a rebuild makes the
  // layout pass work on the new one.
  impl.dropsById[id] = drop;
  return drop;
}

// Takes the ticket's general colours as they are at this moment, so they must be set before the
// controls are built.
std::shared_ptr<EditDrop> MakeDrop(QVOrderEntryWnd2& w, int id, const DropArgs& a,
                                   std::function<void(const std::string&)> chosen) {
  auto& impl = w.Impl();
  return MakeDrop(w, id, a, impl.textColour, impl.foregroundColour, impl.backgroundColour, std::move(chosen));
}

// Both text callbacks call the handler; the formatting callback stays empty; colours text,
// field and 0.
std::shared_ptr<EditSpin> MakeSpin(QVOrderEntryWnd2& w, int id, int32_t maxPrecision, int32_t minPrecision,
                                   std::function<void(const std::string&)> commit,
                                   EditSpinImpl::StepFunction step) {
  auto& impl = w.Impl();
  // This copy of the handler has to be made before the next statement moves commit into the
  // control; afterwards commit would be left without a usable target.
  EditSpinImpl::CommitWithId commitWithId = [commit](const std::string& text, unsigned) { commit(text); };
  auto spin = std::make_shared<EditSpin>(id, std::move(commit), maxPrecision, minPrecision, false, true,
                                         std::move(step), std::move(commitWithId), EditSpinImpl::CommitWithId{},
                                         impl.textColour, impl.foregroundColour, 0);
  spin->AttachTo(&w);
  impl.spinsById[id] = spin;
  return spin;
}

std::shared_ptr<ClickText> MakeButton(QVOrderEntryWnd2& w, int id, const std::string& caption, COLORREF face,
                                      std::function<void()> click) {
  auto& impl = w.Impl();
  const int32_t bw = PointsToPixels(98), bh = PointsToPixels(10);
  // The button starts above the client area and stays there until the layout pass places it. It
  // gets the font's address, not a copy, so controlFont must stay where it is while the button
  // exists.
  auto button = std::make_shared<ClickText>(caption, RECT{-100, -100, -100 + bw, -100 + bh}, &impl.controlFont,
                                            impl.textColour, [click](ClickText*) {
                                              click();
                                              return true;
                                            });
  button->SetButtonStyle(impl.textColour, face, true);
  button->AttachTo(&w);  // drawn and pressed: the element list and the mouse handlers
  impl.buttonsById[id] = button;
  return button;
}

}  // namespace

// An empty face name falls back to Arial. The point size is converted to pixels here, so the font
// keeps the resolution in force when it was made.
nbui::draw::TextFont TicketFont(const std::string& face, double points, bool bold, bool italic) {
  nbui::draw::TextFont f;
  f.face = face.empty() ? "Arial" : face;
  f.height = PointsToPixels(points);
  f.weight = bold ? 700 : 400;
  f.italic = italic;
  return f;
}

// The pointers lead into the sections of the given configuration, so the list is usable only while
// those sections live. It holds 17 values, or 16 when the commands section is absent or of another
// type.
std::vector<nbconfig::ConfigValue*> WatchedConfigValues(QVConfig& config) {
  QVConfigRights& r = config.Rights();
  QVConfigSettings& s = config.Settings();
  QVConfigTrading& t = config.Trading();
  // Change notices name the changed value, so the commands are watched through their value,
  // not through the section that holds it.
  auto* commands = dynamic_cast<nbcommands::QVConfigCommands*>(config.Commands());
  std::vector<nbconfig::ConfigValue*> values{&config.Test().TestMode,
                                             &r.UserRightsShortSaleManagement,
                                             &r.UserRightsDVP,
                                             &r.DVPComments,
                                             &r.UserRightsNASDAQPegged,
                                             &r.UserRightsMarketOnCloseOrders,
                                             &t.ListedTradingStyle,
                                             &r.UserRightsEquityCommands,
                                             &r.UserRightsDoneTrades,
                                             &t.DoneTradeAccounts};
  if (commands) values.push_back(&commands->UserCommands);
  for (nbconfig::ConfigValue* v : std::initializer_list<nbconfig::ConfigValue*>{
           &r.UserRightsSmartOrders, &r.UserRightsStopOrders, &r.UserRightsTrailingStops, &s.OEWindowUseGoButton,
           &s.OEWindowUseSolidButtons, &t.OEWMarkets})
    values.push_back(v);
  return values;
}

std::shared_ptr<DETextInRect> MakeTitleText() {
  // The font is static because the text is given its address, which must remain valid after this
  // function returns. It is made once, on the first call.
  static const nbui::draw::TextFont font = TicketFont("Arial", 15, true, false);
  return MakeTextInRectPoints(0, 0, 10, 10, &font, 0xFFFFFF, 36);
}

std::shared_ptr<DETextInRect> MakeLinkedText() {
  static const nbui::draw::TextFont font = TicketFont("Arial", 12, false, false);
  // The small rectangle is only a start; the layout pass puts this text and the title into the
  // same header rectangle, with different format values.
  auto t = MakeTextInRectPoints(0, 0, 10, 10, &font, RGB(64, 128, 64), 38);
  t->text = "(linked)";
  return t;
}

// Items get their own colours by exact text, so a caption other than "Go" or "Cancel Order" keeps
// its colours. The held text is white on a black background and black otherwise.
void ConfigureClassicControl(QVComboCtrl& control, COLORREF background, bool blackBackground) {
  control.SetBackColor(background);
  control.SetHeldTextColor(blackBackground ? 0xFFFFFF : 0x000000);
  control.SetPressedFillColor(RGB(128, 128, 128));
  for (int i = 0; i < static_cast<int>(control.Items().size()); ++i) {
    const std::string& text = control.Items()[i].text;
    if (text == "Go") control.SetItemTextColors(i, RGB(0, 155, 0), RGB(0, 155, 0));
    if (text == "Cancel Order") control.SetItemTextColors(i, RGB(150, 150, 255), RGB(150, 150, 255));
  }
  // Comes last so that the redraw shows all the colours set above.
  control.Invalidate();
}

// Needs the faces, sizes and colours in the ticket's state to be filled in already, since it only
// reads them. The new controls have no real position until LayoutControls has run.
void BuildNewControls(QVOrderEntryWnd2& w) {
  auto& impl = w.Impl();
  // Both fonts are filled before any control exists, because the buttons and labels below are
  // handed their addresses.
  impl.labelFont = TicketFont(impl.labelFace, impl.labelSize, impl.labelBold, impl.labelItalic);
  impl.controlFont = TicketFont(impl.controlFace, impl.controlSize, impl.controlBold, impl.controlItalic);
  // Arrow steps answer the change from the ticket's current value.
  auto priceStep = [&w](bool up, bool alt, bool shift, bool ctrl) { return w.PriceIncrement(up, alt, shift, ctrl); };
  auto sizeStep = [&w](bool up, bool alt, bool shift, bool ctrl) { return w.SizeIncrement(up, alt, shift, ctrl); };
  // Asks the configuration alone for the step, without going through the ticket, unlike the two
  // step functions above.
  auto plainStep = [&w](bool up, bool alt, bool shift, bool ctrl) {
    return GetPriceIncrement(w.Config(), up, alt, shift, ctrl);
  };
  using Kind = EditDrop::editable_type;
  static const DropArgs kOrderTypeArgs{36, Kind::drop_only, true, false, true, nullptr, -1, true};
  static const DropArgs kMarketArgs{36, Kind::drop_only, true, true, true, kMarketChars, -1, true};
  static const DropArgs kTifArgs{36, Kind::drop_only, true, false, true, nullptr, -1, true};
  // The symbol is the one field here that can be typed into freely: centred, upper case, at most
  // 35 characters and without a drop button.
  static const DropArgs kSymbolArgs{37, Kind::editable, true, true, true, kSymbolChars, 35, false};
  impl.orderTypeDrop = MakeDrop(w, oew::kOrderType, kOrderTypeArgs, [&w](const std::string& t) { w.OnOrderTypeChosen(t); });
  impl.priceSpin = MakeSpin(w, oew::kPrice, -4, -2, [&w](const std::string& t) { w.OnPriceText(t); }, priceStep);
  impl.stopPriceSpin = MakeSpin(w, oew::kStopPrice, -4, -2, [&w](const std::string& t) { w.OnStopPriceText(t); }, priceStep);
  // The stop price cannot go below zero and has no practical upper limit. The other spins get no
  // range here.
  impl.stopPriceSpin->SetRange(0, DBL_MAX);
  impl.sizeSpin = MakeSpin(w, oew::kSize, 0, 2, [&w](const std::string& t) { w.OnSizeText(t); }, sizeStep);
  impl.displaySizeSpin =
      MakeSpin(w, oew::kDisplaySize, 0, 2, [&w](const std::string& t) { w.OnDisplaySizeText(t); }, sizeStep);
  // The commission fields step by the plain configured price step, not from the ticket's price.
  impl.commissionPerShareSpin = MakeSpin(
      w, oew::kCommissionPerShare, -4, -2, [&w](const std::string& t) { w.OnCommissionPerShareText(t); }, plainStep);
  impl.commissionSpin =
      MakeSpin(w, oew::kCommission, -4, -2, [&w](const std::string& t) { w.OnCommissionText(t); }, plainStep);
  impl.marketDrop = MakeDrop(w, oew::kMarket, kMarketArgs, [&w](const std::string& t) { w.OnMarketChosen(t); });
  impl.tifDrop = MakeDrop(w, oew::kTif, kTifArgs, [&w](const std::string& t) { w.OnTifChosen(t); });
  // The side buttons pass a fixed character, 'B' or 'S', to one shared handler.
  impl.buyButton = MakeButton(w, oew::kBuy, "Buy", impl.buyColour, [&w] { w.OnSideClicked('B'); });
  impl.sellButton = MakeButton(w, oew::kSell, "Sell", impl.sellColour, [&w] { w.OnSideClicked('S'); });
  // Uses the longer overload to give the symbol field its own colours instead of the ticket's
  // general ones.
  impl.symbolDrop = MakeDrop(w, oew::kSymbol, kSymbolArgs, RGB(255, 255, 255), RGB(200, 255, 200), RGB(0, 0, 0),
                             [&w](const std::string& t) { w.OnSymbolEntered(t); });
  // The bid and ask are buttons with an empty caption on the ticket's background colour. A click
  // takes the price over, with true for the bid and false for the ask.
  impl.bidText = MakeButton(w, oew::kBidText, "", impl.backgroundColour, [&w] { w.PriceFromText(true); });
  impl.askText = MakeButton(w, oew::kAskText, "", impl.backgroundColour, [&w] { w.PriceFromText(false); });
  // The click goes out as a WM_COMMAND to the window, as the send button's does. Shift+Enter in
  // PreTranslateMessage uses the send command too, so key and button end in the same handler.
  impl.cancelOrderButton = MakeButton(w, oew::kCancelOrder, "Cancel Order", impl.backgroundColour,
                                      [&w] { w.SendMessage(WM_COMMAND, oew::kCancelOrder, 0); });
  // The caption is chosen once, so modify mode must be settled before the controls are built.
  impl.sendButton = MakeButton(w, oew::kSend, w.IsModifyMode() ? "Modify" : "Go", impl.backgroundColour,
                               [&w] { w.SendMessage(WM_COMMAND, oew::kSend, 0); });
  // Labels start empty and without size. The layout pass moves each one above the control of the
  // same id, and an id without a control leaves its label where it is.
  for (int id : oew::kLabelled) {
    auto label = std::make_shared<DETextInRect>("", RECT{0, 0, 0, 0}, &impl.labelFont, impl.labelColour, 36);
    w.AddElement(label);
    impl.labelsById[id] = label;
  }
}

}  // namespace nbui::orderentry
