// The mock trade window: its kind, the popup's opening and dismissal, the accounts, the
// symbol and its data, price and size, Add, the what-if report and the layout.
#include "ui/account/NBMockTradeWnd.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/Position.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/OptionSymbol.h"
#include "Business/secmaster/SecurityMaster.h"
#include "config/ConfigHandle.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "platform/gui/KeyState.h"
#include "runtime/DpiPoints.h"
#include "ui/account/ExecutionRows.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditRadio.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/NBFont.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/TextHelpers.h"
#include "ui/controls/Units.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"
#include "ui/frame/base/Increments.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/grid/NumberText.h"
#include "ui/frame/main/LayoutKinds.h"

using nbrt::Message;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbui::frame::ConfigEmbed;
using nbui::frame::GetPriceIncrement;
using nbui::frame::GetSizeIncrement;
using nbui::frame::Layout;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVFrameWnd;
using nbui::frame::QVScreen;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;

using nbaccounts::Account;
using nbaccounts::BPModel;
using nbaccounts::ValidPrice;
using nborders::BPAmount;
using nborders::PositionLots;
using nborders::SymData;
namespace AccountMessages = nbaccounts::AccountMessages;
using nbui::grid::PlainNumberText;
using nbconfig::BPCalcParameters;
using nbconfig::ConfigHandle;
using nbconfig::ConfigValueWatch;
using nbconfig::DetachedWindowState;
using nbconfig::QVConfig;
using nbconfig::QVConfigLayout;
using nbconfig::ValueBool;
using nbconfig::ValueString;
using nbconfig::WindowState;
using plat::CRect;
using plat::CWnd;
using plat::GetKeyState;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
using plat::SetFocus;
using nbui::draw::ClickText;
using nbui::draw::DETextInRect;
using nbui::draw::InterpolateColor;
using nbui::controls::EditDrop;
using nbui::controls::EditDropImpl;
using nbui::controls::EditOption;
using nbui::controls::EditRadio;
using nbui::controls::EditSpin;
using nbui::controls::FontSpec;
using nbui::controls::GetDrawFont;
using nbui::controls::GetSharedTextRenderer;
using nbui::controls::ParseFontSpec;
using nbui::controls::PointsToPixels;
using nbui::controls::PointsToPixelsDirect;
using nbui::controls::QVResources;
using nbui::controls::Trim;
using nbbusiness::Application;

namespace nbui::account {

namespace DpiPoints = nbrt::DpiPoints;

namespace nb_adt = nbcommon::nb_adt;

using nbsecmaster::LookupOptionSymbol;
using nbsecmaster::OptionDescription;

namespace {

// Names the kind when its maker is registered and is also the identity written into the popup's
// saved state. The two must stay equal for a saved popup to be matched with its kind.
constexpr const char* kTypeName = "Mock Trade";
// The entry for no account. It is offered and accepted in test mode, and trades added under it go
// to the owner account as mock fills.
constexpr const char* kNone = "NONE";
constexpr const char* kAccountChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_";
// Includes the space, comma, apostrophe, slash and dash, by which NewSymbol tells an option
// description from a plain symbol; without them no description could be typed.
constexpr const char* kSymbolChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 /.,!'-";
constexpr int32_t kLabelFlags = 36;  // DT_SINGLELINE | DT_VCENTER
// Colour ids, not colours: UpdateWnd resolves them through the window's GetColor each time it
// runs, so the controls follow a change of scheme.
constexpr uint32_t kMockText = 0x1000018, kMockBack = 0x1000001, kMockFrame = 0x1000002, kMockDown = 0x100000B,
                   kMockUp = 0x1000007, kMockDim = 0x100000E;
constexpr COLORREF kEnabledText = 0xFFFFFF, kDisabledText = 0x696969;

// The one open popup.
NBMockTradeWnd*& OpenWindow() {
  // Handed out by reference, so callers assign to it as well as read it. DismissPopup,
  // OnFrameClosing and the destructor set it back to null, after which OpenPopup can make a new
  // window.
  static NBMockTradeWnd* open = nullptr;
  return open;
}

bool MockTestMode(QVConfig* c) {
  return c && c->Test().TestMode.value;
}

// For an option the underlying's mark comes first, which is the price OnSymData needs to work out
// the option's value. The symbol's own mark is the second choice, and 0 means that neither price
// is valid.
double SymbolPrice(const SymData& s) {
  if (ValidPrice(s.underlyingMark)) return s.underlyingMark;
  return ValidPrice(s.mark) ? s.mark : 0;
}

int32_t Px(double units) { return DpiPoints::ToPixels(units); }

// Every account of the session in id order.
std::vector<Account*> AllAccounts(Application* app) {
  // The pointers still belong to the session's account table, so use the list at once and don't
  // store it. Without a session it is empty.
  std::vector<Account*> out;
  if (app)
    for (const auto& [id, account] : app->Accounts()) out.push_back(account.get());
  return out;
}

Account* FindAccount(Application* app, const std::string& id) {
  return app ? app->FindAccount(id) : nullptr;
}

std::string DisplayName(const Account& a) { return a.secondaryName.empty() ? a.name : a.secondaryName; }

// The option chains of the window's security master (none before the login).
nbsecmaster::OptionChainRequest MasterChains(nbsecmaster::SecurityMaster* master) {
  return master ? master->OptionChains() : nbsecmaster::OptionChainRequest();
}

}  // namespace

SIZE MockTradeBlockSize(int32_t b, int32_t q, int32_t d, int32_t f) {
  // The size for line heights b and q, extra width d and gap f. With b = 20, q = 16, d = 120 and f
  // = 3, e is 25 and c is 20, so the width is 100 + 18 + 120 = 238 and the height 200 + 27 = 227.
  // The divisions are in whole numbers, so b / 3 is 6.
  const int32_t e = b + b / 4, c = q + q / 4;
  return SIZE{5 * c + 3 * (b / 3) + d, 8 * e + 9 * f};
}

std::shared_ptr<DETextInRect> MakePriceTextElement(std::optional<COLORREF>, RECT rect,
                                                   const nbui::draw::TextFont* font, COLORREF colour,
                                                   int32_t flags) {
  return std::make_shared<DETextInRect>("Price", rect, font, colour, flags, std::nullopt);
}

// ---- the kind ----------------------------------------------------------------------------------

LayoutMockTrade::LayoutMockTrade() {
  windowKind = NBMockTradeWndKind();
  creator = NewNBMockTradeWnd;
  SetMenuCaption("Add Mock Trade");
  text1 = text2 = kTypeName;
  // Worked out in pixels for the current scale and the kind's own font sizes. DefaultWindowState
  // reads this rectangle to get the size of a popup that has never been saved.
  const SIZE block = MockTradeBlockSize(PointsToPixels(font1Points), PointsToPixels(font2Points), Px(120), Px(3));
  rect = RECT{0, 0, block.cx, block.cy};
}

// A failed allocation gives null instead of an exception.
QVWnd* NewNBMockTradeWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) NBMockTradeWnd(context); }

