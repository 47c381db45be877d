/*
 * Lets the user add or edit one price or volume alert. The constructors fill the state and build
 * the drawn controls before a window exists; OnInitDialog then attaches them to the form's
 * service, loads the configuration's defaults and, when editing, lays the alert's own values over
 * them. Control callbacks and the keys caught in PreTranslateMessage work on that same state, and
 * UpdateOk ties the OK picture to whether it can be stored. OnOK hands the state to
 * AlertDialogState::Ok, which changes the configuration without touching a window, and posts the
 * resulting line to the message log.
 */
#include "ui/alerts/PAlertAddStockDlg.h"

#include <algorithm>
#include <cmath>

#include "Business/alerts/MessagesCache.h"
#include "Business/marketdata/Quote.h"
#include "config/ConfigText.h"
#include "config/QVConfig.h"
#include "platform/core/Clock.h"
#include "platform/gui/KeyState.h"
#include "runtime/DpiPoints.h"
#include "runtime/TextHelpers.h"
#include "ui/alerts/AlertTexts.h"
#include "ui/controls/BuiltInLayouts.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditRadio.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/StockInput.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEBitmap.h"
#include "ui/draw/SolidButton.h"
#include "ui/pictures/TriArrowPic.h"
#include "ui/draw/UIStyle.h"
#include "ui/pictures/ClosePic.h"
#include "ui/frame/base/Increments.h"
#include "ui/frame/base/QVScreen.h"

using nbui::frame::GetSizeIncrement;
using nbui::frame::QVScreen;

using nbconfig::AddAlert;
using nbconfig::AlertDesc;
using nbconfig::AlertParams;
using nbconfig::QVConfig;
using nbconfig::QVConfigAlerts;
namespace cfgtext = nbconfig::cfgtext;
namespace qt = nbconfig::qt;
using plat::CBrush;
using plat::CDC;
using plat::CFont;
using plat::CWnd;
using plat::DS_SETFONT;
using plat::DialogTemplate;
using plat::ES_AUTOVSCROLL;
using plat::ES_MULTILINE;
using plat::GetFocus;
using plat::GetKeyState;
using plat::IDOK;
using plat::MSG;
using plat::RECT;
using plat::SetFocus;
using plat::SetWindowPos;
using nbui::draw::ClickText;
using nbui::draw::DEBorder;
using nbui::draw::GetUIStyle;
using nbnet::Service;
using nbui::controls::AlertDialogOpening;
using nbui::controls::EditDrop;
using nbui::controls::EditDropImpl;
using nbui::controls::EditOption;
using nbui::controls::EditRadio;
using nbui::controls::EditSpin;
using nbui::controls::EditSpinImpl;
using nbui::controls::FormLayout;
using nbui::controls::GetDrawFont;
using nbui::controls::MakeAlertLayout;
using nbui::controls::QVForm;
using nbui::controls::QVMessageBox;
using nbui::controls::QVResources;

namespace nbui::alerts {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::ParseDouble;

using nbmarketdata::Quote;


namespace {

int DlgPx(double points) { return DpiPoints::ToPixels(points); }
// Converts both edges from points instead of converting the width by itself, so two boxes that
// meet at one point value also meet at one pixel whatever the rounding.
RECT DlgBox(double left, double top, double width, double height) {
  return RECT{DlgPx(left), DlgPx(top), DlgPx(left + width), DlgPx(top + height)};
}

// The position is tied to stored values: caption i has the drop list key 100 + i, and i itself is
// saved as the alert's price source. Reordering the captions would change the meaning of saved
// alerts.
constexpr const char* kKindCaptions[] = {"Last", "Bid", "Ask"};
// The position is the sound index saved with the alert, while the drop list's value is one higher:
// "Beep" is index 2 and value 3. Ok() subtracts the one and OnInitDialog adds it back.
constexpr const char* kSoundCaptions[] = {"No Sound", "Asterisk", "Beep", "Exclamation", "Hand", "Question"};
constexpr const char* kDropChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_";

// The function-local static makes the registration run once, on the first call; later calls just
// return the same template.
const DialogTemplate& DlgTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.style = WS_POPUP | WS_CLIPCHILDREN | DS_SETFONT;
    d.cx = 89;
    d.cy = 125;
    d.fontFace = L"Microsoft Sans Serif";
    d.pointSize = 10;
    plat::RegisterDialogTemplate(PAlertAddStockDlg::kTemplate, d);
    return d;
  }();
  return t;
}

