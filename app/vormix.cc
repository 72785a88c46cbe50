#include "app/vormix.h"

#include <string>

#include "app/action_streams.h"
#include "app/command_line.h"
#include "app/help_text.h"
#include "app/warnings.h"
#include "base/vector_paths.h"
#include "dump/ascii_fancy_dump.h"
#include "dump/raw_dump.h"
#include "dump/record_loop.h"
#include "json/json_line.h"
#include "pfdump/json_report.h"
#include "pfdump/list.h"
#include "pfdump/restore.h"
#include "pfdump/text_report.h"
#include "platform/interrupt.h"
#include "platform/process.h"
#include "platform/restore_directory.h"
#include "platform/system.h"
#include "platform/written_file.h"
#include "scan/json_scan_report.h"
#include "scan/scan.h"
#include "tape/container.h"
#include "tape/container_probe.h"
#include "tape/tape_image.h"

namespace vormix {
namespace {

// True when the run's report is JSON Lines: --json, given to one of the
// actions that its row of kOptions says use it.
bool ReportsJson(const Settings& settings) {
  static const ActionSet kJsonActions = OptionNamed("--json")->used_by;
  return settings.json && (kJsonActions & ActionBit(settings.action)) != 0;
}

// Where and why reading stopped before the end of the image, into *text:
// at damage that -r was not given to read past, or at an end-of-medium
// marker, which nothing reads past. When the read stopped at record 1, the
// text names a container that reads the first records: "; try -f tpc",
// unless a read of the image failed, which no container reads past, or
// the reader named the container already. False
// when reading did not stop early.
bool DescribeEarlyStop(TapeImage& tape, std::string* text) {
  if (!tape.stopped_early()) return false;
  *text = tape.DescribeFailure();
  const char* other =
      tape.records_delivered() == 0 && tape.read_error() == 0 &&
              tape.failure_container() == nullptr
          ? ContainerThatReadsTheStart(tape.trial_window(), tape.options())
          : nullptr;
  if (other != nullptr) *text += std::string("; try -f ") + other;
  return true;
}

// Standard output or standard error (fd) as the system's text stream: its
// lines end as the system ends them, and bytes from a tape, which may hold
// escape sequences, are shown on a terminal rather than driving it. A
// terminal gets each line as soon as it is whole, and so does standard
// error wherever it goes: no message waits for the end of the run, or is
// lost when a signal ends it.
void UseAsTextStream(Output& output, int fd) {
  const bool terminal = IsTerminal(fd);
  output.ShowControlBytes(terminal);
  output.TranslateLineEnds(kCrLfLineEnds);
  output.WriteByLines(terminal || fd == kStandardError);
}

// One line on errors when reading stopped early: where, and why. It comes
// after everything the action printed, so standard output is flushed
// first.
void ReportEarlyStop(TapeImage& tape, const Settings& settings,
                     const RunOutputs& outputs) {
  std::string text;
  if (!DescribeEarlyStop(tape, &text)) return;
  outputs.data.Flush();
  outputs.errors.Printf("vormix: %s: reading stopped at %s\n", settings.tapfile,
                        text.c_str());
}

// The reader's options of the command line; with "-f auto", the container
// that reads the start of the open tape furthest, which scan names first
// (with --json, in its last object).
ReadOptions ReadOptionsOf(const Settings& settings, TapeImage& tape,
                          Output& out) {
  ReadOptions options{settings.padded, settings.recover, settings.container,
                      settings.seven_track};
  if (!settings.auto_container) return options;
  const Container container = FurthestReadingContainer(tape, options);
  if (settings.action == Action::kScan && !ReportsJson(settings)) {
    out.Printf("Container: %s\n", ContainerName(container));
  }
  return WithContainer(options, container);
}

// The exit status of a run whose action on tape gave status: an image
// that could not be read to its end fails the run as one that cannot be
// opened does, whatever else failed.
int StatusAfterReading(const TapeImage& tape, int status) {
  return tape.read_error() != 0 ? kExitCannotOpen : status;
}

// A run that ends before it reads the tape: message as a line on text, or
// with a JSON report as the error of its last and only object. Returns
// kExitCannotOpen.
int ReportNothingRead(const Settings& settings, const std::string& message,
                      Output& text, const RunOutputs& outputs) {
  if (ReportsJson(settings)) {
    WriteJsonFailure(message, kExitCannotOpen, outputs.report);
  } else {
    text.Printf("%s\n", message.c_str());
  }
  return kExitCannotOpen;
}

// "Cannot open PATH: error N" on the messages (ReportNothingRead).
int ReportCannotOpen(const Settings& settings, const char* path, int error,
                     const RunOutputs& outputs) {
  return ReportNothingRead(
      settings,
      std::string("Cannot open ") + path + ": error " + std::to_string(error),
      outputs.messages, outputs);
}

// A permanent-file action: reads the labels, warns when record 1 is no
// volume label, gives the labels and the action's report to run (which
// returns a DumpTapeResult) when they were read, and warns when the mask
// matched no file of a tape read to its end (reading that stopped early
// may have missed the file). The report is the action's text lines, or with
// --json its JSON Lines, on the report's Output; the JSON's last object says
// where reading stopped early, in place of the line on standard error. Returns
// the exit status of the result.
template <typename RunOnLabels>
int RunOnDumpTape(TapeImage& tape, const Settings& settings,
                  const RunOutputs& outputs, RunOnLabels run) {
  const bool namesCharset = settings.charset != Charset::kNone;
  TextListReport listLines(outputs.report, namesCharset);
  TextCopyReport copyLines(outputs.report, namesCharset);
  JsonDumpReport json(outputs.report, tape, settings.tapfile,
                      settings.action == Action::kLoadFiles);
  DumpReport* report = &json;
  if (!ReportsJson(settings)) {
    report = settings.action == Action::kListFiles
                 ? static_cast<DumpReport*>(&listLines)
                 : &copyLines;
  }
  DumpLabels labels;
  const bool read = ReadDumpLabels(tape, &labels) != 0;
  if (!labels.volume_label) WarnNotADumpTape(settings.tapfile, outputs.errors);
  DumpTapeResult result;
  if (read) result = run(labels, *report);
  if (settings.mask != nullptr && result.matched_files == 0 &&
      !InterruptRequested() && !tape.stopped_early()) {
    outputs.data.Flush();
    outputs.report.Flush();
    WarnNoMatch(settings.mask, outputs.errors);
  }
  int status = result.failed_files > 0 ? kExitIncomplete : kExitActionRan;
  if (ReportsJson(settings)) {
    std::string stop;
    const bool stopped = DescribeEarlyStop(tape, &stop);
    // pfcat's data are written out before its last object, which says
    // whether they could be.
    const int dataError =
        StreamsOfAction(settings.action).data ? outputs.data.Flush() : 0;
    if (dataError != 0) status = kExitIncomplete;
    // A run that an interrupt stopped ends with 128 + the signal.
    const int signal = InterruptSignal();
    json.End(result, stopped ? stop.c_str() : nullptr,
             signal != 0 ? kExitSignalBase + signal
                         : StatusAfterReading(tape, status),
             dataError);
  }
  return status;
}

// pfload: restores into settings.directory, or the current directory. A
// directory that cannot be opened ends the run before anything is read.
int RunRestore(TapeImage& tape, const Settings& settings,
               const RunOutputs& outputs) {
  RestoreOptions options;
  options.mask = settings.mask;
  options.charset = settings.charset;
  options.keep = settings.keep;
  options.image = tape.identity();
  RestoreDirectory directory;
  if (settings.directory != nullptr) {
    if (const int error = directory.Open(settings.directory)) {
      return ReportCannotOpen(settings, settings.directory, error, outputs);
    }
  }
  options.directory = &directory;
  // A write that fails, to standard output (its reader gone), to a FIFO at
  // a restored name or past a file-size limit, is reported like any other
  // failed write, and the restore goes on with the next file.
  IgnoreWriteSignals();
  CatchInterrupts();
  const int status = RunOnDumpTape(
      tape, settings, outputs,
      [&](const DumpLabels& labels, DumpReport& report) {
        return RestorePermanentFiles(tape, labels, options, report);
      });
  return status;
}

// scan, on its text lines or with --json on JSON Lines, whose last object
// says where reading stopped early in place of the line on standard
// error; with --json, picture (when not null) hears the same walk.
int RunScan(TapeImage& tape, const Settings& settings, Output& out,
            ScanReport* picture) {
  if (!ReportsJson(settings)) {
    ScanLines lines(out);
    ScanTape(tape, lines);
    return kExitActionRan;
  }
  JsonScanReport json(out);
  if (picture == nullptr) {
    ScanTape(tape, json);
  } else {
    BothScanReports both(json, *picture);
    ScanTape(tape, both);
  }
  std::string stop;
  const bool stopped = DescribeEarlyStop(tape, &stop);
  json.End(ContainerName(tape.options().container),
           stopped ? stop.c_str() : nullptr,
           StatusAfterReading(tape, kExitActionRan));
  return kExitActionRan;
}

// Runs the action on the open tape image; picture as RunScan's.
int RunOpenAction(TapeImage& tape, const Settings& settings,
                  const RunOutputs& outputs, ScanReport* picture) {
  switch (settings.action) {
    case Action::kDumpRaw:
      RunRecordLoop(tape, settings.nrecs_to_skip, settings.nrecs_to_dump,
                    DumpRawOf, outputs.report);
      break;
    case Action::kDumpAsciiFancy:
      RunRecordLoop(tape, settings.nrecs_to_skip, settings.nrecs_to_dump,
                    DumpAsciiFancyOf, outputs.report);
      break;
    case Action::kListFiles:
      return RunOnDumpTape(tape, settings, outputs,
                           [&](const DumpLabels& labels, DumpReport& report) {
                             return ListPermanentFiles(
                                 tape, labels, settings.mask, settings.verify,
                                 settings.charset, report);
                           });
    case Action::kLoadFiles:
      return RunRestore(tape, settings, outputs);
    case Action::kCatFiles:
      CatchInterrupts();
      return RunOnDumpTape(
          tape, settings, outputs,
          [&](const DumpLabels& labels, DumpReport& report) {
            return CopyPermanentFiles(
                tape, labels, EntryChoice{settings.mask, settings.entry_record},
                settings.charset, outputs.data, report);
          });
    case Action::kScan:
      return RunScan(tape, settings, outputs.report, picture);
    case Action::kNone:
      break;
  }
  return kExitActionRan;
}

// Opens the tape image, runs the action and says where reading stopped
// early; *readFailed tells whether a read of the image failed. picture as
// RunScan's.
int RunAction(const Settings& settings, const RunOutputs& outputs,
              ScanReport* picture, bool* readFailed) {
  TapeImage tape(outputs.messages);
  const int error = tape.Open(settings.tapfile);
  if (error == TapeImage::kCannotDecompress) {
    return ReportNothingRead(
        settings,
        std::string("vormix: ") + settings.tapfile + ": compressed with " +
            CompressionName(tape.compression()) +
            ", which this build cannot read; decompress it first",
        outputs.errors, outputs);
  }
  if (error != 0) {
    return ReportCannotOpen(settings, settings.tapfile, error, outputs);
  }
  tape.set_options(ReadOptionsOf(settings, tape, outputs.report));
  const int status =
      StatusAfterReading(tape, RunOpenAction(tape, settings, outputs, picture));
  outputs.report.Flush();
  outputs.messages.Flush();
  if (!ReportsJson(settings)) ReportEarlyStop(tape, settings, outputs);
  *readFailed = tape.read_error() != 0;
  return status;
}

// RunVormix but for the final flush of out, with the lines of standard
// error on errors; fills *settings from the command line, and *readFailed
// as RunAction does. picture as RunScan's.
int RunCommand(int argc, const char* const* argv, Output& out, Output& errors,
               ScanReport* picture, Settings* settingsOut, bool* readFailed) {
  Settings& settings = *settingsOut;
  switch (ParseCommandLine(argc, argv, &settings)) {
    case Request::kRun:
      break;
    case Request::kUsage:
      WriteUsage(out);
      return kExitUsage;
    case Request::kBadCharset:
      errors.Printf("vormix: -t takes one of: %s\n", CharsetChoices().c_str());
      return kExitUsage;
    case Request::kBadFormat:
      errors.Printf("vormix: -f takes one of: %s\n", FormatChoices().c_str());
      return kExitUsage;
    case Request::kHelp:
      WriteHelp(out);
      return kExitActionRan;
    case Request::kVersion:
      out.Printf("vormix %s\n", VORMIX_VERSION);
      return kExitActionRan;
  }
  const RunOutputs outputs =
      PlaceOutputs(settings.action, ReportsJson(settings), out, errors);
  WarnAboutCommandLine(settings, errors);
  LimitVectorPaths(VectorPathsAsked(EnvironmentValue("VORMIX_VECTOR_PATH"),
                                    AvailableVectorPaths(), errors));
  errors.Flush();
  return RunAction(settings, outputs, picture, readFailed);
}

}  // namespace

int RunVormix(int argc, const char* const* argv, Output& out) {
  Output errors(kStandardError);
  UseAsTextStream(errors, kStandardError);
  const int status = RunVormix(argc, argv, out, errors);
  errors.Flush();
  return status;
}

int RunVormix(int argc, const char* const* argv, Output& out, Output& errors) {
  return RunVormix(argc, argv, out, errors, FaceChoices());
}

int RunVormix(int argc, const char* const* argv, Output& out, Output& errors,
              const FaceChoices& face) {
  Settings settings;
  settings.entry_record = face.entry_record;
  bool readFailed = false;
  int status =
      RunCommand(argc, argv, out, errors, face.picture, &settings, &readFailed);
  if (const int error = out.Flush()) {
    // A JSON report beside the data has said it in its last object.
    if (!ReportsJson(settings) || !StreamsOfAction(settings.action).data) {
      errors.Printf("vormix: cannot write standard output: error %d\n", error);
    }
    // A failed read of the image outranks it.
    if (!readFailed) status = kExitIncomplete;
  }
  return status;
}

int Main(int argc, const char* const* argv) {
  UseBinaryStandardStreams();
  Output out(kStandardOutput);
  UseAsTextStream(out, kStandardOutput);
  const int status = RunVormix(argc, argv, out);
  // A run that an interrupt stopped ends as one that the signal ended.
  if (const int signal = InterruptSignal()) return kExitSignalBase + signal;
  return status;
}

}  // namespace vormix
