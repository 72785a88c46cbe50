#include "app/vormix.h"

#include <fcntl.h>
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

}  // namespace

int RunVormix(int argc, const char* const* argv, Output& out) {
  Settings settings;
  if (!ParseCommandLine(argc, argv, &settings)) {
    out.Write(kUsage, sizeof kUsage - 1);
    return kExitUsage;
  }
  TapeImage tape(out);
  if (int error = tape.Open(settings.tapfile)) {
    out.Printf("Cannot open %s: error %d\n", settings.tapfile, error);
    return kExitCannotOpen;
  }
  int failedFiles = 0;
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
      ListPermanentFiles(tape, settings.mask, out);
      break;
    case Action::kLoadFiles:
      RestorePermanentFiles(tape, settings.mask, AT_FDCWD, out, &failedFiles);
      break;
    case Action::kNone:
      break;
  }
  return failedFiles > 0 ? kExitIncomplete : kExitActionRan;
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
