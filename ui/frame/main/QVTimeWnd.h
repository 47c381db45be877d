#pragma once
// The clock of the frame's index strip: the time of day in US Eastern time, refreshed five
// times a second (timer 1, 200 ms), and the paint-lag statistic that reports two paints more
// than half a second apart.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/gui/TooltipMixin.h"
#include "platform/gui/Wnd.h"
#include "ui/frame/groups/Layout.h"
#include "runtime/CollectibleStat.h"
#include "ui/draw/TextRenderer.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/frame/base/QVWnd.h"

namespace nbui::frame {

class Stat_PaintLag : public nbrt::CollectibleStatCategory, public std::enable_shared_from_this<Stat_PaintLag> {
 public:
  class Value : public nbrt::CollectibleStatValue {
   public:
    Value(std::shared_ptr<Stat_PaintLag> stat, int64_t time, int64_t previous)
        : stat(std::move(stat)), time(time), previous(previous) {}
    // The gap in seconds ("0.7s").
    std::string Text() const override;
    uint64_t Number() const override { return static_cast<uint64_t>(time - previous); }
    // Weak: the category holds its pending value, which would otherwise keep it for good.
    std::weak_ptr<Stat_PaintLag> stat;
    int64_t time;
    int64_t previous;
  };

  // now: steady clock in nanoseconds.
  Stat_PaintLag(std::shared_ptr<nbrt::PerformanceStatistics> owner, std::function<int64_t()> now);
  std::string Name() const override { return "PaintLag"; }
  uint64_t ReportThreshold() const override { return 500000000; }  // ns
  uint64_t PrintThreshold() const override { return 1000000000; }
  std::shared_ptr<nbrt::CollectibleStatValue> Collect() override;
  void RecordPaint();
  std::shared_ptr<Value> Pending() const;
  std::shared_ptr<nbrt::PerformanceStatistics> Owner() const { return owner_.lock(); }

 private:
  mutable std::mutex lock_;
  int64_t lastPaint_ = 0;
  int64_t previousPaint_ = 0;
  std::weak_ptr<nbrt::PerformanceStatistics> owner_;
  std::function<int64_t()> now_;
  std::shared_ptr<Value> pending_;
};

// What the clock needs of the main frame; the frame installs it. Unset: nothing is painted
// behind the text. (Whether the frame is minimised the clock asks the window manager.)
struct TimeWndEnvironment {
  std::function<void(nbui::draw::Canvas& canvas, plat::POINT offsetInFrame)> paintFrameBackground;
  // Raised whenever what paintFrameBackground draws may have changed: windows that keep a copy
  // of what they drew over it draw it again.
  uint64_t frameBackgroundStamp = 0;
  // The configuration's clock font, used under the classic style; unset: the default font.
  std::function<std::optional<nbui::draw::TextFont>()> storedFont;
  static TimeWndEnvironment& Instance();
};

class QVTimeWnd : public QVBaseWnd, public plat::TooltipMixin, public nbcommon::nb_adt::algebra_case<QVWnd, QVTimeWnd> {
 public:
  explicit QVTimeWnd(const nbui::frame::WindowContext& context);
  ~QVTimeWnd() override;
  bool Create(std::shared_ptr<Layout> layout) override;
  std::shared_ptr<Layout> GetLayout() override { return layout_; }
  void PaintContent(nbui::draw::Canvas& canvas) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The window is cleared to transparent; the frame's background shows through.
  void PaintBackground(const nbui::draw::BitsView& view, const plat::RECT& rect) override;

  // The symbolic colour of the text under the newer styles.
  static constexpr uint32_t kTextColorId = 0x1000042;
  static constexpr UINT kTickMs = 200;
  // Resolves the text colour again for the current style.
  void LoadColors();
  // The font, colour and x offset of the text under the current UI style: the stored font,
  // white and 0 under the classic style (0); bold Arial of 12.5 points, the resolved text
  // colour and 2 otherwise.
  struct TextLook {
    const nbui::draw::TextFont* font;
    COLORREF colour;
    int32_t x;
  };
  TextLook CurrentLook() const;

  // "hh:mm:ss" of a UTC time in US Eastern time.
  static std::string ClockText(int64_t utcTicks);
  std::string Text() const { return ClockText(time_); }
  const std::shared_ptr<Stat_PaintLag>& Statistic() const { return stat_; }
  void OnTimer(UINT_PTR id);

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  DECLARE_MESSAGE_MAP()

 private:
  std::shared_ptr<Layout> layout_;
  std::shared_ptr<Stat_PaintLag> stat_;
  int64_t time_ = 0;
  bool registered_ = false;
  std::optional<nbui::draw::TextFont> storedFont_;
  nbui::draw::TextFont styleFont_;
  COLORREF textColor_ = 0xFFFFFF;
};

// The clock's descriptor: its window kind and NewQVTimeWnd as creator.
void InitTimeWndLayout(Layout& layout);
QVWnd* NewQVTimeWnd(nbui::frame::WindowContext& context);

// The registry of windows by identifier (kind value and window); the clock registers itself
// on its first paint with kind 3.
struct RegisteredWindow {
  int32_t kind = 0;
  plat::CWnd* window = nullptr;
};
std::map<int32_t, RegisteredWindow>& WindowsById();

}  // namespace nbui::frame
