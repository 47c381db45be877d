#include "ui/frame/groups/IControlPortHost.h"

#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/GroupMemberWindowImpl.h"

namespace nbui::frame {

namespace {
IControlPortHost* g_host = nullptr;

class StandInControlPortHost : public IControlPortHost {
 public:
  void SetControlPort(int port) override { GroupMemberWindow::SetControlPort(port); }
  void PublishApplication() override { PublishApplicationRecord(record_); }

 private:
  std::unique_ptr<GroupMemberWindowImpl> record_;
};
}  // namespace

IControlPortHost& IControlPortHost::Current() {
  static StandInControlPortHost standIn;
  return g_host ? *g_host : standIn;
}

void IControlPortHost::Install(IControlPortHost* host) { g_host = host; }

void PublishApplicationRecord(std::unique_ptr<GroupMemberWindowImpl>& record) {
  const int port = GroupMemberWindow::ControlPort();
  if (!record) {
    record = std::make_unique<GroupMemberWindowImpl>(nullptr, false, -1, -1);
    record->isApplication = true;
    record->port = port;
    record->CreateInfoWindow();
  } else if (record->port != port) {
    record->PublishApplication(port);
  }
}

}  // namespace nbui::frame
