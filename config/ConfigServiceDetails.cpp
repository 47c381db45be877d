#include "config/ConfigServiceDetails.h"

#include "config/AdminMessages.h"

#include <algorithm>
#include <cstring>

#include "common/StringToInt.h"
#include "config/ConfigMessages.h"
#include "config/ConfigWire.h"
#include "config/MessageMakers.h"
#include "net/InternalMessages.h"
#include "net/Service.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

namespace nbconfig {

using nbnet::DelimitedServiceDetails;
using nbnet::EditMessage;
using nbnet::MakeMessage;
using nbnet::ServiceDetails;

using nbcommon::StringToIntExact;

using namespace ConfigMessages;

namespace {

// A field that must hold one number; out is left alone when it does not.
template <class T>
bool ParseExact(const std::string& text, T& out) {
  const std::optional<T> v = StringToIntExact<T>(text);
  if (v) out = *v;
  return v.has_value();
}

ConfigRow ConnectFields(const MsgConnect& m) {
  return {m.login, m.password, m.hostName, m.firstAddress, m.otherAddresses};
}

}  // namespace

bool ConfigServiceDetails::EncodeRequest(const Message* message, std::string& out) {
  if (!message) return false;
  switch (message->type) {
    case kReqReconnect:
    case kReqReconnect2: {
      auto* m = dynamic_cast<const MsgConnect*>(message);
      if (!m) return false;
      ConfigRow f = ConnectFields(*m);
      if (m->type == kReqReconnect2) {
        f.push_back(std::to_string(m->links.size()));
        for (auto [a, b] : m->links) {
          f.push_back(std::to_string(a));
          f.push_back(std::to_string(b));
        }
      }
      configwire::AppendEncoded(out, m->type == kReqReconnect2 ? configwire::kLogin2 : configwire::kLogin, f);
      return true;
    }
    case kReqUpdate: {
      auto* m = dynamic_cast<const MsgReqUpdate*>(message);
      if (!m) return false;
      ConfigRow f{m->owner};
      f.insert(f.end(), m->row.begin(), m->row.end());
      configwire::AppendEncoded(out, configwire::kUpdate, f);
      return true;
    }
    case kReqDelete: {
      auto* m = dynamic_cast<const MsgReqDelete*>(message);
      if (!m) return false;
      ConfigRow f{m->owner};
      f.insert(f.end(), m->keyPath.begin(), m->keyPath.end());
      configwire::AppendEncoded(out, configwire::kDelete, f);
      return true;
    }
    case kReqMassiveUpdate: {
      auto* m = dynamic_cast<const MsgReqMassiveUpdate*>(message);
      if (!m) return false;
      ConfigRow f{m->owner};
      configwire::AppendRows(f, m->rows);
      configwire::AppendEncoded(out, configwire::kMassiveUpdate, f);
      return true;
    }
    case kReqUpdateServiceIp: {
      auto* m = dynamic_cast<const MsgReqServiceIp*>(message);
      if (!m) return false;
      configwire::AppendEncoded(out, configwire::kServiceIp, {m->trader, m->address, m->kind});
      return true;
    }
    case kReqHistory: {
      auto* m = dynamic_cast<const MsgReqHistory*>(message);
      if (!m) return false;
      configwire::AppendEncoded(out, configwire::kHistoryRequest, {m->account, std::to_string(m->sequence)});
      return true;
    }
    case kReqPing:
      configwire::AppendEncoded(out, configwire::kPing, {message->text});
      return true;
    case kReqChangePassword: {
      auto* m = dynamic_cast<const MsgReqChangePassword*>(message);
      if (!m) return false;
      configwire::AppendEncoded(out, configwire::kPasswordChange, {m->oldPassword, m->newPassword});
      return true;
    }
    case kReqCopySettings: {
      auto* m = dynamic_cast<const MsgReqCopySettings*>(message);
      if (!m) return false;
      ConfigRow fields{m->trader, m->password, std::to_string(m->categories)};
      configwire::AppendRows(fields, m->rows);
      configwire::AppendEncoded(out, configwire::kCopySettings, fields);
      fields[1].assign(fields[1].size(), '\0');  // the copy of the password
      return true;
    }
    case kReqBasicToken: {
      auto* m = dynamic_cast<const MsgReqBasicToken*>(message);
      if (!m) return false;
      configwire::AppendEncoded(out, configwire::kTokenRequest, {m->owner});
      return true;
    }
    default:
      return false;
  }
}

NBPtr::buffer_ptr ConfigServiceDetails::ParseText(std::string_view text) {
  // Rows, the bulk of a login, are decoded straight into their message's fields.
  constexpr size_t kTag = configwire::kRow.size();
  if (text.size() > kTag && std::memcmp(text.data(), configwire::kRow.data(), kTag) == 0 && text[kTag] == '|') {
    NBPtr::buffer_ptr m = MakeMessage<MsgRspUpdate>();
    auto* update = EditMessage<MsgRspUpdate>(m);
    if (!update || !LineToRow(std::string_view(text.data() + kTag + 1, text.size() - kTag - 1), update->fields))
      return {};
    return m;
  }
  ConfigRow f;
  if (!configwire::Decode(text, f) || f.empty()) return {};
  const std::string& tag = f[0];
  if (tag == configwire::kRow) {
    if (f.size() < 2) return {};
    f.erase(f.begin());
    return MakeMessage<MsgRspUpdate>(std::move(f));
  }
  if (tag == configwire::kEnd) return MakeMessage<MsgRspEnd>();
  if (tag == configwire::kLoginReply) {
    if (f.size() < 2) return {};
    return MakeMessage<MsgRspLogin>(f[1].empty() ? ' ' : f[1][0], f.size() > 2 ? f[2] : std::string());
  }
  if (tag == configwire::kLogin2Reply) {
    if ((f.size() - 1) % 3) return {};
    std::vector<MsgRspReconnect2::Entry> entries;
    for (size_t i = 1; i + 2 < f.size(); i += 3) {
      MsgRspReconnect2::Entry e;
      if (!ParseExact(f[i], e.linkId)) return {};
      e.value = f[i + 1];
      e.kind = f[i + 2].empty() ? ' ' : f[i + 2][0];
      entries.push_back(std::move(e));
    }
    return MakeMessage<MsgRspReconnect2>(std::move(entries));
  }
  if (tag == configwire::kAccountLink) {
    int32_t id = 0, value = 0;
    if (f.size() < 6 || f[1].empty() || !ParseExact(f[2], id) || !ParseExact(f[4], value)) return {};
    return MakeMessage<MsgRspAccountLink>(f[1], id, f[3], value, f[5]);
  }
  if (tag == configwire::kLinkRow) {
    int32_t id = 0;
    if (f.size() < 5 || f[1].empty() || !ParseExact(f[2], id)) return {};
    return MakeMessage<MsgRspLinkRow>(f[1], id, ConfigRow(f.begin() + 3, f.end()));
  }
  if (tag == configwire::kForcedDisconnect) {
    if (f.size() < 3) return {};
    return MakeMsgReqForcedDisconnect({}, {}, f[1], f[2]);
  }
  if (tag == configwire::kTokenReply) {
    if (f.size() < 4) return {};
    return MakeMessage<MsgRspBasicToken>(f[1], f[2], f[3]);
  }
  if (tag == configwire::kHistoryAck || tag == configwire::kHistoryExec) {
    if (f.size() < 3) return {};
    std::string account = f[1];
    ConfigRow rest(f.begin() + 2, f.end());
    return MakeMessage<MsgRspHistoryRow>(tag == configwire::kHistoryAck ? 'A' : 'X', std::move(account),
                                         std::move(rest));
  }
  if (tag == configwire::kHistoryEnd || tag == configwire::kRowsEnd || tag == configwire::kLocalEnd) {
    if (f.size() < 2) return {};
    uint32_t type = tag == configwire::kHistoryEnd ? kRspRemoteExecutionsEnd
                    : tag == configwire::kRowsEnd  ? kRspEndConfigRows
                                                   : kRspLocalEnd;
    int32_t sequence = 0;
    if (f.size() > 2 && !ParseExact(f[2], sequence)) return {};
    return MakeMessage<MsgRspAccountMark>(type, AccountRowKey(f[1]), f[1], sequence);
  }
  if (tag == configwire::kServerChange) {
    if (f.size() < 4 || f[1].size() != 1) return {};
    return MakeMessage<AdminMessages::MsgServerChange>(f[1][0], f[2], f[3]);
  }
  if (tag == configwire::kAdminHistory) {
    int64_t time = 0;
    if (f.size() < 2) return {};
    if (f.size() > 3) {
      if (!ParseExact(f[3], time)) return {};
    }
    return MakeMessage<BroadcastMessages::MsgRspAdminHistory>(f[1], f.size() > 2 ? f[2] : std::string(), time);
  }
  if (tag == configwire::kPingReply) {
    if (f.size() < 2) return {};
    return MakeMessage<MsgRspPing>(f[1]);
  }
  if (tag == configwire::kLastTimestamp) {
    int64_t time = 0;
    if (f.size() > 1) {
      if (!ParseExact(f[1], time)) return {};
    }
    return MakeMessage<MsgRspLastTimestamp>(time);
  }
  if (tag == configwire::kPasswordChangeReply || tag == configwire::kCopySettingsReply) {
    if (f.size() < 2 || f[1].size() != 1) return {};
    return MakeMessage<MsgRspAnswer>(tag == configwire::kPasswordChangeReply ? kRspChangePassword : kRspCopySettings,
                                     f[1] == "A", f.size() > 2 ? f[2] : std::string());
  }
  if (tag == configwire::kAdminHistoryEnd) return MakeMessage<BroadcastMessages::MsgRspAdminHistoryEnd>();
  if (tag == configwire::kAdminInfo) {
    if (f.size() < 2) return {};
    return MakeMessage<AdminMessages::MsgRspInfo>(f[1]);
  }
  if (tag == configwire::kAdminLogoff) {
    if (f.size() < 2 || (f[1] != "0" && f[1] != "1")) return {};
    NBPtr::buffer_ptr m = MakeMessage<AdminMessages::MsgRspLogoff>(f[1] == "1");
    if (auto* logoff = EditMessage<AdminMessages::MsgRspLogoff>(m)) {
      if (f.size() > 2) logoff->text1 = f[2];
      if (f.size() > 3) logoff->text2 = f[3];
    }
    return m;
  }
  return {};
}

ConfigServiceDetails::RowText ConfigServiceDetails::AddRow(MsgRspRows& batch, std::string_view text,
                                                          size_t restHint) {
  constexpr size_t kTag = configwire::kRow.size();
  if (!(text.size() > kTag && std::memcmp(text.data(), configwire::kRow.data(), kTag) == 0 && text[kTag] == '|'))
    return RowText::kNotARow;
  const std::string_view line(text.data() + kTag + 1, text.size() - kTag - 1);
  const size_t before = batch.fields.size();
  if (batch.ends.empty() && restHint > text.size()) {
    // Sized once for a read of rows like the first; the rest grows as it must.
    size_t bars = 1;
    for (char c : line) bars += c == '|';
    const size_t rows = std::min<size_t>(restHint / (text.size() + 1) + 1, size_t{1} << 16);
    batch.fields.reserve(rows * bars);
    batch.ends.reserve(rows);
  }
  if (!AppendLineFields(line, batch.fields)) {
    batch.fields.erase(batch.fields.begin() + static_cast<std::ptrdiff_t>(before), batch.fields.end());
    return RowText::kMalformed;
  }
  batch.ends.push_back(static_cast<uint32_t>(batch.fields.size()));
  return RowText::kAdded;
}

ServiceDetails::Extracted ConfigServiceDetails::ExtractForBatch(const char* begin, const char* end) {
  if (!service_ || service_->Impl()->rawWatchers.load() > 0) return ExtractMessage(begin, end);
  Extracted r;
  nbnet::DelimiterSpan s = FindDelimiter(begin, end);
  if (s.delimiter == s.next) return r;
  r.used = static_cast<size_t>(s.next - begin);
  const std::string_view text(begin, static_cast<size_t>(s.delimiter - begin));
  if (!batch_) {
    // A text that is no row makes no batch.
    constexpr size_t kTag = configwire::kRow.size();
    if (!(text.size() > kTag && std::memcmp(text.data(), configwire::kRow.data(), kTag) == 0)) {
      r.message = parseMessage(text.data(), text.size());
      return r;
    }
    batch_ = MakeMessage<MsgRspRows>();
  }
  auto* batch = EditMessage<MsgRspRows>(batch_);
  switch (batch ? AddRow(*batch, text, static_cast<size_t>(end - begin)) : RowText::kNotARow) {
    case RowText::kAdded:
      r.batched = true;
      break;
    case RowText::kMalformed:
      break;  // skipped, as ParseText would
    case RowText::kNotARow:
      r.message = parseMessage(text.data(), text.size());
      break;
  }
  if (batch && batch->ends.empty() && !r.batched) batch_ = {};  // nothing gathered yet
  return r;
}

NBPtr::buffer_ptr ConfigServiceDetails::parseMessage(const char* data, size_t length) {
  return ParseText(std::string_view(data, length));
}

bool ConfigServiceDetails::Serialize(const Message* message, std::string& out) {
  if (EncodeRequest(message, out)) return true;
  return DelimitedServiceDetails::Serialize(message, out);
}

bool ConfigServiceDetails::IsTraceSuppressed(const Message* message) {
  if (!message) return false;
  switch (message->type) {
    case kReqReconnect:
    case kReqReconnect2:
    case kReqChangePassword:
    case kReqCopySettings:
    case kRspBasicToken:
      return true;
    default:
      return false;
  }
}

}  // namespace nbconfig
