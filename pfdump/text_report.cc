/*
 * Turns dump-tape events into text lines, written at once to the Output each report holds by
 * reference, which must outlive it. The list report waits until a file is done and prints one line
 * for it; the copy report prints as events arrive and nothing at file end. Neither keeps state
 * between calls, so lines follow the caller's order.
 */
#include "pfdump/text_report.h"

namespace vormix {

void TextListReport::Heading(const DumpLabels& labels) {
  PrintDumpHeading(labels, "Dump of", out_);
}

void TextListReport::FileDone(const FileReport& file) {
  if (!file.walked) {
    // Names over 40 characters are not cut; they push the date right.
    out_.Printf("%-40s %s\n", file.name, file.date);
    return;
  }
  // The cast makes the argument match %lld whatever type holds the count.
  out_.Printf("%-40s %s %10lld words%s%s\n", file.name, file.date,
              static_cast<long long>(file.chain.words),
              file.chain.eoi ? "" : " (no EOI flag)",
              file.chain.bad ? " (bad records)" : "");
}

void TextCopyReport::Heading(const DumpLabels& labels) {
  PrintDumpHeading(labels, "Loading from", messages_);
}

void TextCopyReport::Copying(const FileReport& file) {
  messages_.Printf("Copying %s\n", file.name);
}

void TextCopyReport::Renamed(const FileReport& file) {
  messages_.Printf("*** Renamed: %s restored as %s\n", file.name,
                   file.disk_name.c_str());
}

void TextCopyReport::Duplicate(const FileReport& file) {
  messages_.Printf("*** Duplicate name: restored as %s\n",
                   file.disk_name.c_str());
}

void TextCopyReport::Failed(const char* operation, const std::string& diskName,
                            int error) {
  messages_.Printf("*** Error: cannot %s %s: error %d\n", operation,
                   diskName.c_str(), error);
}

void TextCopyReport::ChainEnded(const FileReport& file) {
  // A chain ending without the flag leaves no line here.
  if (file.chain.eoi) messages_.Printf("EOI flag encountered.\n");
}

void TextCopyReport::Interrupted(const char* name, int64_t words) {
  messages_.Printf("*** Interrupted: %s is incomplete (%lld words written)\n",
                   name, static_cast<long long>(words));
}

}  // namespace vormix
