#include "ui/extensions/NBGrayBoxWnd.h"

#include <algorithm>
#include <filesystem>
#include <new>

#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/extensions/ApiApplication.h"
#include "Business/extensions/ApiHost.h"
#include "Business/extensions/ExtensionFile.h"
#include "Business/extensions/ExtensionMessages.h"
#include "Business/extensions/TrustedStarts.h"
#include "config/EscapeChars.h"
#include "config/QVConfig.h"
#include "config/QVConfigMessages.h"
#include "config/QVConfigTrading.h"
#include "platform/core/DataPaths.h"
#include "platform/core/RegistryStore.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/DEText.h"
#include "ui/extensions/GrayBoxPage.h"
#include "ui/frame/groups/Group.h"
#include "ui/grid/GridCells.h"
#include "ui/frame/main/LayoutKinds.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::ObserverSet;

using nbui::frame::Group;
using nbui::frame::Layout;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;
using nbui::frame::SettingsPageList;

using nbaccounts::Account;
using nborders::extension;
namespace AccountMessages = nbaccounts::AccountMessages;
using nbui::grid::CellPtr;
using nbui::grid::CellTicks;
using nbui::grid::CellTime;
using nbui::grid::ColumnDef;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::LayoutColumnedWnd2;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::RowData;
using nbui::grid::StringCell;
using nbui::grid::TimeCell;
using nbconfig::EscapeChars;
using nbconfig::QVConfig;
using nbconfig::UnescapeChars;
namespace AppMessages = nbconfig::AppMessages;
using plat::CRect;
using plat::CWnd;
using plat::RECT;
using plat::SIZE;
using nbui::draw::ClickText;
using nbui::draw::DEBackground;
using nbui::draw::DETextInRect;
using nbui::controls::EditOption;
using nbui::controls::EditRadio;
using nbui::controls::GetDrawFont;
using nbui::controls::GetSharedTextRenderer;
using nbui::controls::PointsToPixels;
using nbui::controls::PointsToPixelsDirect;
using nbui::controls::QVResources;

namespace nbui::extensions {

namespace DpiPoints = nbrt::DpiPoints;

namespace nb_adt = nbcommon::nb_adt;

using nbextensions::ExpandEnvironment;
using nbextensions::ExtensionFile;
namespace ExtensionMessages = nbextensions::ExtensionMessages;
using nbextensions::ExtensionNameFromPath;
using nbextensions::ExtensionSettings;
using nbextensions::NBExtension;
using nbextensions::TrustedStarts;

namespace grayboxcols {
const ColumnIDPtr COL_TIME = ColumnID::Get("COL_TIME");
const ColumnIDPtr COL_CATEGORY = ColumnID::Get("COL_CATEGORY");
const ColumnIDPtr COL_MESSAGE = ColumnID::Get("COL_MESSAGE");
}  // namespace grayboxcols

using namespace grayboxcols;
using namespace ExtensionMessages;

namespace {

constexpr const char* kCategory = "Gray Box";
constexpr uint32_t kTextColour = 0x1000018, kFirstOptionColour = 0x1000007, kSeparatorColour = 0x100001B;
constexpr uint32_t kFaceColour = 0x1000001, kBackdropColour = 0x1000002;
enum Choice : int32_t { kStart = 0, kStop = 1 };

int32_t LinePx() { return DpiPoints::ToPixels(0.875); }

SIZE Extent(std::string_view text, const nbui::draw::TextFont* font) {
  if (!font) return SIZE{0, 0};
  return GetSharedTextRenderer().GetTextExtent(text, font);
}

std::vector<EditOption> Options(COLORREF first, COLORREF second) {
  EditOption start(kStart, "Start", first, second), stop(kStop, "Stop", first, second);
  start.selectedCaption = "Started";
  stop.selectedCaption = "Stopped";
  return {start, stop};
}

// The account whose history must be in before an extension starts: the selected account,
// else the default one (null without a session).
Account* DefaultAccount(const QVBaseWnd2& window) { return window.CurrentAccount(); }

}  // namespace

LayoutGrayBoxWnd::LayoutGrayBoxWnd() {
  windowKind = NBGrayBoxWndKind();
  creator = NewNBGrayBoxWnd;
  SetRectPoints(0, 0, 500, 300);
  menuCommandId = 3094;
  listFontName = "Arial";
  listFontSize = 9.0;
  defaultCategory = kCategory;
  linkMode = 1;
  const struct {
    const ColumnIDPtr* id;
    const char* caption;
    double width;
  } columns[] = {{&COL_TIME, "Time", 70}, {&COL_CATEGORY, "Category", 70}, {&COL_MESSAGE, "Message", 400}};
  for (const auto& c : columns) catalogue[*c.id] = ColumnDef(*c.id, c.caption, c.width, kCategory);
  columnSets["Default"] = {ColumnSpec(COL_TIME, "Time", 70, 0), ColumnSpec(COL_MESSAGE, "Message", 420, 0)};
}

GrayBoxRow::GrayBoxRow(int64_t time, const std::string& category, const std::string& text, uint32_t colour)
    : RowData(0, false), colour(colour) {
  SetCell(COL_TIME, std::make_shared<TimeCell>(CellTime(CellTicks(time))));
  SetCell(COL_CATEGORY, std::make_shared<StringCell>(category));
  SetCell(COL_MESSAGE, std::make_shared<StringCell>(text));
}

std::string GrayBoxRow::Text() const {
  const CellPtr& cell = GetCell(COL_MESSAGE);
  return cell ? cell->GetText() : std::string();
}

QVWnd* NewNBGrayBoxWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) NBGrayBoxWnd(context); }

