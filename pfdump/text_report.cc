#include "pfdump/text_report.h"

#include <string>

namespace vormix {

void TextListReport::Heading(const DumpLabels& labels) {
  PrintDumpHeading(labels, "Dump of", out_);
}

void TextListReport::FileDone(const FileReport& file) {
  if (!file.walked) {
    out_.Printf("%-40s %s\n", file.name, file.date);
    return;
  }
  std::string charset;
  if (names_charset_) {
    const char* name = CharsetName(file.charset);
    charset = std::string(", ") + (name != nullptr ? name : "words");
  }
  out_.Printf("%-40s %s %10lld words%s%s%s\n", file.name, file.date,
              static_cast<long long>(file.chain.words), charset.c_str(),
              file.chain.eoi ? "" : " (no EOI flag)",
              file.chain.bad ? " (bad records)" : "");
}

void TextCopyReport::Heading(const DumpLabels& labels) {
  PrintDumpHeading(labels, "Loading from", messages_);
}

void TextCopyReport::Copying(const FileReport& file) {
  if (!names_charset_) {
    messages_.Printf("Copying %s\n", file.name);
  } else if (const char* charset = CharsetName(file.charset)) {
    messages_.Printf("Copying %s as %s text\n", file.name, charset);
  } else {
    messages_.Printf("Copying %s as words\n", file.name);
  }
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
