#include "ui/orderentry/OrderEntryDlg2.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "Business/Application.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/Order.h"
#include "Business/quotes/QuoteMessages.h"
#include "commands/CommandCustom.h"
#include "commands/CommandManager.h"
#include "commands/CommandRoute.h"
#include "commands/CommandTrading.h"
#include "commands/CommandTradingPrices.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/WindowPlacement.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/WindowUtilities.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/DEText.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/base/PinPic.h"
#include "ui/orderentry/OEPopup.h"
#include "ui/quote/QVQuoteWnd.h"

using nbrt::Message;
using nbrt::attachment;
using nbrt::ObserverSet;

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::GroupManager;
using nbui::frame::GroupMemberWindow;

using nborders::GetMarketAlias;
using nborders::GetMarketFromAlias;
using nbconfig::ConfigHandle;
using nbconfig::QVConfig;
using nbconfig::QVConfigTrading;
using nbconfig::Value;
using plat::CRect;
using plat::CWnd;
using plat::DialogTemplate;
using plat::GetClientRect;
using plat::GetWindowRect;
using plat::IDCANCEL;
using plat::IDOK;
using plat::POINT;
using plat::RECT;
using plat::SetWindowPos;
using plat::SetWindowsHookEx;
using plat::UnhookWindowsHookEx;
using plat::WH_KEYBOARD;
using plat::WH_MOUSE;
using nbui::draw::ClickText;
using nbui::draw::DEBackground;
using nbui::draw::DELineBorder;
using nbui::draw::DEText;
using nbui::draw::DETextInRect;
using nbui::draw::DisplayElement;
using nbui::quote::QVQuoteWnd;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbnet::Service;
using nbui::controls::EditDrop;
using nbui::controls::FormLayout;
using nbui::controls::MakeFormLayout;
using nbui::controls::NotifyFormShown;
using nbui::controls::QVForm;
using nbcommands::CommandConfirmable;
using nbcommands::CommandCustom;
using nbcommands::CommandEnvironment;
using nbcommands::CommandManager;
using nbcommands::CommandRoute;
using nbcommands::CommandTrading;
using nbcommands::OEPopup;

namespace nbui::orderentry {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::GetScreenDpi;

using nbmarketdata::Quote;

namespace {

constexpr COLORREF kOedBorder = RGB(111, 106, 137);
constexpr COLORREF kOedBuy = RGB(20, 220, 20);
constexpr COLORREF kOedSell = RGB(220, 20, 20);
constexpr COLORREF kOedNoSide = RGB(127, 127, 127);
constexpr COLORREF kOedTitleInitial = RGB(220, 45, 220);
constexpr COLORREF kOedStatusInitial = RGB(45, 220, 45);
constexpr COLORREF kOedPriceLabel = RGB(220, 220, 220);
constexpr COLORREF kOedFlag = RGB(119, 119, 119);
constexpr COLORREF kOedBackground = RGB(0, 0, 0);
constexpr COLORREF kOedPin = RGB(200, 200, 200);
constexpr int kOedWidth = 225, kOedHeight = 50, kOedMinWidth = 275;
constexpr char kOedFlagOrder[] = "HADON";

int OedPx(double units) { return DpiPoints::ToPixels(units); }
int OedUnits(int px) { return static_cast<int>(std::lround(px * 96.0 / GetScreenDpi())); }

nbui::draw::TextFont OedFont(double units, bool bold) {
  nbui::draw::TextFont f;
  f.face = "Arial";
  f.height = OedPx(units);
  f.weight = bold ? 700 : 400;
  return f;
}

// Point sizes to pixels at the screen's DPI.
nbui::draw::TextFont OedPointFont(double points, bool bold) {
  nbui::draw::TextFont f;
  f.face = "Arial";
  f.height = static_cast<int32_t>(std::lround(points * GetScreenDpi() / 72.0));
  f.weight = bold ? 700 : 400;
  return f;
}

int OedTextWidth(const std::string& text, const nbui::draw::TextFont& font) {
  if (text.empty()) return 0;
  thread_local nbui::draw::TextMeasurer measurer(RECT{});
  return measurer.GetTextExtent(text, &font).cx;
}

void RegisterOedTemplate() {
  static const bool registered = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    t.exStyle = WS_EX_TOOLWINDOW;
    t.cx = 240;
    t.cy = 50;
    plat::RegisterDialogTemplate(kOrderEntryDlg2Template, t);
    return true;
  }();
  (void)registered;
}

std::shared_ptr<FormLayout> MakeOedLayout() {
  return MakeFormLayout(
      std::make_shared<DELineBorder>(RECT{0, 0, OedPx(kOedWidth), OedPx(kOedHeight)}, kOedBackground, kOedBorder));
}

bool OedNumKeysMode(QVConfig* c, int64_t mode) {
  return c && c->Settings().TS_OentryNumKeysPrice.value == mode;
}

// The first two space-separated words joined by one space; the text itself with fewer.
std::string FirstTwoWords(const std::string& text) {
  std::istringstream in(text);
  std::string a, b;
  if (!(in >> a >> b)) return text;
  return a + " " + b;
}

// A market code as the fields show it: its display alias unless raw codes are asked for.
std::string MarketAlias(const std::string& code, bool raw) { return raw ? code : GetMarketAlias(code); }

}  // namespace

