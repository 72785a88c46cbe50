#include "app/vormix.h"

#include <unistd.h>

#include <cstdio>

#include "app/command_line.h"
#include "app/record_loop.h"
#include "dump/ascii_fancy_dump.h"
#include "dump/raw_dump.h"
#include "pfdump/list.h"
#include "pfdump/restore.h"
#include "tape/tape_image.h"

namespace vormix {
namespace {

const char kUsage[] =
    "Vormix: Reads .tap format file and dumps it in 60-bit chunks.\n"
    "Usage: Vormix -a action [-s nrecs_to_skip] [-n nrecs_to_dump] \n"
    "   [-m mask] tapfile\n"
    "where action is:\n"
    "  dumpraw  to display an uninterpreted dump of the .tap file.\n"
    "  dumpaf   to display the tape as ASCII Fancy.\n"
    "  pfload   to restore to PC disk the PFs matching pfmask,\n"
    "           treating the tape as an OZR PFDUMP tape.  Files are\n"
    "           restored to the current directory.  Spaces\n"
    "           are replaced with _.\n"
    "  pflist   to list the contents of the tape to stdout,\n"
    "           treating the tape as an OZR PFDUMP tape.\n"
    "mask   is a DOS-style filename wildcard.\n";

// What "--help" adds after the usage text: every option and action word
// beyond it.
const char kHelpAdditions[] =
    "\n"
    "More actions:\n"
    "  scan     to show the structure of the tape: its files, tape marks,\n"
    "           markers and damaged entries.\n"
    "  pfcat    to write the PFs matching pfmask to stdout, one after\n"
    "           another; messages go to stderr.\n"
    "More options:\n"
    "  -p          read records padded to an even length and the markers of\n"
    "              tape emulators.\n"
    "  -r          read on past damaged entries to the next good record.\n"
    "  -t charset  pfload, pfcat: write the PFs as text; charset is display,\n"
    "              display63, 6/12 or 8/12.\n"
    "  -v          pflist: walk each PF as pfload does and show its size.\n"
    "  -C dir      pfload: restore into dir instead of the current directory.\n"
    "  -k          pfload: keep existing files; never replace one.\n"
    "  --help      print this text.\n"
    "  --version   print the version.\n";

int ExitStatusOf(const DumpTapeResult& result) {
  return result.incomplete_files > 0 ? kExitIncomplete : kExitActionRan;
}

// pfload: restores into the current directory.
int RunRestore(TapeImage& tape, const Settings& settings, Output& out) {
  RestoreOptions options;
  options.mask = settings.mask;
  options.image = ImageIdentity(tape, settings.tapfile);
  return ExitStatusOf(RestorePermanentFiles(tape, options, out));
}

// Opens the tape image and runs the action.
int RunAction(const Settings& settings, Output& out) {
  TapeImage tape(out);
  if (int error = tape.Open(settings.tapfile)) {
    out.Printf("Cannot open %s: error %d\n", settings.tapfile, error);
    return kExitCannotOpen;
  }
  switch (settings.action) {
    case Action::kDumpRaw:
      RunRecordLoop(tape, settings.nrecs_to_skip, settings.nrecs_to_dump,
                    DumpRawRecord, out);
      break;
    case Action::kDumpAsciiFancy:
      RunRecordLoop(tape, settings.nrecs_to_skip, settings.nrecs_to_dump,
                    DumpAsciiFancyRecord, out);
      break;
    case Action::kListFiles:
      return ExitStatusOf(ListPermanentFiles(tape, settings.mask, out));
    case Action::kLoadFiles:
      return RunRestore(tape, settings, out);
    case Action::kNone:
      break;
  }
  return kExitActionRan;
}

}  // namespace

int RunVormix(int argc, const char* const* argv, Output& out) {
  Settings settings;
  switch (ParseCommandLine(argc, argv, &settings)) {
    case Request::kRun:
      break;
    case Request::kUsage:
      out.Write(kUsage, sizeof kUsage - 1);
      return kExitUsage;
    case Request::kBadCharset:
      std::fprintf(stderr, "vormix: -t takes one of: %s\n", kCharsetChoices);
      return kExitUsage;
    case Request::kHelp:
      out.Write(kUsage, sizeof kUsage - 1);
      out.Write(kHelpAdditions, sizeof kHelpAdditions - 1);
      return kExitActionRan;
    case Request::kVersion:
      out.Printf("vormix %s\n", VORMIX_VERSION);
      return kExitActionRan;
  }
  return RunAction(settings, out);
}

int Main(int argc, const char* const* argv) {
  Output out(STDOUT_FILENO);
  int status = RunVormix(argc, argv, out);
  if (int error = out.Flush()) {
    std::fprintf(stderr, "vormix: cannot write standard output: error %d\n",
                 error);
    return kExitIncomplete;
  }
  return status;
}

}  // namespace vormix