void InstallMockTradeWnd() {
  // The first hook lets the layout code make this kind by name, the second gives the configuration
  // a state for a popup that was never saved. Both are plain functions of the kind and need no
  // open window.
  SetLayoutTypeMaker(kTypeName, [](nbconfig::QVConfig*) { return std::make_shared<LayoutMockTrade>(); });
  QVConfigLayout::MockTradePopupDefault() = [] { return NBMockTradeWnd::DefaultWindowState(); };
}

// ---- the implementation ------------------------------------------------------------------------

NBMockTradeWndImpl::NBMockTradeWndImpl(NBMockTradeWnd* owner)
    : wnd(owner), alive(std::make_shared<AliveToken>()) {
  // Callbacks for symbols hold a weak reference to this token instead of the implementation, so an
  // answer that comes after the window has gone finds nothing to call.
  alive->impl = this;
  // Fills the account list again when the setting changes. The lambda holds this, so the
  // destructor drops the watch.
  if (QVConfig* c = wnd->Config())
    accountsWatch = std::make_unique<ConfigValueWatch>(&c->Settings().MockAccounts, [this] { FillAccounts(); });
  const nbui::draw::TextFont* labelFont = GetDrawFont("Arial", PointsToPixels(9), false, false);
  auto label = [&](const char* text) {
    return std::make_shared<DETextInRect>(text, RECT{}, labelFont, 0, kLabelFlags);
  };
  sideLabel = label("Side");
  priceLabel = MakePriceTextElement(std::nullopt, RECT{}, labelFont, 0, kLabelFlags);
  sizeLabel = label("Size");
  symbolLabel = label("Symbol");
  accountLabel = label("Account");
  report = std::make_shared<DETextInRect>("", RECT{}, labelFont, 0, 0);
  // Runs the same method as the Enter key. AddMockTrade checks the input itself, so a click on a
  // greyed button adds nothing.
  addButton = std::make_shared<ClickText>("Add", RECT{}, labelFont, kDisabledText, [this](ClickText*) {
    AddMockTrade();
    return true;
  });
  accountBox = std::make_unique<EditDrop>(
      NBMockTradeWnd::kAccountBoxId,
      [this](const EditDropImpl::Entry& e) { OnAccountEntry(e.key, e.caption, e.value); }, 36,
      EditDropImpl::editable, true, false, false, kAccountChars, 63, true, 0, 0xFFFFFF, 0);
  symbolBox = std::make_unique<EditDrop>(
      NBMockTradeWnd::kSymbolBoxId, [this](const EditDropImpl::Entry& e) { NewSymbol(e.key); }, 36,
      EditDropImpl::editable, true, true, false, kSymbolChars, 35, true, 0, 0xFFFFFF, 0);
  symbolBox->EnableSymbolEntry();
  // The keys are the sides used throughout: 0 is buy, 1 is sell and -1 means nothing chosen.
  // UpdateWnd sets the options again with colours and must keep the same keys.
  sideRadio = std::make_unique<EditRadio>(
      NBMockTradeWnd::kSideRadioId, std::vector<EditOption>{{1, "Sell", 0, 0}, {0, "Buy", 0, 0}},
      [this](int32_t key) {
        // A key other than the two sides clears the choice, and UpdateAddButton then turns the
        // button off.
        sideRadio->Select(key == 0 || key == 1 ? key : -1);
        UpdateAddButton();
      },
      0, 0, 0);
  // Text that is not a number is read as 0 by atof, and with a price of 0 no trade can be added.
  // The step comes from PriceStep, which asks the configuration.
  priceSpin = std::make_unique<EditSpin>(
      NBMockTradeWnd::kPriceSpinId, [this](const std::string& text) { SetPrice(std::atof(text.c_str())); }, -4, -2,
      false, false, [this](bool up, bool alt, bool shift, bool ctrl) { return PriceStep(up, alt, shift, ctrl); });
  sizeSpin = std::make_unique<EditSpin>(
      NBMockTradeWnd::kSizeSpinId, [this](const std::string& text) { SetSize(std::atoi(text.c_str())); }, 0, 0, false,
      false, [this](bool up, bool alt, bool shift, bool ctrl) { return SizeStep(up, alt, shift, ctrl); });
  // The strip's two fonts: A (and A bold) for the controls, B for the labels.
  std::string specA = "Arial,9,B,N,N,0", specB = "Arial,9,N,N,N,0";
  if (QVConfig* c = wnd->Config()) {
    specA = c->Settings().IndexFieldSymbolFont.value;
    specB = c->Settings().IndexFieldValueFont.value;
  }
  const FontSpec a = ParseFontSpec(specA), b = ParseFontSpec(specB);
  // The point sizes are kept beside the fonts because the row heights and the smallest and largest
  // window sizes are worked out from them.
  pointsA = a.pointSize;
  pointsB = b.pointSize;
  fontA = QVResources::Get().GetFont(a.face, PointsToPixels(a.pointSize), a.bold, a.italic, false, false, true);
  // Font A with bold forced on, whatever the setting says; the two drop-downs get it next to the
  // normal one.
  fontABold = QVResources::Get().GetFont(a.face, PointsToPixels(a.pointSize), true, a.italic, false, false, true);
  fontB = QVResources::Get().GetFont(b.face, PointsToPixels(b.pointSize), b.bold, b.italic, false, false, true);
}

