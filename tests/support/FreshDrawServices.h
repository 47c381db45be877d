#pragma once
// For a screenshot test that installs the window layer's drawing services: on leaving its
// scope the drawing engine goes back to its built-in text renderer, no device contexts over
// canvases, no picture handles, no mouse key flags and no debug log, as in a fresh process,
// so the program's later pictures do not depend on whether this test ran before them.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/OffDraw.h"
#include "ui/draw/TextRenderer.h"
#include "ui/draw/WindowService.h"

namespace nbtest {

struct FreshDrawServicesAfterwards {
  FreshDrawServicesAfterwards() = default;
  FreshDrawServicesAfterwards(const FreshDrawServicesAfterwards&) = delete;
  FreshDrawServicesAfterwards& operator=(const FreshDrawServicesAfterwards&) = delete;
  ~FreshDrawServicesAfterwards() {
    nbui::draw::TextRenderer::SetFactory({});
    nbui::draw::SetCanvasDcMaker(nullptr);
    nbui::draw::SetPictureHandleMaker({});
    nbui::draw::SetMouseKeyFlagsSource({});
    nbui::draw::OffDraw::SetDebugLog({});
  }
};

}  // namespace nbtest
