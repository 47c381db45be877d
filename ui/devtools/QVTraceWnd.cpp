/*
 * Turns the raw messages of chosen server connections into lines of a stream grid. A name is
 * resolved to connections by the trace sources, SetServiceTrace attaches the window to them as an
 * observer, and HandleMessage passes each raw-text notice on to become a TraceLine if the filter
 * and the hide switches allow it. The set of traced names is the shared state: the menu, the Test
 * settings and the embed string feed it, and SaveTraced derives the observer name from it. Each
 * watched connection is kept with its life, which is consulted before the pointer is used at
 * destruction.
 */
#include "ui/devtools/QVTraceWnd.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "Business/Application.h"
#include "Business/accounts/ServicePortfolioMargin.h"
#include "Business/charts/ServiceHistChart.h"
#include "Business/news/ServiceNews.h"
#include "Business/news/ServiceTickerAlert.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/quotes/ServiceRandF.h"
#include "Business/quotes/ServiceQuote.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigTest.h"
#include "config/ServiceConfig.h"
#include "net/InternalMessages.h"
#include "net/Service.h"
#include "platform/core/Clock.h"
#include "platform/gui/Menu.h"
#include "runtime/DpiPoints.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"

using nbrt::Message;
using nbrt::ObserverSet;

using nbui::frame::Layout;
using nbui::frame::QVWnd;
using nbui::frame::SetTraceWndCreator;

using nbui::grid::ColumnedWndColumn;
using nbui::grid::QVStreamWindow;
using nbconfig::QVConfig;
using nbconfig::QVConfigTest;
using nbconfig::TestOf;
using plat::CMenu;
using plat::CWnd;
using plat::MF_CHECKED;
using plat::MF_POPUP;
using plat::MF_SEPARATOR;
using plat::MF_STRING;
using plat::POINT;
using plat::RECT;
using nbbusiness::Application;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::Service;
using nbnet::ServiceLife;

namespace nbui::devtools {

using nbrt::DateTimeParts;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::MarketTimeZone;

namespace {

// The position is the command number less 17001, so the order is tied to the menu ids: 17001 is
// "Quote" and 17013 is "PortfolioMargin". The same words are saved in the settings and compared in
// ApplicationServices, so a renamed entry would no longer match names saved earlier.
constexpr const char* kTraceServiceNames[] = {"Quote",     "Executor", "TickerAlert", "RandF", "News",
                                              "Broadcast", "Indexes",  "Admin",       "Config", "Market",
                                              "Scanner",   "HistChart", "PortfolioMargin"};
constexpr size_t kFilterLimit = 1024;

QVConfigTest* TestSettings(QVConfig* c) { return c ? TestOf(c) : nullptr; }

// Unknown or empty text gives 0, the mode in which the filter text is ignored.
int ModeOf(const std::string& text) {
  if (text == "starts_with") return 1;
  if (text == "contains") return 2;
  return 0;
}

// The result holds no nulls, since add drops a service the session does not have. A name with no
// branch here gives an empty list, on which SetServiceTrace returns early.
std::vector<Service*> ApplicationServices(Application* app, const std::string& name) {
  if (!app) return {};
  std::vector<Service*> out;
  auto add = [&](Service* s) {
    if (s) out.push_back(s);
  };
  if (name == "Quote") add(app->QuoteService());
  if (name == "Scanner") add(app->ScannerService());
  if (name == "Executor") add(app->ExecutorService());
  if (name == "TickerAlert") add(app->TickerAlertService());
  if (name == "RandF") add(app->RandFService());
  if (name == "News") add(app->NewsService());
  if (name == "Config") add(&app->GetConfigService());
  if (name == "HistChart") add(app->HistChartService());
  if (name == "PortfolioMargin") add(app->PortfolioMarginService());
  return out;
}

class ApplicationTraceSources : public TraceSources {
 public:
  explicit ApplicationTraceSources(Application* session) : session_(session) {}
  std::vector<Service*> Named(const std::string& name) const override { return ApplicationServices(session_, name); }

