#pragma once
// The "Gray Box" window: runs one extension library (its embedded settings say which, where its
// log goes and whether a saved layout starts it), lists the lines the loader, the application
// and the extension send, and passes the group's symbol to the extension. A header above the
// grid shows the extension's name, "View Log" and the Start/Stop choice. Closing the window
// stops the extension; the unload finishes on the extension's thread. User-interface thread.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Business/extensions/NBExtension.h"
#include "config/ValueAtomic.h"
#include "runtime/ObserverSet.h"
#include "ui/controls/EditRadio.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/RowData.h"

namespace nbaccounts { class Account; }
namespace nbui::draw {
class ClickText;
}  // namespace nbui::draw
namespace nbbusiness {
class LogFile;
}  // namespace nbbusiness

namespace nbui::draw {
class DEBackground;
class DETextInRect;
}  // namespace nbui::draw
namespace plat {
class RegistryStore;
}

namespace nbui::extensions {

class NBGrayBoxWnd;

namespace grayboxcols {
extern const nbui::grid::ColumnIDPtr COL_TIME, COL_CATEGORY, COL_MESSAGE;
}

NB_WINDOW_KIND(NBGrayBoxWnd)

// The characters escaped in the window's embedded texts ("DN", "LP").
inline constexpr std::u32string_view kEmbedGuard = U"'\\@|:;,\t\n\r";

// 500 x 300 points; "Time", "Category", "Message"; "Default" shows time and message.
class LayoutGrayBoxWnd : public nbui::grid::LayoutColumnedWnd2, public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutGrayBoxWnd> {
 public:
  LayoutGrayBoxWnd();
};

// One log line, in the colour it came with.
class GrayBoxRow : public nbui::grid::RowData {
 public:
  GrayBoxRow(int64_t time, const std::string& category, const std::string& text, uint32_t colour);
  uint32_t GetTextColor() const override { return colour; }
  std::string Text() const;
  uint32_t colour;
};

class NBGrayBoxWndImpl {
 public:
  static constexpr size_t kRowLimit = 550;
  static constexpr size_t kRowsDropped = 50;

  explicit NBGrayBoxWndImpl(NBGrayBoxWnd* owner);
  ~NBGrayBoxWndImpl();

  // byHand: the user chose Start (a layout's automatic start is not).
  void StartExtension(bool byHand);
  void StopExtension();
  // The DLL name and log path as used: unescaped, environment variables expanded; a log
  // path outside the data folder gives the data folder.
  std::string GetDllPath() const;
  std::string GetLogFolder() const;
  // Opens or takes over the extension's log file in the log folder: the extension's name
  // followed by the trader's, ".log" (the file its application object writes to). Called
  // once a start accepted the library.
  void OpenLogFile();
  // What a started extension takes: the services and log of the session handed with the
  // window's context; without a session, nothing.
  nbextensions::ExtensionSettings Settings() const;
  void AddRow(int64_t time, const std::string& category, const std::string& text, uint32_t colour);
  // 2: no library named; 1: an extension is held or not yet unloaded; 0: stopped.
  int32_t GetState() const;
  void ShowState();

  nbconfig::ValueString dllName{""};
  nbconfig::ValueString logPath{""};
  nbconfig::ValueBool autoStart{false};
  nbconfig::ValueBool migrated{false};
  NBGrayBoxWnd* wnd;
  int32_t headerHeight = 100;
  std::shared_ptr<nbui::draw::DEBackground> background;
  std::unordered_map<std::string, std::deque<std::shared_ptr<GrayBoxRow>>> rowsByCategory;
  std::shared_ptr<nbui::draw::DETextInRect> title;
  std::shared_ptr<nbui::draw::ClickText> viewLog;
  std::unique_ptr<nbui::controls::EditRadio> startStop;
  bool created = false;
  std::shared_ptr<nbextensions::NBExtension> extension;
  std::shared_ptr<nbextensions::ExtLifetime> lifetime;
  bool startPending = false;
  bool pendingByHand = false;  // the waiting start was the user's
  bool started = false;
  nbrt::attachment accountAttachment;
  std::shared_ptr<nbbusiness::LogFile> logFile;
  // The short limits as last sent to the extension.
  std::map<std::string, int32_t> shortLimits;

  // Sends every short limit (initial flag 1) to the extension's account object.
  void SendShortLimits();
  // The configuration's limits changed: sends the changed ones (0) and the removed ones (-1).
  void OnShortLimitsChanged(const std::map<std::string, int32_t>& limits);

 private:
  void OnChoice(int32_t value);
  void Log(const std::string& text);
};

class NBGrayBoxWnd : public nbui::grid::QVColumnedWnd2 {
 public:
  static constexpr unsigned kStartStopId = 2101;
  explicit NBGrayBoxWnd(const nbui::frame::WindowContext& context);
  ~NBGrayBoxWnd() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  std::shared_ptr<frame::Layout> GetLayout() override;
  void LoadColumns() override;
  plat::RECT GetContentSize() override;
  void UpdateWnd() override;
  void OnGroupSymbol() override;
  void HandleMessage(const nbrt::Message* message) override;
  void AddSettingsPages(frame::SettingsPageList& pages, plat::CWnd* parent) override;
  std::string GetMainSettingsPage() override { return "Extension"; }
  // The window is gone: the extension is stopped and let go (its unload finishes without us).
  void PostNcDestroy() override;

  NBGrayBoxWndImpl& Impl() { return *impl_; }

 private:
  void LayoutHeader();
  void Close();
  void ChangeGroupSymbol(const std::string& symbol);

  std::shared_ptr<NBGrayBoxWndImpl> impl_;
  std::shared_ptr<LayoutGrayBoxWnd> layout_;
};

// Makes "Gray Box" build this window from now on.
void InstallGrayBoxWnd();
frame::QVWnd* NewNBGrayBoxWnd(nbui::frame::WindowContext& context);

}  // namespace nbui::extensions