NBMockTradeWndImpl::~NBMockTradeWndImpl() {
  // Cleared first: a callback that still manages to lock the token during the teardown sees it and
  // returns. Then the account, the setting and the symbol request are let go before the remaining
  // members are destroyed.
  alive->engaged = false;
  watchedAttachment = attachment();
  accountsWatch.reset();
  request.reset();
}

// This switch decides whether the selected account is watched, whether the what-if report is
// worked out and shown, and whether the window may grow beyond its normal largest size.
bool NBMockTradeWndImpl::TestBP() const {
  QVConfig* c = wnd->Config();
  return c && c->Test().TestMockBP.value;
}

void NBMockTradeWndImpl::HandleMessage(const Message* message) {
  // The account is watched for all its messages, but the report depends on positions, so the
  // others are ignored.
  if (message && message->type == AccountMessages::kPositionChange) Recompute();
}

void NBMockTradeWndImpl::FillAccounts() {
  std::vector<EditDropImpl::Entry> entries;
  // In test mode the entry for no account comes first with the value 0; real accounts count from
  // 1. The list therefore has no negative values, and OnAccountEntry relies on this to recognise
  // typed text.
  if (MockTestMode(wnd->Config())) entries.emplace_back(kNone, 0, kNone);
  accountNames.clear();
  int32_t index = 1;
  for (Account* a : AllAccounts(wnd->Context().Session())) {
    if (!a) continue;
    const std::string& id = a->name;
    entries.emplace_back(id, index++, id);
    // AddMockTrade looks here for a caption when it has to add an account to the session. The map
    // is rebuilt with the list, so names typed earlier are forgotten.
    accountNames[id] = DisplayName(*a);
  }
  accountBox->SetItems(entries);
  // Keeps the last account if it is still listed and otherwise tries the first entry.
  // SelectAccount may decline that one too, in which case the stored account stays.
  const bool listed = std::any_of(entries.begin(), entries.end(),
                                  [&](const EditDropImpl::Entry& e) { return e.key == lastAccount.value; });
  if (listed)
    SelectAccount(lastAccount.value);
  else if (!entries.empty())
    SelectAccount(entries.front().key);
  wnd->ScheduleSettingsApply();
}

void NBMockTradeWndImpl::SelectAccount(const std::string& id) {
  // The account watched so far is remembered so that the code below can tell a real change from
  // choosing the same account again.
  Account* before = watched;
  if (TestBP()) watched = nullptr;
  if (id != kNone) {
    Account* a = FindAccount(wnd->Context().Session(), id);
    // An account of another kind, or an id the session doesn't know, changes neither the stored
    // account nor the box. With the report switched on, watching stops in that case, as watched
    // was cleared above.
    if (a && a->kind == 2) {
      if (TestBP()) watched = a;
      lastAccount.Set(id, true);
      accountBox->Select(id);
    }
  } else if (MockTestMode(wnd->Config())) {
    lastAccount.Set(kNone, true);
    accountBox->Select(kNone);
  }
  if (TestBP() && watched != before) {
    // The old attachment is dropped before the new one is made, so messages of the previous
    // account no longer arrive. If nothing is watched now, the empty attachment remains. Choosing
    // the same account again skips this and the costly Recompute.
    watchedAttachment = attachment();
    if (watched) watchedAttachment = watched->AttachReturningAttachment(this, {ObserverSet::kAll});
    Recompute();
  }
  UpdateAddButton();
  wnd->ScheduleSettingsApply();
}

void NBMockTradeWndImpl::OnAccountEntry(const std::string& typedKey, const std::string& caption, int32_t index) {
  std::string key = typedKey, name = caption;
  // A negative value means the text was typed and not picked from the list. The session turns it
  // into an account id; without a session the key is empty and the stored account stays as it is.
  if (index < 0) {
    name = std::string(Trim(typedKey));
    if (Application* app = wnd->Context().Session()) {
      key = app->ShortAccountId(name);
    } else {
      key.clear();
    }
    // Remembers the name as typed, so that AddMockTrade can create the account with it if the
    // session has none under this id.
    if (!key.empty()) accountNames[key] = name;
  }
  if (!key.empty()) {
    lastAccount.Set(key, true);
    accountBox->SelectItem(EditDropImpl::Entry(key, index, key));
  }
  UpdateAddButton();
  wnd->ScheduleSettingsApply();
}