// Evaluated as an argument of the QVForm constructor, so the template is registered before the
// base class receives kTemplate.
std::shared_ptr<FormLayout> DialogLayout() {
  (void)DlgTemplate();
  return MakeAlertLayout();
}

// The volume text read as a whole number, ", " removed (0 for an empty text).
int64_t VolumeOfText(std::string text) {
  for (size_t at = text.find(", "); at != std::string::npos; at = text.find(", ")) text.erase(at, 2);
  return static_cast<int64_t>(std::atoll(text.c_str()));
}

}  // namespace

// ---- the state ------------------------------------------------------------------------------

bool AlertDialogState::CanStore(const std::string& volumeText) const {
  // Volume mode judges the text as it stands in the control, not the volume field, which a
  // callback or a step may not have brought up to date yet.
  if (volumeMode) return VolumeOfText(volumeText) > 0;
  // The symbol ".DKIDX" is the one for which a price of 0 or less is accepted.
  return price > 0 || symbol == ".DKIDX";
}

// Turns the state into a stored alert and reports what the dialog should do next. It dereferences
// config.Alerts() without a test, so the caller must check that first, as OnOK does. The time
// comes in as a parameter and is used for the expiry day.
AlertDialogState::Outcome AlertDialogState::Ok(QVConfig& config, const std::string& volumeText, int64_t nowTicks) {
  Outcome out;
  QVConfigAlerts& alerts = *config.Alerts();
  const uint32_t limit = alerttext::AlertLimit(config);
  // A limit of 0 means no limit. With a limit of 50 and 50 entries in the map this returns before
  // the state or the configuration is changed.
  if (limit != 0 && alerts.AlertMap.Size() >= limit) {
    out.limitReached = true;
    return out;
  }
  // An alert is either for a volume or for a price, so the other value is zeroed. Both are part of
  // the map key, and a leftover price would make a different key out of the same volume alert.
  if (volumeMode) {
    volume = VolumeOfText(volumeText);
    price = 0;
  } else {
    volume = 0;
  }
  // Maps the keys 100 to 102 to the stored kinds 0 to 2, so "Ask" (102) becomes 2. The kind also
  // becomes the default for the next dialog, written just when it differs.
  const uint8_t kind = static_cast<uint8_t>(priceKind - 100);
  if (alerts.DefaultPriceType.value != kind) alerts.DefaultPriceType.Set(static_cast<qt::price_option>(kind), true);
  // A new alert starts with direction 0. The clamp matters because a negative volume cast to an
  // unsigned type would turn into a huge one.
  const AlertDesc desc{symbol, price, static_cast<uint64_t>(std::max<int64_t>(0, volume)), 0};
  AlertParams params;
  params.colorIndex = colour;
  // An expiring alert gets the market day after the current one; otherwise the date keeps the
  // default of AlertParams.
  if (expires) alerttext::DayAfter(nowTicks, params.expiryYear, params.expiryMonth, params.expiryDay);
  params.showMessage = showMessage;
  params.note = note;
  params.playSound = playSound;
  params.soundIndex = soundValue - 1;
  params.priceSource = kind;
  out.close = !alerts.KeepAddAlertDlgOpen.value;
  std::string word;
  if (editMode) {
    // The edit is made on a copy of the map, and the live map is touched just by StoreAlertMap
    // once the new key is known to be free.
    AlertMapCopy copy = CopyAlertMap(alerts.AlertMap);
    // When the edited alert is no longer in the map, nothing is stored and the word stays empty,
    // so the line shows no result word.
    auto found = std::find_if(copy.begin(), copy.end(), [&](const auto& e) { return e.first == edited; });
    if (found != copy.end()) {
      // The stored parameters are the base, and the assignments below replace the colour, note,
      // expiry date and sound index; the other parameters keep their stored values.
      AlertParams kept = found->second;
      kept.colorIndex = params.colorIndex;
      kept.note = params.note;
      kept.expiryYear = params.expiryYear;
      kept.expiryMonth = params.expiryMonth;
      kept.expiryDay = params.expiryDay;
      kept.soundIndex = params.soundIndex;
      // Price and volume are part of the key, so changing them means moving the entry to a new
      // key. The direction is carried over from the old key instead of the 0 in desc. Both copies
      // must be taken before the erase, which invalidates found.
      const AlertDesc key{found->first.symbol, desc.price, desc.volume, found->first.direction};
      const AlertDesc old = found->first;
      // Erasing the old entry before the test for the new key lets an edit that leaves price and
      // volume alone pass; otherwise the alert would collide with itself.
      copy.erase(found);
      if (copy.count(key)) {
        // Another alert has that key already: both stay as they are.
        word = "alert already exists";
      } else {
        // Example: moving an alert from 20.00 to 21.50 leaves the copy with the 21.50 key and
        // without the 20.00 key, and StoreAlertMap then adds the one and removes the other in the
        // live map.
        copy[key] = kept;
        StoreAlertMap(alerts.AlertMap, copy);
        word = "alert updated";
        out.stored = true;
        out.close = true;
      }
      (void)old;
    }
  } else if (alerts.AlertMap.Find(desc)) {
    // A new alert whose symbol, price, volume and direction match an existing key leaves the
    // existing parameters as they are, even when the note or colour differs.
    word = "alert already exists";
  } else {
    out.stored = AddAlert(alerts.AlertMap, desc, params);
    word = "added to alerts";
  }
  const bool noExpiry = !expires;
  // The expiry choice is remembered for the next dialog in inverted form, and also when the alert
  // itself was found to exist already.
  if (alerts.AddAlertDefaultNoExperation.value != noExpiry) alerts.AddAlertDefaultNoExperation.Set(noExpiry, true);
  out.line = alerttext::ConfirmLine(symbol, desc.price, decimals, desc.volume, word);
  // The mask drops the top byte and leaves a plain three-byte colour for the message log.
  out.lineColour = alerttext::AlertColourOf(&config, colour) & 0xFFFFFF;
  return out;
}