void InstallGrayBoxWnd() {
  SetLayoutTypeMaker("Gray Box", [](nbconfig::QVConfig*) { return std::make_shared<LayoutGrayBoxWnd>(); });
}

// ---- the companion --------------------------------------------------------------------------------

NBGrayBoxWndImpl::NBGrayBoxWndImpl(NBGrayBoxWnd* owner) : wnd(owner) {
  startStop = std::make_unique<EditRadio>(NBGrayBoxWnd::kStartStopId, Options(0xFFFFFF, 0xC0C0C0),
                                          [this](int32_t value) { OnChoice(value); }, 0x969696, 0xC8FFC8, 0);
  viewLog = std::make_shared<ClickText>("View Log", RECT{}, GetDrawFont("Arial", PointsToPixels(9), false, false),
                                        0xFFFFFF, ClickText::InvalidateOnly());
  viewLog->Disable();
  title = std::make_shared<DETextInRect>("", RECT{}, GetDrawFont("Arial", PointsToPixels(9), true, false), 0xFFFFFF, 0);
  if (Account* account = DefaultAccount(*wnd))
    accountAttachment = account->AttachReturningAttachment(wnd, {AccountMessages::kAccountHistoryReceived});
  if (QVConfig* config = owner->Config()) shortLimits = config->Trading().ShortPositionSizeLimit.value;
}

void NBGrayBoxWndImpl::SendShortLimits() {
  if (!extension) return;
  for (const auto& [symbol, limit] : shortLimits)
    extension->PostToMainAccount(Make<MsgShortLimitChange>(symbol, limit, 1));
}

void NBGrayBoxWndImpl::OnShortLimitsChanged(const std::map<std::string, int32_t>& limits) {
  std::map<std::string, int32_t> old = std::move(shortLimits);
  shortLimits = limits;
  if (!extension || !lifetime) return;
  for (const auto& [symbol, limit] : shortLimits)
    if (auto it = old.find(symbol); it == old.end() || it->second != limit)
      extension->PostToMainAccount(Make<MsgShortLimitChange>(symbol, limit, 0));
  for (const auto& [symbol, limit] : old)
    if (!shortLimits.count(symbol)) extension->PostToMainAccount(Make<MsgShortLimitChange>(symbol, -1, 0));
}

NBGrayBoxWndImpl::~NBGrayBoxWndImpl() = default;

int32_t NBGrayBoxWndImpl::GetState() const {
  if (dllName.value.empty()) return 2;
  return extension || started ? 1 : 0;
}

void NBGrayBoxWndImpl::ShowState() {
  switch (GetState()) {
    case 0: startStop->Select(kStop); break;
    case 1: startStop->Select(kStart); break;
    default: startStop->Select(-1); break;
  }
}

std::string NBGrayBoxWndImpl::GetDllPath() const { return ExpandEnvironment(UnescapeChars(dllName.value)); }

