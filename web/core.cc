// The page's core: the one function that its worker calls, which runs one
// request of session/session.h. Standard output and standard error go to
// the worker (platform/web_written_file.cc), the restored files to its zip,
// and the picture of the tape to a stream of its own (kPictureStream).
#include <cstring>
#include <string>

#include "app/help_text.h"
#include "base/output.h"
#include "platform/written_file.h"
#include "session/session.h"

namespace vormix {
namespace {

// The worker's stream of the picture's rows: standard input's number,
// which the program writes nothing to.
constexpr int kPictureStream = 0;

// "picture": the summary with the picture from the same walk, which is not
// one of the command line's actions.
constexpr char kPictureAction[] = "picture";

// The action named as the worker names it; false for a name it does not
// know.
bool ActionNamed(const char* name, SessionAction* action) {
  static const struct {
    const char* name;
    SessionAction action;
  } kActions[] = {
      {"summary", SessionAction::kSummary},
      {"listing", SessionAction::kListing},
      {"file", SessionAction::kFileBytes},
      {"restore", SessionAction::kRestoreAll},
      {"dumpraw", SessionAction::kDumpRaw},
      {"dumpaf", SessionAction::kDumpAsciiFancy},
  };
  for (const auto& row : kActions) {
    if (std::strcmp(row.name, name) == 0) {
      *action = row.action;
      return true;
    }
  }
  return false;
}

}  // namespace
}  // namespace vormix

// Bits of flags: 1 -p, 2 -r, 4 -7. Returns the program's exit status, or
// -1 for an action that is neither one of ActionNamed's nor "picture".
extern "C" int vormix_session_run(const char* path, const char* format,
                                  int flags, const char* action,
                                  const char* name, const char* charset,
                                  double record) {
  using namespace vormix;
  SessionRequest request;
  const bool picture = std::strcmp(action, kPictureAction) == 0;
  if (!picture && !ActionNamed(action, &request.action)) return -1;
  request.name = name;
  request.charset = charset;
  request.record = static_cast<int64_t>(record);
  SessionImage image;
  image.path = path;
  image.format = format;
  image.padded = (flags & 1) != 0;
  image.recover = (flags & 2) != 0;
  image.seven_track = (flags & 4) != 0;
  Output out(kStandardOutput);
  Output errors(kStandardError);
  Output rows(kPictureStream);
  const int status = picture ? RunSummaryAndPicture(image, out, rows, errors)
                             : RunSession(image, request, out, errors);
  out.Flush();
  rows.Flush();
  errors.Flush();
  return status;
}

// The choices of -f and of -t, as the command line's refusals list them:
// "tap, tap-be, ...", a line feed, "display, display63, ...".
extern "C" const char* vormix_choices() {
  static const std::string choices =
      vormix::FormatChoices() + "\n" + vormix::CharsetChoices();
  return choices.c_str();
}