// ---- the dialog ------------------------------------------------------------------------------

PAlertAddStockDlg::PAlertAddStockDlg(QVConfig* config, nbalerts::MessageLog* messages, const Quote& quote, double price,
                                     RECT r, CWnd* parent)
    : PAlertAddStockDlg(config, messages, quote.symbol, std::max(2, quote.GetPricePrecision()[1]), price, r, parent) {}

// Used for adding. Prices show at least two decimals, so a symbol with 0 decimals gets 2 and one
// with 4 keeps 4.
PAlertAddStockDlg::PAlertAddStockDlg(QVConfig* config, nbalerts::MessageLog* messages, const std::string& symbol,
                                     int decimals, double price, RECT r, CWnd* parent)
    : QVForm(kTemplate, DialogLayout(), parent), config(config), messages(messages), caller(r) {
  state.symbol = symbol;
  state.price = price;
  state.decimals = std::max(2, decimals);
  InitializeControls();
}

// Used for editing. The original key is kept in state.edited because Ok() needs it to find the
// entry after price or volume have changed. The mode is set here, but the matching controls are
// shown later, when OnInitDialog calls ShowPriceOrVolume.
PAlertAddStockDlg::PAlertAddStockDlg(QVConfig* config, nbalerts::MessageLog* messages, const AlertDesc& desc,
                                     const AlertParams& params, RECT r, CWnd* parent)
    : QVForm(kTemplate, DialogLayout(), parent), config(config), messages(messages), caller(r) {
  state.symbol = desc.symbol;
  state.price = desc.price;
  state.volume = static_cast<int64_t>(desc.volume);
  state.editMode = true;
  state.edited = desc;
  state.editedParams = params;
  InitializeControls();
  if (desc.volume >= 1) {
    state.volumeMode = true;
    priceOrVolume->Select(2);
    volumeSpin->SetText(std::to_string(desc.volume));
  } else {
    priceOrVolume->Select(1);
  }
}

PAlertAddStockDlg::~PAlertAddStockDlg() = default;

