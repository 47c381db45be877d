#pragma once
// What the local control service asks of the frame that publishes the application: keep the
// bound control port and publish the application's record. The service is handed its host
// when it is made.
#include <cstdint>
#include <memory>
#include <string>

namespace nbui::frame {

class GroupMemberWindowImpl;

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

// The application's record for the other instances: made and published at the control port,
// or published again when the port changed; it carries the login name of that user.
void PublishApplicationRecord(std::unique_ptr<GroupMemberWindowImpl>& record, const std::string& user);

}  // namespace nbui::frame
