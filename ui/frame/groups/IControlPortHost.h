#pragma once
// What the local control service asks of the frame that publishes the application: keep the
// bound control port and publish the application's record. The service is handed its host
// when it is made.
#include <cstdint>
#include <memory>
#include <string>

#include "ui/frame/groups/Group.h"

namespace nbui::frame {

class IControlPortHost {
 public:
  virtual ~IControlPortHost() = default;
  // The groups' part: the control port the main frame keeps and its application record.
  virtual void SetControlPort(int port) = 0;
  virtual void PublishApplication() = 0;
  // Data another program handed over at the control port, given to the frame as that
  // program's window message would be; nothing without a frame.
  virtual void CopyData(uint64_t data, const std::string& text) {}
};

// A frame's published-window part: the application record for the other instances, on the
// frame's window (nothing is published while it has none), carrying the login name handed.
class ApplicationRecordWindow : public GroupMemberWindow {
 public:
  explicit ApplicationRecordWindow(plat::CWnd* window) : window_(window) {}
  plat::CWnd* GetPublishingWindow() override { return window_; }
  // The frame's top level, which is not this part.
  uint64_t GetPublishedWindowId() override;
  std::string RecordUser() const override { return user; }

  std::string user;

 private:
  plat::CWnd* window_;
};

}  // namespace nbui::frame
