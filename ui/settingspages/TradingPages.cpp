#include "ui/settingspages/TradingPages.h"

#include <algorithm>
#include <utility>

#include "Business/Application.h"
#include "Business/ApplicationQuoteData.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/orders/Order.h"
#include "config/QVConfig.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfigCommandsLink.h"
#include "config/QVConfigRights.h"
#include "config/QVKeyStroke.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/Dialog.h"
#include "runtime/TextHelpers.h"
#include "runtime/TimeInForce.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlText.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/settingspages/PageHelpers.h"

using nbui::frame::SettingsPageTemplate;

using nborders::GetMarketAlias;
using nbconfig::ConfigValueAtomic;
using nbconfig::ConfigValueBool;
using nbconfig::ConfigValueDouble;
using nbconfig::ConfigValueLong;
using nbconfig::ConfigValueMapStringTo;
using nbconfig::ConfigValueString;
using nbconfig::KeyboardMapping;
using nbconfig::QVConfigRights;
using nbconfig::QVConfigSettings;
using nbconfig::QVConfigTrading;
using nbconfig::QVKeyStroke;
using plat::BS_OWNERDRAW;
using plat::CWnd;
using plat::DialogTemplate;
using nbui::controls::QVMessageBox;
using nbui::controls::QVResources;
using nbbusiness::Application;

using nbui::html::AttachEventProperty;
using nbui::html::ComPtr;
using nbui::html::EventHandlerSimple;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HtmlDispatchRef;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
using nbui::html::QVFormWindowsHtml;
using nbui::settings::QVOptionsDlg;
using nbui::settings::QVTabFormWithTabs2;
namespace HtmlText = nbui::html::HtmlText;

