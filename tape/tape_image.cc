#include "tape/tape_image.h"

#include "base/string_printf.h"
#include "tape/compression.h"

namespace vormix {

std::unique_ptr<Framing> MakeFraming(const ReadOptions& options) {
  const ContainerRow& row = RowOf(options.container);
  const bool sevenTrack = options.seven_track || row.seven_track;
  return row.make_framing(options.padded,
                          sevenTrack ? kSevenTrackCapacity : kRecordCapacity);
}

int32_t ParityErrorsOf(const RecordBytes& record) {
  if (!record.parity) return 0;
  return CountParityErrors(record.data, static_cast<size_t>(record.length));
}

// Without a call of set_options the reader takes the image as unpadded little-endian tap. Members
// are built in the order the class declares them, so file_ exists before source_ refers to it, and
// framing_ before largest_entry_ is asked of it.
TapeImage::TapeImage(Output& messages)
    : messages_(messages),
      source_(std::make_unique<ByteSource>(file_)),
      framing_(MakeFraming(ReadOptions{})),
      largest_entry_(framing_->LargestEntry()) {}

TapeImage::~TapeImage() = default;

int TapeImage::Open(const char* path) {
  if (const int error = file_.Open(path)) return error;
  return Open(file_);
}

int TapeImage::Open(ByteStream& image) {
  if (&image != image_) {  // the constructor's source reads file_
    image_ = &image;
    source_ = std::make_unique<ByteSource>(image);
  }
  const size_t size = source_->Ensure(kCompressionMagicBytes);
  compression_ = CompressionOf(source_->Next(), size);
  if (compression_ != Compression::kNone) {
    decompressor_ = MakeDecompressor(compression_, *source_);
    if (decompressor_ == nullptr) return kCannotDecompress;
    compressed_ = std::move(source_);
    source_ = std::make_unique<ByteSource>(*decompressor_);
  }
  source_->StartWindow(kTrialWindow);
  return 0;
}

TrialWindow TapeImage::trial_window_so_far(size_t wanted) {
  // The image's own bytes, under a decompressor that gives what its input
  // so far decodes to: a read of them may wait where the last came short.
  const ByteSource& image = compressed_ != nullptr ? *compressed_ : *source_;
  TrialWindow window = source_->WindowHeld();
  while (window.partial && (window.size < wanted || !image.may_wait())) {
    window = source_->Window(ByteSource::Wait::kForSome);
  }
  return window;
}

void TapeImage::OpenBytes(const uint8_t* bytes, size_t size) {
  source_ = std::make_unique<ByteSource>(bytes, size);
}

void TapeImage::set_options(const ReadOptions& options) {
  options_ = options;
  frames_with_parity_ = RowOf(options.container).seven_track;
  options_.seven_track |= frames_with_parity_;
  framing_ = MakeFraming(options_);
  largest_entry_ = framing_->LargestEntry();
}

namespace {

// True when entry, classified on available bytes, is what more bytes would
// make it too: an entry, neither damage nor the end, with a byte after it,
// which shows that it ends there.
bool Settles(const Entry& entry, size_t available) {
  return entry.kind != EntryKind::kEnd && entry.kind != EntryKind::kDamage &&
         entry.size < available;
}

}  // namespace

ReadResult TapeImage::ReadRecord() {
  record_ = {};
  if (reading_ended_) return ReadResult::kEndOfImage;
  entry_offset_ = source_->Offset();
  for (;;) {
    const size_t available = EnsureEntry();
    const Entry entry = framing_->Classify(source_->Next(), available);
    if (entry.kind == EntryKind::kEnd) {
      CheckStreamEnd();
      return ReadResult::kEndOfImage;
    }
    stopped_early_ = false;
    switch (entry.kind) {
      case EntryKind::kRecord:
      case EntryKind::kTapeMark:
        return Delivered(entry);
      case EntryKind::kEndOfMedium:
        return EndOfMedium(entry);
      case EntryKind::kEnd:
      case EntryKind::kDamage:
        return Fail(entry);
      case EntryKind::kRecordPart:
        // The record's offset stays that of its first part.
        framing_->Took(&entry);
        if (!source_->Pass(entry.size)) return Fail(CutShort(entry));
        continue;
      case EntryKind::kEraseGap:
      case EntryKind::kPrivateMarker:
      case EntryKind::kPrivateRecord:
        break;
    }
    if (!PassOver(entry)) return Fail(CutShort(entry));
    entry_offset_ = source_->Offset();
  }
}

size_t TapeImage::RefillForEntry() {
  // Past record 1, no trial read asks for the window.
  if (delivered_ > 0) source_->DropWindow();
  // The bytes held are tried first only when the next read may wait: a
  // file's are read on at once, as before.
  size_t available = source_->Available();
  while (
      available < largest_entry_ && !source_->ended() &&
      (!source_->may_wait() ||
       !Settles(framing_->Classify(source_->Next(), available), available))) {
    available = source_->EnsureArrived(largest_entry_);
  }
  return available;
}

bool TapeImage::PassOver(const Entry& entry) {
  if (events_ != nullptr) events_->PassedOver(entry, entry_offset_);
  framing_->Took(&entry);
  return source_->Pass(entry.size);
}

Entry TapeImage::CutShort(const Entry& entry) {
  Entry cut = entry;
  cut.kind = EntryKind::kDamage;
  cut.size = 0;  // passed over already
  cut.length = 0;
  cut.result = ReadResult::kNoTrailer;
  cut.read_on = false;
  return cut;
}

const uint8_t* TapeImage::DataOf(const Entry& entry) const {
  return entry.joined != nullptr ? entry.joined
                                 : source_->Next() + entry.data_offset;
}

ReadResult TapeImage::Delivered(const Entry& entry) {
  SetRecord(DataOf(entry), entry.length);
  framing_->Took(&entry);
  source_->Advance(entry.size);
  ++delivered_;
  padded_records_ += entry.padded;
  if (entry.bad) {
    ++bad_records_;
    last_bad_record_ = delivered_;
    messages_.Printf("*** Warning: record %lld is marked bad on the tape\n",
                     static_cast<long long>(delivered_));
  }
  return ReadResult::kRecordRead;
}

void TapeImage::SetRecord(const uint8_t* data, int32_t length) {
  record_ = {data, length, frames_with_parity_, options_.seven_track};
}

ReadResult TapeImage::EndOfMedium(const Entry& marker) {
  reading_ended_ = true;
  if (events_ != nullptr) events_->PassedOver(marker, entry_offset_);
  source_->Advance(static_cast<size_t>(marker.size));
  if (source_->Ensure(1) > 0) {
    stopped_early_ = true;
    failure_ = {marker, true, false, entry_offset_, delivered_ + 1, false};
  }
  return ReadResult::kEndOfImage;
}

void TapeImage::CheckStreamEnd() {
  // A read after the failed one, with nothing read between, keeps its stop.
  if (StreamError() == nullptr || stopped_early_) return;
  stopped_early_ = true;
  failure_ = {Entry(), false, true, entry_offset_, delivered_ + 1, false};
}

const char* TapeImage::StreamError() const {
  const char* error = image_->error();
  return error != nullptr ? error : source_->error();
}

const char* TapeImage::StreamErrorAhead() {
  source_->ErrorAhead();
  return StreamError();
}

ReadResult TapeImage::Fail(const Entry& damaged) {
  framing_->Took(nullptr);
  ++damaged_entries_;
  stopped_early_ = true;
  // Damage that a decompressed image shows may be the stream's: the stream
  // is asked first, and where it fails, at the end of the image inside the
  // entry or a little way ahead, its error is why, and nothing reads past.
  const bool streamError =
      (damaged.read_on ? StreamErrorAhead() : StreamError()) != nullptr;
  Entry entry = damaged;
  entry.read_on = damaged.read_on && !streamError;
  reading_ended_ = !entry.read_on;
  failure_ = {entry, false, streamError, entry_offset_, delivered_ + 1, false};
  // Only damage at the first byte may be a file of another kind: its first
  // bytes are looked at then, rather than waited for before any record.
  if (entry_offset_ == 0) {
    looks_like_ = LooksLike(source_->Next(), source_->Ensure(kMagicBytes));
  }
  if (entry.result == ReadResult::kTrailerMismatch && !streamError) {
    messages_.Printf("*** Error: header len=%d; trailer byte len=%d\n",
                     static_cast<int32_t>(entry.word),
                     static_cast<int32_t>(entry.trailer));
  }
  if (options_.recover && entry.read_on) {  // a read that reads on delivers
                                            // nothing
    ShowDamage();
    return SkipToGoodRecord(entry.result);
  }
  // Bytes after the entry are looked for while it still lies in the buffer.
  failure_.mid_image =
      entry.read_on && source_->Ensure(entry.size + 1) > entry.size;
  SetRecord(DataOf(entry), entry.length);
  source_->Advance(entry.size);
  ShowDamage();
  return entry.result;
}

void TapeImage::ShowDamage() {
  if (events_ == nullptr) return;
  events_->Damaged(failure_.offset, static_cast<int64_t>(failure_.entry.size),
                   DescribeFailure().c_str());
}

ReadResult TapeImage::SkipToGoodRecord(ReadResult result) {
  const int64_t start = entry_offset_;
  source_->Advance(1);  // from the byte after the first byte of the failed
                        // header
  // A record and the entry after it.
  const size_t window = 2 * largest_entry_;
  // Each round either passes over a stretch the framing rules out, or classifies one offset and
  // moves on by one byte. A too-long header at byte 0 with a good record right behind it is left
  // at offset 4, which is reported as 4 bytes skipped. The record found is not taken: the source
  // stays at its header for the next read.
  for (;;) {
    const size_t available = source_->Ensure(window);
    const uint8_t* at = source_->Next();
    const size_t skip = framing_->OffsetsWithoutRecord(at, available);
    if (skip > 0) {
      source_->Advance(skip);
      continue;
    }
    const Entry entry = framing_->Classify(at, available);
    if (entry.kind == EntryKind::kEnd) {
      source_->Advance(available);
      ReportSkip(start);
      stopped_early_ = false;
      CheckStreamEnd();
      return ReadResult::kEndOfImage;
    }
    if (entry.kind == EntryKind::kEndOfMedium) {
      // Reported while the source still stands at the marker, so the marker's own bytes are not
      // counted as skipped.
      ReportSkip(start);
      stopped_early_ = false;
      entry_offset_ = source_->Offset();
      return EndOfMedium(entry);
    }
    if (IsResumePoint(entry, at, available)) {
      ReportSkip(start);
      return result;
    }
    source_->Advance(1);
  }
}

bool TapeImage::IsResumePoint(const Entry& entry, const uint8_t* at,
                              size_t available) const {
  if (entry.kind != EntryKind::kRecord) return false;
  // The window holds the whole next entry when the image has one.
  const size_t size = static_cast<size_t>(entry.size);
  const Entry after = framing_->Classify(at + size, available - size);
  return after.kind == EntryKind::kEnd || after.kind == EntryKind::kTapeMark ||
         after.kind == EntryKind::kRecord ||
         after.kind == EntryKind::kRecordPart ||
         after.kind == EntryKind::kEndOfMedium ||
         after.kind == EntryKind::kEraseGap ||
         (after.kind == EntryKind::kDamage &&
          after.result == ReadResult::kEndOfImage);
}

void TapeImage::ReportSkip(int64_t start) {
  const int64_t bytes = source_->Offset() - start;
  if (events_ != nullptr) {
    events_->Skipped(bytes, start);
    return;
  }
  messages_.Printf("*** Skipped %lld bytes at byte %lld\n",
                   static_cast<long long>(bytes),
                   static_cast<long long>(start));
}

std::string TapeImage::DescribeFailure() const {
  std::string text = StringPrintf(
      "byte %lld, record %lld: ", static_cast<long long>(failure_.offset),
      static_cast<long long>(failure_.record));
  text += FailureReason();
  const char* option = failure_.entry.try_option;
  if (IsOtherKindOfFile()) {
    text += StringPrintf(": this looks like %s, not a tape image", looks_like_);
    return text;
  }
  if (option != nullptr) text += StringPrintf("; try %s", option);
  if (failure_container() != nullptr) {
    text += StringPrintf("; try -f %s", failure_container());
  }
  if (failure_.mid_image && !options_.recover) {
    text += "; -r reads on past damage";
  }
  return text;
}

std::string TapeImage::FailureReason() const {
  if (failure_.stream_error) return StreamError();
  if (failure_.end_of_medium) return "an end-of-medium marker";
  return framing_->DescribeDamage(failure_.entry);
}

bool TapeImage::IsOtherKindOfFile() const {
  return looks_like_ != nullptr && failure_.offset == 0 &&
         failure_.entry.kind == EntryKind::kDamage && failure_.entry.read_on &&
         !failure_.stream_error;
}

int64_t TapeImage::LengthOfImage() { return source_->PassAll(); }

}  // namespace vormix
