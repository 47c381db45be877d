#pragma once
// One line of the messages list: what an alert or a system notice becomes when it is shown
// in the messages window and saved with it, as nine text fields.
//
// The alert subsystem builds lines from its subject and category records; the colour of a
// category is its entry in the alert colours the maker hands in (white beyond their end).
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace nbrt {

class MessageLine {
 public:
  static constexpr int kFieldCount = 9;
  static constexpr uint32_t kDefaultColour = 0xFFFFFF;

  // The fields read from an alert's subject record.
  struct Subject {
    std::string symbol;
    double price = 0;
    int64_t quantity = 0;
    uint8_t flag = 0;
  };
  // The fields read from an alert's category record.
  struct Category {
    int32_t index = 0;
    std::string text;
  };
  MessageLine() = default;
  // Stamps the receive time (now), takes the category's colour of the configuration's alert
  // colours and the next id.
  MessageLine(const Subject& subject, const Category& category, std::string text,
              const std::vector<uint32_t>& alertColours);

  // Loading a field: 0 id, 1 subject, 2 price, 3 quantity, 4 flag, 5 message text, 6 receive
  // time in seconds, 7 colour, 8 category text. Reading an id raises the process-wide counter
  // past it. Other indices are ignored.
  void SetField(int index, const std::string& text);

  // The id the next new line gets.
  static uint32_t PeekNextId();

  std::string subject;
  double price = 0;
  int64_t quantity = 0;
  uint8_t flag = 0;
  std::string category;
  std::string text;
  int64_t receiveTime = 0;  // 100-ns ticks since 1970
  uint32_t colour = kDefaultColour;
  uint32_t id = 0;
};

}  // namespace nbrt
