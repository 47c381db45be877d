// The main frame's window palette: its catalogue is the palette of the frame's Layout from
// the start; its window is made when first shown by the palette command and hidden through
// the shared key hooks.
#include "Business/Application.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/main/QVPaletteWnd.h"

namespace nbui::frame {

namespace nb_adt = nbcommon::nb_adt;

namespace {

// The classic frame's palette is its child, a strip with a grip and the garbage can; the other
// styles pop up the second palette under the frame, with its close box and the account and
// order windows (orders, watchlist, quotes) among its types.
std::shared_ptr<LayoutPalette> FramePaletteLayout(const std::shared_ptr<LayoutFrame>& frame, int32_t uiStyle) {
  if (!frame) return nullptr;
  if (uiStyle != 0 && !frame->palettes.empty() && frame->palettes.back()) return frame->palettes.back();
  for (const auto& child : frame->children)
    if (LayoutPalette* p = child ? nb_adt::case_cast<LayoutPalette>(child.get()) : nullptr)
      return std::shared_ptr<LayoutPalette>(child, p);
  return nullptr;
}

}  // namespace

void QVFrameWnd::EnsurePalette() {
  std::shared_ptr<LayoutPalette> layout = FramePaletteLayout(layoutFrame_, UiStyle());
  if (!layout) return;
  layout->parentWindow = this;
  if (palette_ && palette_->Catalogue() != layout) palette_.reset();
  catalogue_ = layout;
  auto& keys = QVWnd::Environment();
  keys.paletteVisible = [] {
    QVPaletteWnd* p = QVPaletteWnd::Current();
    return p && p->GetSafeHwnd() && (p->GetStyle() & WS_VISIBLE) != 0;
  };
  keys.hidePalette = [] {
    if (QVPaletteWnd* p = QVPaletteWnd::Current()) p->HidePalette();
  };
}

void QVFrameWnd::ShowPaletteWindow() {
  EnsurePalette();
  if (!palette_ && catalogue_) {
    auto palette = std::make_shared<QVPaletteWnd>(*this, UserConfig());
    if (!palette->Create(catalogue_)) return;
    palette_ = std::move(palette);
  }
  if (palette_) palette_->ShowPalette();
  if (palette_ && env_.app) env_.app->DebugLog("PALETTE:", "Button Places:" + palette_->ButtonPlaces());
}

std::shared_ptr<LayoutPalette> QVFrameWnd::BuildPaletteCatalogue() {
  EnsurePalette();
  if (!palette_ && catalogue_) {
    auto palette = std::make_shared<QVPaletteWnd>(*this, UserConfig());
    if (palette->Create(catalogue_)) palette_ = std::move(palette);
  }
  if (palette_) palette_->BuildButtons();
  return catalogue_;
}

}  // namespace nbui::frame
