/*
 * Turns margin requests into '|'-separated text and reply text back into messages. Outgoing,
 * Serialize tries WriteRequest first and leaves what that does not write to the base class.
 * Incoming, parseMessage hands one reply to the static Parse, which looks its tag up in a table,
 * reads the fields in wire order and builds the message in the service's memory group. Reading
 * errors gather in the FieldReader and are checked once at the end, so the field code needs no
 * checks of its own.
 */
#include "Business/accounts/ServicePortfolioMargin.h"

#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "net/FieldReader.h"
#include "net/InternalMessages.h"
#include "net/NetLog.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

using nbnet::DelimitedServiceDetails;
using nbnet::FieldReader;
using nbnet::Service;
using nbnet::ServiceDetails;

using nbrt::StrandPtr;

using nbrt::MemGroup;

namespace nbaccounts {

using namespace PortfolioMarginMessages;

namespace {
// Built on first use and only read afterwards. A tag missing here makes Parse return null without
// a log line.
const std::unordered_map<std::string, uint32_t>& PMTagTable() {
  static const std::unordered_map<std::string, uint32_t> table = {
      {"PA", kRspSnapshot}, {"RU", kRspUpdate}, {"RA", kRspAddPosition}, {"RC", kRspCheckAddPosition},
      {"ER", kRspError}};
  return table;
}

// The count goes ahead of the pairs. Account X with no positions gives "X|0|"; with two it gives
// "X|2|" and then two symbol and quantity pairs, every field closed by its own '|'.
void PMWritePositions(const MsgPositionList& m, std::string& out) {
  out += m.account + "|" + std::to_string(m.positions.size()) + "|";
  for (const auto& [symbol, quantity] : m.positions) out += symbol + "|" + std::to_string(quantity) + "|";
}

std::string PMText(FieldReader& r) {
  std::string s;
  r.ReadString(s);
  r.ExpectSeparator();
  return s;
}

// A decimal rounded half away from zero to 6 decimals. Mend: an empty or non-numeric field is
// an error and the reply is dropped (the last figure stays); read as 0 it showed a margin
// requirement of 0 the service never gave, as a real one.
double PMValue(FieldReader& r) {
  std::string_view span;
  span = r.ReadSpan();
  // strtod needs a terminating null, which a view into the reply does not promise, so the span is
  // copied.
  std::string text(span);
  char* end = nullptr;
  double v = text.empty() ? 0 : std::strtod(text.c_str(), &end);
  // `end` stays null for an empty field and stops at the 'x' of "12x"; "inf" and "nan" parse to
  // their end but fail isfinite. Each of these sets the error that makes Parse drop the reply.
  if (text.empty() || !end || *end || !std::isfinite(v)) r.SetError(FieldReader::premature_field_end);
  r.ExpectSeparator();
  return std::isfinite(v) ? FieldReader::RoundPrice(v) : 0;
}
}  // namespace

ServicePortfolioMarginDetails::ServicePortfolioMarginDetails(ServicePortfolioMargin* service)
    : DelimitedServiceDetails(service), service_(service) {}

// Appends to `out`, and checks both the type and the cast before the first write, so a false
// return leaves `out` untouched and Serialize can pass the same buffer on to the base class.
bool ServicePortfolioMarginDetails::WriteRequest(const Message* message, std::string& out) {
  if (!message) return false;
  switch (message->type) {
    case kReqUpdate: {
      auto* m = dynamic_cast<const MsgReqUpdate*>(message);
      if (!m) return false;
      out += "PU|";
      PMWritePositions(*m, out);
      out += "1|1|@";
      return true;
    }
    case kReqAddPosition: {
      auto* m = dynamic_cast<const MsgReqAddPosition*>(message);
      if (!m) return false;
      out += "AD|";
      PMWritePositions(*m, out);
      out += "@";
      return true;
    }
    case kReqRemoveUpdate: {
      auto* m = dynamic_cast<const MsgReqRemoveUpdate*>(message);
      if (!m) return false;
      out += "UX|" + m->account + "|@";
      return true;
    }
    default:
      return false;
  }
}

bool ServicePortfolioMarginDetails::Serialize(const Message* message, std::string& out) {
  if (WriteRequest(message, out)) return true;
  return DelimitedServiceDetails::Serialize(message, out);
}

NBPtr::buffer_ptr ServicePortfolioMarginDetails::Parse(
    const char* data, size_t length, MemGroup* group,
    const std::function<void(const std::string&, const std::string&)>& log) {
  FieldReader r(data, length);
  std::string tag;
  r.ReadString(tag);
  if (tag.size() > 7) r.SetError(FieldReader::field_overflow);
  auto it = PMTagTable().find(tag);
  if (it == PMTagTable().end()) return {};
  if (!r.AtMessageEnd()) r.ExpectSeparator();
  NBPtr::buffer_ptr p;
  switch (it->second) {
    case kRspSnapshot:
    case kRspUpdate:
    case kRspAddPosition: {
      // These three replies share one layout, so "RU|X|12.5|" and "RA|X|12.5|" differ only in the
      // message class made from X and 12.5.
      std::string account = PMText(r);
      double value = PMValue(r);
      if (it->second == kRspSnapshot) p = MsgRspSnapshot::New(group, std::move(account), value);
      else if (it->second == kRspUpdate) p = MsgRspUpdate::New(group, std::move(account), value);
      else p = MsgRspAddPosition::New(group, std::move(account), value);
      break;
    }
    case kRspCheckAddPosition: {
      // Each field is read into a local first: as arguments of New the reads would run in an
      // unspecified order and could swap the fields.
      std::string account = PMText(r);
      std::string second = PMText(r);
      double value = PMValue(r);
      p = MsgRspCheckAddPosition::New(group, std::move(account), std::move(second), value);
      break;
    }
    case kRspError: {
      std::string account = PMText(r);
      std::string error;
      // Last field of the reply, read without asking for a separator after it, unlike the fields
      // read through PMText.
      r.ReadString(error);
      p = MsgRspError::New(group, std::move(account), std::move(error));
      break;
    }
    default:
      return {};
  }
  // The message may already be built from bad fields by now; returning null here releases it. An
  // empty `log` is allowed and just skips the line.
  if (r.Errors()) {
    if (log) log("ERROR " + r.ErrorText(), std::string(data, length));
    return {};
  }
  return p;
}

NBPtr::buffer_ptr ServicePortfolioMarginDetails::parseMessage(const char* data, size_t length) {
  return Parse(data, length, service_->Group().get(),
               [](const std::string& category, const std::string& text) { nbnet::NetLog(category, text); });
}

ServicePortfolioMargin::ServicePortfolioMargin(StrandPtr strand) : Service("PortfolioMargin", std::move(strand)) {}

ServicePortfolioMargin::~ServicePortfolioMargin() = default;

// The details keep a plain pointer to this service and use it for each reply, so the service has
// to outlive their parsing.
std::shared_ptr<ServiceDetails> ServicePortfolioMargin::CreateDetails() {
  return std::make_shared<ServicePortfolioMarginDetails>(this);
}

}  // namespace nbaccounts
