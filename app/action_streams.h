// Which stream carries each action's data, its report and its messages,
// with a text report and with a JSON one: one row per action.
//
// The report is what the action tells of the tape (the dump, the listing,
// the restore's lines, scan's lines, or with --json their JSON Lines, the
// last of them the end object); the messages are the reader's own lines
// (a trailer that differs, a skip) and "Cannot open" beside a text report.
// Nothing else may share a JSON report's stream, so beside one the
// messages go to standard error; where the report itself is on standard
// error (pfcat's), every line written there becomes a JSON object of its
// own. The warnings and the line that says where reading stopped early
// go to standard error whatever the action.
#ifndef VORMIX_APP_ACTION_STREAMS_H_
#define VORMIX_APP_ACTION_STREAMS_H_

#include "app/vocabulary.h"
#include "base/output.h"

namespace vormix {

enum class Stream { kStdout, kStderr };

struct ActionStreams {
  Action action;
  // Standard output carries the files' data, byte for byte: it is binary,
  // and its line ends are never translated.
  bool data;
  Stream report;
  Stream messages;       // beside a text report
  Stream json_messages;  // beside a JSON report
};

// clang-format off
inline constexpr ActionStreams kActionStreams[] = {
    // action                 data   report           messages         json_messages
    {Action::kDumpRaw,        false, Stream::kStdout, Stream::kStdout, Stream::kStderr},
    {Action::kDumpAsciiFancy, false, Stream::kStdout, Stream::kStdout, Stream::kStderr},
    {Action::kListFiles,      false, Stream::kStdout, Stream::kStdout, Stream::kStderr},
    {Action::kLoadFiles,      false, Stream::kStdout, Stream::kStdout, Stream::kStderr},
    {Action::kScan,           false, Stream::kStdout, Stream::kStdout, Stream::kStderr},
    {Action::kCatFiles,       true,  Stream::kStderr, Stream::kStderr, Stream::kStderr},
};
// clang-format on

// The row of action; every action of kActions has one. Action::kNone,
// which runs nothing, gets the first.
const ActionStreams& StreamsOfAction(Action action);

// The Outputs of one run, standard output's and standard error's as the
// row of its action and the form of its report place them.
struct RunOutputs {
  Output& data;      // pfcat's files
  Output& report;    // the report, and "Cannot open" with --json
  Output& messages;  // the reader's messages, "Cannot open" without --json
  Output& errors;    // the warnings and the line of an early stop
};

// The Outputs of action, with a JSON report when json is true, over out
// (standard output) and errors (standard error). Sets out to binary when
// it carries data, and the form of errors' messages when they share its
// stream with a JSON report.
RunOutputs PlaceOutputs(Action action, bool json, Output& out, Output& errors);

}  // namespace vormix

#endif  // VORMIX_APP_ACTION_STREAMS_H_