void NBMockTradeWndImpl::NewSymbol(const std::string& text) {
  // The old symbol's data is dropped before the new one is looked up. Until OnSymData accepts an
  // answer there is no symData, so the Add button is off and a trade for the previous symbol can't
  // slip through.
  symData.reset();
  request.reset();
  requestedSymbol.clear();
  symbolBox->Select("");
  // Makes an option lookup still under way out of date: its callback compares the count it took
  // with this one.
  ++lookups;
  // A text without any of these characters is taken as a plain symbol and requested directly;
  // "XYZ" goes this way, while "XYZ 50 C" goes through the option lookup first.
  if (text.find_first_of(" ,'/-") == std::string::npos) {
    SetWndSymbol(std::string(Trim(text)));
  } else {
    const uint64_t mine = lookups;
    std::weak_ptr<AliveToken> token = alive;
    auto done = [token, mine](const std::string& symbol) {
      auto t = token.lock();
      if (!t || !t->engaged || t->impl->lookups != mine) return;  // a newer symbol was typed
      t->impl->SetWndSymbol(symbol);
    };
    LookupOptionSymbol(text, done, this, MasterChains(wnd->Context().SecurityMaster()));
  }
  UpdateAddButton();
}

void NBMockTradeWndImpl::SetWndSymbol(const std::string& symbol) {
  // A lookup that found nothing gives an empty symbol; the window then stays without data and Add
  // stays off.
  if (symbol.empty()) return;
  // Set before the request is made, since OnSymData compares the answer's symbol with it and drops
  // the answer if the two differ.
  requestedSymbol = symbol;
  std::weak_ptr<AliveToken> token = alive;
  auto done = [token, symbol](const std::shared_ptr<const SymData>& data) {
    auto t = token.lock();
    if (t && t->engaged) t->impl->OnSymData(symbol, data);
  };
  request = wnd->Context().MarketData().RequestSymData(symbol, done);
  wnd->ScheduleSettingsApply();
}

void NBMockTradeWndImpl::OnSymData(const std::string& requested, const std::shared_ptr<const SymData>& data) {
  // An answer for a symbol typed before the current one is dropped.
  if (requested != requestedSymbol || !data || !data->valid) return;
  // Each accepted answer writes the price again, but the side and the size are filled in just
  // where none is set yet, so a choice already made survives.
  symData = data;
  symbolBox->Select(data->option ? OptionDescription(*data->option, wnd->Context().SecurityMaster()) : data->symbol);
  if (Side() < 0) {
    sideRadio->Select(0);
    wnd->ScheduleSettingsApply();
  }
  if (data->option) {
    const double underlying = SymbolPrice(*data);
    const double strike = data->option->strike;
    // An option is priced at its intrinsic value. With the underlying at 105 and a strike of 100 a
    // call gets 5, while a put would get -5 and is set to 0. At a price of 0 the Add button stays
    // off until a price is entered.
    SetPrice(std::max(0.0, data->GetOptionSide() == 'C' ? underlying - strike : strike - underlying));
    // One contract for an option, 100 shares otherwise.
    if (GetSize() == 0) SetSize(1);
  } else {
    SetPrice(SymbolPrice(*data));
    if (GetSize() == 0) SetSize(100);
  }
  UpdateAddButton();
}

// Negative prices become 0. The number is kept as the text of the spin control and nowhere else,
// and GetPrice parses it from there, so a value is as exact as the text shown.
void NBMockTradeWndImpl::SetPrice(double price) { priceSpin->SetText(PlainNumberText(std::max(price, 0.0), 2, 4)); }

double NBMockTradeWndImpl::GetPrice() const { return std::atof(priceSpin->GetValueText().c_str()); }

void NBMockTradeWndImpl::SetSize(int32_t size) { sizeSpin->SetText(std::to_string(std::max(size, 0))); }

// Read from the control's text as well; text that doesn't start with a number counts as 0.
int32_t NBMockTradeWndImpl::GetSize() const { return std::atoi(sizeSpin->GetValueText().c_str()); }

int32_t NBMockTradeWndImpl::Side() const { return sideRadio->Impl().selected; }

double NBMockTradeWndImpl::PriceStep(bool up, bool alt, bool shift, bool ctrl) const {
  return GetPriceIncrement(wnd->Config(), up, alt, shift, ctrl);
}

double NBMockTradeWndImpl::SizeStep(bool up, bool alt, bool shift, bool ctrl) const {
  // Options go up or down by one contract whichever modifier keys are held; for other symbols the
  // configured increments apply. Before the data has arrived the symbol counts as not being an
  // option.
  if (symData && symData->option) return up ? 1 : -1;
  return GetSizeIncrement(wnd->Config(), up, alt, shift, ctrl);
}

void NBMockTradeWndImpl::UpdateAddButton() {
  // Call this after a change to the account, symbol, side, price or size. It needs all five: for
  // example a size of 0 or an unset side of -1 is enough to turn the button off.
  canAdd = !lastAccount.value.empty() && symData && GetPrice() > 0 && GetSize() > 0 && Side() >= 0;
  addButton->colour = canAdd ? kEnabledText : kDisabledText;
  // A button that has just been turned off must not keep the state of a click or hover begun while
  // it was on.
  if (!canAdd) addButton->ResetState();
  addButton->Invalidate();
}

