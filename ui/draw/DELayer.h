#pragma once
// A layer of an off-screen renderer that is itself a window service: elements added to it
// are drawn, in the order added, when the layer draws, and their invalidations go to the
// renderer. Lives on the renderer's drawing strand.
#include <memory>
#include <utility>

#include "ui/draw/DisplayElement.h"
#include "ui/draw/OffDraw.h"
#include "ui/draw/WindowService.h"

namespace nbui::draw {

class DELayer : public DisplayElement, public WindowService {
 public:
  explicit DELayer(OffDraw& owner);

  void Draw(Canvas& canvas) override;
  void Invalidate(plat::POINT a, plat::POINT b) override;
  plat::RECT GetClientRect() override;

  OffDraw* owner;
};

// A layer shared so that its last release, on any thread, deletes it on the drawing strand.
template <class T, class... Args>
std::shared_ptr<T> MakeLayer(OffDraw& renderer, Args&&... args) {
  nbrt::StrandPtr strand = renderer.DrawStrand();
  return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [strand](T* layer) {
    strand->Post([layer] { delete layer; });
  });
}

}  // namespace nbui::draw
