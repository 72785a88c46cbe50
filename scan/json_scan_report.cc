#include "scan/json_scan_report.h"

#include <cstring>

#include "json/json_line.h"
#include "nlohmann/json.hpp"

namespace vormix {
namespace {

Json Typed(const char* type) {
  Json object;
  object["type"] = type;
  return object;
}

}  // namespace

JsonScanReport::JsonScanReport(Output& out)
    : out_(out),
      file_(Typed("file")),
      mark_(Typed("mark")),
      marker_(Typed("marker")),
      private_(Typed("private")),
      damage_(Typed("damage")),
      skip_(Typed("skip")),
      parity_(Typed("parity")) {}

void JsonScanReport::PassedOver(const Entry& entry, int64_t offset) {
  if (entry.kind == EntryKind::kPrivateRecord) {
    Json& object = private_;
    object["class"] = entry.word_class;
    object["bytes"] = entry.length;
    object["offset"] = offset;
    WriteJsonLine(object, out_);
    return;
  }
  const char* marker = nullptr;
  switch (entry.kind) {
    case EntryKind::kEraseGap:
      marker = "erase gap";
      break;
    case EntryKind::kPrivateMarker:
      marker = "private marker";
      break;
    case EntryKind::kEndOfMedium:
      marker = "end of medium";
      break;
    default:
      return;
  }
  Json& object = marker_;
  object["marker"] = marker;
  object["offset"] = offset;
  object["word"] =
      entry.kind == EntryKind::kPrivateMarker ? Json(entry.word) : Json();
  WriteJsonLine(object, out_);
}

void JsonScanReport::Damaged(int64_t /*offset*/, int64_t /*bytes*/,
                             const char* where) {
  Json& object = damage_;
  object["at"] = JsonBytes(where);
  WriteJsonLine(object, out_);
}

void JsonScanReport::Skipped(int64_t bytes, int64_t offset) {
  Json& object = skip_;
  object["bytes"] = bytes;
  object["offset"] = offset;
  WriteJsonLine(object, out_);
}

void JsonScanReport::File(const TapeFileSummary& file) {
  Json& object = file_;
  object["file"] = file.number;
  object["offset"] = file.offset;
  object["first_record"] = file.first_record;
  object["last_record"] = file.first_record + file.records - 1;
  object["records"] = file.records;
  object["shortest"] = file.shortest;
  object["longest"] = file.longest;
  WriteJsonLine(object, out_);
}

void JsonScanReport::TapeMark(int64_t offset, int64_t record) {
  Json& object = mark_;
  object["offset"] = offset;
  object["record"] = record;
  WriteJsonLine(object, out_);
}

void JsonScanReport::Label(const AnsiLabelFields& label, int64_t offset,
                           const LabelCount& count) {
  Json object = Typed("label");
  object["label"] = JsonBytes(label.name);
  object["offset"] = offset;
  const bool endOfFile = std::strcmp(label.name, "EOF1") == 0 ||
                         std::strcmp(label.name, "EOV1") == 0;
  if (std::strcmp(label.name, "VOL1") == 0) {
    object["volume"] = JsonBytes(label.volume);
    object["owner"] = JsonBytes(label.owner);
  } else if (std::strcmp(label.name, "HDR1") == 0) {
    object["file"] = JsonBytes(label.file);
    object["set"] = JsonBytes(label.set);
    object["section"] = JsonBytes(label.section);
    object["sequence"] = JsonBytes(label.sequence);
    object["created"] = JsonBytes(label.created);
  } else if (endOfFile) {
    object["file"] = JsonBytes(label.file);
    object["blocks"] = JsonBytes(label.blocks);
    if (count.counted) object["file_records"] = count.file_records;
  }
  WriteJsonLine(object, out_);
}

void JsonScanReport::ParityErrors(int64_t record, int64_t offset,
                                  int32_t errors) {
  Json& object = parity_;
  object["record"] = record;
  object["offset"] = offset;
  object["errors"] = errors;
  WriteJsonLine(object, out_);
}

void JsonScanReport::End(const char* container, const char* stop, int status) {
  Json counts;
  counts["container"] = container;
  counts["bytes"] = image_.bytes;
  if (image_.compression == nullptr) {
    counts["compression"] = nullptr;
  } else {
    counts["compression"] = image_.compression;
  }
  counts["records"] = image_.records;
  counts["tape_marks"] = image_.tape_marks;
  counts["damaged"] = image_.damaged;
  counts["marked_bad"] = image_.marked_bad;
  counts["padded"] = image_.padded;
  counts["unpadded"] = image_.unpadded;
  WriteJsonEnd(counts, stop, status, out_);
}

}  // namespace vormix