void NBMockTradeWndImpl::AddMockTrade() {
  const std::string id = lastAccount.value;
  const double price = GetPrice();
  const int32_t size = GetSize();
  const int32_t side = Side();
  // The conditions are tested again instead of trusting canAdd, because the Enter key comes here
  // without going through the button.
  if (symData && !id.empty() && price > 0 && size > 0 && side >= 0) {
    const bool buy = side == 0;
    if (id != kNone) {
      Account* a = FindAccount(wnd->Context().Session(), id);
      // An account that was typed but isn't in the session is added first, under the name
      // remembered for it or, failing that, its id; then it is looked up again, as AddAccount's
      // result isn't used.
      if (!a) {
        const auto name = accountNames.find(id);
        const std::string caption = name == accountNames.end() ? id : name->second;
        if (Application* app = wnd->Context().Session()) app->AddAccount(id, caption);
        a = FindAccount(wnd->Context().Session(), id);
      }
      // The side goes into the sign of the size: buying 100 posts 100, selling 100 posts -100.
      if (a) a->PostPositionUpdate(symData->symbol, price, buy ? size : -size, false);
    } else if (owner) {
      owner->AddMockFill(symData->symbol, price, buy, size);
    }
  }
  // An unpinned popup closes even if the input was incomplete and no trade was added; a pinned one
  // stays for the next entry.
  if (!pinned.value) NBMockTradeWnd::DismissPopup();
}

void NBMockTradeWndImpl::Recompute() {
  Account* a = FindAccount(wnd->Context().Session(), lastAccount.value);
  if (!a || !TestBP()) return;
  // Both models use the same parameters, so any difference between them comes from the positions
  // alone.
  auto parameters = std::make_shared<const BPCalcParameters>(a->GetCalcParameters());
  std::shared_ptr<BPModel> overnight = BPModel::Make(a, parameters, 0);
  std::shared_ptr<BPModel> previous = BPModel::Make(a, parameters, 0);
  // Splits the executions: those with an earlier time make up the previous state, and those at or
  // after it count as this session's trades.
  const int64_t sessionStart = executions::SessionStart(wnd->Context().Session());
  for (const auto& [symbol, position] : a->positions) {
    if (!position) continue;
    overnight->AddPosition(position->lots);
    // The lots are rebuilt from the executions before the session start, and the position's own
    // lots are left untouched. A position opened in this session gives an empty set here.
    PositionLots before(position->lots.symData, a);
    for (const auto& e : position->lots.all)
      if (e && e->time < sessionStart) before.Add(*e);
    previous->AddPosition(before);
  }
  // Done after the last position has been added and before any figure is read, so that hedges
  // across all positions are taken into account.
  overnight->RehedgeAll();
  previous->RehedgeAll();
  const BPAmount closedPL = a->GetClosedPL();
  const double closed = closedPL[0] + closedPL[1];
  // Closed losses count and closed gains don't, and the growth in overnight maintenance is taken
  // off. With -200 closed and maintenance going from 3000 to 5000 the change is -200 - 2000 =
  // -2200; with 300 closed it is 0 - 2000 = -2000.
  const double change =
      std::min(closed, 0.0) - (overnight->NightMaintenanceInUse() - previous->NightMaintenanceInUse());
  reportText = DisplayName(*a) + " excess change = " + PlainNumberText(change, 0, 4) + "\n\nOvernight:\n" +
               overnight->ToString() + "\n\nPrevious Overnight:\n" + previous->ToString() + "\n";
  report->text = reportText;
  wnd->ScheduleSettingsApply();
}

