/*
 * Keeps a mode drop-down and a separator strip above a grid's list. Make creates both, Attach ties
 * the drop-down to the finished window, and Update recomputes fonts, colours and positions from
 * the grid's style. All sizes scale with the grid font, taking 10 points as the base.
 */
#include "ui/options/ModeBand.h"

#include "runtime/DpiPoints.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/draw/DEBackground.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2Impl.h"

using nbui::grid::QVColumnedWnd2;

using plat::CFont;
using plat::RECT;
using nbui::draw::DEBackground;
using nbui::controls::EditDrop;
using nbui::controls::PointsToPixels;
using nbui::controls::QVResources;

namespace nbui::options {

namespace DpiPoints = nbrt::DpiPoints;

void ModeBand::Make(QVColumnedWnd2& w, const std::vector<EditDrop::Entry>& entries, const std::string& current,
                    std::function<void(int32_t)> chosen) {
  // The rectangle lies at negative coordinates, so nothing shows until Update knows the content
  // area.
  separator = std::make_shared<DEBackground>(RECT{-10, -10, -5, -5}, w.GetColor(0x100001B));
  w.AddElement(separator);
  choice = std::make_unique<EditDrop>(
      100, [chosen = std::move(chosen)](const EditDrop::Entry& e) { chosen(e.value); }, 37,
      EditDrop::editable_type::drop_only, true, true, false,
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,", 35, true, 0xFFFFFF, 0, 0);
  choice->SetPlacement(RECT{DpiPoints::ToPixels(3.0), DpiPoints::ToPixels(2.0), DpiPoints::ToPixels(255.0),
                            DpiPoints::ToPixels(27.0)},
                       -1, -1);
  choice->SetItems(entries);
  choice->Select(current);
}

void ModeBand::Attach(QVColumnedWnd2& w) {
  if (!choice) return;
  choice->AttachTo(&w);
  choice->SetVisible(true);
}

void ModeBand::Update(QVColumnedWnd2& w, double widthPoints) {
  const auto& style = w.GridImpl().style;
  // A style without a font size or name falls back to 9-point Arial.
  const double size = style.FNS.Points() > 0 ? style.FNS.Points() : 9.0;
  const std::string face = style.FNN.value.empty() ? std::string("Arial") : style.FNN.value;
  const int px = PointsToPixels(size);
  CFont* bold = QVResources::Get().GetFont(face, px, true, false, false, false, true);
  CFont* regular = QVResources::Get().GetFont(face, px, false, false, false, false, true);
  const double s = size / 10;
  // The 2.625 points equal the separator's 0.875 plus the 1.75 gap used below. At 10 points the
  // band is 20 + 2 + 2.625 = 24.625 points high, at 9 points 22.625.
  height = DpiPoints::ToPixels(s * 20 + 2 + 2.625);
  if (choice) {
    choice->SetColors(w.GetColor(0x1000018), w.GetColor(0x1000001), w.GetColor(0x1000002));
    choice->SetFont(regular, bold);
    choice->SetPlacement(RECT{DpiPoints::ToPixels(3.0), DpiPoints::ToPixels(2.0), DpiPoints::ToPixels(s * widthPoints),
                              DpiPoints::ToPixels(s * 20)},
                         -1, -1);
  }
  const RECT r = w.GetContentSize();
  const int bottom = r.top - DpiPoints::ToPixels(1.75);
  // The old strip is taken out before its replacement is added; otherwise each update would leave
  // another one in the window.
  if (separator) w.RemoveElement(separator);
  separator = std::make_shared<DEBackground>(RECT{r.left, bottom - DpiPoints::ToPixels(0.875), r.right, bottom},
                                             w.GetColor(0x100001B));
  w.AddElement(separator);
}

}  // namespace nbui::options