std::string NBGrayBoxWndImpl::GetLogFolder() const {
  const std::filesystem::path data = plat::UserDataFolder();
  if (logPath.value.empty()) return data.string();
  // The folder comes with the configuration (a server's row): logs stay in the data folder,
  // in a folder below it or in the data folder itself.
  const std::filesystem::path named = ExpandEnvironment(UnescapeChars(logPath.value));
  std::error_code namedError, dataError;
  const std::filesystem::path real = std::filesystem::weakly_canonical(named, namedError);
  const std::filesystem::path home = std::filesystem::weakly_canonical(data, dataError);
  if (named.is_absolute() && !namedError && !dataError &&
      std::mismatch(home.begin(), home.end(), real.begin(), real.end()).first == home.end())
    return real.string();
  return data.string();
}

ExtensionSettings NBGrayBoxWndImpl::Settings() const {
  nbbusiness::Application* session = wnd->Context().Session();
  return session ? ExtensionSettings::FromApplication(*session) : ExtensionSettings();
}

void NBGrayBoxWndImpl::OpenLogFile() {
  const ExtensionSettings settings = Settings();
  const std::string extension = dllName.value.empty() ? std::string() : ExtensionNameFromPath(GetDllPath());
  // Without an extension the name would be the trader's alone, the program's own log file.
  if (!settings.logSession || extension.empty()) {
    logFile.reset();
    return;
  }
  const std::string name = extension + settings.traderName;
  logFile = settings.logSession->GetLogFile(
      name, std::filesystem::path(GetLogFolder()) / (plat::SafeFileName(name, "Extension") + ".log"));
}

void NBGrayBoxWndImpl::Log(const std::string& text) {
  AddRow(plat::UtcNowTicks(), "NBAPIHost", text, kHostColour);
  // In the program's log too, as the loader's own lines are: a refusal is kept there.
  const std::string extension = dllName.value.empty() ? std::string() : ExtensionNameFromPath(GetDllPath());
  nbbusiness::AppLog("NBAPIHost " + extension + ":", text);
}

void NBGrayBoxWndImpl::StartExtension(bool byHand) {
  Account* account = DefaultAccount(*wnd);
  if (account && !account->initialized) {
    startPending = true;
    pendingByHand = pendingByHand || byHand;
    return;
  }
  byHand = byHand || pendingByHand;
  pendingByHand = false;
  startPending = false;
  if (dllName.value.empty() || extension || started) return;
  const std::string path = GetDllPath();
  // Opened and judged once: the bytes hashed here are the bytes the loader loads.
  std::string refused;
  std::shared_ptr<const ExtensionFile> file = ExtensionFile::Open(path, refused);
  if (!file) {
    Log("Unable to load " + path + " : " + refused);
    ShowState();
    return;
  }
  // A start that is not by hand (a layout's auto start) runs only a library the trader
  // started by hand before and that is unchanged since: a saved layout cannot run new code.
  // The libraries started by hand are remembered in the store the window's context holds.
  TrustedStarts trusted(wnd->Context().Store());
  if (byHand) {
    trusted.Remember(path, file->Sha256());
  } else if (std::optional<std::string> why = trusted.RefusalFor(path, file->Sha256())) {
    Log("Not started at logon: " + path + ": " + *why + ". Choose Start to run it.");
    ShowState();
    return;
  }
  started = true;
  // The library is accepted: its log opens now (a refused one opens none).
  OpenLogFile();
  ExtensionSettings settings = Settings();
  if (wnd->GetSafeHwnd()) settings.mainWnd = wnd->GetSafeHwnd();
  extension = NBExtension::Create(path, ExtensionNameFromPath(path), GetLogFolder(), std::move(settings), std::move(file));
  if (!extension) {
    started = false;
    ShowState();
    return;
  }
  extension->Attach(wnd, {ObserverSet::kAll});
  lifetime = extension->Start();
  if (lifetime) startStop->Select(kStart);
}

void NBGrayBoxWndImpl::StopExtension() {
  if (dllName.value.empty() || (!extension && !started) || !lifetime) return;
  lifetime->End();
  lifetime.reset();
  // Still observed: the unload's lines and its end (6008) come to the window.
  extension.reset();
}

void NBGrayBoxWndImpl::OnChoice(int32_t value) {
  if (dllName.value.empty()) {
    // Nothing to run: the window says so instead of ignoring the choice.
    if (value == kStart) Log("No DLL Name set: choose one on the Extension page of this window's settings.");
    startStop->Select(-1);
    return;
  }
  const bool running = extension || started;
  if (value == kStop && running) StopExtension();
  if (value == kStart && !running) StartExtension(true);
  ShowState();
}

