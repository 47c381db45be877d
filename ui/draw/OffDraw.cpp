/*
 * Turns invalidations into frames drawn on the strand and keeps a picture of which tile shows each
 * part of the client. Invalidating calls record the change under flagsLock_, and RequestFrame
 * keeps at most one frame pending. DrawFrame takes that record, draws a tile with neither lock
 * held and enters it in the picture under tilesLock_, the lock Paint holds while copying out. Stop
 * ends this for good, and frames still queued when the renderer is destroyed do nothing, thanks to
 * the shared Life.
 */
#include "ui/draw/OffDraw.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "ui/draw/Canvas.h"

using plat::POINT;
using plat::RECT;

using nbrt::StrandPtr;

namespace SpinLock = nbrt::SpinLock;

using nbrt::FormatSecondsFromNanos;

namespace nbui::draw {

namespace {

std::mutex g_hooksLock;
OffDraw::DebugLog g_debugLog;
OffDraw::SteadyClock g_clock;

// A replaced clock runs with g_hooksLock held, and from RequestFrame and Paint with tilesLock_ as
// well, so it must not call the setters or the renderer.
int64_t SteadyNanos() {
  {
    std::lock_guard<std::mutex> g(g_hooksLock);
    if (g_clock) return g_clock();
  }
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool Empty(const RECT& r) { return !(r.left < r.right && r.top < r.bottom); }

// An empty rectangle adds nothing: joining {0,0,0,0} with {10,10,20,20} gives the latter, not one
// stretched to the origin.
RECT Union(const RECT& a, const RECT& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

// Lets posted work find out whether the renderer still exists; the destructor waits for a
// frame in progress.
struct OffDraw::Life {
  std::mutex lock;
  OffDraw* self = nullptr;
};

void OffDraw::SetDebugLog(DebugLog log) {
  std::lock_guard<std::mutex> g(g_hooksLock);
  g_debugLog = std::move(log);
}

void OffDraw::SetSteadyClock(SteadyClock clock) {
  std::lock_guard<std::mutex> g(g_hooksLock);
  g_clock = std::move(clock);
}

OffDraw::OffDraw(WindowService* host, const StrandPtr& ownerStrand, const StrandPtr& drawStrand)
    : WindowService(host != nullptr ? host->GetHost() : nullptr, nullptr, drawStrand->Queue()),
      host_(host),
      ownerStrand_(ownerStrand),
      drawStrand_(drawStrand),
      life_(std::make_shared<Life>()) {
  life_->self = this;
  client_ = host_ ? host_->GetClientRect() : RECT{};
  // The host's mouse messages reach this service, and its handlers, on the drawing strand.
  if (host_ != nullptr) host_->AttachObserver(*this);
}

OffDraw::~OffDraw() {
  // The host window may be gone: the base service detaches from the hosts still observed.
  {
    // A frame holds this lock from start to end, so the renderer must not be destroyed from inside
    // its own frame. Frames that run later find self null and return.
    std::lock_guard<std::mutex> g(life_->lock);
    life_->self = nullptr;
  }
  std::lock_guard<std::mutex> g(tilesLock_);
  picture_ = {};
  tiles_.clear();
}

void OffDraw::SetName(std::string name) {
  std::lock_guard<std::mutex> g(tilesLock_);
  name_ = std::move(name);
}

RECT OffDraw::GetClientRect() {
  SpinLock::Lock g(flagsLock_);
  return client_;
}

void OffDraw::SetClientRect(RECT client) {
  {
    SpinLock::Lock g(flagsLock_);
    client_ = client;
  }
  InvalidateAll();
}

void OffDraw::InvalidateAll() {
  if (stopped_) return;
  bool suspended;
  {
    SpinLock::Lock g(flagsLock_);
    relayout_ = true;
    dirty_ = client_;
    // While suspended, changes are collected without asking for a frame; Resume then redraws the
    // whole client.
    suspended = suspended_;
  }
  if (!suspended) RequestFrame();
}

void OffDraw::InvalidateRect(RECT r) {
  if (stopped_) return;
  bool suspended;
  {
    SpinLock::Lock g(flagsLock_);
    dirty_ = Union(dirty_, r);
    relayout_ = true;
    suspended = suspended_;
  }
  if (!suspended) RequestFrame();
}

void OffDraw::InvalidateRegion(RECT r) {
  if (stopped_) return;
  bool suspended;
  {
    SpinLock::Lock g(flagsLock_);
    dirty_ = Union(dirty_, r);
    suspended = suspended_;
  }
  if (!suspended) RequestFrame();
}

void OffDraw::Suspend() {
  if (stopped_) return;
  SpinLock::Lock g(flagsLock_);
  suspended_ = true;
}

void OffDraw::Resume() {
  if (stopped_) return;
  {
    SpinLock::Lock g(flagsLock_);
    suspended_ = false;
    relayout_ = true;
    dirty_ = client_;
  }
  RequestFrame();
}

void OffDraw::PostDraw(std::function<void()> f) {
  if (stopped_ || !f) return;
  // Posted without the Life check that frames make, so f must itself make sure that what it uses
  // still exists.
  drawStrand_->Post(std::move(f));
}

void OffDraw::PostToWindow(std::function<void()> f) {
  if (stopped_ || !f || host_ == nullptr) return;
  host_->Post(std::move(f));
}

void OffDraw::Stop(std::function<void()> done) {
  stopped_ = true;
  // No more of the window's messages come to the strand: those already queued run before
  // done, so none is handled there once the owner, told by done, destroys the window.
  if (host_ != nullptr) host_->DetachObserver(*this);
  WindowService* host = host_;
  // Captures the host and not the renderer. The host's own Post is used because PostToWindow drops
  // work once stopped_ is set. Without a host, done is never called.
  drawStrand_->Post([host, done = std::move(done)]() mutable {
    if (host != nullptr && done) host->Post(std::move(done));
  });
}

void OffDraw::RequestFrame() {
  if (drawPending_.exchange(true)) return;  // the pending frame draws the grown rectangle
  drawStrand_->Post([life = life_] {
    std::lock_guard<std::mutex> g(life->lock);
    if (life->self == nullptr) return;
    // Cleared before DrawFrame reads the dirty rectangle, so a change that arrives later queues
    // another frame. If it were cleared afterwards, a change landing between the read and the
    // clearing would be left with no frame to draw it.
    life->self->drawPending_ = false;
    life->self->DrawFrame();
  });
  if (!logging_) return;
  std::lock_guard<std::mutex> g(tilesLock_);
  // Zero means that no trip is being timed. The first request starts one, and later requests join
  // it until Paint ends it.
  if (requestTime_ == 0) {
    ++tripCount_;
    requestTime_ = SteadyNanos();
  }
}

void OffDraw::DrawFrame() {
  if (stopped_) return;
  RECT dirty, client;
  bool relayout;
  {
    SpinLock::Lock g(flagsLock_);
    dirty = dirty_;
    client = client_;
    dirty_ = RECT{};
    relayout = relayout_;
    relayout_ = false;
  }
  if (Empty(dirty)) return;
  int64_t start = 0;
  if (relayout) {
    start = SteadyNanos();
    Relayout(dirty);
  }
  PrepareFrame();
  // Tiles are freed on the drawing strand, whichever thread drops the last reference.
  StrandPtr strand = drawStrand_;
  std::shared_ptr<OffDrawBitmapLayer> tile(new OffDrawBitmapLayer(dirty), [strand](OffDrawBitmapLayer* t) {
    strand->Post([t] { delete t; });
  });
  {
    // Layers draw in client coordinates, and the tile enters the picture only afterwards, so Paint
    // cannot meet it half drawn.
    LayerCanvas canvas(&tile->bits, dirty);
    for (const auto& layer : layers_) layer->Draw(canvas);
    ForEachElement(canvas);
  }
  int64_t requestTime;
  int32_t trip;
  {
    std::lock_guard<std::mutex> g(tilesLock_);
    // The negated corner maps client points into the bitmap: with the tile at {30,20}, client
    // point {35,22} reads column 5, row 2.
    const TileSpec spec(tile->Rect(), tile->bits.GetView(), POINT{-tile->x, -tile->y});
    picture_.Cut(spec);
    picture_.Append(spec);
    tiles_.push_back(std::move(tile));
    if (tiles_.size() > 1) Prune(client);
    requestTime = requestTime_;
    trip = tripCount_;
  }
  if (host_ != nullptr) {
    const RECT shown = IntersectRect(dirty, client);
    host_->Invalidate(POINT{shown.left, shown.top}, POINT{shown.right, shown.bottom});
  }
  // start is set only when the frame had a relayout, so frames without one are not traced.
  if (requestTime != 0 && start != 0) Trace("OffDraw Draw", trip, SteadyNanos() - start);
}

// Keeps a tile only while some part of the client shows it: what lies outside the client is
// cut out of the picture first.
void OffDraw::Prune(const RECT& client) {
  constexpr int32_t kFar = INT32_MAX / 2;
  const RECT outside[] = {{-kFar, -kFar, kFar, client.top},
                          {-kFar, client.bottom, kFar, kFar},
                          {-kFar, client.top, client.left, client.bottom},
                          {client.right, client.top, kFar, client.bottom}};
  // Cutting without appending leaves these parts without a tile. With the client at {0,0,0,0} the
  // first two strips cover everything, so no tile is kept.
  for (const RECT& r : outside) picture_.Cut(TileSpec(r, BitsView{}, POINT{}));
  std::vector<const uint32_t*> shown;
  for (const auto& band : picture_.bands)
    for (const auto& t : band.tiles) shown.push_back(t.source.pixels);
  // The pixel address tells which tile a piece came from. Tiles wholly covered by newer ones have
  // no piece left and go here too.
  std::erase_if(tiles_, [&](const std::shared_ptr<OffDrawBitmapLayer>& t) {
    return std::find(shown.begin(), shown.end(), t->bits.GetView().pixels) == shown.end();
  });
}

void OffDraw::Paint(Canvas& dc) {
  int64_t requestTime = 0;
  int32_t trip = 0;
  int64_t now = 0;
  {
    std::lock_guard<std::mutex> g(tilesLock_);
    const BitsView view = dc.GetView();
    const RECT target = NormalizeRect(dc.GetRect());
    // Each part of the picture once, from the tile that shows it.
    for (const auto& band : picture_.bands)
      for (const auto& t : band.tiles) {
        const RECT o = IntersectRect(RECT{t.xs.begin, band.ys.begin, t.xs.end, band.ys.end}, target);
        if (IsRectEmpty(o) || !t.source.pixels) continue;
        view.CopyFrom(o.left, o.top, t.source,
                      RECT{o.left + t.origin.x, o.top + t.origin.y, o.right + t.origin.x, o.bottom + t.origin.y});
      }
    if (requestTime_ != 0) {
      requestTime = requestTime_;
      trip = tripCount_;
      now = SteadyNanos();
      requestTime_ = 0;
    }
  }
  // Called after the lock is released, since Trace takes tilesLock_ itself and the mutex is not
  // recursive.
  if (requestTime != 0) Trace("OffDraw Trip", trip, now - requestTime);
}

void OffDraw::WriteDebugLine(const std::string& entry, const std::string& text) {
  DebugLog log;
  {
    std::lock_guard<std::mutex> g(g_hooksLock);
    // Copied out so that the log runs unlocked and may itself call SetDebugLog.
    log = g_debugLog;
  }
  if (log) log(entry, text);
}

void OffDraw::Trace(const char* entry, int32_t trip, int64_t nanos) {
  std::string name;
  {
    std::lock_guard<std::mutex> g(tilesLock_);
    name = name_;
  }
  WriteDebugLine(entry, name + ", trip " + std::to_string(trip) + ", time = " + FormatSecondsFromNanos(nanos));
}

size_t OffDraw::TileCount() {
  std::lock_guard<std::mutex> g(tilesLock_);
  return tiles_.size();
}

std::vector<RECT> OffDraw::TileRects() {
  std::lock_guard<std::mutex> g(tilesLock_);
  std::vector<RECT> out;
  // These are the full drawn rectangles, oldest first; they can overlap where a newer tile covers
  // part of an older one.
  for (const auto& t : tiles_) out.push_back(t->Rect());
  return out;
}

}  // namespace nbui::draw
