#pragma once
// MessageLog: where a line for the Messages window is posted. The session keeps one
// (Application::Messages) and hands it to what it makes; a test hands its own.
#include <cstdint>
#include <string>

namespace nbalerts {

class MessageLog {
 public:
  // Any thread: a line of the category (0 to 2) in the colour (a colour value, or a symbolic
  // colour from 0x01000000 up). Dropped while no Messages window or layout holds the cache.
  virtual void PostText(std::string text, int category, uint32_t colour) = 0;

 protected:
  ~MessageLog() = default;
};

}  // namespace nbalerts
