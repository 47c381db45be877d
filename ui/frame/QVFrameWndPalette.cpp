// The main frame's window palette: made from the palette of the frame's Layout, shown by
// the palette command, hidden through the shared key hooks.
#include "ui/frame/LayoutPalette.h"
#include "ui/frame/QVFrameWnd.h"
#include "ui/frame/QVPaletteWnd.h"

void QVFrameWnd::EnsurePalette() {
  if (!layoutFrame_) return;
  std::shared_ptr<LayoutPalette> layout;
  for (const auto& child : layoutFrame_->children)
    if (LayoutPalette* p = child ? nb_adt::case_cast<LayoutPalette>(child.get()) : nullptr) {
      layout = std::shared_ptr<LayoutPalette>(child, p);
      break;
    }
  if (!layout) return;
  if (palette_ && palette_->Catalogue() == layout) return;
  palette_.reset();
  layout->parentWindow = this;
  auto palette = std::make_shared<QVPaletteWnd>();
  if (!palette->Create(layout)) return;
  palette_ = std::move(palette);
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
  if (palette_) palette_->ShowPalette();
}