void NBMockTradeWndImpl::UpdateWnd() {
  auto color = [&](uint32_t id) { return wnd->GetColor(id); };
  const COLORREF t = color(kMockText), b = color(kMockBack), f = color(kMockFrame);
  // The labels are drawn halfway between the background and the text colour, so they step back
  // behind the controls.
  const COLORREF labelColour = InterpolateColor(0.5, b, t);
  const int32_t u = Px(14) / 3, m = Px(70);
  // The row heights come from the font sizes: a 9-point font gives controls of 13.5 points, and
  // labels of 11.25 points, before the conversion to pixels.
  const int32_t h1 = PointsToPixelsDirect(pointsA * 1.5), h2 = PointsToPixelsDirect(pointsB * 1.25);
  const nbui::draw::TextFont* labelFont = QVResources::TextFontOf(fontB);
  const nbui::draw::TextFont* controlFont = QVResources::TextFontOf(fontA);
  // The width of the label column, measured on "Account" and widened by half, plus two margins.
  // The controls begin where it ends.
  const int32_t l = static_cast<int32_t>(
      1.5 * (labelFont ? GetSharedTextRenderer().GetTextExtent("Account", labelFont).cx : 0) + 2 * u);
  CRect client;
  // Without a window the rectangle stays empty; the lower limits on e and g below still give
  // usable sizes.
  if (wnd->GetSafeHwnd()) wnd->CWnd::GetClientRect(&client);
  const SIZE block = MockTradeBlockSize(PointsToPixels(pointsA), PointsToPixels(pointsB), Px(200), Px(20));
  int32_t width = client.Width(), height = client.Height();
  // With the report shown the controls keep to a block at the left, however wide the window is,
  // and the rest is left for the report.
  if (TestBP()) {
    width = std::min<int32_t>(block.cx, width);
    height = std::min<int32_t>(block.cy, height);
  }
  // The controls are never narrower than 70 points, so in a very narrow window they run past its
  // edge instead of collapsing.
  const int32_t e = std::max(m, width - l - u), r = std::max(h1, h2);
  // The height is shared out as seven rows with eight gaps. At a height of 200 with rows of 20 the
  // gap is (200 - 140) / 8 = 7 pixels. A window too low for the rows gets gaps of one point.
  const int32_t g = std::max(Px(1), (height - 7 * r) / 8);
  DETextInRect* labels[5] = {symbolLabel.get(), accountLabel.get(), sideLabel.get(), priceLabel.get(),
                             sizeLabel.get()};
  nbui::draw::IWindowElement* controls[5] = {symbolBox.get(), accountBox.get(), sideRadio.get(),
                                                  priceSpin.get(), sizeSpin.get()};
  for (int i = 0; i < 5; ++i) {
    // The shorter of the two is moved down so that label and control end on the same line. With
    // controls of 20 and labels of 15 pixels the label starts 5 lower and both end at 20 within
    // the row.
    const int32_t labelTop = std::max(h1 - h2, 0) + (i + 1) * g + i * r;
    labels[i]->Place(RECT{u, labelTop, u + Px(70), labelTop + h2});
    labels[i]->colour = labelColour;
    labels[i]->font = labelFont;
    const int32_t top = std::max(h2 - h1, 0) + (i + 1) * g + i * r;
    controls[i]->SetPlacement(RECT{l, top, l + e, top + h1});
  }
  // The same rectangle the loop gave the second row, set again with two more arguments. If the
  // order of the rows or the row formula changes, this line has to change with it.
  accountBox->SetPlacement(RECT{l, std::max(h2 - h1, 0) + 2 * g + r, l + e, std::max(h2 - h1, 0) + 2 * g + r + h1},
                           u / 2, 2);
  // The top of the seventh row; the sixth stays empty and sets the button apart from the fields.
  // The button takes the right two thirds of the control column.
  const int32_t addTop = 7 * g + 6 * r;
  addButton->SetPlacement(RECT{l + e / 3, addTop, l + e / 3 + 2 * e / 3, addTop + h1});
  addButton->SetButtonStyle(t, b, false);
  addButton->font = controlFont;
  for (EditDrop* drop : {accountBox.get(), symbolBox.get()}) {
    drop->SetColors(t, b, f);
    drop->SetFont(fontA, fontABold);
  }
  sideRadio->SetOptions({{1, "Sell", color(kMockDown), t}, {0, "Buy", color(kMockUp), t}});
  sideRadio->SetColors(b, color(kMockDim), f);
  sideRadio->SetFont(fontA);
  for (EditSpin* spin : {priceSpin.get(), sizeSpin.get()}) {
    spin->SetColors(t, b, f);
    spin->SetFont(fontA);
  }
  // Comes after the styling, so the button ends up in the colour that tells whether a trade can be
  // added.
  UpdateAddButton();
  if (TestBP()) {
    // Starts to the right of the control block and takes the rest of the client area. With the
    // switch off the element is hidden instead.
    report->Place(RECT{block.cx + u, g, client.Width() - u, client.Height() - g});
    report->colour = t;
    report->font = controlFont;
    report->visible = 1;
  } else {
    report->visible = 0;
  }
}

// ---- the window --------------------------------------------------------------------------------

NBMockTradeWnd::NBMockTradeWnd(const nbui::frame::WindowContext& context) : frame::QVBaseWnd2(context), impl(std::make_unique<NBMockTradeWndImpl>(this)) {
  // The pin state and the last account are registered by address, so they are saved and restored
  // with the window. DefaultWindowState writes the same two keys and must be kept in step.
  AddEntry("P", &impl->pinned, 0);
  AddEntry("LA", &impl->lastAccount, 0);
}

NBMockTradeWnd::~NBMockTradeWnd() {
  if (OpenWindow() == this) OpenWindow() = nullptr;
  // The controls were attached to this window but belong to the implementation, so they are
  // detached before it is destroyed; otherwise the window would be left with elements that no
  // longer exist.
  for (nbui::draw::IWindowElement* c :
       std::initializer_list<nbui::draw::IWindowElement*>{impl->accountBox.get(), impl->symbolBox.get(),
                                                               impl->sideRadio.get(), impl->priceSpin.get(),
                                                               impl->sizeSpin.get(), impl->addButton.get()})
    c->Detach();
  impl.reset();
}

bool NBMockTradeWnd::Create(std::shared_ptr<Layout> given) {
  // A layout of another kind is not kept here, and GetLayout then falls back to the base class.
  // The cast takes its own reference, because given is moved into the base call below.
  if (given && nb_adt::is<LayoutMockTrade>(*given)) layout = std::static_pointer_cast<LayoutMockTrade>(given);
  // Noted before the window is created; AddMockTrade uses this account for trades entered without
  // one.
  impl->owner = CurrentAccount();
  return QVBaseWnd2::Create(std::move(given));
}

std::shared_ptr<Layout> NBMockTradeWnd::GetLayout() { return layout ? layout : QVBaseWnd2::GetLayout(); }

SIZE NBMockTradeWnd::GetMinTrackSize() {
  // The same formula as the largest size, with 70 points of extra width and gaps of 1 where that
  // one has 200 and 20, so both limits follow the fonts.
  return MockTradeBlockSize(PointsToPixels(impl->pointsA), PointsToPixels(impl->pointsB), Px(70), Px(1));
}

