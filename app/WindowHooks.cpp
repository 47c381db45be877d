#include "app/WindowHooks.h"

#include <atomic>
#include <functional>
#include <optional>
#include <utility>

#include "admin/dialog/QVFormAdmin.h"

#include "Business/accounts/EcnOrderIterator.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/marketdata/QuoteSelection.h"

#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteRegistry.h"
#include "Business/Application.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/SecurityMaster.h"
#include "Business/accounts/Account.h"
#include "Business/complexorders/ComplexOrderLauncher.h"
#include "commands/Catalogue.h"
#include "commands/CommandCancel.h"
#include "commands/CommandEnvironment.h"
#include "commands/CommandWMessage.h"
#include "commands/CommandManager.h"
#include "commands/KeyCommands.h"
#include "commands/QVConfigCommands.h"
#include "commands/WindowCommand.h"
#include "Business/quotes/QuoteMessages.h"
#include "config/ConfigHandle.h"
#include "config/ConfigSectionHosts.h"
#include "net/InternalMessages.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigStyle.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/Shell.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/OffDraw.h"
#include "ui/controls/Colors.h"
#include "ui/controls/ConfigHolder.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/StockInput.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/main/QVPaletteWnd.h"
#include "ui/frame/main/QVTimeWnd.h"
#include "ui/frame/main/QVDkidxWnd.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/frame/base/WindowState.h"
#include "ui/grid/GridSettingsPages.h"
#include "ui/chart/NBAChartWnd.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/options/coe/NBComplexOptionOrderEntryWnd.h"
#include "ui/options/OptionsQuoteWnd.h"
#include "ui/options/VerolithWnd.h"
#include "ui/grid/ColumnSpec.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/SelectedRowSymbols.h"
#include "ui/quote/QVL1SetupDlg.h"
#include "ui/quote/QVL2SetupDlg.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/orderentry/QVFormPopup.h"
#include "ui/login/QVFormPasswordChange2.h"
#include "ui/scanner/RisersAndFallersPage.h"
#include "ui/settingspages/DesignPage.h"
#include "ui/settingspages/ReservePage.h"
#include "ui/settingspages/SuperSmartPage.h"
#include "ui/settingspages/TierSizesPage.h"
#include "ui/settings/quote/MMBoxesPages.h"
#include "ui/commands/CustomCommandsPage.h"
#include "ui/settingspages/TradingPages.h"
#include "ui/settings/SettingsDialogHooks.h"

namespace NBPtr = nbrt::NBPtr;

using nbui::frame::FocusCommandHooks;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::GroupMember;
using nbui::frame::GroupMemberSupporting;
using nbui::frame::GroupMemberWindow;
using nbui::frame::InstallToolWindowKeyHooks;
using nbui::frame::InstallWindowIdHooks;
using nbui::frame::QVFrameWnd;
using nbui::frame::TimeWndEnvironment;

using nbaccounts::Account;
using nbaccounts::GroupObjectStore;
using nborders::chart;
using nbui::grid::InstallGridSettingsPages;
using nbui::grid::InstallSelectedRowSymbols;
using nbconfig::AChartStyle;
using nbconfig::ConfigHandle;
using nbconfig::ConfigScreen;
using nbconfig::QVConfig;
using nbconfig::StyleSpec;
using plat::CWnd;
using plat::MB_OK;
using plat::MessageBox;
using plat::ShellExecute;
using nbui::quote::QVL1SetupDlg;
using nbui::quote::QVL2SetupDlg;
using nbui::quote::QVQuoteWnd;
using nbui::quote::QuoteWndHooks;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbnet::MessageOf;
using nbui::controls::ColorScheme;
using nbui::controls::DefaultThemeColor;
using nbui::controls::ColorThemeSource;
using nbui::controls::StockInputEnvironment;
using nbcommands::CatalogueHooks;
using nbcommands::Command;
using nbcommands::CommandEnvironment;
using nbcommands::CommandManager;
using nbcommands::CommandsSectionHooks;
using nbcommands::GetKeyCommandHooks;
using nbcommands::QVConfigCommands;
using nbcommands::WindowCommand;
using nbcommands::WindowMessageHooks;
namespace Colors = nbui::controls::Colors;