OrderEntryDlg2Impl::OrderEntryDlg2Impl(OrderEntryDlg2* owner, ConfigHandle config)
    : dialog(owner), configuration(std::move(config)) {}

QVConfig* OrderEntryDlg2::Config() const { return impl->configuration.Get(); }

HWND& OrderEntryDlg2::HookTarget() {
  static HWND target = nullptr;
  return target;
}

OrderEntryDlg2::OrderEntryDlg2(CWnd* parent, ConfigHandle config)
    : QVForm((RegisterOedTemplate(), kOrderEntryDlg2Template), MakeOedLayout(), parent),
      impl(std::make_unique<OrderEntryDlg2Impl>(this, std::move(config))) {
  OrderEntryDlg2Impl& i = *impl;
  i.titleFont = OedFont(14, false);
  i.priceFont = OedFont(16, true);
  i.statusFont = OedFont(14, false);
  i.detailFont = OedFont(15, false);
  i.flagFont = OedPointFont(8, true);
  i.pinFont = OedPointFont(9, false);
  const auto drop = [this](const char* allowed, int maxLength, void (OrderEntryDlg2::*handler)(const std::string&)) {
    auto field = std::make_shared<EditDrop>(
        0,
        [this, handler](const EditDrop::Entry& e) { (this->*handler)(e.caption.empty() ? e.key : e.caption); }, 0,
        EditDrop::editable_type::editable, false, false, false, allowed, maxLength, false, RGB(255, 255, 255),
        RGB(0, 0, 0), kOedBorder);
    return field;
  };
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  i.destinationField = drop(kLetters, 8, &OrderEntryDlg2::OnDestinationChosen);
  i.routeField = drop(kLetters, 8, &OrderEntryDlg2::OnRouteChosen);
  i.displaySizeField = drop("0123456789", 9, &OrderEntryDlg2::OnDisplaySizeChosen);
  i.sizeField = drop("0123456789", 9, &OrderEntryDlg2::OnSizeChosen);
  i.priceField = drop("0123456789.,", 12, &OrderEntryDlg2::OnPriceChosen);
  i.detailBox = std::make_shared<DETextInRect>("", RECT{OedPx(100), OedPx(26), OedPx(211), OedPx(42)}, &i.detailFont,
                                               RGB(255, 255, 255),
                                               nbui::draw::TextFlags::kCenter | nbui::draw::TextFlags::kVCenter |
                                                   nbui::draw::TextFlags::kSingleLine);
  i.statusLine = std::make_shared<DEText>("", POINT{OedPx(67), OedPx(26)}, &i.statusFont, kOedStatusInitial);
}

OrderEntryDlg2::~OrderEntryDlg2() {
  CloseDown();
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  for (auto* field : {&impl->destinationField, &impl->routeField, &impl->displaySizeField, &impl->sizeField,
                      &impl->priceField})
    if (*field) (*field)->Detach();
  for (auto& [letter, button] : impl->flagButtons) button->Detach();
  if (impl->pin) impl->pin->Detach();
}

std::string OrderEntryDlg2::Describe() const { return impl->command ? impl->command->GetDescription() : std::string(); }

void OrderEntryDlg2::Log(const std::string& text, bool debugLog, bool appLog) {
  if (debugLog) QVForm::WriteDebugLog("OED: " + Describe(), text);
  // The application log of the manager whose run opened the dialog.
  if (nbcommands::CommandOutput* output = nbcommands::Output(impl->environment); output && appLog)
    output->Log("OED:" + Describe(), text);
}

RECT OrderEntryDlg2::FieldRect(int l, int t, int r, int b) const {
  return RECT{OedPx(l), OedPx(t), OedPx(r), OedPx(b)};
}

void OrderEntryDlg2::ShowField(EditDrop& field, bool show, RECT rect) {
  if (!show) rect = RECT{-1000, -1000, -1000 + (rect.right - rect.left), -1000 + (rect.bottom - rect.top)};
  field.SetPlacement(rect);
  if (show)
    field.Enable();
  else
    field.Disable();
}

