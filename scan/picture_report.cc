#include "scan/picture_report.h"

#include <limits>

namespace vormix {

void PictureReport::Row(PictureKind kind, int64_t offset, int64_t bytes) {
  constexpr int64_t kMostBytes = std::numeric_limits<uint32_t>::max();
  const PictureRow row{
      static_cast<double>(offset),
      static_cast<uint32_t>(bytes < kMostBytes ? bytes : kMostBytes), kind};
  out_.Write(&row, sizeof row);
}

void PictureReport::Record(int64_t /*record*/, int64_t offset, int32_t length) {
  Row(PictureKind::kRecord, offset, length);
}

void PictureReport::PassedOver(const Entry& entry, int64_t offset) {
  Row(PictureKind::kPassedOver, offset, static_cast<int64_t>(entry.size));
}

void PictureReport::Damaged(int64_t offset, int64_t bytes,
                            const char* /*where*/) {
  Row(PictureKind::kDamage, offset, bytes);
}

void PictureReport::Skipped(int64_t bytes, int64_t offset) {
  Row(PictureKind::kSkip, offset, bytes);
}

void PictureReport::TapeMark(int64_t offset, int64_t /*record*/) {
  Row(PictureKind::kTapeMark, offset, 0);
}

void PictureReport::Label(const AnsiLabelFields& /*label*/, int64_t offset,
                          const LabelCount& /*count*/) {
  Row(PictureKind::kLabel, offset, 0);
}

void PictureReport::ParityErrors(int64_t /*record*/, int64_t offset,
                                 int32_t errors) {
  Row(PictureKind::kParity, offset, errors);
}

void PictureReport::Summary(const ImageSummary& image) {
  if (image.read_to < image.bytes) {
    Row(PictureKind::kStop, image.read_to, image.bytes - image.read_to);
  }
  Row(PictureKind::kEnd, image.bytes, 0);
}

}  // namespace vormix
