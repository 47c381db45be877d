#pragma once
// The complex order window's profit and loss diagram, rendered on the window's drawing
// strand: a background fill, the static diagram (axes and curve, redrawn only when the band's
// rectangle, the style or the position changed) and the overlay (marker, crosshair, readout
// lines and tints, then the label texts) drawn every frame. The window thread hands over
// shared immutable values; unchanged ones are dropped before anything is posted. The chart,
// the layers and the drawing-side values are touched only on the strand.
#include <atomic>
#include <cstdint>
#include <memory>

#include "Business/options/OptionProfitLoss.h"
#include "runtime/Strand.h"
#include "ui/draw/FillLayer.h"
#include "ui/draw/OffDraw.h"
#include "ui/draw/OffDrawBitmapLayer.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/options/PLChart.h"

namespace nbui::options {
// A point in pixels.
struct two_vec {
  double x = 0, y = 0;
};

// The diagram's rectangle in the window's client coordinates.
struct OffDrawParamDestRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  plat::RECT AsRect() const { return plat::RECT{left, top, right, bottom}; }
};

class COEOffDraw : public nbui::draw::OffDraw {
 public:
  class ProfitLineLayer : public nbui::draw::OffDrawBitmapLayer {
   public:
    ProfitLineLayer() : nbui::draw::OffDrawBitmapLayer(plat::RECT{0, 0, 0, 0}) {}
    std::shared_ptr<const OffDrawParamDestRect> rect;
  };
  class DynamicLayer : public nbui::draw::OffDrawBitmapLayer {
   public:
    explicit DynamicLayer(COEOffDraw* o) : nbui::draw::OffDrawBitmapLayer(plat::RECT{0, 0, 0, 0}), owner(o) {}
    // The overlay bitmap, then the label texts where the frame meets the diagram.
    void Draw(nbui::draw::Canvas& canvas) override;
    COEOffDraw* owner;  // not owned
    std::shared_ptr<const OffDrawParamDestRect> rect;
  };

  COEOffDraw(nbui::draw::WindowService* host, const nbrt::StrandPtr& ownerStrand, const nbrt::StrandPtr& drawStrand);
  ~COEOffDraw() override;

  // Drawing strand, once: the fill, static and overlay layers in this drawing order.
  void CreateLayers();
  // Window thread: a new diagram state; dropped when nothing differs and the band kept its size.
  void UpdateDiagData(std::shared_ptr<const OffDrawParamDestRect> rect, std::shared_ptr<const PLVisualParams> params,
                      std::shared_ptr<const nboptions::OptionProfitLoss> data, double price);
  // Window thread: the pointer in the diagram's pixels (x from the client's left, y from the
  // band's top); a move to the same point posts nothing.
  void UpdateMouse(two_vec point);
  // Window thread: the pointer left the diagram.
  void ClearMouse();
  // Drawing strand, every frame.
  void PrepareFrame() override;

  // Drawing strand only.
  PLChart& Chart() { return chart_; }
  const std::shared_ptr<ProfitLineLayer>& StaticLayer() const { return staticLayer_; }
  const std::shared_ptr<DynamicLayer>& OverlayLayer() const { return overlayLayer_; }
  const std::shared_ptr<nbui::draw::FillLayer>& Background() const { return fillLayer_; }
  // Frames that redrew the static diagram (any thread may read it).
  int32_t StaticRedraws() const { return staticRedraws_.load(); }
  // Jobs posted by UpdateDiagData, UpdateMouse and ClearMouse (window thread).
  int32_t PostedJobs() const { return postedJobs_; }

  void* window = nullptr;  // the owning window, not owned

 private:
  // Drawing side.
  std::shared_ptr<const OffDrawParamDestRect> rect_;
  std::shared_ptr<const PLVisualParams> params_;
  std::shared_ptr<const nboptions::OptionProfitLoss> data_;
  double price_ = 0;
  PLChart chart_;
  std::shared_ptr<nbui::draw::FillLayer> fillLayer_;
  std::shared_ptr<ProfitLineLayer> staticLayer_;
  std::shared_ptr<DynamicLayer> overlayLayer_;
  std::unique_ptr<nbui::draw::TextMeasurer> measurer_;
  std::atomic<int32_t> staticRedraws_{0};

  // Window side.
  std::shared_ptr<const OffDrawParamDestRect> windowRect_;
  std::shared_ptr<const PLVisualParams> windowParams_;
  std::shared_ptr<const nboptions::OptionProfitLoss> windowData_;
  double windowPrice_ = 0;
  two_vec hover_;
  bool hovering_ = false;
  int32_t postedJobs_ = 0;
};

// Deletes the renderer on its drawing strand, after the work queued there before; the owner
// has stopped it first.
struct COEOffDrawDeleter {
  nbrt::StrandPtr strand;
  void operator()(COEOffDraw* d) const;
};

// A renderer for a window: made here, shared with its deleter, its layers created on the
// strand by the first job posted there.
std::shared_ptr<COEOffDraw> MakeCOEOffDraw(nbui::draw::WindowService* host, const nbrt::StrandPtr& ownerStrand,
                                           const nbrt::StrandPtr& drawStrand);

}  // namespace nbui::options