// ---- OEPopup operations ----

bool OrderEntryDlg2::Show() {
  sent = false;
  ended = false;
  std::shared_ptr<OEPopup> keep = OEPopup::GetInstance(false);  // lives while modal
  const INT_PTR result = DoModal();
  return result == IDOK && sent;
}

void OrderEntryDlg2::DismissPopup() { OEPopup::ReleaseInstance(); }

void OrderEntryDlg2::SetSide(int32_t side) {
  OrderEntryDlg2Impl& i = *impl;
  i.sideColour = side > 0 ? kOedBuy : side < 0 ? kOedSell : kOedNoSide;
  i.textColour = i.sideColour;
  i.buySide = side > 0;
  ShowPin(Exists() && i.quoteWindow && i.quoteWindow->PopupPin().Pinned());
  if (side == 0) SetSideUnset(true);
  ApplySideColours();
}

void OrderEntryDlg2::ApplySideColours() {
  OrderEntryDlg2Impl& i = *impl;
  if (i.sideBar) i.sideBar->colour = i.sideColour == kOedNoSide ? kOedNoSide : i.sideColour;
  for (auto* t : {i.title.get(), i.subtitle.get(), i.statusLine.get()})
    if (t) t->colour = i.textColour;
  if (i.detailBox) i.detailBox->colour = i.textColour;
  if (Exists()) Invalidate();
}

void OrderEntryDlg2::SetFlag(char letter, const std::string& text) {
  auto it = impl->flagButtons.find(letter);
  if (it == impl->flagButtons.end() || !Exists()) return;
  it->second->Label() = text;
  it->second->visible = text.empty() ? 0 : 1;
  PlaceFlagButtons();
  Invalidate();
}

void OrderEntryDlg2::SetDisplaySize(int32_t mode, const std::string& text) {
  OrderEntryDlg2Impl& i = *impl;
  i.displaySizeMode = mode;
  if (mode == 1) i.displaySizeText = text == "0" ? std::string() : text;
  i.displaySizeShown = false;
  if (mode == 1 && !i.displaySizeDisabled) {
    i.displaySizeShown = true;
    i.displaySizeField->Select(i.displaySizeText);
  }
  if (Exists()) PlaceRowTwo();
}

void OrderEntryDlg2::SetSecondary(int32_t mode, const std::string& text) {
  OrderEntryDlg2Impl& i = *impl;
  i.secondaryMode = mode;
  if (mode == 0 || mode == 2 || mode == 3) {
    i.detailBox->text = text;
    if (auto custom = std::dynamic_pointer_cast<CommandCustom>(i.command);
        custom && custom->GetType() == "Custom" && custom->GetOriginalType(i.environment) == "Stop Limit") {
      custom->SetThrough2(std::strtod(text.c_str(), nullptr));
      custom->SetPriceBase(nbcommands::TradingPrices::kFixedBase);
      custom->SetSecondaryPriceBase(nbcommands::TradingPrices::kFixedBase);
    }
    Relayout();
  } else if (mode == 1) {
    i.marketText = text;
    i.destinationShown = Exists();
    i.destinationField->Select(MarketAlias(i.marketText, i.rawMarketCodes));
    if (Exists()) PlaceRowTwo();
  }
}

void OrderEntryDlg2::SetPrice(int32_t mode, const std::string& text) {
  OrderEntryDlg2Impl& i = *impl;
  i.priceMode = mode;
  if (mode < 0 || mode > 2) return;
  i.priceText = text;
  if (!OedNumKeysMode(Config(), 1) && i.priceLabel) i.priceLabel->text = text;
  i.priceField->Select(text);
  if (Exists()) Invalidate();
}

void OrderEntryDlg2::SetSize(int32_t mode, int32_t size) {
  if (mode != 0) return;
  impl->size = size;
  impl->sizeField->Select(std::to_string(size));
}

void OrderEntryDlg2::SetRoute(const std::string& code) {
  OrderEntryDlg2Impl& i = *impl;
  i.routeField->Select(MarketAlias(code, i.rawMarketCodes));
  i.routeShown = !code.empty();
  if (Exists() && !code.empty()) PlaceRowTwo();
}

void OrderEntryDlg2::SetTitle(int32_t mode, const std::string& text) {
  if (mode != 0 || !impl->title) return;
  impl->title->text = OedNumKeysMode(Config(), 2) ? FirstTwoWords(text) : text;
  Relayout();
}

void OrderEntryDlg2::SetSubtitle(int32_t mode, const std::string& text) {
  if (mode != 0 || !impl->subtitle) return;
  impl->subtitle->text = text;
  Relayout();
}

