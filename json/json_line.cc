#include "json/json_line.h"

#include <string>

#include "nlohmann/json.hpp"

namespace vormix {

Json JsonBytes(std::string_view text) {
  // Each byte is the code point of its value, in UTF-8: one byte below 80,
  // two from 80 on.
  std::string utf8;
  utf8.reserve(2 * text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8.push_back(c);
    } else {
      utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return Json(std::move(utf8));
}

void WriteJsonLine(const Json& object, Output& out) {
  constexpr int kOneLine = -1;
  constexpr bool kAsciiOnly = true;
  const std::string line = object.dump(kOneLine, ' ', kAsciiOnly);
  out.Write(line.data(), line.size());
  out.Put('\n');
}

void WriteJsonMessage(std::string_view text, Output& out) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  Json message;
  message["type"] = "message";
  message["text"] = JsonBytes(text);
  WriteJsonLine(message, out);
}

void WriteJsonEnd(const Json& fields, const char* stop, int status,
                  Output& out) {
  Json end;
  end["type"] = "end";
  end.update(fields);
  end["stopped_early"] = stop != nullptr;
  end["stop"] = stop != nullptr ? JsonBytes(stop) : Json();
  end["status"] = status;
  WriteJsonLine(end, out);
}

void WriteJsonFailure(std::string_view error, int status, Output& out) {
  Json fields;
  fields["error"] = JsonBytes(error);
  WriteJsonEnd(fields, nullptr, status, out);
}

}  // namespace vormix
