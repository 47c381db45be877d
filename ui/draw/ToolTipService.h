#pragma once
// Tips for drawn elements, which have no window handles: the tip is itself a drawn element
// in the host service's element list, shown after the pointer rests on an element for the
// initial delay and hidden after the display time. Runs on the host service's thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/WinTypes.h"
#include "runtime/Observer.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/draw/DESummary.h"
#include "ui/draw/WindowService.h"

namespace nbui::draw {

// The identity of one tip (spelled so); compared by address. Its owner keeps it alive
// while it may be current.
struct ToolTipIdentiy {
  std::string text;
};

class ToolTipServiceImpl : public nbrt::Observer {
 public:
  // The tip is a summary box (centred single line) in the host's elements. placement 1:
  // right of the pointer, box at 0.75 opacity; 0: centred below it, flipping above near
  // the bottom.
  ToolTipServiceImpl(WindowService* host, const TextFont* font, COLORREF textColour, COLORREF boxColour,
                     int64_t initialDelayMs, int64_t displayTimeMs, int32_t placement);
  ~ToolTipServiceImpl() override;

  void StartTip(const ToolTipIdentiy* identity);
  void StopTip(const ToolTipIdentiy* identity);
  // The timer step; stale numbers do nothing.
  void Update(int32_t number);

  // How a timer is posted: by default a call at the due tick through this observer.
  using TimerPoster = std::function<void(std::function<void()> call, int64_t dueTicks)>;
  void SetTimerPosterForTest(TimerPoster poster) { poster_ = std::move(poster); }

  const nbui::draw::DESummary& Box() const { return *box; }
  const ToolTipIdentiy* Current() const { return current; }

  WindowService* host;
  int64_t initialDelay;  // ms
  int64_t displayTime;   // ms
  const ToolTipIdentiy* current = nullptr;
  TextFont font;  // the box's font, kept here
  std::shared_ptr<nbui::draw::DESummary> box;
  TextMeasurer measurer;
  int64_t startTime = 0;  // ticks
  int32_t lineHeight = 0;
  int32_t charWidth = 0;
  int32_t sequence = 0;
  int32_t placement;
  plat::SIZE cursorSize{32, 32};

 private:
  bool InShownWindow(int64_t now) const;
  void Layout(const std::string& text);
  void InvalidateBox();
  void Schedule(int64_t due);

  TimerPoster poster_;
};

}  // namespace nbui::draw
