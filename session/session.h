// Session: what a face other than the command line (the page in a browser)
// asks of the program. Each request runs as the command line's action on
// the image, through the same path, so that the face shows exactly what
// vormix reports: the --json reports' objects where the action has them,
// the dumps' text, a file's bytes as pfcat writes them, the files that
// pfload restores, and the picture of the tape that scan's walk draws.
#ifndef VORMIX_SESSION_SESSION_H_
#define VORMIX_SESSION_SESSION_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/output.h"

namespace vormix {

// The image and the reader's options, as the face chose them.
struct SessionImage {
  std::string path;             // as the reports name it
  std::string format = "auto";  // -f
  bool padded = false;          // -p
  bool recover = false;         // -r
  bool seven_track = false;     // -7
};

enum class SessionAction {
  kSummary,        // scan --json: the image's structure and damage
  kListing,        // pflist -v --json: the permanent files
  kFileBytes,      // pfcat --json of one file of the listing: its bytes
  kRestoreAll,     // pfload --json: every file into the restore directory
  kDumpRaw,        // dumpraw of one record
  kDumpAsciiFancy  // dumpaf of one record
};

struct SessionRequest {
  SessionAction action = SessionAction::kSummary;
  // kListing, kRestoreAll: the -m mask, empty for every file. kFileBytes:
  // the file's name as the listing gives it, matched exactly.
  std::string name;
  std::string charset;  // kFileBytes, kRestoreAll: -t; empty for words
  // The dumps: the record's number, from 1. kFileBytes: the number of the
  // record that holds the file's catalog entry, the listing's
  // entry_record, which tells the file from others of the same name.
  int64_t record = 1;
};

// The command line's words that run request on image, "vormix" first;
// kFileBytes's choice of one catalog entry has no word (RunSession).
std::vector<std::string> SessionCommand(const SessionImage& image,
                                        const SessionRequest& request);

// A mask that matches name alone: each "*", "?" and backslash in it made
// ordinary by a backslash.
std::string ExactMask(const std::string& name);

// Runs SessionCommand as the command line runs it; kFileBytes's pfcat
// takes only the file of the catalog entry at request.record, and reads no
// further (FaceChoices). out gets what vormix writes on standard
// output: the JSON Lines of the report, the dump's text, or kFileBytes's
// bytes (whose report goes to errors, naming that file alone); errors gets
// the lines of standard error. Returns the program's exit status.
int RunSession(const SessionImage& image, const SessionRequest& request,
               Output& out, Output& errors);

// kSummary's run, whose one walk of the image draws the picture of the
// tape as well: out gets scan --json's lines, as RunSession gives them,
// and picture the rows of every record, tape mark, label, entry passed
// over, damage, skip, stop and the end (scan/picture_report.h). Returns
// the program's exit status.
int RunSummaryAndPicture(const SessionImage& image, Output& out,
                         Output& picture, Output& errors);

}  // namespace vormix

#endif  // VORMIX_SESSION_SESSION_H_