void OrderEntryDlg2::SetStopAmount(int32_t mode, const std::string&) { impl->stopAmountMode = mode; }

void OrderEntryDlg2::SetStatusText(const std::string& text) {
  impl->statusLine->text = text;
  if (Exists()) Invalidate();
}

void OrderEntryDlg2::SetTrackedPrice(double price) { impl->trackedPrice = price; }

void OrderEntryDlg2::ShowSizeField(bool show) {
  impl->sizeFieldWanted = show;
  if (!Exists()) return;
  impl->sizeFieldShown = show;
  PlaceSizeField();
}

void OrderEntryDlg2::DisableDisplaySize() { impl->displaySizeDisabled = true; }

void OrderEntryDlg2::SetIntOption(int32_t value) { impl->intOption = value; }

void OrderEntryDlg2::SetSideUnset(bool unset) {
  sideUnset = unset;
  OrderEntryDlg2Impl& i = *impl;
  const bool sizeMode = OedNumKeysMode(Config(), 2) && !unset;
  if (i.subtitle) i.subtitle->visible = sizeMode ? 1 : 0;
  i.sizeFieldShown = sizeMode && i.sizeFieldWanted;
  if (Exists()) PlaceSizeField();
}

void OrderEntryDlg2::AddKeyHandler(char key, KeyHandler handler) { impl->keyHandlers[key] = std::move(handler); }

bool OrderEntryDlg2::Apply(const KeyHandler& handler) {
  if (!impl->command || !handler) return false;
  const bool changed = handler(impl->environment, *impl->command);
  if (changed) RefreshValues();
  return changed;
}

void OrderEntryDlg2::AttachQuote() {
  OrderEntryDlg2Impl& i = *impl;
  if (i.priceLocked || !i.command || i.followedQuote) return;
  if (!(i.command->GetPermission() & (1u << 29))) return;
  std::shared_ptr<Quote> quote = i.environment.GetQuote();
  if (!quote) return;
  i.followedQuote = quote;
  i.quoteAttachment = quote->AttachReturningAttachment(this, {ObserverSet::kAll});
}

void OrderEntryDlg2::DetachQuote() {
  impl->quoteAttachment = attachment();
  impl->followedQuote.reset();
}

void OrderEntryDlg2::RefreshValues() {
  if (impl->updating || !impl->command) return;
  Log("Updating Values", true, false);
  CommandEnvironment env;
  env.CopyContext(impl->environment);
  env.CopyOriginalTypes(impl->environment);
  if (auto* l2 = impl->environment.Find<GroupMemberWindow*>("GROUPMEMBERLEVEL2"))
    env.Store<GroupMemberWindow*>("GROUPMEMBERLEVEL2", *l2);
  std::shared_ptr<CommandConfirmable> command = impl->command;
  Prepare(command, env, false);
}

// ---- preparing ----