 private:
  Application* session_;
};

QVWnd* MakeTraceWnd(nbui::frame::WindowContext& context) {
  return new (std::nothrow) QVTraceWnd(context, SessionTraceSources(context));
}

}  // namespace

std::unique_ptr<TraceSources> SessionTraceSources(const nbui::frame::WindowContext& context) {
  return std::make_unique<ApplicationTraceSources>(context.Session());
}

void InstallTraceWnd() { SetTraceWndCreator(MakeTraceWnd); }

// ---- lines ----------------------------------------------------------------------------------

std::string TraceLine::CellText(int columnId) const {
  switch (columnId) {
    case 0: return service;
    case 1: {
      // The line keeps UTC ticks; the market's zone is applied only here, and the date is dropped.
      const DateTimeParts t = DateTimeParts::FromUtc(time, MarketTimeZone());
      char text[16];
      std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.time.hours, t.time.minutes, t.time.seconds);
      return text;
    }
    case 2: return sent ? "->" : "<-";
    case 3: return text;
    default: return {};
  }
}

void TraceLine::DrawCell(nbui::draw::Canvas& canvas, const ColumnedWndColumn& column, const RECT& cell) {
  if (column.id < 0 || column.id > 3) return;
  RECT r = cell;
  // The background fill covers only the overlap of cell and clip and is skipped when they do not
  // meet. The text is still placed by the whole cell, so a partial repaint does not shift it.
  const RECT clip = canvas.GetRect();
  r.left = std::max(r.left, clip.left);
  r.top = std::max(r.top, clip.top);
  r.right = std::min(r.right, clip.right);
  r.bottom = std::min(r.bottom, clip.bottom);
  if (r.left < r.right && r.top < r.bottom) canvas.GetView().FillRect(r, 0xFF000000u);
  canvas.DrawTextInRect(CellText(column.id), owner ? owner->Font() : nullptr, 0xFFFFFF, cell, 0, 1);
}

// ---- the window -----------------------------------------------------------------------------

const char* QVTraceWnd::ServiceOfCommand(UINT id) {
  // Ids outside the range give null, which lets OnCommand go on to its other cases. For example,
  // 17011 - 17001 = 10, which is "Scanner".
  return id >= kCmdFirstService && id <= kCmdLastService ? kTraceServiceNames[id - kCmdFirstService] : nullptr;
}

QVTraceWnd::QVTraceWnd(const nbui::frame::WindowContext& context, std::unique_ptr<TraceSources> sources)
    : nbui::grid::QVStreamWindow(context), sources_(std::move(sources)) {
  if (QVConfigTest* test = TestSettings(Config())) {
    filterMode_ = ModeOf(test->TraceFilterCond.value);
    traced_ = test->TraceServices.value;
  }
  // The saved names already stand in traced_, so the calls are forced: otherwise each name would
  // count as present and no connection would be attached. The loop walks a copy because
  // SetServiceTrace writes to the set itself.
  const std::set<std::string> names = traced_;
  for (const std::string& name : names) SetServiceTrace(name, true, true);
}

QVTraceWnd::~QVTraceWnd() { ReleaseAll(); }

void QVTraceWnd::ReleaseAll() {
  if (watching_.empty()) return;
  // Nothing more reaches the closed window: its slots go, from connections still alive (a
  // gone one took its observer set with it). The notice switches are left on.
  for (auto& [service, life] : watching_) {
    // The map key is a bare pointer that may outlast its connection, so it is dereferenced only
    // once the life confirms that the connection still exists.
    ServiceLife::Use use(life.get());
    if (!use) continue;
    service->Set()->RemoveAll(Slot());
  }
  watching_.clear();
}

bool QVTraceWnd::Create(std::shared_ptr<Layout> layout) {
  // The base window must exist first, because the edit is created as its child.
  if (!QVStreamWindow::Create(std::move(layout))) return false;
  filterEdit_.Create(0x50010200, RECT{0, 0, 110, 15}, this, kFilterEditId);
  if (QVConfigTest* test = TestSettings(Config())) filterEdit_.SetWindowText(test->TraceFilterString.value.c_str());
  return true;
}

LRESULT QVTraceWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_SIZE can arrive before the edit exists, hence the handle test. The edit spans the client
  // width less five points at each side: at one pixel per point, a width of 300 gives 290. A
  // window narrower than the margins gives 0 instead of a negative width.
  if (message == WM_SIZE && wParam != SIZE_MINIMIZED && filterEdit_.GetSafeHwnd()) {
    const int cx = LOWORD(lParam);
    const int five = DpiPoints::ToPixels(5), fifteen = DpiPoints::ToPixels(15), ten = DpiPoints::ToPixels(10);
    filterEdit_.MoveWindow(five, five, std::max(0, cx - ten), fifteen, TRUE);
  }
  const LRESULT r = QVStreamWindow::WindowProc(message, wParam, lParam);
  if (message == WM_SIZE) nbui::draw::WindowService::Invalidate(POINT{0, 0}, POINT{32767, 32767});
  return r;
}

