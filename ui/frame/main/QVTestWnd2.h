#pragma once
// The drawing test window ("Test-Base2"): a settings-bearing tool window that draws through
// its own renderer on a chart strand. It shows the group symbol, the Eastern time refreshed
// every 50 ms, the largest of the last 50 refresh intervals, and behind them the picture
// gallery in the colours of its four style settings; the pointer turns the gallery's gray box.
// Window thread only, except where the renderer says otherwise.
#include <cstdint>
#include <functional>
#include <memory>

#include "config/QVConfigStyle.h"
#include "config/ValueAtomic.h"
#include "runtime/Strand.h"
#include "ui/draw/DEText.h"
#include "ui/draw/TextRenderer.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "ui/frame/main/QVTestWnd2OffDraw.h"
#include "ui/frame/main/QVTestWnd2Texts.h"
#include "ui/frame/base/ThreadedWindow.h"

namespace nbrt {
class STSchedulableImpl;
}  // namespace nbrt

namespace nbui::frame {

class QVTestWnd2;

class QVTestWnd2Impl {
 public:
  explicit QVTestWnd2Impl(QVTestWnd2& window);
  ~QVTestWnd2Impl();

  // Recolours the texts; with a renderer, posts the rectangle and style to its strand.
  void SetupDisplay();
  // The 50 ms refresh: time text, interval ring, invalidation; answers whether the next was armed.
  bool Tick();
  void RecordInterval(int64_t ms);

  QVTestWnd2& window;
  std::shared_ptr<QVTestWnd2OffDraw> renderer;
  nbui::draw::TextFont font;
  std::shared_ptr<nbui::draw::DEText> symbolText;
  std::shared_ptr<nbui::draw::DETextInRect> timeText;
  std::shared_ptr<nbui::draw::DETextInRect> intervalText;
  int64_t lastTick = 0;  // 100-ns ticks, 0 before the first
  IntervalRing intervals;
  nbrt::STSchedulableImpl* tick = nullptr;
  nbconfig::StyleSpec style;
  nbconfig::ValueAtomic<nbconfig::AChartStyle> chartValue;
  nbconfig::ValueAtomic<nbconfig::OEUIStyle> orderEntryValue;
  nbconfig::ValueAtomic<nbconfig::ColumnedStyle> columnedValue;
  nbconfig::ValueAtomic<nbconfig::AccountStyleValue> accountValue;
};

class QVTestWnd2 : public QVBaseWnd2, public IThreadedWindow {
 public:
  explicit QVTestWnd2(const nbui::frame::WindowContext& context);
  ~QVTestWnd2() override;

  bool Create(std::shared_ptr<Layout> layout) override;
  void OnInitialized() override;
  std::shared_ptr<Layout> GetLayout() override { return layout_; }
  nbui::draw::OffDraw* GetOffDraw() override { return impl_->renderer.get(); }
  COLORREF GetColor(uint32_t id) override { return impl_->style.GetColor(id); }
  void InvalidateClient() override;
  void ReadStyle(void* style) override;
  void WriteStyle(const void* style) override;
  void OnGroupSymbol() override;
  void PaintContent(nbui::draw::Canvas& canvas) override;
  // Stops the renderer; the parent hears back on the window thread once its strand drained,
  // or at once (posted) when there is no renderer.
  void DestroyWindowThreaded(IThreadedWindowParent* parent) override;

  QVTestWnd2Impl& Impl() { return *impl_; }

  // Where the window's renderer draws (the application's chart strands) and the clock of
  // its ticks (UTC, 100-ns ticks); tests replace them.
  static std::function<nbrt::StrandPtr(nbbusiness::Application* session)>& DrawStrandSource();
  static std::function<int64_t()>& Clock();

 protected:
  void OnTimer(UINT_PTR id);
  void OnSize(UINT type, int cx, int cy);
  void OnMouseMove(UINT flags, plat::CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<QVTestWnd2Impl> impl_;
  std::shared_ptr<Layout> layout_;
};

QVWnd* NewQVTestWnd2(nbui::frame::WindowContext& context);

}  // namespace nbui::frame
