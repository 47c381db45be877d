// The main frame's window palette: its catalogue is the palette of the frame's Layout from
// the start; its window is made when first shown by the palette command and hidden through
// the shared key hooks.
#include "Business/Application.h"
#include "ui/frame/LayoutPalette.h"
#include "ui/frame/QVFrameWnd.h"
#include "ui/frame/QVPaletteWnd.h"

namespace {

std::shared_ptr<LayoutPalette> FramePaletteLayout(const std::shared_ptr<LayoutFrame>& frame) {
  if (!frame) return nullptr;
  for (const auto& child : frame->children)
    if (LayoutPalette* p = child ? nb_adt::case_cast<LayoutPalette>(child.get()) : nullptr)
      return std::shared_ptr<LayoutPalette>(child, p);
  return nullptr;
}

}  // namespace

void QVFrameWnd::EnsurePalette() {
  std::shared_ptr<LayoutPalette> layout = FramePaletteLayout(layoutFrame_);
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
    auto palette = std::make_shared<QVPaletteWnd>();
    if (!palette->Create(catalogue_)) return;
    palette_ = std::move(palette);
  }
  if (palette_) palette_->ShowPalette();
  if (palette_ && env_.app) env_.app->DebugLog("PALETTE:", "Button Places:" + palette_->ButtonPlaces());
}

std::shared_ptr<LayoutPalette> QVFrameWnd::BuildPaletteCatalogue() {
  EnsurePalette();
  if (!palette_ && catalogue_) {
    auto palette = std::make_shared<QVPaletteWnd>();
    if (palette->Create(catalogue_)) palette_ = std::move(palette);
  }
  if (palette_) palette_->BuildButtons();
  return catalogue_;
}