bool OrderEntryDlg2::Prepare(const std::shared_ptr<CommandConfirmable>& command, CommandEnvironment& env,
                             bool fresh) {
  OrderEntryDlg2Impl& i = *impl;
  if (i.updating) return false;
  i.routeShown = false;
  i.rawMarketCodes = false;
  if (auto trading = std::dynamic_pointer_cast<CommandTrading>(i.command)) {
    const std::string type = trading->GetOriginalType(env);
    i.rawMarketCodes = type == "Limit" || type == "Market" || type == "GTC Limit";
  }

  // The drawn elements made again.
  for (const auto& e : i.drawn) Service().RemoveElement(e);
  i.drawn.clear();
  for (auto& [letter, button] : i.flagButtons) button->Detach();
  i.flagButtons.clear();
  if (i.pin) i.pin->Detach();
  i.border = std::make_shared<DELineBorder>(RECT{0, 0, OedPx(kOedWidth), OedPx(kOedHeight)}, kOedBackground, kOedBorder);
  if (!i.sideBar) {
    // Down to 4 units above the form's bottom.
    const int bottom = Exists() ? OedUnits([this] {
      CRect c;
      GetClientRect(&c);
      return c.Height();
    }()) - 4 : kOedHeight - 4;
    i.sideBar = std::make_shared<DEBackground>(RECT{OedPx(2), OedPx(2), OedPx(5), OedPx(bottom)}, kOedNoSide);
  }
  for (char letter : std::string(kOedFlagOrder)) {
    auto button = std::make_shared<ClickText>("", RECT{0, 0, OedPx(16), OedPx(16)}, &i.flagFont, kOedFlag,
                                              ClickText::InvalidateOnly());
    button->visible = 0;
    i.flagButtons[letter] = button;
  }
  i.pin = std::make_shared<ClickText>("", RECT{0, 0, OedPx(15), OedPx(15)}, &i.pinFont, kOedPin,
                                      [this](ClickText*) {
                                        OnPinClicked();
                                        return true;
                                      });
  i.pin->visible = 0;
  i.detailBox->text.clear();
  i.detailBox->colour = RGB(255, 255, 255);
  i.detailBox->Place(RECT{OedPx(100), OedPx(26), OedPx(211), OedPx(42)});
  i.title = std::make_shared<DEText>("", POINT{OedPx(12), OedPx(4)}, &i.titleFont, kOedTitleInitial);
  i.priceLabel = std::make_shared<DEText>("", POINT{OedPx(12), OedPx(25)}, &i.priceFont, kOedPriceLabel);
  i.subtitle = std::make_shared<DEText>("", POINT{OedPx(120), OedPx(3)}, &i.titleFont, kOedTitleInitial);
  i.statusLine->colour = kOedStatusInitial;
  i.textColour = kOedTitleInitial;
  for (const auto& e : std::initializer_list<std::shared_ptr<DisplayElement>>{
           i.sideBar, i.title, i.subtitle, i.priceLabel, i.statusLine, i.detailBox}) {
    Service().AddElement(e);
    i.drawn.push_back(e);
  }

  i.routeField->Select("");
  if (Exists()) {
    for (auto& [letter, button] : i.flagButtons) button->AttachTo(&Service());
    i.pin->AttachTo(&Service());
    ShowField(*i.sizeField, false, FieldRect(40, 4, 90, 22));
    ShowField(*i.routeField, false, FieldRect(0, 24, 50, 42));
  }
  Relayout();

  struct Updating {
    bool& flag;
    explicit Updating(bool& f) : flag(f) { flag = true; }
    ~Updating() { flag = false; }
  } updating(i.updating);

  SetTitle(0, "");
  SetSubtitle(0, "");
  SetSize(0, 0);
  SetPrice(0, "");
  SetSecondary(0, "");
  SetDisplaySize(0, "");
  SetFlagH("");
  SetFlagA("");
  SetStatusText("");
  SetFlagN("");
  SetFlagD("");
  SetFlagO("");
  i.keyHandlers.clear();

  if (&env != &i.environment) {
    i.environment = CommandEnvironment();
    i.environment.CopyContext(env);
    i.environment.CopyOriginalTypes(env);
    if (auto* l2 = env.Find<GroupMemberWindow*>("GROUPMEMBERLEVEL2"))
      i.environment.Store<GroupMemberWindow*>("GROUPMEMBERLEVEL2", *l2);
  }
  i.group = i.environment.GetGroup();
  i.groupMember = i.environment.GetGroupMember();
  i.tier = static_cast<int32_t>(i.environment.GetTier());
  i.level2Window = i.environment.GetGroupMemberLevel2();
  i.quoteWindow = dynamic_cast<QVQuoteWnd*>(i.level2Window);
  if (!i.quoteWindow) return false;

  const RECT placed = OEPopupPlacement(*i.quoteWindow, OedPx(kOedWidth), OedPx(kOedHeight));
  i.left = placed.left;
  i.top = placed.top;
  i.right = placed.right;
  i.bottom = placed.bottom;
  QVForm::WriteDebugLog("OEDlg2", plat::RectToCsv(placed));

  if (fresh || i.firstCommand.expired()) {
    i.firstCommandHeld = command;
    i.firstCommand = command;
    i.commandName = command ? command->Name() : std::string();
    fresh = true;
  }
  i.command = command ? command->CloneAsConfirmable() : nullptr;
  if (!i.command) return false;
  const bool answer = i.command->PreparePopup(this, i.environment, fresh);

  SetFlagsFromCommand();
  if (Exists()) Relayout();
  return answer;
}

// ---- layout ----

void OrderEntryDlg2::PlaceSizeField() {
  OrderEntryDlg2Impl& i = *impl;
  const int titleWidth = i.title ? OedUnits(OedTextWidth(i.title->text, i.titleFont)) : 0;
  ShowField(*i.sizeField, i.sizeFieldShown, FieldRect(12 + titleWidth + 18, 4, 12 + titleWidth + 68, 22));
  if (i.sizeFieldShown) i.sizeField->Select(std::to_string(i.size));
}

