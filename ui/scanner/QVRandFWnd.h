#pragma once
// The older risers and fallers window ("Risers and Fallers"): numbered lines that each hold one
// riser, one faller and one most active stock side by side, from the risers-and-fallers
// server's lists, filtered by the user's "RANDF_*" settings and quote entitlement. It asks for
// the lists at creation, at each login of the server connection, on a sort change and every
// "RnF_Refresh" seconds. The window draws its own lines. User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Observer.h"
#include "runtime/Schedulable.h"
#include "ui/grid/QVNonSortedCapWnd.h"

class ServiceRandF;
class ServiceStarter;
class QVRandFWnd;
namespace RandFMessages {
class MsgRspRnF;
class MsgRspMostActiveStock;
}  // namespace RandFMessages

// One listed stock: risers and fallers fill the changes and the inside, most actives the
// volume and the price.
struct RandFEntry {
  std::string symbol;
  double netChange = 0, percentChange = 0, bid = 0, ask = 0;
  int64_t volume = 0;
  double price = 0;
};

class RandFLine : public ColumnedObject {
 public:
  enum Slot { kRiser = 0, kFaller = 1, kActive = 2 };
  RandFLine(QVRandFWnd* window, int number) : window(window), number(number) {}
  void DrawCell(OffDrawGraphics::Canvas& canvas, const ColumnedWndColumn& column, const RECT& cell) override;
  void OnDoubleClick(UINT flags, POINT point, int columnId) override;
  // The texts a column kind shows for this line ("" for none).
  std::string Text(int kind) const;

  QVRandFWnd* window;
  int number;
  std::unique_ptr<RandFEntry> entries_[3];  // riser, faller, most active
};

// What the window needs of the program; unset entries take the program's own.
struct RandFWndEnvironment {
  std::function<ServiceRandF*()> service;
  std::function<int64_t()> now;               // 100 ns ticks
  std::function<bool()> quotePermitted;       // the entitlement check answers yes
  static RandFWndEnvironment& Instance();
};

class QVRandFWnd : public QVNonSortedCapWnd {
 public:
  static constexpr UINT kCmdSortBy = 18526, kCmdDividers = 18527, kCmdHeadings = 18528, kCmdChangeColumns = 10994;
  static constexpr int64_t kRefreshPeriod = 10'000'000;  // 1 s

  QVRandFWnd();
  ~QVRandFWnd() override;

  bool Create(std::shared_ptr<Layout> layout) override;
  void HandleMessage(const Message* message);
  void SendRequest();
  // Every second: a new request once "RnF_Refresh" seconds have passed since the last one,
  // unless the setting is 0 or the vertical scroll bar is held.
  void RefreshCheck();
  // The entry filter of the "RANDF_*" settings; volume below 0 skips the volume test.
  static bool AcceptEntry(const std::string& symbol, const std::string& market, int64_t volume, double low,
                          double high);
  void OnRnF(const RandFMessages::MsgRspRnF& reply);
  void OnActives(const RandFMessages::MsgRspMostActiveStock& reply);
  void EmptyAll();
  std::string GetEmbedString(int version) override;
  void SetEmbedString(int version, const std::string& text) override;
  void AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  const std::vector<std::shared_ptr<RandFLine>>& Lines() const { return lines_; }
  bool sortByNetChange = true;
  int64_t lastRequest = 0;
  // Set while the left button holds the vertical scroll bar (tests set it; the window also
  // asks the mouse).
  bool scrollBarHeld = false;

 private:
  class Listener;
  ServiceRandF* Service() const;
  bool ScrollBarHeld();
  RandFLine& LineAt(size_t index);
  void Fill(int slot, std::vector<RandFEntry> entries);
  int64_t Now() const;

  std::vector<std::shared_ptr<RandFLine>> lines_;
  std::shared_ptr<Listener> listener_;
  std::shared_ptr<ServiceStarter> starter_;
  std::unique_ptr<Recurring> refresh_;
};

// "Risers and Fallers" builds this window from now on.
void InstallRandFWnd();
