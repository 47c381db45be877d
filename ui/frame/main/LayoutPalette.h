#pragma once
// The window-type catalogue (LayoutPalette) and the main frame's Layout (LayoutFrame),
// which builds two catalogues and the Layouts of the fields along the frame's strips.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/main/LayoutTypes.h"

namespace nbui::draw {
class DisplayElement;
}  // namespace nbui::draw

namespace nbui::frame {

class LayoutPalette : public Layout, public nbcommon::nb_adt::algebra_case<Layout, LayoutPalette> {
 public:
  LayoutPalette();

  // The created Layout of that window-type name, else a new one from the factory for the
  // configuration of the windows it opens (added to the created list); then the name maps to
  // it. Empty when the factory refuses the name.
  // The made Layouts show the session's accounts and scanner.
  std::shared_ptr<Layout> RegisterWindowType(const char* name, nbconfig::QVConfig* config,
                                             const LayoutSession& session);
  std::shared_ptr<Layout> RegisterWindowType(const char* name, nbconfig::QVConfig* config) {
    return RegisterWindowType(name, config, LayoutSession{});
  }
  // Lists the type in the palette once: the palette entry, else the created one, else a new
  // one from the factory (added to both lists).
  std::shared_ptr<Layout> AddToPalette(const char* name, nbconfig::QVConfig* config, const LayoutSession& session);
  std::shared_ptr<Layout> AddToPalette(const char* name, nbconfig::QVConfig* config) {
    return AddToPalette(name, config, LayoutSession{});
  }
  // Palette entry by window-type name; position (when given) ends at the match's index, or
  // at the list's size when there is none.
  std::shared_ptr<Layout> FindEntry(const std::string& name, int32_t* position = nullptr) const;
  std::shared_ptr<Layout> FindCreated(const std::string& name) const;
  std::shared_ptr<Layout> FindNamed(const std::string& name) const;

  plat::RECT area{0, 0, 0, 0};
  int32_t length1 = 0;
  int32_t length2 = 0;
  bool secondPalette = false;
  std::vector<std::shared_ptr<Layout>> palette;
  std::vector<std::shared_ptr<Layout>> created;
  std::map<std::string, std::shared_ptr<Layout>> byName;
};

// The clock's field Layout (its window is the clock, QVTimeWnd).
class LayoutTimeIndex : public LayoutField, public nbcommon::nb_adt::algebra_case<Layout, LayoutTimeIndex> {
 public:
  LayoutTimeIndex();
};

class LayoutFrame : public Layout, public nbcommon::nb_adt::algebra_case<Layout, LayoutFrame> {
 public:
  using LayerMap = std::map<int32_t, std::vector<std::shared_ptr<nbui::draw::DisplayElement>>>;

  // The frame's Layout; its catalogues are made for the configuration of the frame's windows
  // and show the session they open in.
  LayoutFrame(nbconfig::QVConfig* config, const LayoutSession& session);
  explicit LayoutFrame(nbconfig::QVConfig* config) : LayoutFrame(config, LayoutSession{}) {}
  void ComputeMetrics();
  static void AddToLayer(int32_t layer, std::shared_ptr<nbui::draw::DisplayElement> element, LayerMap& map);

  int32_t frameWidth = 0;
  int32_t frameHeight = 0;
  std::string title;
  std::string font1Face;
  int32_t font1Size = 0;
  plat::RECT text1{};
  std::string font2Face;
  int32_t font2Size = 0;
  plat::RECT text2{};
  std::string font3Face;
  int32_t font3Size = 0;
  std::vector<int32_t> unnamed;
  std::vector<std::shared_ptr<LayoutPalette>> palettes;
  std::array<int32_t, 11> metrics{};  // m1..m7, strip top, strip height, gap, second strip top
  int32_t stripLeft = 0;
  int32_t stripWidth = 0;
  int32_t separatorLift = 113;
  std::array<int64_t, 5> elementPositions{};
  LayerMap firstStripLayers;
  LayerMap secondStripLayers;

  static const char* const kFirstPaletteOrder[];
  static const char* const kSecondPaletteOrder[];
};

// Registers ("reg name") and adds ("add name") in the order of the list, ending at null.
void FillPalette(LayoutPalette& palette, const char* const* order, nbconfig::QVConfig* config,
                 const LayoutSession& session);

}  // namespace nbui::frame
