/*
 * Fills two HTML settings pages of the order popup from the configuration and writes the user's
 * choices back. Their common base shows the control, marks the page as loaded and starts the first
 * fill; from then on each fill or save passes through Begin, which refuses to work until page and
 * configuration are there. The scroll commands travel as two select values on the page and as bit
 * flags in the configuration, and PopupScrollFlags converts both ways. Small tables pair element
 * ids with modifier types by position, so fill and save depend on the tables keeping the same
 * order.
 */
#include "ui/orderentry/OrderPopupPages.h"

#include <algorithm>
#include <array>
#include <map>

#include "Business/ApplicationQuoteData.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "config/QVConfig.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlText.h"

using nbconfig::ConfigValueBool;
using nbconfig::ConfigValueDouble;
using nbconfig::ConfigValueUInt;
using nbconfig::OrderedKey;
using nbconfig::QVConfig;
using nbconfig::QVConfigCommandSettings;
using nbconfig::QVConfigQuotes;
using nbconfig::QVConfigRights;
using nbconfig::QVConfigSettings;
using nbconfig::QVConfigTrading;

using plat::CWnd;
using nbui::html::ComPtr;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
namespace HtmlText = nbui::html::HtmlText;
using nbui::html::QVFormWindowsHtml;

namespace nbui::orderentry {

using nbmarketdata::GlobalQuoteData;

namespace {

// Two stored values that stand for a kind of step instead of an amount. They lie above the largest
// listed step, 20, so they cannot be taken for one, and both are whole numbers, so comparing them
// with == is exact.
constexpr double kTickSize = 98, kDollarJump = 99;
constexpr double kPriceSteps[] = {0.0001, 0.001, 0.01, 0.02, 0.04, 0.05, 0.1, 0.25, 0.5, 1.0, 5.0, 10.0, 20.0};
constexpr uint32_t kShareSteps[] = {0,   1,   10,  20,  30,  40,  50,   100,  200,  300,  400,
                                    500, 600, 700, 800, 900, 1000, 1500, 2000, 2500, 3000, 5000};

// Modifier types of the price family in the order the page reads them.
constexpr int kPriceTypes[] = {0, 1, 2, 4, 3, 5, 6};
constexpr const char* kPriceSelects[] = {"select-price-left-right", "select-price-shift-left-right",
                                         "select-price-control-left-right"};
// The first input pairs with kPriceTypes[3]: Alt is 4, Shift+Ctrl 3, Shift+Alt 5, Ctrl+Alt 6.
// Reordering one table alone would store a step under the wrong keys.
constexpr const char* kPriceInputs[] = {"price-alt-left-right", "price-shift-ctrl-left-right",
                                        "price-shift-alt-left-right", "price-ctrl-alt-left-right"};
constexpr const char* kShareInputs[] = {"share-alt-lt-gt", "share-shift-ctrl-lt-gt", "share-shift-alt-lt-gt",
                                        "share-ctrl-alt-lt-gt"};
constexpr const char* kShareSelects[] = {"select-share-lt-gt",       "select-share-shift-lt-gt",
                                         "select-share-control-lt-gt", "select-share-addl-modifiers-vals",
                                         "nb-original-shares-alt-left-right", "nb-original-shares-alt-up-down"};
// Share families by modifier mask: Alt 4, Shift+Ctrl 3, Shift+Alt 5, Alt+Ctrl 6.
constexpr int kShareInputMasks[] = {4, 3, 5, 6};

void StoreIfDiffers(ConfigValueUInt& v, uint32_t value) { v.Set(value, true); }

}  // namespace

std::vector<double> PopupPriceChoices() {
  std::vector<double> out{kTickSize};
  out.insert(out.end(), std::begin(kPriceSteps), std::end(kPriceSteps));
  out.push_back(kDollarJump);
  return out;
}

std::vector<uint32_t> PopupShareChoices() { return {std::begin(kShareSteps), std::end(kShareSteps)}; }

std::string PopupPriceText(double step) {
  if (step == kTickSize) return "Tick size";
  if (step == kDollarJump) return "$1 jump";
  return HtmlText::FixedText(step, 4, 4);
}

// Bit 1 of a setting marks it as the choice for the up and down arrows. The loop does not stop at
// a hit, so with several marked the last wins: mm and tier both 1 give 5. None marked gives 6.
// Reset is not looked at, since FromChoices gives it no such bit.
int PopupScrollFlags::UpDownChoice() const {
  int choice = 6;
  const uint32_t flags[] = {mm, ecn, penny, nickel, custom, tier};
  for (int i = 0; i < 6; ++i)
    if (flags[i] & 1) choice = i;
  return choice;
}

// The same for bit 2, the repeating command, with reset as a seventh candidate. Reset marked last
// and nothing marked both give 6, so a configuration without the bit shows as reset and is saved
// as such.
int PopupScrollFlags::RepeatChoice() const {
  const uint32_t flags[] = {mm, ecn, penny, nickel, custom, tier, reset};
  int choice = 6;
  for (int i = 0; i < 7; ++i)
    if (flags[i] & 2) choice = i;
  return choice;
}

// The inverse of the two readers. Up and down 4 with repeat 4 gives custom 3 and zero elsewhere;
// up and down 0 with repeat 6 gives mm 1 and reset 2. One setting can hold both bits, but each bit
// lands in at most one setting.
PopupScrollFlags PopupScrollFlags::FromChoices(int upDown, int repeat) {
  auto flag = [&](int v) { return (repeat == v ? 2u : 0u) + (upDown == v ? 1u : 0u); };
  PopupScrollFlags f;
  f.mm = flag(0);
  f.ecn = flag(1);
  f.penny = flag(2);
  f.nickel = flag(3);
  f.custom = flag(4);
  f.tier = flag(5);
  f.reset = repeat == 6 ? 2u : 0u;
  return f;
}

std::vector<std::string> PopupVenueChoices(const std::vector<std::string>& quoteNames,
                                           const std::vector<std::string>& additional, bool nbpt, bool nbpd, bool nbpf,
                                           const std::vector<std::string>& listed) {
  std::vector<std::string> names;
  // The two names left out here are left out of the quote names only; an additional name is taken
  // as it is.
  for (const auto& n : quoteNames)
    if (n != "MSDW" && n != "AUTO") names.push_back(n);
  names.insert(names.end(), additional.begin(), additional.end());
  if (nbpt) names.emplace_back("NBPT");
  if (nbpd) names.emplace_back("NBPD");
  if (nbpf) names.emplace_back("NBPF");
  std::sort(names.begin(), names.end());
  // Taken out last, so a listed name disappears whichever source it came from, with all its
  // copies. Names are compared exactly, case included.
  for (const auto& l : listed) std::erase(names, l);
  return names;
}

// Fills and saves start here and leave at once on false. The order of the tests matters: the
// configuration is dereferenced only when it is there, and the page's elements are asked for only
// once the page has loaded.
bool QVFormOrderPopupPage::Begin(ComPtr<HtmlElementCollection>& all) {
  return loaded && config != nullptr && config->CommandSettings() != nullptr && GetAllElements(all);
}

QVFormOrderPopupPage::QVFormOrderPopupPage(CWnd* parent, const char* page)
    : QVFormWindowsHtml(nullptr, parent, GetResourceUrlPrefix() + page, {5, 5, 742, 200}, kTemplate,
                        "QVFormPopupSubtab") {
  leftOffset = 16.0;
}

void QVFormOrderPopupPage::OnReady() {
  control.ShowWindow(SW_SHOW);
  control.SetFocus();
  // Set before the fill, as Begin refuses to work on a page that is not loaded.
  loaded = true;
  UpdateHTMLFromConfig();
}

void QVFormOrderPopupIncrements::UpdateHTMLFromConfig() {
  ComPtr<HtmlElementCollection> all;
  if (!Begin(all)) return;
  Suppress suppress(*this);
  const HtmlDoc doc(all);
  QVConfigCommandSettings& cs = *config->CommandSettings();
  const bool mouseStyle = config->Settings().OrderEntryPopupStyle.value == 2;
  // The mouse style, value 2, shows the new increments whatever the stored keyboard choice is;
  // that choice itself is not changed by the fill.
  const bool original = cs.IncrOrgKeyboard.value && !mouseStyle;
  doc.SetChecked("use-origninal-nb-increments", cs.IncrOrgKeyboard.value);
  if (mouseStyle) doc.SetDisplay("original-inc-div", "none");
  doc.SetVisibility("addl-price-modifiers", original ? "hidden" : "visible");
  doc.SetVisibility("select-price-addl-modifiers-vals", original ? "hidden" : "visible");
  doc.SetDisplay("new-shares-increments", original ? "none" : "block");
  doc.SetDisplay("nb-original-shares", original ? "block" : "none");

  // A stored step that none of the options carries leaves its select on the first option;
  // a save stores that.
  std::array<double, 7> price{};
  // The index is the modifier mask: Shift 1, Ctrl 2, Alt 4, and their sums, so Shift+Alt is 5.
  for (int type = 0; type < 7; ++type) price[static_cast<size_t>(type)] = config->PriceIncrement(type);
  const std::vector<double> prices = PopupPriceChoices();
  std::vector<const char*> priceLabels;
  std::vector<std::string> priceTexts;
  // All texts are made before the first pointer is taken. A later push_back could move the strings
  // and leave the labels pointing at freed memory; the texts also have to outlive the FillSelect
  // calls.
  for (double p : prices) priceTexts.push_back(PopupPriceText(p));
  for (const auto& t : priceTexts) priceLabels.push_back(t.c_str());
  for (const char* id : kPriceSelects) doc.FillSelect(id, priceLabels, prices);
  doc.FillSelect("select-price-addl-modifiers-vals", priceLabels, prices);
  for (int i = 0; i < 3; ++i) doc.SelectValue<double>(kPriceSelects[i], price[static_cast<size_t>(i)]);
  for (int i = 0; i < 4; ++i)
    doc.SetValue<double>(kPriceInputs[i], price[static_cast<size_t>(kPriceTypes[3 + i])]);
  // Shows the Alt step, type 4, like the first price input; a save reads that input and not this
  // select.
  doc.SelectValue<double>("select-price-addl-modifiers-vals", price[4]);

  const std::vector<uint32_t> shares = PopupShareChoices();
  std::vector<std::string> shareLabels;
  for (uint32_t s : shares) shareLabels.push_back(s == 0 ? std::string("Tier") : std::to_string(s));
  for (const char* id : kShareSelects) doc.FillSelect(id, shareLabels, shares);
  const uint32_t none = cs.sizeIncr[0].value, shift = cs.sizeIncr[1].value, ctrl = cs.sizeIncr[2].value;
  // The sizes for no modifier and for Shift go to both keyboards' selects, so whichever block is
  // visible shows the stored size.
  doc.SelectValue<unsigned>("select-share-lt-gt", none);
  doc.SelectValue<unsigned>("nb-original-shares-alt-left-right", none);
  doc.SelectValue<unsigned>("select-share-shift-lt-gt", shift);
  doc.SelectValue<unsigned>("nb-original-shares-alt-up-down", shift);
  doc.SelectValue<unsigned>("select-share-control-lt-gt", ctrl);
  for (int i = 0; i < 4; ++i)
    doc.SetValue<int>(kShareInputs[i], static_cast<int>(cs.sizeIncr[static_cast<size_t>(kShareInputMasks[i])].value));
  doc.SelectValue<unsigned>("select-share-addl-modifiers-vals", cs.sizeIncr[4].value);
}

void QVFormOrderPopupIncrements::UpdateConfigFromHTML() {
  ComPtr<HtmlElementCollection> all;
  if (!Begin(all)) return;
  Suppress suppress(*this);
  const HtmlDoc doc(all);
  QVConfigCommandSettings& cs = *config->CommandSettings();
  bool original = cs.IncrOrgKeyboard.value;
  if (doc.GetChecked("use-origninal-nb-increments", original)) cs.IncrOrgKeyboard.Set(original, true);

  for (int i = 0; i < 7; ++i) {
    // The first three come from selects, the rest from inputs: i = 3 reads the Alt input and
    // stores it under type 4, i = 4 the Shift+Ctrl input under type 3.
    double step = 0;
    const bool read = i < 3 ? doc.GetSelectedValue<double>(kPriceSelects[i], step)
                            : doc.GetValue<double>(kPriceInputs[i - 3], step);
    if (!read || step == 0) continue;  // 0: not set, the setting stays
    const int type = kPriceTypes[i];
    ConfigValueDouble& stored = cs.priceIncr[static_cast<size_t>(type)];
    // The preset is applied only for a step that really changed, so saving an untouched page does
    // not apply it again.
    if (stored.value != step) {
      stored.Set(step, true);
      config->ApplyPriceIncrementPreset(type);
    }
  }

  auto selected = [&](const char* id, ConfigValueUInt& v) {
    long n = 0;
    // A negative entry becomes 0 before the cast, which would otherwise turn -5 into 4294967291.
    // Unlike a price step, 0 is a valid size here: the list calls it Tier.
    if (doc.GetSelectedValue<long>(id, n)) StoreIfDiffers(v, static_cast<uint32_t>(std::max(n, 0L)));
  };
  selected(original ? "nb-original-shares-alt-left-right" : "select-share-lt-gt", cs.sizeIncr[0]);
  selected(original ? "nb-original-shares-alt-up-down" : "select-share-shift-lt-gt", cs.sizeIncr[1]);
  selected("select-share-control-lt-gt", cs.sizeIncr[2]);
  for (int i = 0; i < 4; ++i) {
    long n = 0;
    if (doc.GetValue<long>(kShareInputs[i], n))
      StoreIfDiffers(cs.sizeIncr[static_cast<size_t>(kShareInputMasks[i])], static_cast<uint32_t>(std::max(n, 0L)));
  }
}

void QVFormOrderPopupSettings::UpdateHTMLFromConfig() {
  ComPtr<HtmlElementCollection> all;
  if (!Begin(all)) return;
  Suppress suppress(*this);
  const HtmlDoc doc(all);
  QVConfigSettings& s = config->Settings();
  QVConfigTrading& t = config->Trading();
  QVConfigCommandSettings& cs = *config->CommandSettings();
  const bool mouseStyle = s.OrderEntryPopupStyle.value == 2;
  doc.SetDisplay("small-popup-configs", mouseStyle ? "none" : "block");
  doc.SetDisplay("dynamic-popup-price-id", mouseStyle ? "none" : "block");
  doc.SetVisibility("popup-scrolling-id", mouseStyle ? "hidden" : "visible");
  doc.SetChecked("numbers-to-tiersize", s.TS_OentryNumberSetTierSize.value);
  doc.SetChecked("dynamic-popup-price-updates", s.TS_OentryDynamicPriceUpdate.value);
  doc.SetChecked("leave-popup-open-after-send", s.TS_OentryKeepPopupOpen.value);
  doc.SetChecked("order-popup-changes-tier", t.OrderPopupChangesTier.value);

  // Once per configuration: dismissal by every letter becomes dismissal by the letters but
  // A, D, H, N and O.
  if (!t.AlphaKeyConfigUpgrade.value) {
    if (t.AlphaKeyDismissesPopup.value) {
      t.AlphaKeyDismissesPopup.Set(false, true);
      if (!t.AlphaKeyNoADHNDismissesPopup.value) t.AlphaKeyNoADHNDismissesPopup.Set(true, true);
    }
    // The mark is set even when nothing had to be converted; otherwise a user who later picks
    // dismissal by every letter would have it converted at the next fill.
    t.AlphaKeyConfigUpgrade.Set(true, true);
  }
  doc.SetChecked("dismiss-with-mouse-click", t.ClickDismissesPopup.value);
  doc.SetChecked("dismiss-with-all-alpha-keys", t.AlphaKeyDismissesPopup.value);
  doc.SetChecked("dismiss-with-non-adhno-alpha-keys", t.AlphaKeyNoADHNDismissesPopup.value);
  static constexpr const char* kNumberKeys[] = {"number-keys-will-update-visible-quantity",
                                                "number-keys-will-update-price", "number-keys-will-update-quantity"};
  // The stored number is the index into this table: 0 visible quantity, 1 price, 2 quantity. The
  // save has to use the same numbers.
  for (int i = 0; i < 3; ++i) doc.SetChecked(kNumberKeys[i], s.TS_OentryNumKeysPrice.value == i);

  doc.SetValue<double>("ecn-up-down-custom", cs.IncrCustomAmountUpDown.value);
  doc.SetValue<double>("ecn-rep-custom", cs.IncrCustomAmountRepeat.value);
  const PopupScrollFlags flags{cs.IncrMMKey.value,          cs.IncrECNKey.value,     cs.IncrPennyKey.value,
                               cs.IncrNickelKey.value,      cs.IncrCustomAmountKey.value,
                               cs.IncrTierSizeKey.value,    cs.IncrResetKey.value};
  const int upDown = flags.UpDownChoice(), repeat = flags.RepeatChoice();
  doc.SetDisplay("ecn-up-down-custom-div", upDown == 4 ? "block" : "none");
  doc.SetDisplay("ecn-rep-custom-div", repeat == 4 ? "block" : "none");
  doc.SelectValue<long>("ecn-up-down-arrows", upDown);
  doc.SelectValue<long>("ecn-repeating-cmd", repeat);

  // Without current quote data the venues come from the additional names, the rights and the
  // list itself.
  std::vector<std::string> quoteNames;
  if (const auto quotes = nbbusiness::SessionQuoteData(Session()))
    quoteNames.assign(quotes->directBookNames.begin(), quotes->directBookNames.end());
  std::vector<std::string> additional;
  if (QVConfigQuotes* q = config->Quotes()) additional.assign(q->AdditionalECNs.value.begin(), q->AdditionalECNs.value.end());
  std::vector<std::string> listed;
  for (const auto& [key, entry] : cs.IncrECNs.GetMap()) listed.push_back(entry->value);
  QVConfigRights& r = config->Rights();
  const std::vector<std::string> venues = PopupVenueChoices(quoteNames, additional, r.UserRightsNBPTKeys.value,
                                                            r.UserRightsNBPDKeys.value, r.UserRightsNBPFKeys.value, listed);
  doc.FillTextList("ecn-scroll-multiselect", listed, "sellistitem", "li");
  doc.FillSelect("ecn-shares-select", venues, venues);
}

void QVFormOrderPopupSettings::UpdateConfigFromHTML() {
  ComPtr<HtmlElementCollection> all;
  if (!Begin(all)) return;
  Suppress suppress(*this);
  const HtmlDoc doc(all);
  QVConfigSettings& s = config->Settings();
  QVConfigTrading& t = config->Trading();
  QVConfigCommandSettings& cs = *config->CommandSettings();
  auto box = [&](const char* id, ConfigValueBool& v) {
    bool on = false;
    if (doc.GetChecked(id, on)) v.Set(on, true);
  };
  box("numbers-to-tiersize", s.TS_OentryNumberSetTierSize);
  box("dynamic-popup-price-updates", s.TS_OentryDynamicPriceUpdate);
  box("leave-popup-open-after-send", s.TS_OentryKeepPopupOpen);
  box("order-popup-changes-tier", t.OrderPopupChangesTier);
  box("dismiss-with-mouse-click", t.ClickDismissesPopup);
  box("dismiss-with-all-alpha-keys", t.AlphaKeyDismissesPopup);
  box("dismiss-with-non-adhno-alpha-keys", t.AlphaKeyNoADHNDismissesPopup);
  bool on = false;
  // The boxes are tried in turn and the first that is checked decides. Quantity, 2, is also the
  // result when neither of the other two could be read as checked.
  const int32_t numberKeys = doc.GetChecked("number-keys-will-update-visible-quantity", on) && on ? 0
                             : (doc.GetChecked("number-keys-will-update-price", on) && on) ? 1
                                                                                           : 2;
  s.TS_OentryNumKeysPrice.Set(numberKeys, true);

  double upDownAmount = 0, repeatAmount = 0;
  doc.GetValue<double>("ecn-up-down-custom", upDownAmount);
  doc.GetValue<double>("ecn-rep-custom", repeatAmount);
  long upDown = 0, repeat = 0;
  doc.GetSelectedValue<long>("ecn-up-down-arrows", upDown);
  doc.GetSelectedValue<long>("ecn-repeating-cmd", repeat);
  // Uses the same numbering as the fill, so a choice comes back as it was stored. All seven
  // settings are written below, which clears the bits of the previous choice.
  const PopupScrollFlags f = PopupScrollFlags::FromChoices(static_cast<int>(upDown), static_cast<int>(repeat));
  StoreIfDiffers(cs.IncrMMKey, f.mm);
  StoreIfDiffers(cs.IncrECNKey, f.ecn);
  StoreIfDiffers(cs.IncrPennyKey, f.penny);
  StoreIfDiffers(cs.IncrNickelKey, f.nickel);
  StoreIfDiffers(cs.IncrCustomAmountKey, f.custom);
  StoreIfDiffers(cs.IncrTierSizeKey, f.tier);
  StoreIfDiffers(cs.IncrResetKey, f.reset);
  cs.IncrCustomAmountUpDown.Set(upDownAmount, true);
  cs.IncrCustomAmountRepeat.Set(repeatAmount, true);

  std::vector<std::string> texts;
  if (doc.GetChildTexts("ecn-scroll-multiselect", texts)) {
    std::map<OrderedKey, std::string> list;
    // Keys are numbered anew from 0 in page order, so three venues get 0, 1 and 2 whatever keys
    // they had. An empty list is assigned too, while one that could not be read leaves the setting
    // alone.
    for (size_t i = 0; i < texts.size(); ++i) list[static_cast<OrderedKey>(i)] = texts[i];
    cs.IncrECNs.Assign(list);
  }
}

}  // namespace nbui::orderentry
