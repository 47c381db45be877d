#pragma once
// The drawing test window's renderer: a background layer in the chart style's background
// colour and a gallery layer showing every drawn picture in square cells (five rows that
// grow with the window height), the logo and a gray box that turns with the pointer.
// Sizing, restyling and pointer moves reach the gallery only through calls posted to the
// drawing strand; the layers live there.
#include <functional>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "config/QVConfigStyle.h"
#include "ui/pictures/BoxPics.h"
#include "ui/draw/DELayer.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/FillLayer.h"
#include "ui/draw/OffDraw.h"
#include "ui/frame/base/PlaceholderPic.h"

namespace nbui::frame {

// The gallery's cell side for a client height: P(1000) >= s = (H - P(150)) / 5 >= P(12).
int32_t GalleryCellSize(int32_t clientHeight);

class QVTestWnd2OffDraw : public nbui::draw::OffDraw {
 public:
  struct MouseParam {
    double vertical = 0;
    double horizontal = 0;
  };
  struct StyleParam {
    int32_t uiStyle = 0;
    nbconfig::StyleSpec style;
    bool operator==(const StyleParam& o) const;
  };

  using BGLayer = nbui::draw::FillLayer;

  class PicLayer : public nbui::draw::DELayer {
   public:
    using Cell = std::vector<std::shared_ptr<nbui::draw::DisplayElement>>;
    explicit PicLayer(nbui::draw::OffDraw& owner);

    void SetClientRect(std::shared_ptr<const plat::RECT> rect);
    void SetStyle(std::shared_ptr<const StyleParam> style);
    void LayoutCells();
    // The posted pointer update: turns the gray box when the angles changed.
    void ApplyMouse(std::shared_ptr<const MouseParam> mouse);

    std::vector<Cell> cells;
    std::shared_ptr<nbui::pictures::GrayBoxPic> grayBoxPicture;
    std::shared_ptr<nbui::draw::DEODBitmap> grayBoxElement;
    std::shared_ptr<nbui::draw::BitmapBits> logoPicture;
    std::shared_ptr<nbui::draw::DEODBitmap> logoElement;
    std::shared_ptr<const plat::RECT> clientRect;
    std::shared_ptr<const StyleParam> style;
    std::shared_ptr<const MouseParam> mouse;
    std::atomic<int32_t> mousePending{0};
  };

  QVTestWnd2OffDraw(nbui::draw::WindowService* host, const nbrt::StrandPtr& ownerStrand, const nbrt::StrandPtr& drawStrand);
  ~QVTestWnd2OffDraw() override;

  // Drawing strand, once: makes both layers and adds them, background first.
  void SetupLayers();
  // Drawing strand: the gallery follows the kept client rectangle.
  void Relayout(plat::RECT dirty) override;
  // Drawing strand: a new background colour, rectangle and style for the gallery, then a full redraw.
  void ApplyDisplay(std::shared_ptr<const StyleParam> style, std::shared_ptr<const plat::RECT> rect);
  // Window thread: posts one pointer update unless one is still pending.
  void SignalMouseMove(std::shared_ptr<const MouseParam> mouse);

  std::shared_ptr<BGLayer> GetBGLayer() const;
  std::shared_ptr<PicLayer> GetPicLayer() const;

  void* window = nullptr;  // the owning test window, not owned

 private:
  mutable std::shared_mutex bgLock_;
  mutable std::shared_mutex picLock_;
  std::shared_ptr<BGLayer> bgLayer_;
  std::shared_ptr<PicLayer> picLayer_;
};

// The gallery's 67 cells for a style, each its first element (frame, background or none)
// and then the picture; the gray box element is shown by cell 16.
std::vector<QVTestWnd2OffDraw::PicLayer::Cell> MakeGalleryCells(const QVTestWnd2OffDraw::StyleParam& style,
                                                                const std::shared_ptr<nbui::draw::DEODBitmap>& grayBox);

}  // namespace nbui::frame