// Runs from the constructors, when the dialog has no window yet. It creates the controls and wires
// their callbacks; attaching them, filling the lists and setting the fonts waits for OnInitDialog.
void PAlertAddStockDlg::InitializeControls() {
  const auto& layout = Layout();
  if (layout && layout->titleText) {
    layout->titleText->text = state.symbol;
    layout->titleText->colour = alerttext::AlertColourOf(config, 0);
  }
  const auto* arial18 = GetDrawFont("Arial", DlgPx(18), false, false);
  const auto* arial12 = GetDrawFont("Arial", DlgPx(12), false, false);
  closePicture = std::make_shared<ClickText>("", DlgBox(125, 5, 20, 20), arial18, 0xFFFFFF, [this](ClickText* c) {
    c->Invalidate();
    OnCancel();
    return true;
  });
  closePicture->SetImage(std::make_shared<nbui::pictures::ClosePic>(0xFFFFFFFFu, 0.25));
  okPicture = std::make_shared<ClickText>("", DlgBox(150, 5, 20, 20), arial12, 0xFFFFFF, [this](ClickText* c) {
    c->Invalidate();
    OnOK();
    return true;
  });
  okPicture->SetImage(nbui::pictures::MakeTriArrowPic(-1, true, 3, 0.25, 0.33));
  const auto option = [](int32_t value, const char* caption) { return EditOption(value, caption, 0x00FF00, 0xFFFFFF); };
  // The callback outlives this call and refers to the two arguments themselves, so they must be
  // members of the dialog and not locals. It copies the chosen entry's value straight into the
  // state.
  const auto dropOnly = [](std::unique_ptr<EditDrop>& drop, int32_t& into) {
    drop = std::make_unique<EditDrop>(
        100, [&drop, &into](const EditDropImpl::Entry& e) {
          drop->Select(e.key);
          into = e.value;
        },
        36, EditDropImpl::drop_only, true, true, false, kDropChars, 15, true, 0xFFFFFF, 0xC8FFC8, 0);
  };
  priceOrVolume = std::make_unique<EditRadio>(
      0, std::vector<EditOption>{option(1, "Price"), option(2, "Volume")},
      [this](int32_t value) {
        priceOrVolume->Select(value);
        state.volumeMode = value == 2;
        ShowPriceOrVolume();
      },
      0x969696, 0xC8FFC8, 0);
  priceOrVolume->SetPlacement(DlgBox(9, 35, 160, 18));
  priceSpin = std::make_unique<EditSpin>(
      110,
      [this](const std::string& text) {
        priceSpin->SetText(text);
        // An emptied field leaves the last price in the state, so the OK picture still follows
        // that price.
        if (!text.empty()) state.price = ParseDouble(text);
        UpdateOk();
      },
      -4, -2, false, true, [this](bool up, bool alt, bool shift, bool ctrl) { return alerttext::PriceStep(config, up, alt, shift, ctrl); },
      EditSpinImpl::CommitWithId(), EditSpinImpl::CommitWithId(), 0xFFFFFF, 0xC8FFC8, 0);
  priceSpin->SetPlacement(DlgBox(9, 60, 78, 18));
  dropOnly(priceKindDrop, state.priceKind);
  priceKindDrop->SetPlacement(DlgBox(92, 60, 78, 18));
  volumeSpin = std::make_unique<EditSpin>(
      120,
      [this](const std::string& text) {
        volumeSpin->SetText(text);
        if (!text.empty()) state.volume = static_cast<int32_t>(std::atol(text.c_str()));
        UpdateOk();
      },
      1, 100, false, true, [this](bool up, bool alt, bool shift, bool ctrl) { return GetSizeIncrement(config, up, alt, shift, ctrl); },
      EditSpinImpl::CommitWithId(), EditSpinImpl::CommitWithId(), 0xFFFFFF, 0xC8FFC8, 0);
  volumeSpin->SetPlacement(DlgBox(9, 60, 78, 18));
  const auto* nasdaq = GetDrawFont("Nasdaq Sans", DlgPx(12), false, false);
  for (int i = 0; i < 2; ++i) {
    const COLORREF c = alerttext::AlertColourOf(config, i);
    swatch[i] = std::make_shared<ClickText>("  ", DlgBox(106 + 34 * i, 85, 30, 20), nasdaq, c,
                                            [this](ClickText* s) { return OnColorClicked(s); });
    // A solid swatch of the colour in every state; the border and the focus mark show the choice.
    auto solid = std::make_shared<nbui::draw::SolidButton>(255, c);
    swatch[i]->normalPicture = swatch[i]->hotPicture = swatch[i]->pressedPicture = solid;
    RECT grown = DlgBox(106 + 34 * i, 85, 30, 20);
    // The border lies two pixels outside the swatch on each side, counted in pixels and not scaled
    // from points. The first border starts visible to match state.colour, which is 0.
    grown = RECT{grown.left - 2, grown.top - 2, grown.right + 2, grown.bottom + 2};
    border[i] = std::make_shared<DEBorder>(&grown);
    border[i]->visible = i == 0;
  }
  playSoundChoice = std::make_unique<EditRadio>(0, std::vector<EditOption>{option(5, "Yes"), option(6, "No")},
                                                [this](int32_t v) { state.playSound = v == 5; }, 0x969696, 0xC8FFC8, 0);
  playSoundChoice->SetPlacement(DlgBox(104, 110, 66, 18));
  dropOnly(soundDrop, state.soundValue);
  soundDrop->SetPlacement(DlgBox(90, 110, 80, 18));
  expiryChoice = std::make_unique<EditRadio>(0, std::vector<EditOption>{option(4, "Yes"), option(3, "No")},
                                             [this](int32_t v) {
                                               expiryChoice->Select(v);
                                               state.expires = v == 4;
                                             },
                                             0x969696, 0xC8FFC8, 0);
  expiryChoice->SetPlacement(DlgBox(104, 136, 66, 18));
  state.colour = 0;
  if (GetUIStyle() >= 3) {
    for (auto& p : {closePicture, okPicture}) p->SetStyle(0xFFFFFF, 0xC8FFC8, 1, true, true, 115, 165, 100);
    for (EditRadio* r : {priceOrVolume.get(), expiryChoice.get(), playSoundChoice.get()}) r->SetColors(0xC8FFC8, 0xFFFFFF, 0);
    for (EditSpin* s : {priceSpin.get(), volumeSpin.get()}) s->SetColors(0xFFFFFF, 0xC8FFC8, 0);
    for (EditDrop* d : {priceKindDrop.get(), soundDrop.get()}) d->SetColors(0xFFFFFF, 0xC8FFC8, 0);
  }
  // The price control's own arrow keys: Up the next price kind, Down the previous, Right and
  // Left a step (a volume step in volume mode).
  if (auto& edit = priceSpin->Impl().edit) {
    edit->onUp = [this] {
      CyclePriceKind(true);
      return true;
    };
    edit->onDown = [this] {
      CyclePriceKind(false);
      return true;
    };
    // The edit's handler receives shift, ctrl, alt, whereas StepPrice and StepVolume take alt,
    // shift, ctrl after the direction. All are bool, so a mixed-up order would compile without
    // complaint.
    edit->onRight = [this](bool shift, bool ctrl, bool alt) {
      if (state.volumeMode)
        StepVolume(true, alt, shift, ctrl);
      else
        StepPrice(true, alt, shift, ctrl);
      return true;
    };
    edit->onLeft = [this](bool shift, bool ctrl, bool alt) {
      if (state.volumeMode)
        StepVolume(false, alt, shift, ctrl);
      else
        StepPrice(false, alt, shift, ctrl);
      return true;
    };
  }
}