void OrderEntryDlg2::PlaceRowTwo() {
  OrderEntryDlg2Impl& i = *impl;
  CRect client;
  GetClientRect(&client);
  const int right = OedUnits(client.Width());
  int edge = right - 10;
  ShowField(*i.destinationField, i.destinationShown, FieldRect(edge - 50, 24, edge, 42));
  if (i.destinationShown) edge -= 60;
  ShowField(*i.routeField, i.routeShown, FieldRect(edge - 50, 24, edge, 42));
  if (i.routeShown) edge -= 60;
  const bool display = i.displaySizeShown && !i.displaySizeDisabled;
  ShowField(*i.displaySizeField, display, FieldRect(edge - 50, 24, edge, 42));
  if (display) i.displaySizeField->Select(i.displaySizeText);
  ShowField(*i.priceField, i.priceFieldShown, FieldRect(12, 24, 72, 42));
}

void OrderEntryDlg2::PlaceFlagButtons() {
  CRect client;
  GetClientRect(&client);
  int x = OedUnits(client.Width()) - 35;
  for (char letter : std::string(kOedFlagOrder)) {
    auto it = impl->flagButtons.find(letter);
    if (it == impl->flagButtons.end() || !it->second->visible) continue;
    it->second->SetRect(FieldRect(x, 4, x + 16, 20), POINT{-1, -1});
    x -= 14;
  }
}

void OrderEntryDlg2::Relayout() {
  if (!Exists()) return;
  OrderEntryDlg2Impl& i = *impl;
  const int titleWidth = i.title ? OedUnits(OedTextWidth(i.title->text, i.titleFont)) : 0;
  int rowOne = 12 + titleWidth;
  if (i.sizeFieldShown) {
    PlaceSizeField();
    rowOne = 12 + titleWidth + 68;
    if (i.subtitle) i.subtitle->x = OedPx(rowOne + 22);
  }
  if (i.subtitle && i.subtitle->visible) rowOne += 22 + OedUnits(OedTextWidth(i.subtitle->text, i.titleFont));
  if (!sideUnset) rowOne += 88;
  rowOne += 19;
  const int detailWidth = i.detailBox->text.empty() ? 0 : OedUnits(OedTextWidth(i.detailBox->text, i.detailFont)) + 15;
  int rowTwo = 12 + (i.priceLabel ? OedUnits(OedTextWidth(i.priceLabel->text, i.priceFont)) : 0) + 10;
  if (i.priceFieldShown) rowTwo += 60;
  if (i.routeShown) rowTwo += 60;
  if (i.destinationShown) rowTwo += 60;
  if (i.displaySizeShown) rowTwo += 60;
  rowTwo += detailWidth + 10;
  const int needed = std::max(rowOne, rowTwo);
  CRect window;
  GetWindowRect(&window);
  const int current = OedUnits(window.Width());
  const int width = current > needed ? kOedMinWidth : std::max(needed, kOedMinWidth);
  SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, OedPx(width), window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetWindowRect(&window);
  QVForm::WriteDebugLog("OEDlg", plat::RectToCsv(window));
  CRect client;
  GetClientRect(&client);
  i.border->Place(RECT{0, 0, client.Width(), client.Height()});
  if (i.sideBar) i.sideBar->Place(RECT{OedPx(2), OedPx(2), OedPx(5), client.Height() - OedPx(4)});
  if (i.pin) {
    i.pin->visible = 0;
    i.pin->SetRect(RECT{client.Width() - OedPx(19), OedPx(4), client.Width() - OedPx(4), OedPx(19)}, POINT{-1, -1});
  }
  PlaceRowTwo();
  if (!i.detailBox->text.empty())
    i.detailBox->Place(RECT{client.Width() - OedPx(detailWidth), OedPx(26), client.Width(), OedPx(42)});
  PlaceFlagButtons();
  nbui::controls::InvalidateClientArea(Service());
}

// ---- opening, sending, closing ----

void OrderEntryDlg2::SetFlagsFromCommand() {
  OrderEntryDlg2Impl& i = *impl;
  if (auto route = std::dynamic_pointer_cast<CommandRoute>(i.command)) {
    if (route->AddOnly() == 'A') SetFlagA("A");
    if (route->NoRoute() == 'N') SetFlagN("N");
  } else if (auto custom = std::dynamic_pointer_cast<CommandCustom>(i.command)) {
    if (custom->AddOnly() == 'A') SetFlagA("A");
    if (custom->NoRoute() == 'N') SetFlagN("N");
  }
}

