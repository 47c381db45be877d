#include "admin/dialog/AdminRightsTabs.h"

#include <array>

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/Dialog.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/SettingsDialogLook.h"

using nbconfig::ConfigValueBool;
using nbconfig::QVConfig;
using nbconfig::QVConfigRights;
using nbconfig::QVConfigSettings;
using nbconfig::QVConfigTrading;
using nbconfig::ValueAtomic;

using plat::BS_OWNERDRAW;
using plat::CBS_DROPDOWNLIST;
using plat::CDC;
using plat::CWnd;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::SS_RIGHT;
using nbui::controls::QVCheckBox;
using nbui::controls::QVResources;
namespace ctl = nbui::controls::ctl;

using nbui::settings::ConfigurationApplierCheckBoxBool;

namespace nbadmin {

namespace {

// A check box row: its control, caption and the boolean it shows, in one of three sections.
struct BoxRow {
  UINT id;
  const char* caption;
  ConfigValueBool QVConfigRights::*rights = nullptr;
  ConfigValueBool QVConfigTrading::*trading = nullptr;
  ConfigValueBool QVConfigSettings::*root = nullptr;
};

constexpr BoxRow kRightsBoxes[] = {
    {10045, "Pegged Orders", &QVConfigRights::UserRightsNASDAQPegged},
    {10053, "Smart Orders", &QVConfigRights::UserRightsSmartOrders},
    {10054, "Stop Orders", &QVConfigRights::UserRightsStopOrders},
    {10055, "Trailing Stops", &QVConfigRights::UserRightsTrailingStops},
    {10041, "Market On Close", &QVConfigRights::UserRightsMarketOnCloseOrders},
    {11282, "NBPT", &QVConfigRights::UserRightsNBPTKeys},
    {11283, "NBPD", &QVConfigRights::UserRightsNBPDKeys},
    {11284, "NBPF", &QVConfigRights::UserRightsNBPFKeys},
    {10030, "Agg Commands", &QVConfigRights::UserRightsAggCommands},
    {10049, "Short Sale Management", &QVConfigRights::UserRightsShortSaleManagement},
    {10031, "SSM Queued Orders", &QVConfigRights::UserRightsSSMQueuedOrders},
    {10034, "DVP", &QVConfigRights::UserRightsDVP},
    {11420, "BP Closed Loss", nullptr, &QVConfigTrading::BPClosedLoss},
    {11323, "BP Unrealized Loss", nullptr, &QVConfigTrading::BPUnrealizedLoss},
    {10042, "Done Trades", &QVConfigRights::UserRightsDoneTrades},
    {10047, "Apply Max Limits", &QVConfigRights::ApplyMaxLimits},
    {10048, "Save Settings Visible", &QVConfigRights::SaveSettingsVisible},
    {10050, "Auto-cancel open orders at logoff", &QVConfigRights::UserRightsAutoCancelAtLogoff},
    {10057, "Night Trading", &QVConfigRights::UserRightsNightTrading},
    {11345, "Market Summary", &QVConfigRights::UserRightsMarketSummary},
    {10033, "Market Summary Full", &QVConfigRights::UserRightsMarketSummaryFull},
    {11351, "Gray Box", &QVConfigRights::UserRightsGrayBox},
    {11352, "DQuote", &QVConfigRights::UserRightsDQuoteOrders},
    {11355, "DQuoteBBJJ", &QVConfigRights::UserRightsDQuoteBBJJOrders},
    {11353, "Ignore Crossed-own", &QVConfigRights::UserRightsIgnoreCrossedOrders},
    {11354, "Allow GTC Orders", &QVConfigRights::UserRightsAllowGTCOrders},
    {11413, "Strangle Relief", nullptr, &QVConfigTrading::BPCalcIntradayStrangle},
    {31734, "Option Blocks", &QVConfigRights::UserRightsOptionBlocks},
    {10661, "OptionSSMReplace", nullptr, &QVConfigTrading::OptionSSMReplace},
};

constexpr BoxRow kFeatureBoxes[] = {
    {10046, "Phantoms", &QVConfigRights::UserRightsPhantom},
    {10039, "Keyboard Mapping", &QVConfigRights::UserRightsKeyboardMapping},
    {10052, "Shortcut Window", &QVConfigRights::UserRightsShortcutWindow},
    {10044, "Order Entry Window", &QVConfigRights::UserRightsOrderEntryWindow},
    {10038, "Large Popup", &QVConfigRights::UserRightsLargePopup},
    {10048, "Positions Order Entry", &QVConfigRights::UserRightsPositionsOrderEntry},
    {10058, "Watchlist Trading", &QVConfigRights::UserRightsWatchlistTrading},
    {10040, "General Linking", &QVConfigRights::UserRightsGeneralLink},
    {10056, "Ticker Alert", &QVConfigRights::UserRightsTickerAlert},
    {10050, "R and F", &QVConfigRights::UserRightsRandF},
    {10075, "Show New RnF", &QVConfigRights::UserRightsRandFNew},
    {11418, "Rankings", &QVConfigRights::UserRightsRankings},
    {11419, "Short Request", &QVConfigRights::UserRightsShortRequest},
    {11331, "Fundamentals", &QVConfigRights::UserRightsFundamentals},
    {11271, "Context Analytics", &QVConfigRights::UserRightsSocialMarketAnalytics},
    {11332, "HtmlTestWnd", &QVConfigRights::UserRightsHtmlTestWnd},
    {10037, "Block Trades", &QVConfigRights::UserRightsBlockTrades},
    {11329, "VerolithWnd", &QVConfigRights::UserRightsVerolithWnd},
    {11328, "AIChatWnd", &QVConfigRights::UserRightsAIChatWnd},
    {11317, "NewsCastWnd", &QVConfigRights::UserRightsNewsCastWnd},
    {11314, "Field Compression", &QVConfigRights::UserRightsFieldCompression},
    {11315, "Delimiter Compression", &QVConfigRights::UserRightsDelimiterCompression},
    {11376, "QSBinary", &QVConfigRights::UserRightsQSBinary},
    {11270, "QSZCompression", &QVConfigRights::UserRightsQSZCompression},
    {11378, "Ignore Wan", &QVConfigRights::UserRightsIgnoreWan},
    {11361, "Sync With Executor", nullptr, nullptr, &QVConfigSettings::SyncExecutorWithConfig},
    {11319, "List Order Entry", &QVConfigRights::UserRightsListOrderEntry},
    {10035, "Equity Commands", &QVConfigRights::UserRightsEquityCommands},
    {11416, "NewUICapable", &QVConfigRights::UserRightNewUICapable},
    {10005, "Palette", &QVConfigRights::UserRightsPalette},
};

// Boxes run down columns of eight rows, 10 units apart; each column as wide as its longest
// caption needs, the four filling the tab.
constexpr short kRowHeight = 10, kRows = 8, kMargin = 4;
using ColumnWidths = std::array<short, 4>;
constexpr ColumnWidths kRightsColumns{66, 86, 128, 78};  // "Auto-cancel open orders at logoff" in the third
constexpr ColumnWidths kFeatureColumns{90, 90, 90, 94};

constexpr short ColumnX(const ColumnWidths& widths, size_t column) {
  short x = kMargin;
  for (size_t c = 0; c < column; ++c) x = static_cast<short>(x + widths[c]);
  return x;
}

template <size_t N>
void AddBoxItems(DialogTemplate& t, const BoxRow (&rows)[N], const ColumnWidths& widths) {
  for (size_t i = 0; i < N; ++i) {
    const size_t column = i / kRows;
    const auto row = static_cast<short>(i % kRows);
    t.items.push_back({"BUTTON", rows[i].caption, static_cast<int>(rows[i].id), BS_OWNERDRAW | WS_TABSTOP,
                       ColumnX(widths, column), static_cast<short>(kMargin + row * kRowHeight),
                       static_cast<short>(widths[column] - 4), 10});
  }
}

UINT RegisterRightsTemplate() {
  static const bool registered = [] {
    DialogTemplate t = admintab::TabTemplate();
    AddBoxItems(t, kRightsBoxes, kRightsColumns);
    // The drop-downs below the boxes; the two edits in the free rows of the last column.
    constexpr short y = kMargin + kRows * kRowHeight + 2;
    constexpr short x = ColumnX(kRightsColumns, 3);
    using R = QVFormAdminRights;
    t.items.push_back({"COMBOBOX", "", R::kListedStyle, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kMargin, y, 86, 12});
    t.items.push_back({"STATIC", "Options Trading Level:", R::kOptionsLevelLabel, SS_RIGHT, 94, y + 2, 80, 10});
    t.items.push_back({"COMBOBOX", "", R::kOptionsLevel, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 178, y, 100, 12});
    t.items.push_back({"STATIC", "Done Trade Accounts:", R::kDoneTradeAccountsLabel, 0, x, kMargin + 5 * kRowHeight, 72, 10});
    t.items.push_back({"EDIT", "", R::kDoneTradeAccounts, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, x,
                       kMargin + 6 * kRowHeight, 74, 11});
    t.items.push_back({"EDIT", "", R::kScannerListUser, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, x,
                       kMargin + 7 * kRowHeight + 2, 74, 11});
    plat::RegisterDialogTemplate(R::kTemplate, t);
    return true;
  }();
  (void)registered;
  return QVFormAdminRights::kTemplate;
}

UINT RegisterFeaturesTemplate() {
  static const bool registered = [] {
    DialogTemplate t = admintab::TabTemplate();
    AddBoxItems(t, kFeatureBoxes, kFeatureColumns);
    // The drop-down takes the place after the last box.
    constexpr size_t at = std::size(kFeatureBoxes);
    t.items.push_back({"COMBOBOX", "", QVFormAdminFeatures::kTradeDeskDelay, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                       ColumnX(kFeatureColumns, at / kRows), static_cast<short>(kMargin + (at % kRows) * kRowHeight), 60,
                       12});
    plat::RegisterDialogTemplate(QVFormAdminFeatures::kTemplate, t);
    return true;
  }();
  (void)registered;
  return QVFormAdminFeatures::kTemplate;
}

template <size_t N>
void MakeBoxes(QVAdminTabForm& tab, const BoxRow (&rows)[N], std::vector<std::unique_ptr<QVCheckBox>>& boxes,
               ConfigurationApplierCheckBoxBool& binder) {
  QVConfig* config = tab.Config();
  for (const BoxRow& row : rows) {
    auto box = admintab::MakeBox(tab, row.id);
    if (config != nullptr) {
      ValueAtomic<bool>* value = row.rights ? &(config->Rights().*row.rights)
                                 : row.trading ? &(config->Trading().*row.trading)
                                               : &(config->Settings().*row.root);
      binder.Add(box.get(), value);
    }
    boxes.push_back(std::move(box));
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(QVFormAdminRights, QVAdminTabForm)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

HBRUSH QVFormAdminRights::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  return admintab::LabelColours(*this, dc, wnd, ctlColor);
}

QVFormAdminRights::QVFormAdminRights(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterRightsTemplate(), QVResources::Get().GetFormLayout("QVFormAdminRights"), host, editable),
      listedStyle(ctl::kSettingsDialogBack, admintab::kText),
      optionsLevel(ctl::kSettingsDialogBack, admintab::kText) {
  MakeBoxes(*this, kRightsBoxes, boxes, checkBoxes);
  SetControlObject(kListedStyle, &listedStyle);
  SetControlObject(kOptionsLevel, &optionsLevel);
  SetControlObject(kDoneTradeAccounts, &doneTradeAccounts);
  SetControlObject(kScannerListUser, &scannerListUser);
  if (QVConfig* config = Config()) {
    combos.Add(&listedStyle, &config->Trading().ListedTradingStyle, {0, 1}, {"Listed: Normal", "Listed: SDOT Only"});
    combos.Add(&optionsLevel, &config->Rights().UserRightsOptionsRightsLevel, {0, 1, 2, 3, 4, 5, 6},
               {"None - 0", "Coverd Calls - 1", "Longs, Covered Puts - 2", "Spreads - 3", "Naked Equity Puts - 4",
                "Naked Equity Calls - 5", "Unrestricted - 6"});
    setEdits.Add(&doneTradeAccounts, &config->Trading().DoneTradeAccounts);
    textEdits.Add(&scannerListUser, &config->Rights().ScannerSymbolListRightUser);
  }
  AddApplier(&checkBoxes);
  AddApplier(&combos);
  AddApplier(&setEdits);
  AddApplier(&textEdits);
}

BOOL QVFormAdminRights::OnInitDialog() {
  QVAdminTabForm::OnInitDialog();
  admintab::UsePageFont(boxes);
  return TRUE;
}

BOOL QVFormAdminFeatures::OnInitDialog() {
  QVAdminTabForm::OnInitDialog();
  admintab::UsePageFont(boxes);
  return TRUE;
}

QVFormAdminFeatures::QVFormAdminFeatures(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterFeaturesTemplate(), QVResources::Get().GetFormLayout("QVFormAdminFeatures"), host,
                     editable),
      tradeDeskDelay(ctl::kSettingsDialogBack, admintab::kText) {
  MakeBoxes(*this, kFeatureBoxes, boxes, checkBoxes);
  SetControlObject(kTradeDeskDelay, &tradeDeskDelay);
  if (QVConfig* config = Config())
    combos.Add(&tradeDeskDelay, &config->Rights().TradeDeskDelay, {0, 125, 250, 500, 750, 1000, 2000, 5000, 10000},
               {"0", "1/8", "1/4", "1/2", "3/4", "1", "2", "5", "10"});
  AddApplier(&checkBoxes);
  AddApplier(&combos);
}

}  // namespace nbadmin