void NBGrayBoxWndImpl::AddRow(int64_t time, const std::string& category, const std::string& text, uint32_t colour) {
  auto row = std::make_shared<GrayBoxRow>(time, category, text, colour);
  auto& rows = rowsByCategory[category];
  rows.push_back(row);
  if (rows.size() > kRowLimit)
    for (size_t i = 0; i < kRowsDropped; ++i) {
      wnd->RemoveRow(rows.front());
      rows.pop_front();
    }
  wnd->AddRow(row);
  wnd->InvalidateClient();
}

// ---- the window -----------------------------------------------------------------------------------

NBGrayBoxWnd::NBGrayBoxWnd(const nbui::frame::WindowContext& context) : nbui::grid::QVColumnedWnd2(context), impl_(std::make_shared<NBGrayBoxWndImpl>(this)) {}

NBGrayBoxWnd::~NBGrayBoxWnd() { Close(); }

void NBGrayBoxWnd::PostNcDestroy() {
  Close();
  QVColumnedWnd2::PostNcDestroy();
}

void NBGrayBoxWnd::Close() {
  NBGrayBoxWndImpl& d = *impl_;
  if (d.lifetime) d.lifetime->End();
  d.lifetime.reset();
  if (d.extension) d.extension->Set()->RemoveAll(Slot());
  d.extension.reset();
  d.startStop->Detach();
}

bool NBGrayBoxWnd::Create(std::shared_ptr<Layout> layout) {
  if (layout && nb_adt::is<LayoutGrayBoxWnd>(*layout)) layout_ = std::static_pointer_cast<LayoutGrayBoxWnd>(layout);
  NBGrayBoxWndImpl& d = *impl_;
  d.background = std::make_shared<DEBackground>(RECT{-10, -10, -5, -5}, ResolveColor(kSeparatorColour));
  AddElement(d.background);
  AddEntry("DN", &d.dllName, 2);
  AddEntry("AS", &d.autoStart, 2);
  AddEntry("LP", &d.logPath, 0);
  AddEntry("M", &d.migrated, 0);
  if (!QVColumnedWnd2::Create(std::move(layout))) return false;
  // A window restored from a layout finishes with its settings (LoadColumns); one opened
  // afresh has none to restore and finishes here, after its creation.
  std::weak_ptr<NBGrayBoxWndImpl> weak = impl_;
  Observer::Post([this, weak] {
    if (std::shared_ptr<NBGrayBoxWndImpl> live = weak.lock(); live && !live->created) LoadColumns();
  });
  return true;
}

std::shared_ptr<Layout> NBGrayBoxWnd::GetLayout() { return layout_ ? layout_ : QVColumnedWnd2::GetLayout(); }

void NBGrayBoxWnd::LoadColumns() {
  QVColumnedWnd2::LoadColumns();
  NBGrayBoxWndImpl& d = *impl_;
  if (d.created || !GetSafeHwnd()) return;
  if (!d.migrated.value) {
    if (!d.dllName.value.empty() && d.logPath.value.empty())
      d.logPath.Set(EscapeChars(std::filesystem::current_path().string(), kEmbedGuard), true);
    d.migrated.Set(true, true);
  }
  AddElement(d.title);
  d.viewLog->AttachTo(this);
  d.startStop->AttachTo(this);
  d.created = true;
  UpdateWnd();
  if (d.GetState() == 2 || !d.autoStart.value) {
    d.ShowState();
  } else if (!d.extension && !d.started) {
    d.StartExtension(false);
  }
}

RECT NBGrayBoxWnd::GetContentSize() {
  RECT r = QVColumnedWnd2::GetContentSize();
  r.top = std::min<LONG>(r.bottom, impl_->headerHeight + 3 * LinePx());
  return r;
}

void NBGrayBoxWnd::UpdateWnd() {
  if (impl_->created) LayoutHeader();
  QVColumnedWnd2::UpdateWnd();
}

