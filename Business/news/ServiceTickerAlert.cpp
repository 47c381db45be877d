/*
 * Turns the alert server's lines into message objects and writes outgoing text as LF-ended lines.
 * Parse puts a cursor over one line and reads its fields strictly in order, so the sequence of
 * reads there is the wire format. The second field picks the result: codes 1 to 4 give a quote
 * line, 306 an index message. A failed read throws out of the cursor; Parse catches it, logs the
 * line and returns null, so a half-filled message is not handed on.
 */
#include "Business/news/ServiceTickerAlert.h"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <string_view>

#include "net/FieldReader.h"
#include "net/NetLog.h"
#include "runtime/TextHelpers.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

using nbnet::EditMessage;
using nbnet::FieldReader;
using nbnet::MakeMessage;
using nbnet::RequestTextMessage;

using nbrt::ParseDouble;

namespace nbnews {

using namespace TickerAlertMessages;

namespace {

// Fields of one line, each followed by '|'. Throws on a missing separator and on a read
// past the end of the line.
class AlertFields {
 public:
  // Keeps a view, not a copy: the text must outlive the reader.
  explicit AlertFields(std::string_view text) : text_(text) {}

  // An empty field is valid: "A||" gives "A", then an empty view. The last field needs its '|'
  // too, or the read throws.
  std::string_view Span() {
    if (pos_ >= text_.size()) throw std::runtime_error("Premature end of stream");
    size_t bar = text_.find('|', pos_);
    if (bar == std::string_view::npos) throw std::runtime_error("Missing separator");
    std::string_view v = text_.substr(pos_, bar - pos_);
    pos_ = bar + 1;
    return v;
  }
  std::string Text() { return std::string(Span()); }
  // Leading blanks, then digits up to the first other character; none reads 0.
  int64_t Int() {
    std::string_view v = Span();
    size_t i = 0;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
    int64_t out = 0;
    // Accumulates in unsigned arithmetic, so an overlong number wraps instead of overflowing a
    // signed type. "-12x" gives -12.
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i)
      out = static_cast<int64_t>(static_cast<uint64_t>(out) * 10 + static_cast<uint64_t>(v[i] - '0'));
    return negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(out)) : out;
  }
  // No sign: a signed field reads 0.
  uint64_t Unsigned() {
    std::string_view v = Span();
    size_t i = 0;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
    uint64_t out = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) out = out * 10 + static_cast<uint64_t>(v[i] - '0');
    return out;
  }
  double Price() { return FieldReader::RoundPrice(ParseDouble(Span())); }
  // The field must be exactly one character long: "AB|" throws because B stands where the
  // separator belongs.
  char Char() {
    if (pos_ >= text_.size()) throw std::runtime_error("Premature end of stream");
    char c = text_[pos_++];
    if (pos_ >= text_.size() || text_[pos_] != '|') throw std::runtime_error("Missing separator");
    ++pos_;
    return c;
  }
  // The next character; throws past the end.
  char Peek() const {
    if (pos_ >= text_.size()) throw std::runtime_error("Premature end of stream");
    return text_[pos_];
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// Keeps the low 32 bits, so a value outside the range wraps and is not rejected.
int32_t Int32(int64_t v) { return static_cast<int32_t>(v); }

}  // namespace

bool ServiceTickerAlertDetails::Serialize(const Message* message, std::string& out) {
  if (!message) return false;
  if (auto* request = dynamic_cast<const RequestTextMessage*>(message))
    out += request->request;
  else
    out += message->text;
  // A text that already ends in LF does not get a second one.
  if (out.empty() || out.back() != '\n') out += '\n';
  return true;
}

NBPtr::buffer_ptr ServiceTickerAlertDetails::Parse(const char* data, size_t length) {
  AlertFields f(std::string_view(data, length));
  try {
    // The first field is skipped unchecked, but it must be present for the code to be found in
    // second place.
    f.Span();
    const int64_t code = f.Int();
    if (code >= 1 && code <= 4) {
      auto p = MakeMessage<MsgAlertQuoteLine>();
      auto* m = EditMessage<MsgAlertQuoteLine>(p);
      if (!m) return {};
      m->kind = Int32(code);
      m->symbol = f.Text();
      m->price = f.Price();
      m->change = f.Price();
      m->firstNumber = f.Unsigned();
      m->secondNumber = f.Unsigned();
      m->market = f.Text();
      m->flag = f.Char();
      m->volume = f.Price();
      m->time = Int32(f.Int());
      // The two hit counts are optional. An '@' right after the time means they are absent and
      // stay 0; a line that simply stops there makes Peek throw and is dropped.
      if (f.Peek() != '@') {
        m->highHits = Int32(f.Int());
        m->lowHits = Int32(f.Int());
      }
      return p;
    }
    if (code == 306) {
      auto p = MakeMessage<MsgAlertDkidx>();
      auto* m = EditMessage<MsgAlertDkidx>(p);
      if (!m) return {};
      f.Span();
      m->first = Int32(f.Int());
      m->second = Int32(f.Int());
      return p;
    }
  } catch (const std::exception& e) {
    nbnet::NetLog("Exception:", std::string(e.what()) + " (Business\\Service.TickerAlert:" + std::to_string(__LINE__) +
                                    "): " + std::string(data, length));
  }
  // Reached for an unhandled code, which is not logged, and after a caught exception, which is.
  return {};
}

}  // namespace nbnews
