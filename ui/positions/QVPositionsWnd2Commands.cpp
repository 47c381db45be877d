// The positions window's commands and its place in the program.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <locale>
#include <set>
#include <sstream>
#include <system_error>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/Closeout.h"
#include "Business/accounts/Position.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Clock.h"
#include "platform/gui/Clipboard.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/account/NBMockTradeWnd.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/GroupMessages.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/options/VerolithWnd.h"
#include "ui/positions/QVPositionsWnd2.h"

#include "ui/watchlist/ListCommandLauncher.h"
#include "ui/frame/main/LayoutKinds.h"

namespace NBPtr = nbrt::NBPtr;

namespace GroupMessages = nbui::frame::GroupMessages;
using nbui::frame::CreateLayoutForType;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::MainFrameRect;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;

using nbaccounts::Account;
using nbaccounts::CloseoutPositionSet;
using nbaccounts::Position;
using nbui::watchlist::ListCommandLauncher;
using nbconfig::QVConfig;
using nbconfig::TestOf;
using nbconfig::TradingOf;
using plat::CF_TEXT;
using plat::CWnd;
using plat::CloseClipboard;
using plat::EmptyClipboard;
using plat::GMEM_MOVEABLE;
using plat::GetCursorPos;
using plat::GlobalAlloc;
using plat::GlobalFree;
using plat::GlobalLock;
using plat::GlobalUnlock;
using plat::HGLOBAL;
using plat::OpenClipboard;
using plat::POINT;
using plat::RECT;
using plat::SetClipboardData;
using nbui::controls::FileDialog;
using nbui::controls::QVMessageBox;
using nbbusiness::Application;

using nbui::account::NBMockTradeWnd;
using nbui::options::OpenDefaultComplexOrderWindow;
using nbui::options::OpenVerolithWindow;

