#pragma once
// The chart window ("NB Chart"): a settings-bearing tool window that draws one symbol's bars
// through its chart core and the core's drawing host on a chart strand. It follows its
// group's symbol and keeps its own chart parameters, style and show switches in its embedded
// settings. It closes in two steps: the drawing strand stops first, then the hosting frame
// destroys the window.
#include <functional>
#include <memory>
#include <string>

#include "runtime/Strand.h"
#include "ui/frame/QVBaseWnd2.h"
#include "ui/frame/ThreadedWindow.h"

class NBAChartWndImpl;

class NBAChartWnd : public QVBaseWnd2, public OffDrawGraphics::IThreadedWindow {
 public:
  NBAChartWnd();
  ~NBAChartWnd() override;

  bool Create(std::shared_ptr<Layout> layout) override;
  void OnInitialized() override;
  std::shared_ptr<Layout> GetLayout() override { return layout_; }
  OffDraw* GetOffDraw() override;
  void OnGroupSymbol() override;
  void PaintContent(OffDrawGraphics::Canvas& canvas) override;
  void WriteText(std::ostream& out) override;
  void OnEmbedApply() override;
  // Stops the drawing strand; the parent hears back on the window thread once it drained.
  void DestroyWindowThreaded(OffDrawGraphics::IThreadedWindowParent* parent) override;

  NBAChartWndImpl& Impl() { return *impl_; }

  // Where charts draw (the application's chart strands) and the services they use (the
  // application core's); tests replace them.
  static std::function<StrandPtr()>& StrandSource();
  static std::function<struct ChartServices()>& ServicesSource();

 protected:
  void OnSize(UINT type, int cx, int cy);
  BOOL PreTranslateMessage(MSG* msg) override;
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<NBAChartWndImpl> impl_;
  std::shared_ptr<Layout> layout_;
};

QVWnd* NewNBAChartWnd();
// The chart windows join the window catalogue ("NB Chart" opens an NBAChartWnd).
void InstallChartWindows();