SIZE NBMockTradeWnd::GetMaxTrackSize() {
  // The report needs room beyond the block of controls, so the base class sets the limit while it
  // is on.
  if (impl->TestBP()) return QVBaseWnd2::GetMaxTrackSize();
  return MockTradeBlockSize(PointsToPixels(impl->pointsA), PointsToPixels(impl->pointsB), Px(200), Px(20));
}

void NBMockTradeWnd::OnInitialized() { CreateElements(); }

void NBMockTradeWnd::CreateElements() {
  // Guards against a second run, which would add the elements and attach the controls twice.
  if (elementsMade) return;
  elementsMade = true;
  auto& d = *impl;
  for (const auto& label : {d.sideLabel, d.priceLabel, d.sizeLabel, d.symbolLabel, d.accountLabel}) AddElement(label);
  // Decided once, when the elements are made: turning the switch on later lets UpdateWnd place the
  // report, but does not add it to this window.
  if (d.TestBP()) AddElement(d.report);
  d.addButton->AttachTo(this);
  d.accountBox->AttachTo(this);
  d.symbolBox->AttachTo(this);
  d.sideRadio->AttachTo(this);
  d.priceSpin->AttachTo(this);
  d.sizeSpin->AttachTo(this);
  // The order matters: the list must be filled before an account can be selected in it, and the
  // prefilled values come last so that they win over the account FillAccounts chose.
  d.FillAccounts();
  d.UpdateWnd();
  ShowPrefilled();
}

void NBMockTradeWnd::OnEmbedApply() {
  impl->UpdateWnd();
  QVBaseWnd2::OnEmbedApply();
}

RECT NBMockTradeWnd::CentredAt(POINT point, SIZE size) {
  // Right and bottom are worked out from left and top, so an odd size isn't lost to rounding: a
  // width of 101 centred on 200 runs from 150 to 251. PlaceRect then has the last word on the
  // position.
  const RECT r{point.x - size.cx / 2, point.y - size.cy / 2, point.x - size.cx / 2 + size.cx,
               point.y - size.cy / 2 + size.cy};
  return QVScreen::Instance()->PlaceRect(r, QVScreen::kKeepIfCovered);
}