namespace nbui::positions {

using nbrt::CivilFromDays;
using nbrt::ConvertTime;
using nbrt::MarketTimeZone;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerDay;

namespace nb_adt = nbcommon::nb_adt;

using namespace positions;

namespace {

// The config argument is ignored: the maker signature asks for it, but LayoutPositions2 is built
// the same way whatever the user's settings are.
std::shared_ptr<Layout> MakePositionsLayout(nbconfig::QVConfig*) { return std::make_shared<LayoutPositions2>(); }

// A price as a stream writes it by default: six significant digits (12345.7, 10, 0.000125).
std::string ExportPriceText(double price) {
  std::ostringstream text;
  // The classic locale fixes the decimal point as "." and leaves out digit grouping. Under a
  // locale with decimal commas, 12.5 would become "12,5" and add a field to the comma-separated
  // lines that SaveSelectedExecsToFile writes.
  text.imbue(std::locale::classic());
  text << price;
  return text.str();
}

// One closeout menu command. `selected` decides where Closeout gathers positions, `side` which
// filter it passes on, and `label` is used for the log line.
struct CloseoutCommand {
  bool selected;
  int side;  // 0 any, 1 long, -1 short
  double fraction;
  const char* label;
};

// The order is part of the command numbering, because Closeout indexes this table with id -
// kCmdCloseoutFirst. Entries 0 to 5 work on held positions and 6 to 11 on the selection, so
// kCmdCloseoutFirst + 7 gives the selected 50% entry. Adding or moving an entry means changing the
// ids in step, including the range tested in OnPositionsCommand.
constexpr CloseoutCommand kCloseouts[12] = {
    {false, 0, 0.25, "25%"}, {false, 0, 0.5, "50%"}, {false, 0, 0.75, "75%"}, {false, 0, 1.0, "100%"},
    {false, -1, 1.0, "Short"}, {false, 1, 1.0, "Long"},
    {true, 0, 0.25, "25%"},  {true, 0, 0.5, "50%"},  {true, 0, 0.75, "75%"},  {true, 0, 1.0, "100%"},
    {true, -1, 1.0, "Short"},  {true, 1, 1.0, "Long"}};

}  // namespace

// The hooks are built on first use and already carry their defaults when the first caller sees
// them. The object is never deleted, so code that runs during static destruction can still reach
// it.
PositionsWindowHooks& PositionsWindowHooks::Instance() {
  static PositionsWindowHooks* hooks = [] {
    auto* h = new PositionsWindowHooks();
    h->Reset();
    return h;
  }();
  return *hooks;
}

// Puts the default behaviour back into the hooks set here, dropping any replacement. The commands
// in this window test a hook before calling it, so a replacement may also be an empty function.
void PositionsWindowHooks::Reset() {
  log = [](const std::string& category, const std::string& text) { Account::AppLogLine(category, text); };
  closeoutSet = [](double fraction, const std::function<bool(const std::shared_ptr<Position>&)>& side,
                   const std::vector<std::shared_ptr<Position>>& positions) {
    CloseoutPositionSet(fraction, side, positions);
  };
  openMockTrade = [](IWindowManager* manager, POINT at, const std::string& account, const std::string& symbol,
                     double price, int32_t size) {
    NBMockTradeWnd::Open(manager, at, account, symbol, price, size);
  };
  openComplexOrder = [](IWindowManager& manager) { OpenDefaultComplexOrderWindow(manager); };
  // Returns null when no layout can be made for the type. Otherwise the window is placed relative
  // to the main frame's corner: a frame at (100, 50) puts it at (300, 350).
  openDetached = [](IWindowManager& manager, const std::string& type) -> QVWnd* {
    std::shared_ptr<Layout> layout = CreateLayoutForType(type, manager.UserConfig().Get());
    if (!layout) return nullptr;
    const RECT frame = MainFrameRect(manager);
    return manager.OpenDetachedWindow(layout, POINT{frame.left + 200, frame.top + 300}).window;
  };
  messageBox = [](const std::string& text) { QVMessageBox(text, 0); };
  now = [] { return plat::UtcNowTicks(); };
}

// One path for the whole process, shared by all positions windows and empty until an export has
// succeeded. It is returned by reference because SaveSelectedExecsToFile assigns through it.
std::string& QVPositionsWnd2::LastExportPath() {
  static std::string path;
  return path;
}

// The result says whether the id belongs to this window, not whether anything happened: a command
// with no row, window or selection to act on still returns true. The three id ranges are tested
// first, and the single commands follow in the switch.
bool QVPositionsWnd2::OnPositionsCommand(UINT id) {
  QVPositionsWnd2Impl& s = *impl;
  if (id >= static_cast<UINT>(kCmdPhantomAdd) && id <= static_cast<UINT>(kCmdClose100)) {
    // The row is held weakly, so it may be gone by the time the command arrives. The command is
    // then dropped but still counts as handled.
    if (auto row = GridImpl().menuRow.lock()) row->OnCommand(static_cast<int32_t>(id), {});
    return true;
  }
  if (id >= kCmdCloseoutFirst && id <= kCmdCloseoutLast) {
    Closeout(id);
    return true;
  }
  if (id >= static_cast<UINT>(kCmdLoeFirst) && id <= static_cast<UINT>(kCmdLoeLast)) {
    RunListCommand(id - kCmdLoeFirst);
    return true;
  }
  switch (id) {
    case kCmdHideSelected:
      HideOrUnhideSelected();
      return true;
    case kCmdAddMock:
      AddMockPosition();
      return true;
    case kCmdRemoveMock:
      RemoveSelectedMockPositions();
      return true;
    case kCmdSaveExecs:
      SaveSelectedExecsToFile();
      return true;
    case kCmdSelectAll:
      SelectAll();
      return true;
    case kCmdCopy:
    case kCmdCopySelection:
      CopySymbols(id == kCmdCopySelection);
      return true;
    case kCmdOpenLoe:
      OpenListOrderEntry();
      return true;
    case kCmdLoePaste:
      // OpenListOrderEntry posts this command to its own window, and the list window can be closed
      // before it is processed. The stored handle is therefore looked up and tested again here
      // instead of being used directly.
      if (CWnd* w = loeWindow ? CWnd::FromHandle(loeWindow) : nullptr; w && w->GetSafeHwnd())
        w->PostMessage(WM_COMMAND, kCmdLoeWindowPaste, 0);
      return true;
    case kCmdComplexOrder:
    case kCmdCloseInVerolith:
      SendToComplexOrder(id == kCmdCloseInVerolith);
      return true;
    case kCmdRollOut:
    case kCmdRollUp:
    case kCmdRollDown:
      // SendRoll receives the distance from kCmdRollOut, so its argument depends on how the three
      // roll ids are numbered. Renumbering them changes what it is told to do.
      s.SendRoll(static_cast<int32_t>(id - kCmdRollOut));
      return true;
    case kCmdLongOnly:
    case kCmdShortOnly:
    case kCmdEquityOnly:
    case kCmdOptionOnly:
    case kCmdFutureOnly:
      ToggleOnlyShow(id);
      return true;
    case kCmdShowAllAccounts:
      s.SSA.Set(!s.SSA.value, true);
      ScheduleSettingsApply();
      return true;
    case kCmdGroupByAccount:
      s.GBA.Set(!s.GBA.value, true);
      ScheduleSettingsApply();
      return true;
    case kCmdShowMock:
      s.SMP.Set(!s.SMP.value, true);
      // The account filter keeps its own copy of the flag. It is updated together with the
      // setting, before the rows are marked as changed, so that both agree from then on.
      s.accountFilter->showMock = s.SMP.value;
      MarkAllRowsChanged();
      ScheduleSettingsApply();
      return true;
    case kCmdGroupByUnderlier:
      s.GBU.Set(!s.GBU.value, true);
      // Switching the grouping off also clears the display state left on grouping rows. Rows whose
      // state is already clear are skipped and need no redraw.
      if (!s.GBU.value) {
        for (const auto& row : GridImpl().allRows)
          if (UnderlierGrouping* g = UnderlierGrouping::Cast(row.get()); g && g->HasDisplayState()) {
            g->SetDisplayState(0);
            UpdateRow(row);
          }
        ResetRowClick();
      }
      ScheduleSettingsApply();
      return true;
    default:
      return false;
  }
}

// Collects the positions, logs the command and hands everything to the closeoutSet hook. The side
// filter is passed along and not applied here, so the log names every collected position: "Short"
// on selected AAA with 100 shares and BBB with -50 logs " (AAA BBB ) Short".
void QVPositionsWnd2::Closeout(UINT id) {
  const CloseoutCommand& c = kCloseouts[id - kCmdCloseoutFirst];
  QVConfig* config = Config();
  const bool includeHidden = config && TradingOf(config)->CloseoutIncludeHiddenPositions.value;
  const bool includeAll = config && TradingOf(config)->CloseoutIncludeAllAccounts.value;
  std::vector<PositionPtr> positions;
  // Compared by address, so a position that turns up twice is handed over once. Positions of mock
  // accounts are left out for both kinds of closeout.
  std::set<const Position*> taken;
  const auto take = [&](const PositionPtr& p) {
    if (p && !IsMockAccount(p->account) && taken.insert(p.get()).second) positions.push_back(p);
  };
  if (c.selected) {
    for (const auto& row : SelectedPositionRows()) take(row->key);
  } else {
    // The hidden and account tests apply only when closing without a selection; a selected row is
    // taken even if it is hidden or belongs to another account. Without a config both options
    // count as off, which is the narrower choice.
    for (const PositionPtr& p : HeldPositions())
      if ((!p->hidden || includeHidden) && (p->account == account || includeAll)) take(p);
  }
  auto& hooks = PositionsWindowHooks::Instance();
  if (hooks.log) {
    if (c.selected) {
      std::string text = " (";
      for (const PositionPtr& p : positions) text += p->symbol + " ";
      hooks.log("Closeout Selected:", text + ") " + c.label);
    } else {
      hooks.log("Closeout All:", c.label);
    }
  }
  // Stays empty when the command has no side. A position with zero shares passes neither the long
  // nor the short test.
  std::function<bool(const std::shared_ptr<Position>&)> side;
  if (c.side > 0) side = [](const std::shared_ptr<Position>& p) { return p->shares > 0; };
  if (c.side < 0) side = [](const std::shared_ptr<Position>& p) { return p->shares < 0; };
  if (hooks.closeoutSet) hooks.closeoutSet(c.fraction, side, positions);
}

// Works in one of two ways, depending on unhideAllMark. When it is off, each selected row gets the
// hide command; when it is on, the selection is ignored and every hidden position in the session's
// non-mock accounts is shown again.
void QVPositionsWnd2::HideOrUnhideSelected() {
  QVPositionsWnd2Impl& s = *impl;
  if (!s.unhideAllMark) {
    for (const auto& row : SelectedPositionRows()) row->OnCommand(kCmdHide, {});
    return;
  }
  Application* app = Context().Session();
  if (!app) return;
  for (const auto& [id, a] : app->Accounts()) {
    if (!a || IsMockAccount(a.get())) continue;
    // The loop runs over a copy, so a change to the account's own container while
    // SetPositionHidden runs cannot invalidate the iteration.
    const auto positions = a->positions;
    for (const auto& [symbol, p] : positions)
      if (p && p->hidden) SetPositionHidden(p, false, app->CurrentConfig(), &Context().MessageLog());
  }
}

// Proposes values for the mock trade window from the selection. Each row overwrites the previous
// one, and the first row in a mock account ends the search and also supplies the account name. Two
// ordinary rows therefore give the second one's symbol with an empty account, and an empty
// selection gives no symbol, price 0 and size 100.
void QVPositionsWnd2::AddMockPosition() {
  std::string accountName, symbol;
  double price = 0;
  int32_t size = 100;
  for (const auto& row : SelectedPositionRows()) {
    const PositionPtr& p = row->key;
    symbol = p->symbol;
    size = p->symData && p->symData->option ? 1 : 100;
    price = p->ask;
    if (IsMockAccount(p->account)) {
      accountName = p->account->name;
      break;
    }
  }
  POINT at{0, 0};
  GetCursorPos(&at);
  if (auto& open = PositionsWindowHooks::Instance().openMockTrade)
    open(&Context().Windows(), at, accountName, symbol, price, size);
}

void QVPositionsWnd2::RemoveSelectedMockPositions() {
  for (const auto& row : SelectedPositionRows()) {
    const PositionPtr& p = row->key;
    if (!IsMockAccount(p->account) || p->shares == 0) continue;
    // A mock position is removed by posting the opposite quantity at the side of the quote it
    // would trade on: 300 shares post -300 at the bid, and -200 shares post 200 at the ask.
    p->account->PostPositionUpdate(p->symbol, p->shares < 0 ? p->ask : p->bid, -p->shares, false);
  }
}

void QVPositionsWnd2::CopySymbols(bool selectionSet) {
  std::string text;
  const auto& lines = selectionSet ? SelectedRows() : GetSelectedRows();
  // Rows of other types, such as grouping rows, can be part of the selection but add no line to
  // the text.
  for (const auto& [line, row] : lines)
    if (PositionRow* p = row && nb_adt::is<PositionRow>(*row) ? static_cast<PositionRow*>(row.get()) : nullptr)
      text += p->symbol + "\r\n";
  if (!OpenClipboard(GetSafeHwnd())) return;
  EmptyClipboard();
  // The clipboard requires movable memory, and CF_TEXT ends at a zero byte, hence the extra byte.
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
    if (void* data = GlobalLock(block)) {
      std::copy(text.begin(), text.end(), static_cast<char*>(data));
      static_cast<char*>(data)[text.size()] = '\0';
      GlobalUnlock(block);
      // When this succeeds the clipboard owns the block, so it must not be freed or written
      // afterwards. A block that could not be locked was never handed over and is freed below.
      SetClipboardData(CF_TEXT, block);
    } else {
      GlobalFree(block);
    }
  }
  CloseClipboard();
}