void NBGrayBoxWnd::LayoutHeader() {
  NBGrayBoxWndImpl& d = *impl_;
  CRect client;
  if (GetSafeHwnd()) CWnd::GetClientRect(&client);
  const LayoutColumnedWnd2& kind = Kind();
  const std::string face = kind.listFontName.empty() ? std::string("Arial") : kind.listFontName;
  const int h0 = PointsToPixelsDirect(kind.listFontSize > 0 ? kind.listFontSize : 9.0);
  const nbui::draw::TextFont* titleFont = GetDrawFont(face, h0, true, false);
  const nbui::draw::TextFont* linkFont = GetDrawFont(face, static_cast<int>(0.8 * h0), false, false);
  d.startStop->SetFont(QVResources::Get().GetFont(face, static_cast<int>(0.8 * h0), true, false, false, false, true));
  const COLORREF text = ResolveColor(kTextColour);
  d.title->font = titleFont;
  d.title->colour = text;
  d.viewLog->font = linkFont;
  d.viewLog->colour = text;
  d.startStop->SetColors(ResolveColor(kFaceColour), text, ResolveColor(kBackdropColour));

  d.title->text = d.dllName.value.empty() ? std::string() : ExtensionNameFromPath(d.GetDllPath());
  const SIZE link = Extent("View Log", linkFont);
  const SIZE name = Extent(d.title->text.empty() ? "Dll" : d.title->text, titleFont);
  const int h = link.cy, t = name.cy;
  d.headerHeight = h / 4 + t + t / 4;
  const int m = h / 3, b = 3 * link.cx / 2;
  const int top = h / 4, height = h + h / 4;
  const RECT control{client.right - m - 2 * b, top, client.right - m, top + height};
  d.startStop->SetPlacement(control);
  d.viewLog->SetPlacement(RECT{control.left - m - b, top, control.left - m, top + height});
  d.title->Place(RECT{m, top, m + name.cx, top + name.cy});
  d.background->Place(RECT{0, d.headerHeight, client.right, d.headerHeight + LinePx()});
  d.background->colour = ResolveColor(kSeparatorColour);
  d.startStop->SetOptions(Options(ResolveColor(kFirstOptionColour), text));
  d.ShowState();
}

void NBGrayBoxWnd::OnGroupSymbol() {
  QVColumnedWnd2::OnGroupSymbol();
  if (impl_->extension) impl_->extension->PostToApplication(Make<MsgSymbolChanged>(GetSymbol()));
}

void NBGrayBoxWnd::ChangeGroupSymbol(const std::string& symbol) {
  std::shared_ptr<Group> group = GetGroup();
  if (!symbol.empty()) {
    std::string expanded = Config() ? Config()->ExpandStockShortcut(symbol) : symbol;
    if (expanded != GetSymbol() && group) group->SetSymbol(expanded, 0, "", nullptr);
  }
  if (group) {
    Group::GetPrimaryState(group).Clear();
  }
}

void NBGrayBoxWnd::HandleMessage(const Message* message) {
  QVColumnedWnd2::HandleMessage(message);
  NBGrayBoxWndImpl& d = *impl_;
  switch (message->type) {
    case AccountMessages::kAccountHistoryReceived:
      if (d.startPending) d.StartExtension(false);
      break;
    case kAddMessage: {
      const auto* line = static_cast<const MsgAddMessage*>(message);
      d.AddRow(line->time, line->category, line->text, line->colour);
      break;
    }
    case kStopExtension:
      if (d.dllName.value.empty()) {
        d.startStop->Select(-1);
      } else {
        d.StopExtension();
      }
      break;
    case kExtChangeSymbol: ChangeGroupSymbol(message->text); break;
    case kExtAttachAppNotifier:
      if (d.extension) d.extension->PostToApplication(Make<MsgSymbolChanged>(GetSymbol()));
      break;
    case kExtensionInit: d.SendShortLimits(); break;
    case AppMessages::kMsgConfigChange: {
      const auto& change = static_cast<const AppMessages::MsgConfigChange&>(*message);
      if (QVConfig* config = Config(); config && change.value == &config->Trading().ShortPositionSizeLimit)
        d.OnShortLimitsChanged(config->Trading().ShortPositionSizeLimit.value);
      break;
    }
    case kExtStopped:
      d.started = false;
      d.startStop->Select(kStop);
      break;
    default: break;
  }
}

void NBGrayBoxWnd::AddSettingsPages(SettingsPageList& pages, CWnd* parent) {
  QVColumnedWnd2::AddSettingsPages(pages, parent);
  pages.emplace(pages.begin(), "Extension", std::make_shared<GrayBoxSettingsPage>(*this));
}

}  // namespace nbui::extensions