void QVTraceWnd::SetServiceTrace(const std::string& name, bool start, bool forced) {
  const std::vector<Service*> services = sources_->Named(name);
  if (services.empty()) return;
  for (Service* s : services) serviceNames_[s] = name;
  // Forced lets a start go through although the name is already listed. With a stop it has the
  // opposite effect: present is false, so neither branch runs.
  const bool present = traced_.count(name) && !forced;
  if (start && !present) {
    traced_.insert(name);
    // Mend: attach once per connection, not once per start. Two names may stand for one
    // connection ("Quote" and "Scanner" without a scanner server): attaching for each would
    // add a second slot, and every message of that connection would show as two lines.
    for (Service* s : services)
      if (watching_.emplace(s, s->Life()).second) {
        s->Attach(this, {ObserverSet::kAll});
        s->WatchRawMessages();
      }
  } else if (!start && present) {
    traced_.erase(name);
    // The notice switch is left on.
    for (Service* s : services) {
      if (!watching_.erase(s)) continue;
      s->Set()->RemoveAll(Slot());
    }
  }
  SaveTraced();
}

void QVTraceWnd::SaveTraced() {
  // Written only when the set differs, because SetServiceTrace ends here even when it changed
  // nothing.
  if (QVConfigTest* test = TestSettings(Config()); test && test->TraceServices.value != traced_) test->TraceServices.Set(traced_, true);
  // The set iterates in sorted order, so starting "Scanner" and then "Quote" gives
  // "TRACE:Quote,Scanner".
  observerName_ = "TRACE:";
  bool first = true;
  for (const std::string& n : traced_) {
    observerName_ += (first ? "" : ",") + n;
    first = false;
  }
  // The constructor can get here before there is a window, so the parent is looked up only once a
  // handle exists.
  if (CWnd* parent = GetSafeHwnd() ? GetParent() : nullptr) parent->Invalidate(FALSE);
}

void QVTraceWnd::StopAll() {
  // The loop needs a copy: each pass erases its name from traced_, which would invalidate an
  // iterator into that set.
  const std::set<std::string> names = traced_;
  for (const std::string& name : names) {
    SetServiceTrace(name, false, false);
    if (traced_.erase(name)) SaveTraced();  // a name without its connection goes all the same
  }
}

void QVTraceWnd::HandleMessage(const Message* message) {
  if (!message) return;
  // Attaching with kAll brings other notices here too, so the type is settled before the
  // static_cast, which checks nothing itself.
  const bool received = message->type == InternalMessages::kMessageReceived;
  if (!received && message->type != InternalMessages::kMessageSent) return;
  Service* service = received ? static_cast<const InternalMessages::MsgMessageReceived*>(message)->service
                              : static_cast<const InternalMessages::MsgMessageSent*>(message)->service;
  AddTraceLine(serviceNames_[service], !received, message->text);
}

// Gates new lines only; nothing here goes back over lines already added. The edit is read for each
// message, so a changed filter applies from the next one.
void QVTraceWnd::AddTraceLine(const std::string& service, bool sent, const std::string& text) {
  std::string filter;
  if (filterEdit_.GetSafeHwnd()) {
    filter = filterEdit_.GetWindowTextString().substr(0, kFilterLimit);
  }
  // An empty filter counts as found at 0 and so passes in both modes. With the filter "abc" and
  // the text "xxabc" the position is 2: mode 1 rejects the line and mode 2 keeps it.
  const size_t at = filter.empty() ? 0 : text.find(filter);
  if (filterMode_ == 1 && at != 0) return;
  if (filterMode_ == 2 && at == std::string::npos) return;
  if ((sent && hideSent_) || (!sent && hideReceived_)) return;
  AddLine(std::make_shared<TraceLine>(this, service, plat::UtcNowTicks(), sent, text));
}