void QVPositionsWnd2::OpenListOrderEntry() {
  auto& open = PositionsWindowHooks::Instance().openDetached;
  // The symbols have to be on the clipboard before the paste command is posted, since the paste is
  // how they reach the new window.
  CopySymbols(false);
  // The window the new frame was made with; the paste waits for it in the window's queue.
  QVWnd* window = open ? open(Context().Windows(), "List Order Entry") : nullptr;
  CWnd* w = window ? window->GetCWnd() : nullptr;
  loeWindow = w ? w->GetSafeHwnd() : nullptr;
  if (loeWindow) PostMessage(WM_COMMAND, kCmdLoePaste, 0);
}

void QVPositionsWnd2::RunListCommand(size_t index) {
  // The index comes straight from a menu id, and the id range may be wider than the list of stored
  // names.
  if (index >= impl->listCommandNames.size()) return;
  auto launcher = ListCommandLauncher::ForStoredCommand(impl->listCommandNames[index], Context());
  if (!launcher) return;
  for (const auto& row : SelectedPositionRows())
    if (row) launcher->AddSymbol(row->symbol, row->GetAccount());
  launcher->Send();
}

// Needs group 0 and a non-empty selection, otherwise nothing is opened. The rows are gathered
// before any window opens, so the message describes the selection as it was when the command was
// given. NotifyMembers comes last, after the window is open and group 0 carries the underlier.
void QVPositionsWnd2::SendToComplexOrder(bool strategyPage) {
  QVPositionsWnd2Impl& s = *impl;
  std::shared_ptr<Group> zero = Context().Groups().GetGroup(0);
  const auto rows = SelectedPositionRows();
  if (!zero || GetSelectedRows().empty()) return;
  auto& hooks = PositionsWindowHooks::Instance();
  if (strategyPage) {
    OpenVerolithWindow(Context().Windows());
  } else if (hooks.openComplexOrder) {
    hooks.openComplexOrder(Context().Windows());
  }
  if (zero->GetSymbol() != s.underlierName) zero->SetSymbol(s.underlierName, 0, {}, {});
  NBPtr::buffer_ptr item = GroupMessages::OptionSymbolSelected::Create();
  // m is obtained from item, so item has to stay in scope until NotifyMembers has returned.
  GroupMessages::OptionSymbolSelected* m = GroupMessages::OptionSymbolSelected::Of(item);
  if (!m) return;
  m->group = GetGroup();
  m->SetUnderlier(s.underlierName);
  m->closing = s.closeFlag != 0;
  m->target = strategyPage ? GroupMessages::OptionSymbolSelected::kStrategyPage
                           : GroupMessages::OptionSymbolSelected::kComplexOrderEntry;
  m->hasEquity = false;
  m->equityQuantity = 0;
  m->text.clear();
  m->pageIndex = GroupMessages::OptionSymbolSelected::kAnyPage;
  for (const auto& row : rows) {
    const std::string& symbol = row->symbol;
    // A leading "!" marks an option symbol; anything else, an empty symbol included, counts as
    // equity. optionSymbols and quantities run in parallel, so both must grow together.
    if (symbol.empty() || symbol[0] != '!') {
      m->hasEquity = true;
      m->equityQuantity = row->key->shares;
    } else {
      m->optionSymbols.push_back(symbol);
      m->quantities.push_back(row->key->shares);
    }
  }
  Group::NotifyMembers(zero, m);
}