BOOL PAlertAddStockDlg::OnInitDialog() {
  // While this flag is up the symbol fields keep their text when they lose the focus to this
  // dialog. It is lowered again at the end of the method, so an early return added in between
  // would have to lower it too.
  AlertDialogOpening() = true;
  QVForm::OnInitDialog();
  QVConfigAlerts* alerts = alerttext::AlertsOf(config);
  for (nbui::draw::IWindowElement* e :
       std::initializer_list<nbui::draw::IWindowElement*>{closePicture.get(), okPicture.get(), priceOrVolume.get(),
                                                               priceSpin.get(), priceKindDrop.get(), volumeSpin.get(),
                                                               swatch[0].get(), swatch[1].get(), soundDrop.get(),
                                                               expiryChoice.get()})
    e->AttachTo(&Service());
  for (auto& b : border) Service().AddElement(b);
  PlaceControls();
  priceSpin->SetText(cfgtext::FormatFixed(state.price, 2, 4));
  // A volume of 0 is shown as "100", which gives a price alert a usable start value when the user
  // switches to volume.
  volumeSpin->SetText(state.volume > 0 ? std::to_string(state.volume) : "100");
  volumeSpin->Disable();
  volumeSpin->Detach();
  std::vector<EditDropImpl::Entry> kinds;
  for (int i = 0; i < 3; ++i) kinds.emplace_back(kKindCaptions[i], 100 + i);
  priceKindDrop->SetItems(kinds);
  // The remainder keeps the index within the three captions: a stored 1 gives key 101, "Bid", and
  // without a configuration the result is 100, "Last".
  state.priceKind = 100 + (alerts ? static_cast<int32_t>(alerts->DefaultPriceType.value) % 3 : 0);
  priceKindDrop->Select(kKindCaptions[state.priceKind - 100]);
  std::vector<EditDropImpl::Entry> sounds;
  for (int i = 0; i < 6; ++i) sounds.emplace_back(kSoundCaptions[i], i + 1);
  soundDrop->SetItems(sounds);
  soundDrop->Select("Asterisk");
  state.soundValue = 2;
  priceOrVolume->Select(state.volumeMode ? 2 : 1);
  ShowPriceOrVolume();
  playSoundChoice->Select(5);
  state.playSound = true;
  // The configuration stores the opposite, "no expiry", so the flag is negated. Without a
  // configuration the alert expires.
  state.expires = !(alerts && alerts->AddAlertDefaultNoExperation.value);
  expiryChoice->Select(state.expires ? 4 : 3);
  CFont* arial = QVResources::Get().GetFont("Arial", DlgPx(12), false, false, false, false, true);
  CFont* arialBold = QVResources::Get().GetFont("Arial", DlgPx(12), true, false, false, false, true);
  for (EditRadio* r : {priceOrVolume.get(), expiryChoice.get(), playSoundChoice.get()}) r->SetFont(arial);
  for (EditSpin* s : {priceSpin.get(), volumeSpin.get()}) s->SetFont(arial);
  for (EditDrop* d : {priceKindDrop.get(), soundDrop.get()}) d->SetFont(arial, arialBold);
  const RECT noteRect = DlgBox(9, 184, 160, 48);
  noteEdit.Create(WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER, noteRect, this, kNoteEdit);
  noteEdit.SetFont(arial, FALSE);
  noteEdit.SetLimitText(100);
  noteEdit.ShowWindow(SW_SHOW);
  expiryChoice->Select(state.expires ? 4 : 3);
  // Above the caller's window, left edges aligned, kept on one work area.
  const auto& layout = Layout();
  const int w = layout && layout->background ? layout->background->width : DlgPx(177);
  const int h = layout && layout->background ? layout->background->height : DlgPx(244);
  // The bottom edge is the caller's top. With a caller top of 400 and a height of 244 the dialog
  // starts at 156, before PlaceRect moves it if needed. Width and height serve just this
  // calculation, since SWP_NOSIZE leaves the window's size alone.
  const RECT wanted{caller.left, caller.top - h, caller.left + w, caller.top};
  const RECT placed = QVScreen::Instance()->PlaceRect(wanted, QVScreen::kKeepIfInOne);
  SetWindowPos(static_cast<const CWnd*>(nullptr), placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Has to come after the defaults above, which would otherwise overwrite the edited alert's
  // sound, expiry, colour and note.
  if (state.editMode) {
    const AlertParams& p = state.editedParams;
    playSoundChoice->Select(p.playSound ? 5 : 6);
    state.playSound = p.playSound;
    if (p.soundIndex >= 0 && p.soundIndex < 6) {
      soundDrop->Select(kSoundCaptions[p.soundIndex]);
      state.soundValue = p.soundIndex + 1;
    }
    // The date is compared as year, month, day. 1970-01-01 stands for no expiry, and a later date
    // selects "Yes".
    state.expires = std::tie(p.expiryYear, p.expiryMonth, p.expiryDay) > std::make_tuple(int16_t{1970}, uint8_t{1}, uint8_t{1});
    expiryChoice->Select(state.expires ? 4 : 3);
    // Goes through the click handler so that the state, the borders and the focus marks change
    // together. Another index leaves the first swatch chosen.
    if (p.colorIndex == 0 || p.colorIndex == 1) OnColorClicked(swatch[p.colorIndex].get());
    noteEdit.SetWindowText(p.note.c_str());
  }
  // A step of 0 leaves the price alone but rewrites the text in the spin control's own format. It
  // is refused for a price of 0, as with a volume alert, and then skips its own UpdateOk, so the
  // separate call below is still needed.
  AddToPrice(0);
  UpdateOk();
  AlertDialogOpening() = false;
  return TRUE;
}

void PAlertAddStockDlg::PlaceControls() {
  // The drawn controls take their places once they are on the dialog's service.
  priceOrVolume->SetPlacement(DlgBox(9, 35, 160, 18));
  priceSpin->SetPlacement(DlgBox(9, 60, 78, 18));
  priceKindDrop->SetPlacement(DlgBox(92, 60, 78, 18));
  // This is the same box as the price control's. ShowPriceOrVolume keeps one of the two attached
  // at a time, so they don't cover each other.
  volumeSpin->SetPlacement(DlgBox(9, 60, 78, 18));
  soundDrop->SetPlacement(DlgBox(90, 110, 80, 18));
  expiryChoice->SetPlacement(DlgBox(104, 136, 66, 18));
}

// Brings the controls in line with state.volumeMode, which the caller must set first. The control
// being hidden is disabled and detached before or after its counterpart is attached, and the
// placement is then repeated for the newly attached one. Without a window the placing and
// repainting are skipped.
void PAlertAddStockDlg::ShowPriceOrVolume() {
  if (!state.volumeMode) {
    priceSpin->AttachTo(&Service());
    priceSpin->Enable();
    priceKindDrop->AttachTo(&Service());
    priceKindDrop->Enable();
    volumeSpin->Disable();
    volumeSpin->Detach();
  } else {
    priceSpin->Disable();
    priceSpin->Detach();
    priceKindDrop->Disable();
    priceKindDrop->Detach();
    volumeSpin->AttachTo(&Service());
    volumeSpin->Enable();
  }
  if (GetSafeHwnd()) PlaceControls();
  UpdateOk();
  if (GetSafeHwnd()) Invalidate(FALSE);
}

double PAlertAddStockDlg::StepPrice(bool up, bool alt, bool shift, bool ctrl) {
  // Asks for the upward step and applies the sign here, so the direction is counted once. The step
  // is returned even when AddToPrice refuses it: from 0.50 a step of 1.00 down returns -1.00 and
  // the price stays 0.50.
  const double step = alerttext::PriceStep(config, true, alt, shift, ctrl) * (up ? 1 : -1);
  AddToPrice(step);
  return step;
}

// A refused step leaves both the price and the shown text as they were, and the result is false.
bool PAlertAddStockDlg::AddToPrice(double step) {
  if (!alerttext::AddToPrice(state.price, step)) return false;
  priceSpin->SetText(priceSpin->Impl().FormatValue(state.price));
  if (GetSafeHwnd()) Invalidate(FALSE);
  UpdateOk();
  return true;
}

void PAlertAddStockDlg::StepVolume(bool up, bool alt, bool shift, bool ctrl) {
  // Steps from the control's text and not from state.volume, so the value on screen is the one
  // that moves.
  const int64_t v = alerttext::SteppedVolume(config, volumeSpin->GetValueText(), up, alt, shift, ctrl);
  volumeSpin->SetText(std::to_string(v));
  state.volume = v;
  UpdateOk();
}

void PAlertAddStockDlg::CyclePriceKind(bool forward) {
  state.priceKind = alerttext::NextPriceKind(state.priceKind, forward);
  // The subtraction needs a key from 100 to 102; another value would read outside the caption
  // array.
  priceKindDrop->Select(kKindCaptions[state.priceKind - 100]);
}

bool PAlertAddStockDlg::OnColorClicked(ClickText* clicked) {
  // Whatever is not the second swatch counts as the first, so the index stays 0 or 1 and fits both
  // arrays.
  const int index = clicked == swatch[1].get() ? 1 : 0;
  state.colour = index;
  for (int i = 0; i < 2; ++i) {
    border[i]->visible = i == index;
    swatch[i]->SetFocused(i == index);
  }
  if (GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  return true;
}

void PAlertAddStockDlg::UpdateOk() {
  // Callbacks can lead here, so controls that have not been created are tolerated. A missing
  // volume control counts as empty text, which fails in volume mode.
  const bool can = state.CanStore(volumeSpin ? volumeSpin->GetText() : std::string());
  if (okPicture) okPicture->enabled = can;
}

void PAlertAddStockDlg::Finish(int result) {
  ended = true;
  // A modal dialog has to leave through EndDialog so that DoModal returns with the result; a
  // modeless one is simply destroyed.
  if (IsModalRunning())
    EndDialog(result);
  else if (GetSafeHwnd())
    DestroyWindow();
}

// Reached from the OK picture and from the Return key. The key does not look at the picture's
// enabled state, which is why CanStore is asked again here.
void PAlertAddStockDlg::OnOK() {
  if (!config || !config->Alerts()) return;
  // Nothing to store: OK stays without effect (its picture is disabled meanwhile).
  if (!state.CanStore(volumeSpin->GetText())) return;
  // No callback follows the note while it is typed, so its text is fetched at this moment; without
  // the edit window the earlier note stays.
  state.note = noteEdit.GetSafeHwnd() ? noteEdit.GetWindowTextString() : state.note;
  const AlertDialogState::Outcome out = state.Ok(*config, volumeSpin->GetText(), plat::UtcNowTicks());
  // At the limit the dialog stays open with its input intact, and nothing goes to the message log.
  if (out.limitReached) {
    QVMessageBox("Maximum number of Alerts entries reached.", 0);
    return;
  }
  if (messages) messages->PostText(out.line, 0, out.lineColour);
  if (out.close) Finish(IDOK);
}

// Sees key messages before they are dispatched. Returning TRUE consumes the key; the rest go to
// the base class, sometimes after being redirected to another window.
BOOL PAlertAddStockDlg::PreTranslateMessage(MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message == WM_CHAR) {
    // These two characters are swallowed wherever the focus is, so typing them does not put them
    // into the note.
    if (msg->wParam == '|' || msg->wParam == '@') return TRUE;
    return QVForm::PreTranslateMessage(msg);
  }
  // With Alt held down Windows sends WM_SYSKEYDOWN instead of WM_KEYDOWN. Both are needed because
  // Alt is one of the keys that choose the step size.
  if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
    const UINT vk = static_cast<UINT>(msg->wParam);
    const bool inNote = noteEdit.GetSafeHwnd() && GetFocus() == &noteEdit;
    const bool alt = GetKeyState(VK_MENU) & 0x8000, shift = GetKeyState(VK_SHIFT) & 0x8000,
               ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    switch (vk) {
      case VK_RETURN:
        OnOK();
        return TRUE;
      case VK_TAB:
        // Tab switches between price and volume. Pressed in the note, the message is redirected to
        // the dialog so that the key isn't handled as the note's own input.
        if (inNote) msg->hwnd = GetSafeHwnd();
        state.volumeMode = !state.volumeMode;
        priceOrVolume->Select(state.volumeMode ? 2 : 1);
        ShowPriceOrVolume();
        SetFocus();
        return QVForm::PreTranslateMessage(msg);
      case VK_LEFT:
      case VK_RIGHT:
        if (state.volumeMode)
          StepVolume(vk == VK_RIGHT, alt, shift, ctrl);
        else
          StepPrice(vk == VK_RIGHT, alt, shift, ctrl);
        return TRUE;
      case VK_UP:
      case VK_DOWN:
        // The dialog's Up is the previous kind, its Down the next.
        CyclePriceKind(vk == VK_DOWN);
        return TRUE;
      default:
        break;
    }
    // For the digit keys the virtual key code equals the character code, 0x35 being '5', so it can
    // be posted as WM_CHAR unchanged. StartEditing comes first and the edit window is checked
    // afterwards; TRUE keeps the digit from being entered a second time.
    if (vk >= 0x30 && vk <= 0x39) {
      EditSpin& active = state.volumeMode ? *volumeSpin : *priceSpin;
      active.Impl().StartEditing();
      if (auto& edit = active.Impl().edit; edit && edit->GetSafeHwnd()) edit->PostMessage(WM_CHAR, vk, 0);
      return TRUE;
    }
    const bool typing = (vk >= 0x20 && vk <= 0x2B) || (vk >= 0x3A && vk <= 0x5F) || (vk >= 0x6C && vk <= 0x7F);
    // Typing a letter such as 'A' (0x41) outside the note moves the focus there. The message
    // itself is redirected as well, otherwise the first letter would go to the window that had the
    // focus before.
    if (!inNote && typing && vk != 0x40 && vk != 0x7C && noteEdit.GetSafeHwnd()) {
      noteEdit.SetFocus();
      msg->hwnd = noteEdit.GetSafeHwnd();
    }
  }
  return QVForm::PreTranslateMessage(msg);
}