using nbui::chart::InstallChartWindows;
using nbui::commands::QVFormCustomCommands2;
using nbui::login::QVFormPasswordChange2;
using nbui::options::InstallComplexOrderEntryWindow;
using nbui::options::InstallOptionWindows;
using nbui::options::InstallVerolithWindow;
using nbui::options::NBComplexOptionOrderEntryWnd;
using nbui::orderentry::QVFormPopup;
using nbui::scanner::QVFormRisersAndFallersHTML;
using nbui::settings::InstallSettingsDialog;
using nbui::settings::MMBoxesSetupDialogs;
using nbui::settings::OptionsDialogEnvironment;
using nbui::settings::QVFormMMBoxes2;
using nbui::settings::QVOptionsDlg;
using nbui::settingspages::QVFormDesign;
using nbui::settingspages::QVFormReserve2;
using nbui::settingspages::QVFormSmart07Orders;
using nbui::settingspages::QVFormTierSizesHTML;
using nbui::settingspages::QVFormTrading;

namespace DpiPoints = nbrt::DpiPoints;

using nbmarketdata::Quote;
using nbmarketdata::SetGroupNotifier;

using nbadmin::QVFormAdmin;


namespace nbapp {

namespace {
// Focus commands are group 1 ("FocusWnd") of the current configuration's commands section.
constexpr int kFocusGroup = 1;

// The configuration's data font ("Arial,12,B,N,N,16777215"): the clock's font under the
// classic style. Its size is in font points (1/72 inch).
nbui::draw::TextFont DataFont() {
  return nbui::draw::TextFont{"Arial", DpiPoints::ToPixels(12.0 * 96.0 / 72.0), 700, false, false};
}

// The configuration of a window taking keys: a frame's own, else what its window or form holds.
QVConfig* OwnersConfig(nbui::frame::QVWnd* owner) {
  if (!owner) return nullptr;
  if (auto* main = dynamic_cast<QVFrameWnd*>(owner)) return main->Config();
  if (auto* frame = dynamic_cast<nbui::frame::QVDetachedFrame*>(owner)) return frame->Manager().UserConfig().Get();
  if (auto* palette = dynamic_cast<nbui::frame::QVPaletteWnd*>(owner)) return palette->Config();
  return nbui::controls::HeldConfigOf(owner->GetCWnd());
}

// The configuration's commands section (only a trader's configuration has one).
QVConfigCommands* CommandsOf(QVConfig* config) {
  return config ? static_cast<QVConfigCommands*>(config->Commands()) : nullptr;
}
}  // namespace

namespace {
class ApplicationSecurityMaster final : public nborders::SecurityMasterLink {
 public:
  explicit ApplicationSecurityMaster(const nbbusiness::Application& session) : session_(session) {}
  double GetMarginRequirement(std::string_view groupCode, bool isShort) const override {
    const SecurityMasterLink* master = Master();
    return master ? master->GetMarginRequirement(groupCode, isShort) : 100;
  }
  bool IsNyseSymbol(std::string_view symbol) const override {
    const SecurityMasterLink* master = Master();
    return master && master->IsNyseSymbol(symbol);
  }
  bool CheckQuotePermission(std::string_view symbol, std::string_view market) const override {
    const SecurityMasterLink* master = Master();
    return master && master->CheckQuotePermission(symbol, market);
  }
  std::string ContractTypeName(int32_t code) const override {
    const SecurityMasterLink* master = Master();
    return master ? master->ContractTypeName(code) : std::string();
  }

