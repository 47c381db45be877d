#pragma once
// The symbol link to outside programs: a functional member of the configured window group
// whose symbols are typed, after the translation rules, into every linked outside window
// that is still the same window. Carried by the frame observer; user-interface thread.
#include <memory>
#include <string>

#include "platform/gui/InterProcessWindows.h"
#include "ui/frame/groups/Group.h"

namespace nbconfig {
class QVConfig;
struct LinkTranslationRules;
}  // namespace nbconfig

namespace nbui::frame {

class OutsideSymbolLink {
 public:
  // The member joins the link's group of the manager's.
  OutsideSymbolLink(nbconfig::QVConfig* config, GroupManager& groups);
  // Creates, re-targets or drops the link member after the link settings changed.
  void UpdateOutsideLink();
  // The member's callback: types the symbol into every linked window still alive.
  void OnLinkedSymbol(const std::string& symbol);
  // The translated symbol, typed with Return into the window; false when it was not typed.
  static bool TypeSymbolIntoWindow(const std::string& symbol, const plat::OutsideWindow& window,
                                   const nbconfig::LinkTranslationRules& rules);
  FunctionalGroupMember* Member() const { return member_.get(); }

 private:
  GroupManager& groups_;
  nbconfig::QVConfig* config_;
  std::shared_ptr<FunctionalGroupMember> member_;
};

}  // namespace nbui::frame