// The flags form two independent sets: long or short, and equity, option or future. Switching one
// on clears the others in its own set only. With long and option on, choosing short clears long
// and keeps option; switching a flag off changes no other.
void QVPositionsWnd2::ToggleOnlyShow(UINT id) {
  QVPositionsWnd2Impl& s = *impl;
  bool* flag = nullptr;
  switch (id) {
    case kCmdLongOnly: flag = &s.longOnly; break;
    case kCmdShortOnly: flag = &s.shortOnly; break;
    case kCmdEquityOnly: flag = &s.equityOnly; break;
    case kCmdOptionOnly: flag = &s.optionOnly; break;
    default: flag = &s.futureOnly; break;
  }
  *flag = !*flag;
  if (*flag) {
    if (flag == &s.longOnly) s.shortOnly = false;
    if (flag == &s.shortOnly) s.longOnly = false;
    for (bool* kind : {&s.equityOnly, &s.optionOnly, &s.futureOnly})
      if (kind != flag && (flag == &s.equityOnly || flag == &s.optionOnly || flag == &s.futureOnly)) *kind = false;
  }
  SetCaption(BuildCaption());
  ScheduleSettingsApply();
}

std::string QVPositionsWnd2::ExportFileName(int64_t now) const {
  const int64_t local = ConvertTime(now, UtcTimeZone(), MarketTimeZone());
  // Rounds down for times before the epoch too. A local time of -1 tick gives day -1, where plain
  // division would give day 0 and a negative time of day.
  const int64_t days = local >= 0 ? local / kTicksPerDay : (local - kTicksPerDay + 1) / kTicksPerDay;
  const int64_t seconds = (local - days * kTicksPerDay) / plat::kTicksPerSecond;
  int32_t year = 0, month = 0, day = 0;
  CivilFromDays(days, year, month, day);
  // Market time is used, not the machine's zone. Second 50709 of the day is written as 140509, and
  // without an account the name starts with the underscore.
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", year, month, day, static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return (account ? account->name : std::string()) + "_" + stamp + ".txt";
}