BOOL OrderEntryDlg2::OnInitDialog() {
  QVForm::OnInitDialog();
  OrderEntryDlg2Impl& i = *impl;
  Log("Opening", true, false);
  SetFlagsFromCommand();
  QVConfig* config = Config();
  i.keyMap = config ? config->GetKeyMap(8) : nullptr;
  SetWindowPos(static_cast<const CWnd*>(nullptr), i.left, i.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  QVForm::WriteDebugLog("OEDlg1", std::to_string(i.left) + ", " + std::to_string(i.top));
  i.updating = false;
  // The elements made before the window existed join it now.
  for (auto& [letter, button] : i.flagButtons) button->AttachTo(&Service());
  if (i.pin) {
    i.pin->AttachTo(&Service());
    i.pin->visible = 0;
  }
  for (auto* field : {&i.destinationField, &i.routeField, &i.displaySizeField, &i.sizeField, &i.priceField}) {
    (*field)->AttachTo(&Service());
    ShowField(**field, false, FieldRect(0, 0, 50, 18));
  }

  if (config) {
    QVConfigTrading& trading = config->Trading();
    if (trading.ClickDismissesPopup.value && !mouseHook) {
      HookTarget() = GetSafeHwnd();
      mouseHook = SetWindowsHookEx(WH_MOUSE, &OrderEntryDlg2::MouseHookProc, nullptr, GetCurrentThreadId());
    }
    if (!trading.AlphaKeyConfigUpgrade.value) {
      if (trading.AlphaKeyDismissesPopup.value) {
        trading.AlphaKeyDismissesPopup.Set(false, true);
        trading.AlphaKeyNoADHNDismissesPopup.Set(true, true);
      }
      trading.AlphaKeyConfigUpgrade.Set(true, true);
    }
    if ((trading.AlphaKeyDismissesPopup.value || trading.AlphaKeyNoADHNDismissesPopup.value) && !keyboardHook) {
      keepFlagLetters = trading.AlphaKeyNoADHNDismissesPopup.value;
      HookTarget() = GetSafeHwnd();
      keyboardHook = SetWindowsHookEx(WH_KEYBOARD, &OrderEntryDlg2::KeyboardHookProc, nullptr, GetCurrentThreadId());
    }
  }

  i.destinationShown = i.secondaryMode == 1;
  if (i.destinationShown) i.destinationField->Select(MarketAlias(i.marketText, i.rawMarketCodes));
  i.priceFieldShown = OedNumKeysMode(Config(), 1);
  if (i.priceFieldShown) {
    i.priceField->Select(i.priceText);
    i.statusLine->x = OedPx(67 + 60);
  }
  const bool sizeMode = OedNumKeysMode(Config(), 2) && !sideUnset;
  if (i.subtitle) i.subtitle->visible = sizeMode ? 1 : 0;
  i.sizeFieldShown = sizeMode && i.sizeFieldWanted;
  i.routeShown = i.routeShown || !i.routeField->GetSelectedKey().empty();
  i.displaySizeShown = i.displaySizeMode == 1 && !i.displaySizeDisabled;
  Relayout();
  NotifyFormShown(*this);
  return TRUE;
}

void OrderEntryDlg2::SendOrder(bool shift) {
  OrderEntryDlg2Impl& i = *impl;
  Log("Submitting", true, false);
  QVConfig* config = Config();
  const bool keepOpen = config && config->Settings().TS_OentryKeepPopupOpen.value;
  if (i.command) {
    std::shared_ptr<CommandConfirmable> command = i.command;
    if (shift) command->SetStandardShave(true);
    if (command->Confirm()) command->SetConfirm(false);
    if (auto custom = std::dynamic_pointer_cast<CommandCustom>(command);
        custom && custom->GetType() == "Custom" && custom->GetOriginalType(i.environment) == "Stop Limit") {
      const double through = custom->Through(), through2 = custom->Through2();
      custom->SetThrough(through2);
      custom->SetThrough2(through);
    }
    CommandEnvironment run;
    run.CopyContext(i.environment);
    run.CopyOriginalTypes(i.environment);
    run.SetGroup(i.group, i.groupMember);
    // The manager whose run opened the dialog sends it.
    if (CommandManager* commands = run.Manager()) commands->Execute("Order Entry Dialog", command, run);
    else nbbusiness::AppLog("Commands", "Order Entry Dialog: no command manager, the command did not run");
    sent = true;
    command->SetConfirm(true);
    if (command->Repeat() && command->WantsRepeat(i.environment)) {
      RefreshValues();
      return;
    }
  }
  if (!keepOpen) {
    CloseDown();
    ended = true;
    EndDialog(IDOK);
  }
}

void OrderEntryDlg2::OnOK() {}

void OrderEntryDlg2::OnCancel() {
  Log("Cancelling", true, true);
  CloseDown();
  ended = true;
  EndDialog(IDCANCEL);
}

void OrderEntryDlg2::CloseDown() {
  if (mouseHook) {
    UnhookWindowsHookEx(mouseHook);
    mouseHook = nullptr;
  }
  if (keyboardHook) {
    UnhookWindowsHookEx(keyboardHook);
    keyboardHook = nullptr;
  }
  if (HookTarget() == GetSafeHwnd()) HookTarget() = nullptr;
  DetachQuote();
  impl->priceLocked = false;
  impl->environment = CommandEnvironment();
}

void OrderEntryDlg2::ShowPin(bool show) {
  OrderEntryDlg2Impl& i = *impl;
  if (!i.pin) return;
  const bool pinned = i.quoteWindow && i.quoteWindow->PopupPin().Pinned();
  i.pin->SetImage(std::make_shared<nbui::frame::PinPic>(GraphicsUnits::ToArgb(kOedPin), pinned));
  i.pin->visible = show ? 1 : 0;
  if (Exists()) Invalidate();
}

LRESULT OrderEntryDlg2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    // The groups of the order's group, else of its quote window, else of the windows the
    // dialog sits in.
    GroupManager* groups = impl->group ? impl->group->Manager() : nullptr;
    if (!groups && impl->quoteWindow)
      groups = &impl->quoteWindow->Context().Groups();
    if (!groups) groups = nbui::frame::GroupsAround(this);
    impl->displaySizeDisabled = false;
    CloseDown();
    // The keyboard goes back to the focus group's windows once the dialog is gone.
    if (groups) groups->ScheduleActivation();
  }
  if (message == WM_MOVE && impl->quoteWindow && GetSafeHwnd()) {
    CRect r;
    GetWindowRect(&r);
    impl->quoteWindow->PopupPin().Remember(POINT{r.left, r.bottom});
    ShowPin(true);
  }
  return QVForm::WindowProc(message, wParam, lParam);
}