 private:
  const SecurityMasterLink* Master() const { return session_.GetSecurityMaster(); }
  const nbbusiness::Application& session_;
};
}  // namespace

std::unique_ptr<nborders::SecurityMasterLink> MakeSessionSecurityMaster(const nbbusiness::Application& session) {
  return std::make_unique<ApplicationSecurityMaster>(session);
}

namespace {
// The application's window groups while it lives, for the group objects' and the closeout
// checks' lookups.
GroupManager*& HandedGroups() {
  static GroupManager* groups = nullptr;
  return groups;
}
}  // namespace

ColorThemeSource TraderColorTheme(ConfigHandle config) {
  return {.getColor = [config](COLORREF value) -> COLORREF {
            QVConfig* trader = config.Get();
            if (!trader || !trader->Style()) return DefaultThemeColor(value);
            return trader->Style()->CurrentWindowStyle().GetColor(value);
          },
          .fontFace = [config] {
            QVConfig* trader = config.Get();
            if (!trader || !trader->Style()) return std::string("Arial");
            return trader->Style()->CurrentWindowStyle().chart.textFace;
          }};
}

void InstallWindowHooks() {
  FocusCommandHooks& focus = FocusCommandHooks::Instance();
  focus.newName = [](QVConfig* config) {
    QVConfigCommands* section = CommandsOf(config);
    return section ? WindowCommand::MakeUniqueName(*section, kFocusGroup) : std::string();
  };
  focus.make = [](QVConfig* config, const std::string& name,
                  std::function<void()> action) -> std::shared_ptr<WindowCommand> {
    QVConfigCommands* section = CommandsOf(config);
    if (!section || name.empty()) return nullptr;
    auto command = std::make_shared<WindowCommand>(name, std::move(action));
    WindowCommand::Register(*section, kFocusGroup, command);
    return command;
  };
  focus.setDescription = [](WindowCommand& command, const std::string& description) {
    command.SetDescription(description);
  };
  focus.setActive = [](WindowCommand& command, bool active) { command.SetActive(active); };
  focus.remove = [](QVConfig* config, const std::string& name) {
    if (QVConfigCommands* section = CommandsOf(config)) WindowCommand::Unregister(*section, name);
  };
  TimeWndEnvironment::Instance().storedFont = [] { return std::optional<nbui::draw::TextFont>(DataFont()); };
  InstallSettingsDialog();
  InstallOptionWindows();  // option orders go out through the complex order launcher
  InstallComplexOrderEntryWindow();  // "Complex Options Order Entry" opens its window
  // Its text and label fonts start from the configuration's font text for that window.
  NBComplexOptionOrderEntryWnd::DefaultFontText() = [](QVConfig* config) {
    return config ? config->Settings().COEWndFont.value : std::string();
  };
  InstallVerolithWindow();  // "Verolith" opens the options strategy page
  InstallChartWindows();   // "NB Chart" opens the chart window
  InstallGridSettingsPages();  // the grid windows' "Style" and "Columns"
  QVFormPasswordChange2::Register();  // the Accounts tab
  QVFormTrading::Register();  // the Trading tab
  QVFormTierSizesHTML::Register();  // the Tier Sizes tab
  QVFormReserve2::Register();  // the Reserve tab
  QVFormDesign::Register();  // the Design tab
  QVFormSmart07Orders::Register();  // the Super Smart tab
  QVFormRisersAndFallersHTML::Register();  // the Risers && Fallers tab
  QVFormMMBoxes2::Register();  // the MM Boxes tab
  MMBoxesSetupDialogs::Installed().level1 = [](QVConfig* config) { QVL1SetupDlg::Open(config); };
  MMBoxesSetupDialogs::Installed().level2 = [](QVConfig* config) { QVL2SetupDlg::Open(config); };
  QVFormCustomCommands2::Register();  // the Custom Orders tab
  QVFormAdmin::Register();  // the Admin tab
  QVFormPopup::Register();  // the Order Popup tab
  OptionsDialogEnvironment& options = OptionsDialogEnvironment::Instance();
  options.commandMapped = [](QVConfig* config, const std::string& name) {
    QVConfigCommands* section = CommandsOf(config);
    if (!section) return false;
    for (const auto& [key, command] : section->CommandMap.Get())
      if (command == name) return true;
    return false;
  };
  // The dialog's main frame and its message line are those of the window manager it opens over.
  // The catalogue's settings-tab commands are permitted while the dialog offers their tab.
  CatalogueHooks::Instance().tabAvailable = [](uint32_t tab, QVConfig* config) {
    return QVOptionsDlg::IsTabAvailable(tab, config);
  };
  // Quote selections announce their changes to their window's group.
  SetGroupNotifier(&Group::NotifyMembers);
  // Trading commands keep a group's quote selections with the group.
  GroupObjectStore& objects = GroupObjectStore::Instance();
  objects.find = [](const std::shared_ptr<Group>& g, const std::string& kind, const std::string& name) {
    return g->FindObject(kind, name);
  };
  objects.store = [](const std::shared_ptr<Group>& g, const std::string& kind, const std::string& name,
                     std::shared_ptr<void> object) { g->SetObject(kind, name, std::move(object)); };
  objects.groupOf = [](int32_t number) -> std::shared_ptr<Group> {
    GroupManager* groups = HandedGroups();
    return groups ? groups->GetGroup(number) : nullptr;
  };
  objects.marketDataOf = [](const std::shared_ptr<Group>& g) -> nbmarketdata::MarketDataHost* {
    GroupManager* manager = g ? g->Manager() : nullptr;
    return manager ? &manager->MarketData() : nullptr;
  };
  // The closeout checks of hot keys read the focused group's symbol until the program installs
  // the current quote window's.
  GetKeyCommandHooks().currentQuoteSymbol = [] {
    GroupManager* groups = HandedGroups();
    std::shared_ptr<Group> focus = groups ? groups->GetFocusGroup() : nullptr;
    return focus ? focus->GetSymbol() : std::string();
  };
  // Window-message commands: member windows (the main frame's and the last active grid window
  // come with the frame, the current quote window with its windows).
  WindowMessageHooks& messages = WindowMessageHooks::Instance();
  messages.sendToWindow = [](GroupMemberWindow* window, uint32_t id) { window->SendCommand(static_cast<int>(id)); };
  // Cancel mode 5: the symbols of the selected rows of a grid member.
  InstallSelectedRowSymbols();
  // Escape reaches the focused window when the configuration says Escape does nothing.
  InstallToolWindowKeyHooks([](nbui::frame::QVWnd* owner) {
    QVConfig* config = OwnersConfig(owner);
    return config && config->Settings().NoEscapeCancel.value;
  });
  // Style colours: first the colour scheme of the style's five chart colours, then what the
  // style parts derive, then the classic table.
  StyleSpec::ChartColorScheme() = [](uint32_t id, const AChartStyle& chart) -> std::optional<uint32_t> {
    const ColorScheme scheme{chart.background, chart.foreground, chart.text, chart.good, chart.bad};
    if (const auto c = scheme.GetColor(id)) return static_cast<uint32_t>(*c);
    return std::nullopt;
  };
  StyleSpec::ClassicPalette() = [](uint32_t id) { return static_cast<uint32_t>(Colors::ClassicColor(id)); };
  // A symbol box forwards digits in a montage: the quote window's kind is its mode.
  StockInputEnvironment::Instance().quoteWindowMode = [](CWnd* parent) {
    auto* quote = dynamic_cast<QVQuoteWnd*>(parent);
    return quote ? quote->WindowKind() : -1;
  };
  // A complex order's check and send, with the confirmation it may ask for, runs on the
  // interface thread's message loop (the main frame's queue once its services are installed),
  // never inside the posted call that completed its data: a confirmation standing there would
  // hold the thread's strand (the accounts' fills, the executor's logon, the stop) until answered.
  nbcomplexorders::ComplexOrderHooks::Instance().postCheck = [](std::function<void()> fn) {
    plat::PostToMessageLoop(std::move(fn));
  };
}

void SessionConfigScreen::ShowMessageBox(const std::string& text) {
  // The platform's box, which the program routes to its own drawn message box.
  ::MessageBox(nullptr, text.c_str(), "Nimbrel", MB_OK);
}

void SessionConfigScreen::FrameMessage(const std::string& text, int) {
  if (QVFrameWnd* frame = frame_.load())
    frame->PostToUIThread([text](QVFrameWnd* f) {
      if (f) f->ShowMessage(text);
    });
}

void SessionConfigScreen::ModifierIndicator(uint32_t) {
  if (QVFrameWnd* frame = frame_.load()) frame->UpdateModifierIndicator();
}

// Each window of the symbol takes a level 1 change on its own thread and repaints its book.
void SessionConfigScreen::RefreshQuoteWindows(const std::string& symbol) {
  for (QVQuoteWnd* w : std::vector<QVQuoteWnd*>(QVQuoteWnd::QuoteWindows())) {
    std::shared_ptr<Group> group = w->GetGroup();
    if (!group || group->GetSymbol() != symbol) continue;
    w->PostCall([w, alive = w->AliveToken()] {
      if (alive.expired()) return;
      if (NBPtr::buffer_ptr m = QuoteMessages::MakeMsgRspL1Change()) w->HandleMessage(MessageOf(m));
    });
  }
}

void HandWindowGroups(GroupManager* groups) {
  HandedGroups() = groups;
  // The user index field's entry moves the application's focus group.
  nbui::frame::DkidxEnvironment::Instance().focusUpdate =
      groups ? std::function<void()>([groups] { groups->ActivateFocusGroup(); }) : nullptr;
}

void InstallConfigWindowHooks(QVConfig& config, const std::unique_ptr<CommandManager>& sessionCommands,
                              SessionConfigScreen& screen) {
  InstallWindowIdHooks(config);
  QVConfig* c = &config;
  config.NeighbourHooks().cancelNonGtc = [c, &sessionCommands, &screen] {
    if (!screen.Frame()) return;
    auto* section = static_cast<QVConfigCommands*>(c->Commands());
    std::shared_ptr<Command> command = section ? section->FindCommand("CancelAll-NonGTC") : nullptr;
    if (!command) return;
    CommandEnvironment env;
    if (sessionCommands) sessionCommands->Execute("Trading Events", command, env);
  };
}

}  // namespace nbapp
