/*
 * Holds two sets of the diagram's inputs, one used by the window's calls and one by the jobs those
 * calls post, so the two threads share no mutable input. An update is compared with the window's
 * set, stored there, then carried by a job into the drawing set. From that set PrepareFrame
 * decides whether the static bitmap must be redrawn, and it refreshes the overlay on each frame
 * once the layers exist. Jobs capture the raw object, so its deletion has to queue behind them on
 * the same strand.
 */
#include "ui/options/coe/COEOffDraw.h"

#include <algorithm>
#include <utility>

#include "ui/draw/Canvas.h"

using plat::POINT;
using plat::RECT;

using nbui::draw::FillLayer;
using nbui::draw::OffDraw;
using nbui::draw::OffDrawBitmapLayer;
using nbrt::StrandPtr;

namespace nbui::options {

using nboptions::OptionProfitLoss;

namespace {

bool SameBandSize(const OffDrawParamDestRect& a, const OffDrawParamDestRect& b) {
  return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

bool SameBandRect(const OffDrawParamDestRect& a, const OffDrawParamDestRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

void COEOffDraw::DynamicLayer::Draw(nbui::draw::Canvas& canvas) {
  if (!rect) return;
  OffDrawBitmapLayer::Draw(canvas);
  const RECT r = rect->AsRect();
  const RECT& c = canvas.GetRect();
  // Overlap of canvas and band: a canvas spanning 0 to 100 and a band spanning 80 to 180 give 80
  // to 100. The labels' origin stays the band's corner, not the clip's, so a partial repaint does
  // not shift them.
  const RECT clip{std::max(c.left, r.left), std::max(c.top, r.top), std::min(c.right, r.right),
                  std::min(c.bottom, r.bottom)};
  if (clip.right <= clip.left || clip.bottom <= clip.top) return;
  owner->chart_.DrawLabels(canvas.Measurer(), canvas.GetView(), POINT{r.left, r.top}, clip);
}

COEOffDraw::COEOffDraw(nbui::draw::WindowService* host, const StrandPtr& ownerStrand, const StrandPtr& drawStrand)
    : OffDraw(host, ownerStrand, drawStrand) {}

COEOffDraw::~COEOffDraw() {
  measurer_.reset();
  windowRect_.reset();
  windowParams_.reset();
  windowData_.reset();
  // The base's list shares ownership of the layers, so it is emptied before the members let go of
  // theirs; the overlay layer also points back at this object.
  Layers().clear();
  fillLayer_.reset();
  staticLayer_.reset();
  overlayLayer_.reset();
}

void COEOffDraw::CreateLayers() {
  // Made before the layers because PrepareFrame tests the layers for null but dereferences the
  // measurer untested.
  measurer_ = std::make_unique<nbui::draw::TextMeasurer>(RECT{0, 0, 1, 1});
  fillLayer_ = std::make_shared<FillLayer>(0);
  staticLayer_ = std::make_shared<ProfitLineLayer>();
  overlayLayer_ = std::make_shared<DynamicLayer>(this);
  AddLayer(fillLayer_);
  AddLayer(staticLayer_);
  AddLayer(overlayLayer_);
}

void COEOffDraw::UpdateDiagData(std::shared_ptr<const OffDrawParamDestRect> rect,
                                std::shared_ptr<const PLVisualParams> params,
                                std::shared_ptr<const OptionProfitLoss> data, double price) {
  if (!rect || !params || !data) return;
  // A NaN price never equals, so it always passes.
  if (price == windowPrice_ && windowParams_ && windowData_ && windowRect_ && !params->Differs(*windowParams_) &&
      !data->Differs(*windowData_) && SameBandSize(*rect, *windowRect_))
    return;
  // Copied before the job's captures move the parameters away; the next call compares against
  // these without reading the strand's values.
  windowRect_ = rect;
  windowParams_ = params;
  windowData_ = data;
  windowPrice_ = price;
  ++postedJobs_;
  PostDraw([this, rect = std::move(rect), params = std::move(params), data = std::move(data), price]() mutable {
    rect_ = std::move(rect);
    params_ = std::move(params);
    data_ = std::move(data);
    price_ = price;
    InvalidateRect(rect_->AsRect());
  });
}

void COEOffDraw::UpdateMouse(two_vec point) {
  // After ClearMouse the hovering flag is false, so re-entering at the very same point still
  // posts.
  if (hovering_ && point.x == hover_.x && point.y == hover_.y) return;
  hover_ = point;
  hovering_ = true;
  ++postedJobs_;
  PostDraw([this, point] {
    if (chart_.hoverActive && chart_.mouseX == point.x && chart_.mouseY == point.y) return;
    chart_.mouseX = point.x;
    chart_.mouseY = point.y;
    chart_.hoverActive = true;
    InvalidateAll();
  });
}

void COEOffDraw::ClearMouse() {
  if (!hovering_) return;
  hovering_ = false;
  ++postedJobs_;
  PostDraw([this] {
    chart_.hoverActive = false;
    chart_.ClearOverlay();
    InvalidateAll();
  });
}

void COEOffDraw::PrepareFrame() {
  if (!staticLayer_ || !overlayLayer_ || !fillLayer_) return;
  bool changed = false;
  if (rect_) {
    // Must be compared before the next line overwrites the layer's rectangle. All four edges count
    // here, so a band that moved without resizing is redrawn too.
    changed = !staticLayer_->rect || !SameBandRect(*staticLayer_->rect, *rect_);
    staticLayer_->rect = rect_;
    overlayLayer_->rect = rect_;
    staticLayer_->SetRect(rect_->AsRect());
    overlayLayer_->SetRect(rect_->AsRect());
  }
  const bool ready = params_ && data_;
  if (ready) {
    // The price is left out on purpose of this test: a new price moves the marker on the overlay
    // and leaves the static bitmap as it is.
    if (params_->Differs(chart_.params) || data_->Differs(chart_.data)) changed = true;
    fillLayer_->colour = params_->backColor;
    if (changed) chart_.Update(*data_, *params_, *measurer_);
  }
  // The first frame takes whatever price there is; later a 0 never replaces the marker.
  if (!chart_.markerPriceSet || (price_ != chart_.markerPrice && price_ != 0)) {
    // Prices of 0, 101.5 and 0 in three successive frames leave the marker at 0, 101.5 and 101.5.
    chart_.markerPrice = price_;
    chart_.markerPriceSet = true;
  }
  if (ready) chart_.UpdateOverlay(*measurer_);
  if (changed) {
    chart_.DrawOptionProfitLossDiagram(staticLayer_->bits);
    staticRedraws_.fetch_add(1);
  }
  chart_.DrawOverlay(overlayLayer_->bits);
}

void COEOffDrawDeleter::operator()(COEOffDraw* d) const {
  if (!d) return;
  if (strand)
    strand->Post([d] { delete d; });
  else
    delete d;
}

std::shared_ptr<COEOffDraw> MakeCOEOffDraw(nbui::draw::WindowService* host, const StrandPtr& ownerStrand,
                                           const StrandPtr& drawStrand) {
  auto* made = new COEOffDraw(host, ownerStrand, drawStrand);
  std::shared_ptr<COEOffDraw> renderer(made, COEOffDrawDeleter{drawStrand});
  // Queued before the caller gets the renderer, so the layers exist by the time the caller's own
  // jobs run.
  made->PostDraw([made] { made->CreateLayers(); });
  return renderer;
}

}  // namespace nbui::options