// Does nothing outside test mode. It writes one "symbol,price,shares" line for each execution in
// the position's account that has the same symbol.
void QVPositionsWnd2::SaveSelectedExecsToFile() {
  QVConfig* config = Config();
  if (!config || !TestOf(config)->TestMode.value) return;
  auto& hooks = PositionsWindowHooks::Instance();
  const std::string proposed = ExportFileName(hooks.now ? hooks.now() : plat::UtcNowTicks());
  std::string folder = LastExportPath();
  if (folder.empty())
    if (Application* app = Context().Session()) folder = app->DataFolder().string();
  auto dialog = FileDialog::Create("Text Files", "txt", proposed, folder, 2062);
  if (!dialog || !dialog->Show(true)) return;
  const std::string path = dialog->chosenPath;
  std::ostringstream out;
  for (const auto& row : SelectedPositionRows()) {
    const PositionPtr& p = row->key;
    if (!p->account) continue;
    for (const auto& e : p->account->executions)
      if (e && e->symData && e->symData->symbol == p->symbol)
        out << p->symbol << "," << ExportPriceText(e->GetAltPrice()) << "," << e->shares << "\r\n";
  }
  // Mend: the file was truncated and written unchecked, so a full disk left a cut file and
  // no word. It is replaced whole, and a failure is said.
  const std::filesystem::path target(path);
  std::error_code ec;
  const std::filesystem::path into = target.parent_path().empty() ? "." : target.parent_path();
  if (!std::filesystem::is_directory(into, ec) || !plat::WriteFileAtomically(target, out.str())) {
    if (hooks.messageBox) hooks.messageBox("Save to File:\nCannot open file " + path);
    return;
  }
  // Remembered only after a successful write, so a cancelled or failed save leaves the earlier
  // path in place.
  LastExportPath() = path;
}

// Registers one maker under three type names, so all three open the same kind of layout. It has to
// run before a layout of these types is requested by name.
void InstallPositionWindows() {
  for (const std::string name : {"Positions", "Positions2", "Positions3"})
    SetLayoutTypeMaker(name, MakePositionsLayout);
}

}  // namespace nbui::positions