BOOL QVTraceWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // The words saved here are those ModeOf reads back in the next window's constructor, so the two
  // must stay in step. "none" has no branch there because it falls through to 0.
  auto setMode = [&](int mode, const char* text) {
    filterMode_ = mode;
    if (QVConfigTest* test = TestSettings(Config()); test && test->TraceFilterCond.value != text) test->TraceFilterCond.Set(text, true);
  };
  if (id == kFilterEditId && HIWORD(wParam) == EN_CHANGE) {
    const std::string text = filterEdit_.GetWindowTextString().substr(0, kFilterLimit);
    if (QVConfigTest* test = TestSettings(Config()); test && test->TraceFilterString.value != text) test->TraceFilterString.Set(text, true);
  } else if (id == kCmdServicesNone) {
    StopAll();
  } else if (const char* name = ServiceOfCommand(id)) {
    // A service command toggles its name. Forced must be false, or the stop branch could not run.
    SetServiceTrace(name, !traced_.count(name), false);
  } else if (id == kCmdFilterNone) {
    setMode(0, "none");
  } else if (id == kCmdStartsWith) {
    setMode(1, "starts_with");
  } else if (id == kCmdContains) {
    setMode(2, "contains");
  } else if (id == kCmdHideSent) {
    hideSent_ = !hideSent_;
  } else if (id == kCmdHideReceived) {
    hideReceived_ = !hideReceived_;
  }
  return QVStreamWindow::OnCommand(wParam, lParam);
}

void QVTraceWnd::AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) {
  QVStreamWindow::AppendSettingsMenu(menu, flags, point);
  auto checked = [](bool on) { return static_cast<UINT>(MF_STRING | (on ? MF_CHECKED : 0)); };
  CMenu filter;
  filter.CreatePopupMenu();
  filter.AppendMenu(checked(filterMode_ == 0), kCmdFilterNone, "None");
  filter.AppendMenu(checked(filterMode_ == 1), kCmdStartsWith, "Starts With");
  filter.AppendMenu(checked(filterMode_ == 2), kCmdContains, "Contains");
  filter.AppendMenu(MF_SEPARATOR, 0, "");
  // A tick on these two means that the direction is hidden: "To" for sent messages, "From" for
  // received ones.
  filter.AppendMenu(checked(hideSent_), kCmdHideSent, "To");
  filter.AppendMenu(checked(hideReceived_), kCmdHideReceived, "From");
  // With MF_POPUP the item's id carries the submenu handle. Detach gives that handle up to the
  // parent menu, so the local object no longer owns it at the end of the scope.
  menu.AppendMenu(MF_POPUP, reinterpret_cast<uintptr_t>(filter.Detach()), "Filter");
  CMenu services;
  services.CreatePopupMenu();
  services.AppendMenu(checked(traced_.empty()), kCmdServicesNone, "None");
  Application* app = Context().Session();
  // The list sets the menu order, with "Scanner" right after "Quote". Each id must lie within
  // 17001 to 17013, since ServiceOfCommand gives null outside it and a string cannot be built from
  // null.
  for (UINT id : {17001u, 17011u, 17002u, 17003u, 17004u, 17005u, 17006u, 17007u, 17008u, 17009u, 17012u, 17013u}) {
    const std::string name = ServiceOfCommand(id);
    if (name == "Scanner" && !(app && app->HasScannerService())) continue;
    if (name == "PortfolioMargin" && !(app && app->PortfolioMarginService())) continue;
    services.AppendMenu(checked(traced_.count(name) > 0), id, name.c_str());
  }
  menu.AppendMenu(MF_POPUP, reinterpret_cast<uintptr_t>(services.Detach()), "Services");
}

std::string QVTraceWnd::GetEmbedString(int version) {
  // The form is the base text and then the names between two "&" signs, as in "base&News,Quote&".
  // SetEmbedString splits at the first "&", so the base text must not contain one.
  std::string text = QVStreamWindow::GetEmbedString(version) + "&";
  bool first = true;
  for (const std::string& n : traced_) {
    text += (first ? "" : ",") + n;
    first = false;
  }
  return text + "&";
}

// Names are only added: one that is already traced but absent from the text stays traced. Text
// without "&" goes to the base window whole.
void QVTraceWnd::SetEmbedString(int version, const std::string& text) {
  if (text.empty()) return;
  const size_t one = text.find('&');
  QVStreamWindow::SetEmbedString(version, text.substr(0, one));
  if (one == std::string::npos) return;
  const size_t two = text.find('&', one + 1);
  const std::string names = text.substr(one + 1, two == std::string::npos ? std::string::npos : two - one - 1);
  // For "News,Quote" the first comma is at 4 and yields "News"; the search from 5 finds none, so
  // the size, 10, ends "Quote", and 11 ends the loop. Empty pieces between commas are skipped.
  for (size_t at = 0; at <= names.size();) {
    const size_t comma = std::min(names.find(',', at), names.size());
    if (comma > at) SetServiceTrace(names.substr(at, comma - at), true, false);
    at = comma + 1;
  }
}

}  // namespace nbui::devtools