void OrderEntryDlg2::OnPinClicked() {
  OrderEntryDlg2Impl& i = *impl;
  if (!i.quoteWindow) return;
  i.quoteWindow->PopupPin().Toggle();
  ShowPin(i.quoteWindow->PopupPin().Pinned());
  std::shared_ptr<CommandConfirmable> command = i.command;
  Prepare(command, i.environment, false);
}

// ---- following the quote ----

void OrderEntryDlg2::HandleMessage(const Message* message) {
  OrderEntryDlg2Impl& i = *impl;
  if (!message || i.priceLocked || !i.followedQuote || !i.command) return;
  if (message->type != QuoteMessages::kRspL2Update && message->type != QuoteMessages::kRspECNUpdate) return;
  const double price = i.buySide ? i.followedQuote->visibleBid : i.followedQuote->visibleAsk;
  const double delta = price - i.trackedPrice;
  if (delta > 0.00001 || delta < -0.00001) {
    if (i.command->AdjustPrice(i.environment, delta)) RefreshValues();
  }
  i.trackedPrice = price;
  if (Exists()) Invalidate();
}

// ---- field handlers ----

void OrderEntryDlg2::OnRouteChosen(const std::string& text) {
  OrderEntryDlg2Impl& i = *impl;
  if (i.updating || !i.command) return;
  i.marketText = GetMarketFromAlias(text);
  if (i.command->SetRoute(i.environment, i.marketText)) RefreshValues();
}

void OrderEntryDlg2::OnDestinationChosen(const std::string& text) {
  OrderEntryDlg2Impl& i = *impl;
  if (i.updating || !i.command) return;
  if (auto route = std::dynamic_pointer_cast<CommandRoute>(i.command)) {
    if (Value* contra = route->Parameter("CONTRA")) {
      const std::string before = contra->ToText();
      contra->SetText(GetMarketFromAlias(text));
      if (contra->ToText() != before) RefreshValues();
    }
  }
}

void OrderEntryDlg2::OnSizeChosen(const std::string& text) {
  OrderEntryDlg2Impl& i = *impl;
  if (i.updating) return;
  i.size = std::atoi(text.c_str());
  if (i.size > 0 && i.command) i.command->AdjustSize(i.environment, i.size, true);
}

void OrderEntryDlg2::OnPriceChosen(const std::string& text) {
  OrderEntryDlg2Impl& i = *impl;
  if (i.updating) return;
  i.priceText = text;
  const double price = std::strtod(text.c_str(), nullptr);
  if (price > 0 && i.command) i.command->SetThrough(price);
}

void OrderEntryDlg2::OnDisplaySizeChosen(const std::string& text) {
  OrderEntryDlg2Impl& i = *impl;
  if (i.updating) return;
  i.displaySizeText = text;
  if (!text.empty() && i.command) {
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (end && *end == '\0' && errno == 0 && v >= INT32_MIN && v <= INT32_MAX &&
        i.command->SetDisplaySize(static_cast<int32_t>(v)))
      RefreshValues();
  }
  if (Exists()) Invalidate();
}

}  // namespace nbui::orderentry
