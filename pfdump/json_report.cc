#include "pfdump/json_report.h"

#include "base/label_date.h"
#include "json/json_line.h"
#include "nlohmann/json.hpp"
#include "tape/container.h"

namespace vormix {

void JsonDumpReport::Heading(const DumpLabels& labels) {
  char created[16];
  FormatLabelDate(labels.date_chars, created);
  Json tape;
  tape["type"] = "tape";
  tape["path"] = JsonBytes(path_);
  tape["vrn"] = JsonBytes(labels.vrn);
  tape["created"] = JsonBytes(created);
  tape["container"] = ContainerName(tape_.options().container);
  // Without compression the key is still written, with null, so the tape object has the same keys
  // either way.
  if (tape_.compression() == Compression::kNone) {
    tape["compression"] = nullptr;
  } else {
    tape["compression"] = CompressionName(tape_.compression());
  }
  WriteJsonLine(tape, out_);
}

void JsonDumpReport::Failed(const char* operation, const std::string& diskName,
                            int error) {
  errors_.push_back(std::string("cannot ") + operation + " " + diskName +
                    ": error " + std::to_string(error));
}

void JsonDumpReport::Duplicate(const FileReport& /*file*/) {
  // The names that failed before this one were tried in vain: the file
  // itself is being restored.
  refused_.insert(refused_.end(), errors_.begin(), errors_.end());
  errors_.clear();
}

void JsonDumpReport::FileDone(const FileReport& file) {
  Json& object = file_;
  object["type"] = "file";
  object["name"] = JsonBytes(file.name);
  object["disk_name"] = JsonBytes(file.disk_name);
  object["date"] = JsonBytes(file.date);
  object["entry_offset"] = file.entry_offset;
  object["entry_record"] = file.entry_record;
  const Json unknown;
  object["words"] = file.walked ? Json(file.chain.words) : unknown;
  object["bytes"] = file.walked ? Json(file.bytes) : unknown;
  const char* charset = CharsetName(file.charset);
  object["charset"] = charset != nullptr ? Json(charset) : unknown;
  object["eoi"] = file.walked ? Json(file.chain.eoi) : unknown;
  object["bad_records"] = file.walked ? Json(file.chain.bad) : unknown;
  object["interrupted"] = file.walked ? Json(file.chain.interrupted) : unknown;
  if (restores_) {
    object["written"] = file.written;
    object["error"] = errors_.empty() ? unknown : JsonBytes(errors_.back());
    Json refused = Json::array();
    for (const std::string& error : refused_)
      refused.push_back(JsonBytes(error));
    object["refused"] = refused;
  }
  WriteJsonLine(object, out_);
  ++files_;
  errors_.clear();
  refused_.clear();
}

void JsonDumpReport::End(const DumpTapeResult& result, const char* stop,
                         int status, int outputError) {
  Json counts;
  counts["files"] = files_;
  counts["incomplete"] = result.incomplete_files;
  if (outputError != 0) {
    counts["error"] =
        "cannot write standard output: error " + std::to_string(outputError);
  }
  WriteJsonEnd(counts, stop, status, out_);
}

}  // namespace vormix
