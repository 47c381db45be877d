#include "ui/chart/NBAChartWnd.h"

#include <new>

#include "Business/Application.h"
#include "config/QVConfigStyle.h"
#include "runtime/AppRuntime.h"
#include "runtime/WindowThreadPort.h"
#include "ui/chart/NBAChartWndImpl.h"
#include "ui/frame/LayoutTypes.h"

std::function<StrandPtr()>& NBAChartWnd::StrandSource() {
  static std::function<StrandPtr()> source = []() -> StrandPtr {
    Application* app = Application::Get();
    return app ? app->NewChartStrand() : Strand::Create(AppRuntime::AppPort());
  };
  return source;
}

std::function<ChartServices()>& NBAChartWnd::ServicesSource() {
  static std::function<ChartServices()> source = [] { return ChartServices::FromApplication(); };
  return source;
}

BEGIN_MESSAGE_MAP(NBAChartWnd, QVBaseWnd2)
  ON_WM_SIZE()
END_MESSAGE_MAP()

NBAChartWnd::NBAChartWnd() : impl_(std::make_unique<NBAChartWndImpl>(this, StrandSource()(), ServicesSource()())) {
  NBAChartWndImpl& m = *impl_;
  AddEntry("CP", &m.chartParam, 0);
  AddEntry("CS", &m.chartStyle, 0);
  AddEntry("STB", &m.showToolbar, 0);
  AddEntry("SPB", &m.showButtons, 0);
  AddEntry("SH", &m.showHeader, 0);
  AddEntry("SS", &m.showSummary, 0);
  AddEntry("IX", &m.summaryBoxX, 0);
  AddEntry("IY", &m.summaryBoxY, 0);
}

NBAChartWnd::~NBAChartWnd() {
  impl_.reset();
  layout_.reset();
}

bool NBAChartWnd::Create(std::shared_ptr<Layout> layout) {
  layout_ = layout;
  return QVBaseWnd2::Create(std::move(layout));
}

void NBAChartWnd::OnInitialized() {
  impl_->Init();
  RECT client{};
  CWnd::GetClientRect(&client);
  impl_->drawHost->SetClientRect(client);
  if (!GetSymbol().empty()) impl_->SetSymbolFromWindow(GetSymbol());
}

OffDraw* NBAChartWnd::GetOffDraw() { return impl_->drawHost.get(); }

void NBAChartWnd::OnGroupSymbol() {
  if (impl_->drawHost) impl_->SetSymbolFromWindow(GetSymbol());
}

void NBAChartWnd::PaintContent(OffDrawGraphics::Canvas& canvas) {
  if (OffDraw* host = impl_->drawHost.get()) host->Paint(canvas);
}

void NBAChartWnd::WriteText(std::ostream& out) {
  std::shared_ptr<StockChartRawData> record = impl_->RawData(impl_->Symbol());
  if (record && record->combined) record->combined->WriteText(out);
}

void NBAChartWnd::OnEmbedApply() {
  QVBaseWnd2::OnEmbedApply();
  impl_->intraday.store(impl_->chartParam.Get().period < 8);
  impl_->refreshTask->Schedule();
}

void NBAChartWnd::DestroyWindowThreaded(OffDrawGraphics::IThreadedWindowParent* parent) {
  impl_->BeginClose([parent] {
    if (parent) parent->OnThreadedWindowStopped();
  });
}

void NBAChartWnd::OnSize(UINT type, int cx, int cy) {
  QVBaseWnd2::OnSize(type, cx, cy);
  if (OffDraw* host = impl_->drawHost.get()) {
    RECT client{};
    CWnd::GetClientRect(&client);
    host->SetClientRect(client);
    host->InvalidateAll();
  }
}

BOOL NBAChartWnd::PreTranslateMessage(MSG* msg) {
  if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && msg->wParam == VK_ESCAPE &&
      impl_->HandleEscape())
    return TRUE;
  return QVBaseWnd2::PreTranslateMessage(msg);
}

QVWnd* NewNBAChartWnd() { return new (std::nothrow) NBAChartWnd; }

void InstallChartWindows() { SetAChartWndCreator(NewNBAChartWnd); }