namespace nbui::settingspages {

using nbrt::ParseDuration;
using nbrt::kTifGoodTillClose;
using nbrt::kTifSettingDay;
using nbrt::kTifSettingMarketDay;

using nbmarketdata::GlobalQuoteData;

namespace {

using TradingBox = FlagBox<QVConfigTrading>;

// In load and save order, up to the enter-key box of the root.
constexpr TradingBox kConfirmBoxes[] = {
    {"confirm-new-orders", &QVConfigTrading::OrderConfirm},
    {"confirm-order-cancellation", &QVConfigTrading::OrderCancelConfirm},
    {"confirm-l2-order-cancel", &QVConfigTrading::OrderCancelFromL2Confirm},
    {"confirm-order-change", &QVConfigTrading::OrderReplaceConfirm},
    {"confirm-closeouts", &QVConfigTrading::CloseoutConfirm},
    {"confirm-option-orders", &QVConfigTrading::OptionsConfirm},
    {"confirm-sell-to-open-options-orders", &QVConfigTrading::SellToOpenConfirm},
    {"confirm-list-orders", &QVConfigTrading::LOEConfirm},
    {"confirm-bp-hedge-change", &QVConfigTrading::bpHedgeChangeConfirm},
    {"confirm-chart-orders", &QVConfigTrading::ChartConfirm},
    {"confirm-chain-orders", &QVConfigTrading::ChainConfirm},
    {"show-leg-data", &QVConfigTrading::ConfirmLegData},
};
constexpr TradingBox kConnectionBoxes[] = {
    {"executor-connection-lost", &QVConfigTrading::WarnExecConnLost},
    {"quote-server-connection-lost", &QVConfigTrading::WarnQsConnLost},
    {"config-connection-lost", &QVConfigTrading::WarnConfigConnLost},
};
constexpr const char* kAutoHedgeRadios[] = {"auto-hedge-none", "auto-hedge-single-order", "auto-hedge-cross-order"};
constexpr const char* kEnterRepeatBox = "hold-enter-key-to-repeat-orders";

UINT RegisterTradingTemplate() {
  static const bool registered = [] {
    DialogTemplate t = SettingsPageTemplate(383, 126, 10);
    // The tab layout places the buttons; Cancels has none here and gets its window there.
    t.items = {{"BUTTON", "Confirms", QVFormTrading::kConfirmsId, BS_OWNERDRAW, 0, 0, 40, 12},
               {"BUTTON", "Warnings", QVFormTrading::kWarningsId, BS_OWNERDRAW, 0, 0, 40, 12},
               {"BUTTON", "Tif", QVFormTrading::kTifId, BS_OWNERDRAW, 0, 0, 40, 12},
               {"BUTTON", "Closeouts", QVFormTrading::kCloseoutsId, BS_OWNERDRAW, 0, 0, 40, 12}};
    plat::RegisterDialogTemplate(QVFormTrading::kTemplate, t);
    return true;
  }();
  (void)registered;
  return QVFormTrading::kTemplate;
}

}  // namespace

QVFormTradingPage::QVFormTradingPage(CWnd* parent, const char* page)
    : QVFormWindowsHtml(nullptr, parent, GetResourceUrlPrefix() + page, {0, 2, 766, 254}) {}

bool QVFormTradingPage::WithDocument(const std::function<void(const HtmlDoc&)>& fn) {
  ComPtr<HtmlElementCollection> all;
  if (!loaded || !GetAllElements(all)) return false;
  Suppress suppress(*this);
  config = Config();
  if (config == nullptr) return false;
  fn(HtmlDoc(all));
  return true;
}

QVFormTradingConfirmsHTML::QVFormTradingConfirmsHTML(CWnd* parent) : QVFormTradingPage(parent, kPage) {
  ask = [](const std::string& text, int type) { return QVMessageBox(text, type); };
}

QVFormTradingConfirmsHTML::~QVFormTradingConfirmsHTML() = default;

void QVFormTradingConfirmsHTML::ShowAutoHedge(const HtmlDoc& doc) {
  const int32_t mode = config->Trading().autoHedge.value;
  for (int32_t i = 0; i < 3; ++i) doc.SetChecked(kAutoHedgeRadios[i], i == mode);
}

void QVFormTradingConfirmsHTML::UpdateHTMLFromConfig() {
  WithDocument([this](const HtmlDoc& doc) {
    QVConfigTrading& trading = config->Trading();
    if (auto closeouts = doc.GetElement("confirm-closeouts")) {
      const HtmlDispatchRef handler(
          new EventHandlerSimple<QVFormTradingConfirmsHTML>(this, &QVFormTradingConfirmsHTML::OnCloseoutConfirmClick));
      AttachEventProperty(closeouts, "onclick", handler.get());
    }
    for (const TradingBox& box : kConfirmBoxes) doc.SetChecked(box.id, (trading.*box.flag).value);
    doc.SetChecked(kEnterRepeatBox, config->Settings().AllowEnterKeyRepeats.value);
    ShowAutoHedge(doc);
    for (const TradingBox& box : kConnectionBoxes) doc.SetChecked(box.id, (trading.*box.flag).value);
    doc.SelectValue<long>("play-sound-on-executions", trading.ExecutionSelectedSound.value);
  });
}

void QVFormTradingConfirmsHTML::UpdateConfigFromHTML() {
  WithDocument([this](const HtmlDoc& doc) {
    QVConfigTrading& trading = config->Trading();
    for (int32_t i = 0; i < 3; ++i)
      if (Checked(doc, kAutoHedgeRadios[i])) {
        trading.autoHedge.Set(i, true);
        break;
      }
    for (const TradingBox& box : kConfirmBoxes) ReadFlag(doc, box.id, trading.*box.flag);
    ReadFlag(doc, kEnterRepeatBox, config->Settings().AllowEnterKeyRepeats);
    ShowAutoHedge(doc);
    for (const TradingBox& box : kConnectionBoxes) ReadFlag(doc, box.id, trading.*box.flag);
    long sound = 0;
    if (!doc.GetSelectedValue<long>("play-sound-on-executions", sound)) sound = 0;
    trading.ExecutionSelectedSound.Set(static_cast<int32_t>(sound), true);
  });
}

void QVFormTradingConfirmsHTML::OnCloseoutConfirmClick() {
  ComPtr<HtmlElementCollection> all;
  if (!loaded || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  bool on = true;
  if (!doc.GetChecked("confirm-closeouts", on) || on) return;
  if (ask(kCloseoutQuestion, 1) == 1) {
    doc.SetChecked("confirm-closeouts", false);
    return;
  }
  doc.SetChecked("confirm-closeouts", true);
  control.InvokeScript("PreventDefault", {});
}

std::vector<CloseoutRoute> CloseoutRoutes(const std::string& market, bool nbpt, bool nbpd, bool nbpf) {
  const std::string arca = GetMarketAlias("ARCA");
  std::vector<CloseoutRoute> routes{{"ARCA-BO", arca + " Bid/Offer"}, {"ARCA-MC", arca + " Market Order"}};
  if (market == "NYSE" || market == "AMEX") {
    routes.push_back({"NYSE", GetMarketAlias("NYSE") + " Market Order"});
    routes.push_back({"NYSE-MOCC", "NYSE Market On Close"});
  } else {
    routes.push_back({"INCA-SMART", "INCA Smart Order"});
    if (market == "NSDQ") routes.push_back({"Nasdaq-MOCC", "Nasdaq Market On Close"});
    if (market == "ARCA") routes.push_back({"ARCA-MOCC", "ARCA Market On Close"});
    if (market == "BATS") routes.push_back({"BATS-MOCC", "BATS Market On Close"});
  }
  if (nbpt) routes.push_back({"NBPT-MC", "NBPT Market Order"});
  if (nbpd) routes.push_back({"NBPD-MC", "NBPD Market Order"});
  if (nbpf) routes.push_back({"NBPF-MC", "NBPF Market Order"});
  return routes;
}

namespace {

struct CloseoutSelect {
  const char* id;
  const char* market;
  ConfigValueString QVConfigTrading::*route;
};
constexpr CloseoutSelect kCloseoutSelects[] = {
    {"for-nyse-stocks", "NYSE", &QVConfigTrading::CloseoutListed},
    {"for-amex-stocks", "AMEX", &QVConfigTrading::CloseoutAMEX},
    {"for-nsdq-stocks", "NSDQ", &QVConfigTrading::CloseoutUnlisted},
    {"for-arca-stocks", "ARCA", &QVConfigTrading::CloseoutARCA},
    {"for-bats-stocks", "BATS", &QVConfigTrading::CloseoutBATS},
};

}  // namespace

QVFormTradingCloseoutsHTML::QVFormTradingCloseoutsHTML(CWnd* parent) : QVFormTradingPage(parent, kPage) {
  accountCount = [this] {
    const Application* app = Session();
    return app ? app->Accounts().size() : size_t{0};
  };
}

void QVFormTradingCloseoutsHTML::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (GetAllElements(all)) HtmlDoc(all).SetDisplay("multiaccountoptions", accountCount() < 2 ? "none" : "");
  QVFormWindowsHtml::OnReady();
}

void QVFormTradingCloseoutsHTML::UpdateHTMLFromConfig() {
  WithDocument([this](const HtmlDoc& doc) {
    QVConfigRights& rights = config->Rights();
    const bool nbpt = rights.UserRightsNBPTKeys.value, nbpd = rights.UserRightsNBPDKeys.value,
               nbpf = rights.UserRightsNBPFKeys.value;
    QVConfigTrading& trading = config->Trading();
    for (const CloseoutSelect& select : kCloseoutSelects) {
      const std::vector<CloseoutRoute> routes = CloseoutRoutes(select.market, nbpt, nbpd, nbpf);
      std::vector<std::string> labels, values;
      for (const CloseoutRoute& r : routes) {
        labels.push_back(r.text);
        values.push_back(r.value);
      }
      doc.FillSelect(select.id, labels, values);
      // A stored route without an option (empty, or a right withdrawn) leaves the first
      // option selected, and a save stores that.
      doc.SelectValue<std::string>(select.id, (trading.*select.route).value);
    }
    doc.SetChecked("includehiddenpositions", trading.CloseoutIncludeHiddenPositions.value);
    doc.SetChecked("includeallaccounts", trading.CloseoutIncludeAllAccounts.value);
  });
}

void QVFormTradingCloseoutsHTML::UpdateConfigFromHTML() {
  WithDocument([this](const HtmlDoc& doc) {
    QVConfigTrading& trading = config->Trading();
    for (const CloseoutSelect& select : kCloseoutSelects) {
      std::string route;
      if (doc.GetSelectedValue<std::string>(select.id, route)) (trading.*select.route).Set(route, true);
    }
    ReadFlag(doc, "includehiddenpositions", trading.CloseoutIncludeHiddenPositions);
    ReadFlag(doc, "includeallaccounts", trading.CloseoutIncludeAllAccounts);
  });
}

namespace {

constexpr const char* kWarningRadios[] = {"-not-allow", "-warn-at", "-dont-warn"};

void ShowAction(const std::string& prefix, const HtmlDoc& doc, int32_t action) {
  if (action < 0 || action > 2) return;
  // 2 not allow, 1 warn at, 0 don't warn.
  for (int32_t i = 0; i < 3; ++i) doc.SetChecked(prefix + kWarningRadios[i], 2 - i == action);
}

int32_t ReadAction(const std::string& prefix, const HtmlDoc& doc) {
  for (int32_t i = 0; i < 2; ++i)
    if (Checked(doc, (prefix + kWarningRadios[i]).c_str())) return 2 - i;
  return 0;
}

struct WarningCheck {
  const char* prefix;
  ConfigValueDouble QVConfigTrading::*decimal = nullptr;
  ConfigValueLong QVConfigTrading::*whole = nullptr;
  ConfigValueAtomic<int64_t> QVConfigTrading::*volume = nullptr;
  ConfigValueLong QVConfigTrading::*action;
};
// In table order: the equity checks, then the option checks.
constexpr WarningCheck kWarningChecks[] = {
    {"wpitd", &QVConfigTrading::WarnPrice, nullptr, nullptr, &QVConfigTrading::ActionPrice},
    {"wsitl", nullptr, &QVConfigTrading::WarnSize, nullptr, &QVConfigTrading::ActionSize},
    {"wvitl", nullptr, nullptr, &QVConfigTrading::WarnVolume, &QVConfigTrading::ActionVolume},
    {"wspitl", &QVConfigTrading::WarnSpread, nullptr, nullptr, &QVConfigTrading::ActionSpread},
    {"mps", nullptr, &QVConfigTrading::WarnMaxPosSize, nullptr, &QVConfigTrading::ActionMaxPosSize},
    {"wopitd", &QVConfigTrading::WarnPriceOpt, nullptr, nullptr, &QVConfigTrading::ActionPriceOpt},
    {"wositl", nullptr, &QVConfigTrading::WarnSizeOpt, nullptr, &QVConfigTrading::ActionSizeOpt},
    {"wovitl", nullptr, nullptr, &QVConfigTrading::WarnVolumeOpt, &QVConfigTrading::ActionVolumeOpt},
    {"wospitl", &QVConfigTrading::WarnSpreadOpt, nullptr, nullptr, &QVConfigTrading::ActionSpreadOpt},
    {"mops", nullptr, &QVConfigTrading::WarnMaxPosSizeOpt, nullptr, &QVConfigTrading::ActionMaxPosSizeOpt},
};

// Calls f with the check's limit setting, whichever its type.
template <class F>
void WithLimit(QVConfigTrading& t, const WarningCheck& c, F&& f) {
  if (c.decimal) f(t.*c.decimal);
  if (c.whole) f(t.*c.whole);
  if (c.volume) f(t.*c.volume);
}

}  // namespace

void WarningToHtml(const std::string& prefix, const HtmlDoc& doc, int32_t action, double limit) {
  doc.SetValue<double>(prefix + "-value", limit < 0 ? 0.0 : limit);
  ShowAction(prefix, doc, action);
}
void WarningToHtml(const std::string& prefix, const HtmlDoc& doc, int32_t action, int32_t limit) {
  doc.SetValue<long>(prefix + "-value", limit < 0 ? 0 : limit);
  ShowAction(prefix, doc, action);
}
void WarningToHtml(const std::string& prefix, const HtmlDoc& doc, int32_t action, int64_t limit) {
  doc.SetValue<unsigned long>(prefix + "-value", limit < 0 ? 0ul : static_cast<unsigned long>(limit));
  ShowAction(prefix, doc, action);
}
void WarningFromHtml(const std::string& prefix, const HtmlDoc& doc, int32_t& action, double& limit) {
  doc.GetValue<double>(prefix + "-value", limit);
  action = ReadAction(prefix, doc);
}
void WarningFromHtml(const std::string& prefix, const HtmlDoc& doc, int32_t& action, int32_t& limit) {
  long v = 0;
  doc.GetValue<long>(prefix + "-value", v);
  limit = static_cast<int32_t>(v);
  action = ReadAction(prefix, doc);
}
void WarningFromHtml(const std::string& prefix, const HtmlDoc& doc, int32_t& action, int64_t& limit) {
  unsigned long v = 0;
  doc.GetValue<unsigned long>(prefix + "-value", v);
  limit = static_cast<int64_t>(v);
  action = ReadAction(prefix, doc);
}

QVFormTradingWarningsHTML::QVFormTradingWarningsHTML(CWnd* parent) : QVFormTradingPage(parent, kPage) {}

void QVFormTradingWarningsHTML::UpdateHTMLFromConfig() {
  WithDocument([this](const HtmlDoc& doc) {
    QVConfigTrading& t = config->Trading();
    for (const WarningCheck& c : kWarningChecks)
      WithLimit(t, c, [&](auto& limit) { WarningToHtml(c.prefix, doc, (t.*c.action).value, limit.value); });
  });
}

void QVFormTradingWarningsHTML::UpdateConfigFromHTML() {
  WithDocument([this](const HtmlDoc& doc) {
    QVConfigTrading& t = config->Trading();
    for (const WarningCheck& c : kWarningChecks)
      WithLimit(t, c, [&](auto& setting) {
        auto limit = setting.value;
        int32_t action = 0;
        WarningFromHtml(c.prefix, doc, action, limit);
        (t.*c.action).Set(action, true);
        setting.Set(limit, true);
      });
  });
}

namespace {

constexpr const char* kNoTifRows[] = {"MSDW", "GBEX", "BTRD", "TRAC", "NITB", "SIZE"};

std::string TwoDigits(int32_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

std::vector<std::string> TifMarkets(const std::vector<std::string>& quoteMarkets, bool equity, bool nbpt, bool nbpd,
                                    bool nbpf) {
  std::vector<std::string> markets;
  if (equity) {
    for (const std::string& code : quoteMarkets)
      if (std::find(std::begin(kNoTifRows), std::end(kNoTifRows), code) == std::end(kNoTifRows))
        markets.push_back(code);
    // Always after the quote data's codes, even when those hold them: the two inputs of one
    // id then show the same stored value, and a save reads the one the document finds.
    markets.push_back("AMEX");
    markets.push_back("NYSE");
  }
  if (nbpt) markets.push_back("NBPT");
  if (nbpd) markets.push_back("NBPD");
  if (nbpf) markets.push_back("NBPF");
  return markets;
}

int32_t TifShown(int32_t stored) { return stored > kTifSettingDay ? kTifSettingMarketDay : stored; }

std::string TifRowMarkup(const std::string& prefix, const std::string& market, int32_t shown) {
  const char* which = shown == kTifSettingMarketDay ? "dayonly"
                      : shown == kTifSettingDay     ? "day"
                      : shown == 0                  ? "ioc"
                                                    : "other";
  auto note = [&](const char* id, const char* style, const char* text) {
    return std::string("<div data-sibid=\"") + id + "\" class=\"note\" style=\"" + style +
           "display:" + (std::string(id) == which ? "block" : "none") + "\">" + text + "</div>";
  };
  const int32_t seconds = std::max<int32_t>(0, std::min<int32_t>(shown, kTifSettingMarketDay));
  const std::string time =
      TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds % 3600 / 60) + ":" + TwoDigits(seconds % 60);
  const std::string id = HtmlText::EscapeMarkup(prefix + market);
  return "<div data-sibid=\"label\" class=\"TIFLabel\">" + HtmlText::EscapeMarkup(GetMarketAlias(market)) + "</div>" +
         note("day", "color:#52CD52;", "Day") + note("dayonly", "color:#52CD52;", "M-Day") +
         note("ioc", "color:#FF252A;", "IOC") + note("other", "", "&nbsp;") +
         "<input type=\"text\" class=\"textinput\" id=\"" + id + "\" tabindex=\"26\" style=\"width:52.5pt\" value=\"" +
         time + "\" onblur=\"ValidateTime(this.id);\" onmousewheel=\"TIFInput();\" onkeydown=\"TIFInput();\">" +
         "<div class=\"clear\"></div>";
}

QVFormTradingTifHTML::QVFormTradingTifHTML(CWnd* parent) : QVFormTradingPage(parent, kPage) {}

std::vector<std::string> QVFormTradingTifHTML::Markets() const {
  std::vector<std::string> quoteMarkets;
  if (const auto quotes = nbbusiness::SessionQuoteData(Session()))
    quoteMarkets.assign(quotes->directBookNames.begin(), quotes->directBookNames.end());
  QVConfigRights& rights = config->Rights();
  return TifMarkets(quoteMarkets, rights.UserRightsEquityCommands.value, rights.UserRightsNBPTKeys.value,
                    rights.UserRightsNBPDKeys.value, rights.UserRightsNBPFKeys.value);
}

void QVFormTradingTifHTML::UpdateHTMLFromConfig() {
  WithDocument([this](const HtmlDoc& doc) {
    QVConfigSettings& settings = config->Settings();
    std::vector<std::string> bidOffer, buySell;
    for (const std::string& market : Markets()) {
      const ConfigValueLong* bo = settings.TifEcnBidOffer.Find(market);
      const ConfigValueLong* bs = settings.TifEcnBuySell.Find(market);
      bidOffer.push_back(TifRowMarkup("bo", market, TifShown(bo ? bo->value : 0)));
      buySell.push_back(TifRowMarkup("bs", market, TifShown(bs ? bs->value : 0)));
    }
    doc.FillHtmlList("bos", bidOffer, "", "div");
    doc.FillHtmlList("bss", buySell, "", "div");
  });
}

void QVFormTradingTifHTML::UpdateConfigFromHTML() {
  WithDocument([this](const HtmlDoc& doc) {
    QVConfigSettings& settings = config->Settings();
    for (const std::string& market : Markets()) {
      const std::pair<const char*, ConfigValueMapStringTo<ConfigValueLong>*> columns[] = {
          {"bo", &settings.TifEcnBidOffer}, {"bs", &settings.TifEcnBuySell}};
      for (const auto& [prefix, map] : columns) {
        std::string text;
        const std::string id = prefix + market;
        if (!doc.GetValue<std::string>(id, text)) continue;
        int32_t seconds = ParseDuration(text);
        if (seconds == kTifSettingMarketDay) seconds = kTifGoodTillClose;
        // A market shown without an entry (00:00:00, "IOC") is stored as shown: its orders
        // then go out IOC as the page said, not with the order path's fallback time.
        map->Put(market, seconds);
      }
    }
  });
}

namespace {

struct EscRow {
  const char* radio;
  bool all, allButGtc, nothing;
};
// In the order a save reads them; the last is the row of none checked.
constexpr EscRow kEscRows[] = {{"esc-does-nothing", false, false, true},
                               {"all", true, false, false},
                               {"all-but-gtc", false, true, false},
                               {"all-but-day-and-gtc", false, false, false}};

struct CancelKey {
  const char* box;
  ConfigValueBool QVConfigSettings::*flag;
  uint32_t virtualKey, modifiers;
  const char* command;
  uint32_t commandId;
};
constexpr CancelKey kCancelKeys[] = {
    {"enable-shift", &QVConfigSettings::ShiftBackslashToCancel, 220, 1, "CancelAll", 30158},
    {"enable-space", &QVConfigSettings::spaceToCancel, 32, 0, "CancelSelected", 30161},
    {"enable-backslash", &QVConfigSettings::BaskslashToCancel, 220, 0, "CancelSelected", 30161},
};
constexpr TradingBox kCancelEventBoxes[] = {
    {"cancel-all-but-gtc", &QVConfigTrading::CancelOnCloseEvents},
    {"cancel-crossed-orders", &QVConfigTrading::AutoCancelCrossedOrders},
    {"cancel-pending-when-closed", &QVConfigTrading::CancelOnZeroPositions},
    {"cancel-buttons-in-orders-window", &QVConfigTrading::showCancelButtonsOrderWnd},
};
constexpr uint32_t kCancelKeyMaps[] = {1, 8};

}  // namespace

QVFormTradingCancelsHTML::QVFormTradingCancelsHTML(CWnd* parent) : QVFormTradingPage(parent, kPage) {
  rebuildKeyTables = [this] {
    if (config != nullptr && config->Commands() != nullptr) config->Commands()->RebuildKeyTables();
  };
}

void QVFormTradingCancelsHTML::UpdateHTMLFromConfig() {
  WithDocument([this](const HtmlDoc& doc) {
    QVConfigSettings& settings = config->Settings();
    const char* radio = settings.NoEscapeCancel.value            ? "esc-does-nothing"
                        : settings.EscTildaCancelAll.value       ? "all"
                        : settings.EscTildaCancelAllButGTC.value ? "all-but-gtc"
                                                                 : "all-but-day-and-gtc";
    doc.SetChecked(radio, true);
    for (const CancelKey& key : kCancelKeys) doc.SetChecked(key.box, (settings.*key.flag).value);
    QVConfigTrading& trading = config->Trading();
    for (const TradingBox& box : kCancelEventBoxes) doc.SetChecked(box.id, (trading.*box.flag).value);
  });
}

void QVFormTradingCancelsHTML::UpdateConfigFromHTML() {
  WithDocument([this](const HtmlDoc& doc) {
    QVConfigSettings& settings = config->Settings();
    const EscRow* row = &kEscRows[3];
    for (int i = 0; i < 3; ++i)
      if (Checked(doc, kEscRows[i].radio)) {
        row = &kEscRows[i];
        break;
      }
    settings.EscTildaCancelAll.Set(row->all, true);
    settings.EscTildaCancelAllButGTC.Set(row->allButGtc, true);
    settings.NoEscapeCancel.Set(row->nothing, true);
    for (const CancelKey& key : kCancelKeys) {
      bool on = false;
      if (!doc.GetChecked(key.box, on) || on == (settings.*key.flag).value) continue;
      (settings.*key.flag).Set(on, true);
      if (on) {
        config->UnmapKey(key.virtualKey, key.modifiers);
        if (rebuildKeyTables) rebuildKeyTables();
        for (uint32_t map : kCancelKeyMaps)
          if (KeyboardMapping* keys = config->GetKeyMap(map))
            keys->MapLegacy(key.virtualKey, key.modifiers, key.command, key.commandId);
      } else {
        for (uint32_t map : kCancelKeyMaps)
          if (KeyboardMapping* keys = config->GetKeyMap(map)) keys->Unmap(QVKeyStroke::Of(key.virtualKey, key.modifiers));
        config->AddMappableKey(key.virtualKey, key.modifiers);
      }
    }
    QVConfigTrading& trading = config->Trading();
    for (const TradingBox& box : kCancelEventBoxes) ReadFlag(doc, box.id, trading.*box.flag);
  });
}

QVFormTrading::QVFormTrading(QVOptionsDlg* dialog)
    : QVTabFormWithTabs2(RegisterTradingTemplate(), QVResources::Get().GetFormLayout("QVFormTrading"), kConfirmsId,
                         dialog) {
  closeoutsButton = AddSubTab("Closeouts", kCloseoutsId, std::make_shared<QVFormTradingCloseoutsHTML>(this));
  confirmsButton = AddSubTab("Confirms", kConfirmsId, std::make_shared<QVFormTradingConfirmsHTML>(this));
  tifButton = AddSubTab("TIF", kTifId, std::make_shared<QVFormTradingTifHTML>(this));
  warningsButton = AddSubTab("Warnings", kWarningsId, std::make_shared<QVFormTradingWarningsHTML>(this));
  // Cancels has no control in the template: the tab layout makes its window.
  cancelsButton = AddSubTab("Cancels", 0, std::make_shared<QVFormTradingCancelsHTML>(this));
}

QVFormTrading::~QVFormTrading() = default;

void QVFormTrading::Register() {
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kTrading, [](QVOptionsDlg* d) { return new QVFormTrading(d); });
}

QVFormTradingConfirmsHTML& QVFormTrading::Confirms() const {
  return PageOf<QVFormTradingConfirmsHTML>(confirmsButton.get());
}
QVFormTradingCloseoutsHTML& QVFormTrading::Closeouts() const {
  return PageOf<QVFormTradingCloseoutsHTML>(closeoutsButton.get());
}
QVFormTradingTifHTML& QVFormTrading::Tif() const { return PageOf<QVFormTradingTifHTML>(tifButton.get()); }
QVFormTradingWarningsHTML& QVFormTrading::Warnings() const {
  return PageOf<QVFormTradingWarningsHTML>(warningsButton.get());
}
QVFormTradingCancelsHTML& QVFormTrading::Cancels() const {
  return PageOf<QVFormTradingCancelsHTML>(cancelsButton.get());
}

BOOL QVFormTrading::OnInitDialog() {
  QVTabFormWithTabs2::OnInitDialog();
  return TRUE;
}

}  // namespace nbui::settingspages
