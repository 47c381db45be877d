/*
 * Plugs the window layer into the drawing engine through the engine's own setters: the text
 * measurer factory, which makes a new QtTextMeasurer on each call, then the canvas contexts,
 * picture handles, mouse key flags and debug log.
 */
#include "platform/gui/DrawPlatformServices.h"

#include <memory>

#include "platform/gui/CanvasDC.h"
#include "platform/gui/QtTextMeasurer.h"
#include "platform/gui/WndServiceHost.h"
#include "ui/draw/TextRenderer.h"
#include "ui/draw/WindowService.h"

using nbui::draw::SetCanvasDcMaker;
using nbui::draw::SetMouseKeyFlagsSource;
using nbui::draw::SetPictureHandleMaker;
using nbui::draw::TextRenderer;

using nbui::draw::OffDraw;
namespace plat {

void InstallPlatformServices(OffDraw::DebugLog debugLog) {
  TextRenderer::SetFactory([] { return std::make_unique<QtTextMeasurer>(); });
  SetCanvasDcMaker(&CanvasDC::Make);
  SetPictureHandleMaker(plat::PictureHandles());
  SetMouseKeyFlagsSource(&plat::MouseKeyFlags);
  OffDraw::SetDebugLog(std::move(debugLog));
}

}  // namespace plat
