/*
 * Converts an alert description to and from its text; Parse must take the fields in the order
 * ToText appends them.
 */
#include "config/AlertDesc.h"

#include "config/ConfigText.h"
#include "config/DelimitedReader.h"
#include "config/DelimitedWriter.h"

namespace nbconfig {

AlertDesc AlertDesc::Parse(std::string_view text) {
  AlertDesc d;
  DelimitedReader r(text, U'_');
  std::string f;
  // A field that is missing keeps its default, so "IBM_12.5" leaves volume and direction at 0.
  if (r.NextField(f)) d.symbol = f;
  if (r.NextField(f)) d.price = cfgtext::ParseDoubleText(f);
  if (r.NextField(f)) d.volume = cfgtext::ParseUnsignedText(f);
  if (r.NextField(f)) d.direction = static_cast<uint8_t>(cfgtext::ParseSignedText(f));
  return d;
}

std::string AlertDesc::ToText() const {
  std::string out;
  DelimitedWriter w(out, U'_');
  w.Append(symbol).Append(price, 2, 4);
  w.Append(std::to_string(volume)).Append(static_cast<int32_t>(direction));
  return out;
}

}  // namespace nbconfig