void NBMockTradeWnd::ShowPrefilled() {
  auto& d = *impl;
  // The account given to Open wins over the one remembered from the last use; if both are empty
  // the selection stays as it is.
  if (!d.prefillAccount.empty())
    d.SelectAccount(d.prefillAccount);
  else if (!d.lastAccount.value.empty())
    d.SelectAccount(d.lastAccount.value);
  // A price or size of 0 or less means none was given, and the control keeps its value.
  if (d.prefillPrice > 0) d.SetPrice(d.prefillPrice);
  if (d.prefillSize > 0) d.SetSize(d.prefillSize);
  // Comes after the size on purpose: OnSymData fills in a default size where none is set, so one
  // given here is kept.
  if (!d.prefillSymbol.empty()) d.NewSymbol(d.prefillSymbol);
  if (QVDetachedFrame* f = GetDetachedFrame()) {
    f->SetPinState(d.pinned.value);
    // An unpinned popup is moved to the point it was opened for; a pinned one stays where the user
    // left it.
    if (!d.pinned.value) {
      CRect r;
      f->GetWindowRect(&r);
      const RECT placed = CentredAt(d.prefillPoint, SIZE{r.Width(), r.Height()});
      // The zero width and height are ignored because of SWP_NOSIZE; the window is moved without
      // changing its size, its order or the active window.
      f->SetWindowPos(static_cast<const CWnd*>(nullptr), placed.left, placed.top, 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
    }
    f->ShowWindow(SW_SHOWNORMAL);
  }
  if (GetSafeHwnd()) SetFocus();
  ScheduleSettingsApply();
}

DetachedWindowState NBMockTradeWnd::DefaultWindowState() {
  LayoutMockTrade kind;
  DetachedWindowState state;
  // Left and top are not set here, so right and bottom carry the width and height, converted from
  // the pixels of the kind's rectangle.
  DpiPoints::FromPixels(kind.rect.right - kind.rect.left, state.right);
  DpiPoints::FromPixels(kind.rect.bottom - kind.rect.top, state.bottom);
  std::unique_ptr<ConfigEmbed> embed = ConfigEmbed::MakeDefaultEmbed(kTypeName);
  ValueBool pinned{false};
  ValueString lastAccount{""};
  embed->AddEntry("P", &pinned, 0);
  embed->AddEntry("LA", &lastAccount, 0);
  state.window = WindowState::FromSettings(kTypeName, embed->Write());
  return state;
}

NBMockTradeWnd* NBMockTradeWnd::OpenPopup(nbui::frame::IWindowManager* windows) {
  // There is at most one popup: an open one is returned as it is, whichever window manager asks.
  if (NBMockTradeWnd* open = OpenWindow()) return open;
  // The popup's place is kept in the configuration the frame hands its windows.
  QVFrameWnd* main = dynamic_cast<QVFrameWnd*>(windows);
  if (!main) return nullptr;
  const ConfigHandle handed = main->UserConfig();
  QVConfig* config = handed.Get();
  QVConfigLayout* section = config ? config->Layout() : nullptr;
  if (!section) return nullptr;
  DetachedWindowState state = section->MockTradePopup.value;
  // The identity is set again whatever was stored, since it is what selects the kind of window to
  // restore.
  state.window.identity = kTypeName;
  section->MockTradePopup.Set(state, true);
  QVDetachedFrame* frame = main->RestoreDetachedFrame(state, main->CurrentPage());
  auto* window = frame ? dynamic_cast<NBMockTradeWnd*>(frame->Hosted()) : nullptr;
  // If the restored frame hosts something else, or nothing, it is closed again so that no empty
  // frame is left behind, and the caller gets null.
  if (!window) {
    if (frame) main->CloseFrameOnPage(frame, main->CurrentPage(), nullptr);
    return nullptr;
  }
  // The popup's frame carries the pin button.
  frame->Impl().thin = true;
  frame->Relayout(true);
  // Set last, once the window is known to be complete; the failures above leave the pointer null,
  // so the next call tries again.
  OpenWindow() = window;
  return window;
}

NBMockTradeWnd* NBMockTradeWnd::Open(nbui::frame::IWindowManager* windows, POINT point, const std::string& accountId,
                                     const std::string& symbol, double price, int32_t size) {
  NBMockTradeWnd* window = OpenPopup(windows);
  if (!window) return nullptr;
  auto& d = *window->impl;
  // The values are stored first and applied separately, because a new window may not have its
  // controls yet.
  d.prefillPoint = point;
  d.prefillAccount = accountId;
  d.prefillSymbol = symbol;
  d.prefillPrice = price;
  d.prefillSize = size;
  // A window that is already active takes the values now. One that isn't gets them at the end of
  // CreateElements, which calls ShowPrefilled itself.
  if (window->IsSettingsActive()) window->ShowPrefilled();
  return window;
}

void NBMockTradeWnd::DismissPopup() {
  NBMockTradeWnd* open = OpenWindow();
  if (!open) return;
  // The main frame that made the popup closes its frame.
  QVFrameWnd* main = QVFrameWnd::Of(open->Context());
  QVDetachedFrame* frame = open->GetDetachedFrame();
  // Saves the popup's state while the frame still exists. It also clears the open pointer, so
  // OnPageRemoved doesn't save a second time when the frame is closed later.
  if (frame) open->OnFrameClosing();
  OpenWindow() = nullptr;
  if (!frame) return;
  frame->ClearPagePlacements();
  // The handle is copied now, because the posted function may run after the frame has gone; it
  // tests the handle before it touches the frame pointer.
  HWND handle = frame->GetSafeHwnd();
  if (main)
    main->PostToUIThread([handle, frame](QVFrameWnd* m) {
      if (m && IsWindow(handle)) m->CloseFrameOnPage(frame, m->CurrentPage(), nullptr);
    });
}

void NBMockTradeWnd::OnFrameClosing() {
  QVDetachedFrame* frame = GetDetachedFrame();
  QVConfig* config = Config();
  if (frame && config && config->Layout()) {
    // Starts from the stored state, so anything SaveState doesn't write keeps its earlier value.
    DetachedWindowState state = config->Layout()->MockTradePopup.value;
    frame->SaveState(state, -1);
    state.window.identity = kTypeName;
    config->Layout()->MockTradePopup.Set(state, true);
  }
  if (OpenWindow() == this) OpenWindow() = nullptr;
}

void NBMockTradeWnd::OnPageRemoved(QVDetachedFrame* frame, int page, int nextPage) {
  // Reached with the pointer still set when the popup goes by another way than DismissPopup, such
  // as its frame being closed directly; the state is then saved here.
  if (OpenWindow() == this) OnFrameClosing();
  QVBaseWnd2::OnPageRemoved(frame, page, nextPage);
}

void NBMockTradeWnd::OnPinClicked(int, POINT) { OnPinToggled(); }

void NBMockTradeWnd::OnPinToggled() {
  QVDetachedFrame* frame = GetDetachedFrame();
  // With a frame its own pin state is the one that is reversed, and the setting is brought into
  // line with it; without a frame the setting alone is reversed.
  const bool now = frame ? !frame->Impl().pinned : !impl->pinned.value;
  if (frame) frame->SetPinState(now);
  impl->pinned.Set(now, true);
}

bool NBMockTradeWnd::OnChar(UINT c) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  // Letters and "!", "," and "." start a symbol; digits and other characters are declined and go
  // on to the base class.
  if (!letter && c != '!' && c != ',' && c != '.') return false;
  // The character goes to the symbol box, so the user can type a symbol without clicking into the
  // box first.
  impl->symbolBox->ForwardChar(static_cast<char32_t>(c), 0);
  return true;
}

BOOL NBMockTradeWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
    // Bit 30 of lParam is set if the key was already down. Holding Enter therefore adds one trade
    // and not a series of them.
    const bool repeated = (msg->lParam & (1 << 30)) != 0;
    // With Shift, Ctrl or Alt held, Enter and Escape keep their usual handling in the base class.
    const bool modified = GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
    if (!repeated && !modified) {
      if (msg->wParam == VK_RETURN)
        impl->AddMockTrade();
      else
        DismissPopup();
      return TRUE;
    }
  }
  // Applies when this window itself has the focus. Characters for a child window, such as an edit
  // field, carry another handle and pass through.
  if (msg->message == WM_CHAR && msg->hwnd == GetSafeHwnd() && OnChar(static_cast<UINT>(msg->wParam))) return TRUE;
  return QVBaseWnd2::PreTranslateMessage(msg);
}

LRESULT NBMockTradeWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Catches characters that are sent straight to the window without going through the message
  // loop. One already taken in PreTranslateMessage isn't dispatched, so no character is entered
  // twice.
  if (message == WM_CHAR && OnChar(static_cast<UINT>(wParam))) return 0;
  return QVBaseWnd2::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::account
