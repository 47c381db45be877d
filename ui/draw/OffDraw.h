#pragma once
// How an owner-drawn window renders. Invalidations collect a dirty rectangle; one frame
// request is queued on the drawing strand, where the layers and then the renderer's own
// elements draw into a fresh tile exactly as large as the dirty rectangle; the host window
// is then invalidated and, on paint, the window thread copies the tiles into its canvas.
// Nothing on the window thread draws layers; nothing on the drawing strand touches the
// window: the client rectangle is the one the window thread last handed over (SetClientRect
// at WM_SIZE), never asked of the window from another thread. The owner calls Stop and
// waits for its completion before destroying it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/SpinLock.h"
#include "runtime/Strand.h"
#include "runtime/TextHelpers.h"
#include "ui/draw/NineGrid.h"
#include "ui/draw/OffDrawBitmapLayer.h"
#include "ui/draw/WindowService.h"

namespace nbui::draw {

class OffDraw : public WindowService {
 public:
  OffDraw(WindowService* host, const nbrt::StrandPtr& ownerStrand, const nbrt::StrandPtr& drawStrand);
  ~OffDraw() override;

  void SetName(std::string name);

  void InvalidateAll();
  // Also asks for a relayout; elements and nested layers invalidate through here.
  void Invalidate(plat::POINT a, plat::POINT b) override { InvalidateRect(plat::RECT{a.x, a.y, b.x, b.y}); }
  void InvalidateRect(plat::RECT r);
  // A content change that needs no new layout.
  void InvalidateRegion(plat::RECT r);
  // The kept client rectangle: read from the host at construction, then set by the window
  // thread whenever the window is sized. Any thread may read it.
  plat::RECT GetClientRect() override;
  // Window thread, at WM_SIZE: the new client rectangle; a full redraw follows.
  void SetClientRect(plat::RECT client);

  void Suspend();
  void Resume();
  bool IsLogging() const { return logging_.load(); }
  void SetLogging(bool on) { logging_.store(on); }

  void PostDraw(std::function<void()> f);
  void PostToWindow(std::function<void()> f);
  // Stops for good; done runs on the window thread after all work queued before.
  void Stop(std::function<void()> done);

  // Window thread, on paint: copies the tiles that meet the canvas into it.
  void Paint(Canvas& dc);

  // Drawing strand, at the start of a frame that needs a new layout.
  virtual void Relayout(plat::RECT dirty) {}
  // Drawing strand, at the start of every frame (after Relayout when there is one).
  virtual void PrepareFrame() {}

  // Layers, drawn in order on every frame; set up on the drawing strand.
  std::vector<std::shared_ptr<DisplayElement>>& Layers() { return layers_; }
  void AddLayer(std::shared_ptr<DisplayElement> layer) { layers_.push_back(std::move(layer)); }

  const nbrt::StrandPtr& DrawStrand() const { return drawStrand_; }
  WindowService* Host() const { return host_; }
  size_t TileCount();
  std::vector<plat::RECT> TileRects();

  // Where the trace lines go (entry name, text), and the window layers' other debug lines (the
  // forms', the HTML pages'); empty drops them.
  using DebugLog = std::function<void(const std::string& entry, const std::string& text)>;
  static void SetDebugLog(DebugLog log);
  // One line where SetDebugLog sends them (nowhere when unset).
  static void WriteDebugLine(const std::string& entry, const std::string& text);
  // Steady time in nanoseconds for the trace lines; replaceable in tests.
  using SteadyClock = std::function<int64_t()>;
  static void SetSteadyClock(SteadyClock clock);

 private:
  struct Life;

  void RequestFrame();
  void DrawFrame();
  void Prune(const plat::RECT& client);
  void Trace(const char* entry, int32_t trip, int64_t nanos);

  WindowService* host_;
  nbrt::StrandPtr ownerStrand_;
  nbrt::StrandPtr drawStrand_;
  std::shared_ptr<Life> life_;
  std::vector<std::shared_ptr<DisplayElement>> layers_;

  std::mutex tilesLock_;
  std::vector<std::shared_ptr<OffDrawBitmapLayer>> tiles_;
  // Which tile shows each part of the client: a new tile is cut out of the picture, then
  // appended (under tilesLock_).
  TileRows picture_;
  int64_t requestTime_ = 0;
  int32_t tripCount_ = 0;

  std::string name_;  // under tilesLock_: set on the window thread, read on the strand
  std::atomic<bool> logging_{false};
  nbrt::SpinLock::Word flagsLock_{0};
  std::atomic<bool> drawPending_{false};
  plat::RECT dirty_{};
  plat::RECT client_{};
  bool relayout_ = false;
  std::atomic<bool> stopped_{false};
  bool suspended_ = false;
};

}  // namespace nbui::draw