LRESULT PAlertAddStockDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Gives the note white text on dark grey. For this message wParam is the device context and
  // lParam the control's window. The last test stops a null lParam from matching a note that has
  // no window yet.
  if ((message == WM_CTLCOLOREDIT || message == WM_CTLCOLORMSGBOX) &&
      reinterpret_cast<HWND>(lParam) == noteEdit.GetSafeHwnd() && noteEdit.GetSafeHwnd()) {
    if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam))) {
      dc->SetBkColor(0x333333);
      dc->SetTextColor(0xFFFFFF);
    }
    CBrush* brush = QVResources::Get().GetBrush(0x333333);
    // The returned brush paints the control's background, while SetBkColor covers just the area
    // behind the characters; both use the same colour so that no seams show.
    return reinterpret_cast<LRESULT>(brush ? static_cast<HBRUSH>(*brush) : nullptr);
  }
  return QVForm::WindowProc(message, wParam, lParam);
}

void OpenAddAlertDialog(QVConfig* config, nbalerts::MessageLog* messages, const Quote& quote, double price, RECT caller,
                        CWnd* parent) {
  // Without a symbol there is nothing to attach an alert to, so no dialog appears. Otherwise the
  // call blocks until the dialog closes, which is why it can live on the stack.
  if (quote.symbol.empty()) return;
  PAlertAddStockDlg dialog(config, messages, quote, price, caller, parent);
  dialog.DoModal();
}

}  // namespace nbui::alerts
