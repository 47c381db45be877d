#pragma once
// The trace window: one line per message that the chosen server connections send and
// receive, as they happen, narrowed by a filter edit, the "Filter" menu and the two hide
// switches. The traced names, the filter mode and its text live in the Test settings, so a
// new window starts with the last one's choices. User-interface thread.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/Service.h"
#include "platform/gui/Edit.h"
#include "runtime/Observer.h"
#include "ui/grid/ColumnedObject.h"
#include "ui/grid/QVStreamWindow.h"

namespace nbui::devtools {

class QVTraceWnd;

// One traced message.
class TraceLine : public nbui::grid::ColumnedObject {
 public:
  TraceLine(const QVTraceWnd* owner, std::string service, int64_t time, bool sent, std::string text)
      : owner(owner), service(std::move(service)), time(time), sent(sent), text(std::move(text)) {}
  // The cell's text by column id (0 server, 1 Eastern time, 2 direction, 3 data).
  std::string CellText(int columnId) const;

  const QVTraceWnd* owner;
  std::string service;
  int64_t time;
  bool sent;
  std::string text;

 protected:
  void DrawCell(nbui::draw::Canvas& canvas, const nbui::grid::ColumnedWndColumn& column, const plat::RECT& cell) override;
};

// The connections a traced name stands for.
class TraceSources {
 public:
  virtual ~TraceSources() = default;
  virtual std::vector<nbnet::Service*> Named(const std::string& name) const = 0;
};

// The session's connections of that name (none without a session).
std::unique_ptr<TraceSources> SessionTraceSources(const nbui::frame::WindowContext& context);

class QVTraceWnd : public nbui::grid::QVStreamWindow, public nbrt::Observer {
 public:
  static constexpr UINT kFilterEditId = 10893;
  static constexpr UINT kCmdServicesNone = 17000, kCmdFirstService = 17001, kCmdLastService = 17013;
  static constexpr UINT kCmdFilterNone = 18000, kCmdStartsWith = 18001, kCmdContains = 18002, kCmdHideSent = 18003,
                        kCmdHideReceived = 18004;
  // The names of commands 17001 to 17013.
  static const char* ServiceOfCommand(UINT id);

  QVTraceWnd(const nbui::frame::WindowContext& context, std::unique_ptr<TraceSources> sources);
  ~QVTraceWnd() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void AppendSettingsMenu(plat::CMenu& menu, UINT flags, plat::POINT point) override;
  std::string GetEmbedString(int version) override;
  void SetEmbedString(int version, const std::string& text) override;
  std::string GetName() const override { return observerName_; }
  std::string GetMemberName() override { return observerName_; }
  void HandleMessage(const nbrt::Message* message) override;

  // Starts or stops tracing a name; a name that stands for no connection changes nothing.
  void SetServiceTrace(const std::string& name, bool start, bool forced);
  void AddTraceLine(const std::string& service, bool sent, const std::string& text);
  const std::set<std::string>& TracedNames() const { return traced_; }
  int FilterMode() const { return filterMode_; }
  bool HideSent() const { return hideSent_; }
  bool HideReceived() const { return hideReceived_; }
  plat::CEdit& FilterEdit() { return filterEdit_; }
  const nbui::draw::TextFont* Font() const { return lineFont_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void StopAll();
  void SaveTraced();
  // Lets go of every connection it watches (slots and its share of the raw-text notices).
  void ReleaseAll();

  std::unique_ptr<TraceSources> sources_;
  std::string observerName_ = "TRACE:";
  int filterMode_ = 1;
  bool hideSent_ = false, hideReceived_ = false;
  plat::CEdit filterEdit_;
  std::set<std::string> traced_;
  std::map<nbnet::Service*, std::string> serviceNames_;
  // The connections watched, with their lives: one that has ended is not touched.
  std::map<nbnet::Service*, std::shared_ptr<nbnet::ServiceLife>> watching_;
};

// Makes "Trace" build this window from now on.
void InstallTraceWnd();

}  // namespace nbui::devtools
