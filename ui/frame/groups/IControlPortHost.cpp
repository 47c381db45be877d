#include "ui/frame/groups/IControlPortHost.h"

#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/GroupMemberWindowImpl.h"

namespace nbui::frame {

void PublishApplicationRecord(std::unique_ptr<GroupMemberWindowImpl>& record, const std::string& user) {
  const int port = GroupMemberWindow::ControlPort();
  if (!record) {
    record = std::make_unique<GroupMemberWindowImpl>(nullptr, false, -1, -1);
    record->user = user;
    record->isApplication = true;
    record->port = port;
    record->CreateInfoWindow();
  } else if (record->port != port) {
    record->PublishApplication(port);
  }
}

}  // namespace nbui::frame
