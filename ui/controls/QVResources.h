#pragma once
// The one process-wide source of the shared fonts, brushes and bitmaps, the registry of form
// layouts, the eight shared button looks and the shared popup menu. Objects are made on
// first request and shared; no caller frees one. User-interface thread only.
//
// Nothing here touches the GUI toolkit before it is asked for an object, and Shutdown
// releases every toolkit-backed object; the program runs it before its application object
// goes.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/WinTypes.h"
#include "ui/controls/FormLayout.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/draw/TextRenderer.h"

namespace plat { class CBitmap; }
namespace plat { class CBrush; }
namespace plat { class CFont; }
namespace plat { class CMenu; }
namespace nbui::draw {
class ClickText;
}  // namespace nbui::draw

namespace nbui::controls {

class QVResources {
 public:
  QVResources();
  ~QVResources();
  QVResources(const QVResources&) = delete;
  QVResources& operator=(const QVResources&) = delete;

  // The process-wide object; the first call registers the built-in layouts (a call made
  // while they are being built returns at once).
  static QVResources& Get();
  // Runs Shutdown on the process-wide object when it exists; the program calls it before
  // its application object goes.
  static void ShutdownShared();

  // Legacy faces are replaced ("NBFont" is bold Arial, ...); the face used, the height and
  // the five flags make the key, so a legacy name and its face share one font.
  plat::CFont* GetFont(std::string_view face, int pixelHeight, bool bold, bool italic, bool underline, bool strikeOut,
                 bool trueType);
  // The exact value, symbolic ids included: callers resolve them first.
  plat::CBrush* GetBrush(COLORREF colour);
  // Null for id 0 and for ids the resource library lacks (those are not remembered).
  plat::CBitmap* GetBitmap(int id);
  // The same bitmap's pixels for the drawing engine's bitmap elements (a copy), or null.
  std::shared_ptr<const nbui::draw::BitmapBits> GetBitmapBits(int id);
  plat::CMenu* GetPopupMenu();

  std::shared_ptr<FormLayout> GetFormLayout(const std::string& name) const;
  void SetFormLayout(const std::string& name, std::shared_ptr<FormLayout> layout);
  size_t FormLayoutCount() const { return formLayouts_.size(); }
  // A fresh blinking layout for one alert dialog; kind 1 red, 2 green, else yellow.
  std::shared_ptr<BlinkingFormLayout> MakeAlertDlgLayout(char kind);
  // Registers the built-in layouts (both groups) on this object; Get does it once.
  void BuildBuiltInLayouts();

  // Deletes the fonts, brushes, bitmaps, the popup menu and the looks, and drops the
  // registered layouts (their texts use those fonts). Nothing is drawn afterwards.
  void Shutdown();

  // The drawing engine's description of a font of this object (null for null).
  static const nbui::draw::TextFont* TextFontOf(const plat::CFont* font);
  // The font key text: face_height_ and the bold, italic, underline, strike-out and
  // TrueType flags as 0 or 1.
  static std::string FontKey(std::string_view face, int pixelHeight, bool bold, bool italic, bool underline,
                             bool strikeOut, bool trueType);
  // The face a legacy name stands for; forcedBold is set for the two that fix boldness.
  static std::string_view LegacyFace(std::string_view face, std::optional<bool>& forcedBold);

  std::array<std::shared_ptr<nbui::draw::ClickText>, 8> buttonLooks;
  bool layoutsBuilt = false;

 private:
  struct FontEntry;
  std::unordered_map<std::string, std::unique_ptr<FontEntry>> fonts_;
  std::unordered_map<COLORREF, std::unique_ptr<plat::CBrush>> brushes_;
  std::unordered_map<int, std::unique_ptr<plat::CBitmap>> bitmaps_;
  std::unordered_map<std::string, std::shared_ptr<FormLayout>> formLayouts_;
  std::unique_ptr<plat::CMenu> popupMenu_;
};

// GetFont with strike-out off and TrueType on.
plat::CFont* GetFont(std::string_view face, int pixelHeight, bool bold, bool italic, bool underline);
// The same font as the drawing engine's text elements take it.
const nbui::draw::TextFont* GetDrawFont(std::string_view face, int pixelHeight, bool bold, bool italic,
                                             bool underline = false);

// The text measurer display elements measure with (a one-pixel surface).
nbui::draw::TextMeasurer& GetSharedTextRenderer();

}  // namespace nbui::controls
