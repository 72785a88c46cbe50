#include "app/action_streams.h"

#include "json/json_line.h"

namespace vormix {

const ActionStreams& StreamsOfAction(Action action) {
  for (const ActionStreams& row : kActionStreams) {
    if (row.action == action) return row;
  }
  return kActionStreams[0];
}

RunOutputs PlaceOutputs(Action action, bool json, Output& out, Output& errors) {
  const ActionStreams& row = StreamsOfAction(action);
  auto outputOf = [&](Stream stream) -> Output& {
    return stream == Stream::kStdout ? out : errors;
  };
  if (row.data) out.TranslateLineEnds(false);
  const Stream messages = json ? row.json_messages : row.messages;
  if (json && messages == row.report) {
    outputOf(row.report).WriteMessagesAs(WriteJsonMessage);
  }
  return {out, outputOf(row.report), outputOf(messages), errors};
}

}  // namespace vormix
