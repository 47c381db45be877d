#pragma once
// What the settings pages here share: check boxes read into flags only when they differ,
// and tables of boxes over a section's flags.
#include "config/ConfigValueAtomic.h"
#include "ui/html/HtmlDoc.h"

namespace nbui::settingspages {

// A check box into a flag, set only when it differs; a missing box leaves the flag.
inline void ReadFlag(const nbui::html::HtmlDoc& doc, const char* id, nbconfig::ConfigValueBool& flag) {
  bool on = false;
  if (doc.GetChecked(id, on)) flag.Set(on, true);
}

inline bool Checked(const nbui::html::HtmlDoc& doc, const char* id) {
  bool on = false;
  return doc.GetChecked(id, on) && on;
}

template <class Section>
struct FlagBox {
  const char* id;
  nbconfig::ConfigValueBool Section::*flag;
};

}  // namespace nbui::settingspages
