#include "app/FrameFieldHooks.h"

#include "ui/controls/StockInput.h"
#include "ui/frame/main/QVDkidxWnd.h"

using nbui::frame::DkidxEnvironment;

using plat::CEdit;
using nbui::controls::IndexInput;

namespace nbapp {

void InstallFrameFieldHooks() {
  DkidxEnvironment& env = DkidxEnvironment::Instance();
  env.makeEntry = [] { return std::unique_ptr<CEdit>(std::make_unique<IndexInput>()); };
  // focusUpdate: handed with the application's groups (HandWindowGroups).
}

}  // namespace nbapp
