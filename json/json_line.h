// JSON Lines: one JSON object a line, for the "--json" reports.
//
// Every line is printable ASCII: the serializer writes each character
// that is not (a control byte, DEL, anything above 7F) as a \u escape. The
// texts that a tape or a command line gives are bytes, not Unicode, so a
// text goes into a JSON string one character per byte: the bytes 80 to FF
// become U+0080 to U+00FF, and a reader gets every byte back as it stood.
#ifndef VORMIX_BASE_JSON_LINE_H_
#define VORMIX_BASE_JSON_LINE_H_

#include <string_view>

#include "base/output.h"
#include "nlohmann/json_fwd.hpp"

namespace vormix {

// An object whose members keep the order in which they were added.
using Json = nlohmann::ordered_json;

// The JSON string of the bytes of text, one character per byte.
Json JsonBytes(std::string_view text);

// Writes object on out as one line, ended by a line feed.
void WriteJsonLine(const Json& object, Output& out);

// Writes the text of a message as one line {"type":"message","text":TEXT},
// TEXT without its line feed: the MessageForm (base/output.h) of the
// messages that share a stream with a JSON report.
void WriteJsonMessage(std::string_view text, Output& out);

// Writes the last line of a run: "type":"end", the members of fields (its
// counts), "stopped_early", "stop" (stop: where and why reading stopped
// before the end of the image, or null) and "status", the exit status.
void WriteJsonEnd(const Json& fields, const char* stop, int status,
                  Output& out);

// The last line of a run that could not read the image: WriteJsonEnd with
// the one field "error", the message that the text report prints.
void WriteJsonFailure(std::string_view error, int status, Output& out);

}  // namespace vormix

#endif  // VORMIX_BASE_JSON_LINE_H_
