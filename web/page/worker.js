// The page's worker: runs the core (VormixCore, whose script comes before
// this one in the worker's source) on the File the user chose, which the
// core reads as a stream through vormixImage. Each request's standard output
// and standard error come back to the page as the core wrote them; the
// restored files of pfload go into a zip (zip.js, which writes zip64
// records where a size or an offset passes 4 GiB or the entries 65,535),
// streamed to the page as it grows, each chunk once the page has written
// the one before. Nothing here reads the tape but to hand its bytes to the core.
'use strict';

let core = null;    // the core's module, once started
let image = null;   // the File
let imagePath = ''; // its name as the core is given it

// The calls of platform/web_read_only_file.cc: each open of the image
// reads it from its start as a stream, each read into the one buffer of
// the open (a reader of bytes gives it back with the bytes in it), so
// that reading a large image makes no garbage. A browser whose File
// streams give no reader of bytes hands its own pieces instead.
const kReadBuffer = 256 << 10;
const vormixImage = {
  reads: new Map(),  // handle -> {reader, byob, buffer, piece}
  nextHandle: 1,
  open(path) {
    if (!image || path !== imagePath) return 0;
    const stream = image.stream();
    let read;
    try {
      read = {reader: stream.getReader({mode: 'byob'}), byob: true, buffer: new ArrayBuffer(kReadBuffer)};
    } catch {
      read = {reader: stream.getReader(), byob: false, piece: new Uint8Array(0)};
    }
    const handle = this.nextHandle++;
    this.reads.set(handle, read);
    return handle;
  },
  // Up to n of the image's next bytes, none at its end; null when the
  // File cannot be read (it has gone, or changed on disk).
  async read(handle, n) {
    const read = this.reads.get(handle);
    if (!read) return null;
    await zipCaughtUp();
    try {
      if (read.byob) {
        const {value, done} = await read.reader.read(
          new Uint8Array(read.buffer, 0, Math.min(n, kReadBuffer)));
        if (done) return new Uint8Array(0);
        read.buffer = value.buffer;
        return value;
      }
      if (read.piece.length === 0) {
        const {value, done} = await read.reader.read();
        if (done) return new Uint8Array(0);
        read.piece = value;
      }
      const taken = read.piece.subarray(0, n);
      read.piece = read.piece.subarray(taken.length);
      return taken;
    } catch {
      return null;
    }
  },
  close(handle) {
    const read = this.reads.get(handle);
    if (read) read.reader.cancel().catch(() => {});
    this.reads.delete(handle);
  },
};

// A file's bytes as pfcat writes them, gathered in parts of kPart bytes,
// each made into a Blob as it fills, which the browser keeps out of the
// page's memory (a large one on disk); and the offset of the start of every
// kLineStep-th line, so that the page reads only the lines it shows. Lines
// end at line feeds, as the text view draws them.
const kPart = 1 << 20;
const kLineStep = 128;
class FileText {
  constructor() {
    this.part = new Uint8Array(kPart);
    this.filled = 0;
    this.parts = [];
    this.size = 0;
    this.lineFeeds = 0;
    this.lastByte = 10;
    this.lineStarts = [0];  // of lines 0, kLineStep, 2 kLineStep, ...
  }

  write(bytes) {
    for (let i = bytes.indexOf(10); i >= 0; i = bytes.indexOf(10, i + 1)) {
      if (++this.lineFeeds % kLineStep === 0) this.lineStarts.push(this.size + i + 1);
    }
    if (bytes.length > 0) this.lastByte = bytes[bytes.length - 1];
    this.size += bytes.length;
    for (let at = 0; at < bytes.length;) {
      const n = Math.min(kPart - this.filled, bytes.length - at);
      this.part.set(bytes.subarray(at, at + n), this.filled);
      this.filled += n;
      at += n;
      if (this.filled === kPart) this.seal();
    }
  }

  // A Blob holds a copy of the bytes it is made of: the part is filled
  // again.
  seal() {
    if (this.filled > 0) this.parts.push(new Blob([this.part.subarray(0, this.filled)]));
    this.filled = 0;
  }

  // The whole file, its size, its number of lines (the last one may lack
  // its line feed) and the starts of every kLineStep-th line.
  finish() {
    this.seal();
    return {
      blob: new Blob(this.parts, {type: 'application/octet-stream'}),
      size: this.size,
      lines: this.lineFeeds + (this.lastByte === 10 ? 0 : 1),
      lineStep: kLineStep,
      lineStarts: Float64Array.from(this.lineStarts),
    };
  }
}

// The summary's objects (scan --json's JSON Lines) taken a line at a time
// as the core writes them, the text let go: of each type the first
// kSummaryKept objects, in tape order, and the end object; of the rest only
// a count by type, so that an image of millions of tape marks is summed up
// in little memory and a short list, and the page says what it left out.
// A line left out is not parsed: its type is read from its first bytes,
// where scan --json writes it.
const kSummaryKept = 1000;
const kTypeStart = new TextEncoder().encode('{"type":"');
class SummaryLines {
  constructor() {
    this.decoder = new TextDecoder();
    this.partial = new Uint8Array(0);  // a line not yet ended
    this.objects = [];
    this.kept = new Map();  // type -> its objects kept
    this.left = {};         // type -> its objects left out
  }

  write(bytes) {
    let start = 0;
    for (let end = bytes.indexOf(10); end >= 0; end = bytes.indexOf(10, start)) {
      if (this.partial.length === 0) {
        this.take(bytes, start, end);
      } else {
        const line = joined([this.partial, bytes.subarray(start, end)]);
        this.partial = new Uint8Array(0);
        this.take(line, 0, line.length);
      }
      start = end + 1;
    }
    if (start < bytes.length) this.partial = joined([this.partial, bytes.subarray(start)]);
  }

  // The line of bytes from start to end.
  take(bytes, start, end) {
    if (start === end) return;
    let object = null;
    let type = typeAtStart(bytes, start, end);
    if (type === null) {
      object = this.parse(bytes, start, end);
      type = object.type;
    }
    const kept = this.kept.get(type) || 0;
    if (type === 'end' || kept < kSummaryKept) {
      this.objects.push(object || this.parse(bytes, start, end));
      this.kept.set(type, kept + 1);
    } else {
      this.left[type] = (this.left[type] || 0) + 1;
    }
  }

  parse(bytes, start, end) {
    return JSON.parse(this.decoder.decode(bytes.subarray(start, end)));
  }

  // The objects kept and the counts of those left out.
  finish() {
    this.take(this.partial, 0, this.partial.length);
    return {objects: this.objects, left: this.left};
  }
}

// The type of the object on the line of bytes from start to end, where
// the line starts with it as scan --json writes it and the type is plain
// ASCII; null otherwise.
function typeAtStart(bytes, start, end) {
  const at = start + kTypeStart.length;
  if (at >= end) return null;
  for (let i = 0; i < kTypeStart.length; ++i) {
    if (bytes[start + i] !== kTypeStart[i]) return null;
  }
  const close = bytes.indexOf(0x22, at);
  if (close < 0 || close >= end) return null;
  let type = '';
  for (let i = at; i < close; ++i) {
    const c = bytes[i];
    if (c === 0x5c || c < 0x20 || c > 0x7e) return null;  // an escape, or no ASCII
    type += String.fromCharCode(c);
  }
  return type;
}

// The streams of one request: fd 1 and 2 gathered as bytes (fd 1 as a
// FileText for a file's bytes, as SummaryLines for the summary), and the rows of the picture of the tape
// (fd 0, web/core.cc's kPictureStream), the restored files (fd 3 on) handed
// to the zip.
const kPictureStream = 0;
const streams = {
  out: [],
  text: null,  // the FileText of a file's request
  summary: null,  // the SummaryLines of the summary's
  errors: [],
  picture: [],
  files: new Map(),  // fd -> {name, chunks, mtime}
  names: new Set(),
  nextFd: 3,
  zip: null,         // {writer, added, behind, error} while pfload runs
};

// The calls of platform/web_written_file.cc and web_restore_directory.cc.
const vormixFiles = {
  write(fd, bytes) {
    if (fd === 1 && streams.text) {
      streams.text.write(bytes);
      return bytes.length;
    }
    if (fd === 1 && streams.summary) {
      streams.summary.write(bytes);
      return bytes.length;
    }
    const copy = bytes.slice();
    if (fd === 1) streams.out.push(copy);
    else if (fd === 2) streams.errors.push(copy);
    else if (fd === kPictureStream) streams.picture.push(copy);
    else if (streams.files.has(fd)) streams.files.get(fd).chunks.push(copy);
    else return -9;  // EBADF
    return copy.length;
  },
  setTime(fd, seconds) {
    const file = streams.files.get(fd);
    if (!file) return -1;
    file.mtime = seconds * 1000;
    return 0;
  },
  // A restored file goes into the zip whole once it is closed, when its
  // modification time is known: a zip entry's header comes first.
  close(fd) {
    const file = streams.files.get(fd);
    if (!file) return 9;
    streams.files.delete(fd);
    addToZip(file);
    return 0;
  },
  create(name) {
    if (streams.names.has(name)) return -1;
    streams.names.add(name);
    const fd = streams.nextFd++;
    streams.files.set(fd, {name, chunks: [], mtime: 0});
    return fd;
  },
  holds(name) { return streams.names.has(name); },
};

// The bytes of restored files that the zip may hold before the core reads
// on: past them the image waits, so that a restore of any size is held in
// memory no larger than this, a file, and a chunk on its way to the page.
const kZipBehind = 32 << 20;

// A restored file's chunks as a stream, each let go once it is read.
function streamOf(chunks) {
  let next = 0;
  return new ReadableStream({
    pull(controller) {
      if (next === chunks.length) {
        controller.close();
        return;
      }
      controller.enqueue(chunks[next]);
      chunks[next++] = null;
    },
  });
}

// Each file is added once the one before is in the zip: zip.js would
// otherwise hold the later ones in memory while it writes the first. Its
// size is given, so that zip64 records are written where it needs them.
function addToZip(file) {
  const zipping = streams.zip;
  const size = file.chunks.reduce((n, c) => n + c.length, 0);
  const options = {uncompressedSize: size};
  // A zip's dates run from 1980: an older one is left out.
  if (new Date(file.mtime).getFullYear() >= 1980) options.lastModDate = new Date(file.mtime);
  zipping.behind += size;
  zipping.added = zipping.added
    .then(() => zipping.error || zipping.writer.add(file.name, streamOf(file.chunks), options))
    .catch((error) => { zipping.error = error; })
    .then(() => { zipping.behind -= size; });
}

// Resolves once the zip holds few enough restored bytes for the core to
// read on.
async function zipCaughtUp() {
  const zipping = streams.zip;
  if (zipping && zipping.behind > kZipBehind) await zipping.added;
}

function joined(chunks) {
  const total = chunks.reduce((n, c) => n + c.length, 0);
  const all = new Uint8Array(total);
  let at = 0;
  for (const chunk of chunks) {
    all.set(chunk, at);
    at += chunk.length;
  }
  return all;
}

async function start() {
  core = await VormixCore({
    vormixFiles,
    vormixImage,
    print: () => {},
    printErr: () => {},
  });
}

// A name that starts with "-" would be taken for an option.
function open(file) {
  image = file;
  imagePath = file.name.startsWith('-') ? './' + file.name : file.name;
}

// Runs one request of the core on the image. Returns the status
// and both streams, standard output as bytes (a dump's) or text; for
// "picture" the summary as SummaryLines keeps it (summary) in place of
// standard output, and the picture's rows (scan/picture_report.h) as one
// ArrayBuffer, which goes to the page whole, not copied; a file's bytes
// come as FileText gives them (file) in place of standard output.
async function run(request) {
  streams.out = [];
  streams.text = request.action === 'file' ? new FileText() : null;
  streams.summary = request.action === 'picture' ? new SummaryLines() : null;
  streams.errors = [];
  streams.picture = [];
  const status = await core.ccall('vormix_session_run', 'number',
    ['string', 'string', 'number', 'string', 'string', 'string', 'number'],
    [imagePath, request.format, request.flags, request.action,
     request.name || '', request.charset || '', request.record || 1], {async: true});
  const decoder = new TextDecoder();
  const out = joined(streams.out);
  const result = {
    status,
    out: request.bytes ? out : decoder.decode(out),
    errors: decoder.decode(joined(streams.errors)),
  };
  if (request.action === 'picture') result.picture = joined(streams.picture).buffer;
  streams.picture = [];
  if (streams.summary) result.summary = streams.summary.finish();
  streams.summary = null;
  if (streams.text) result.file = streams.text.finish();
  streams.text = null;
  return result;
}

// The page's acknowledgement of each zip chunk it has written, by request.
const zipWritten = new Map();

// Where the zip's bytes go: to the page, a chunk at a time, each once the
// page has written the one before; the page's failure to write one is the
// zip's.
function zipToPage(id) {
  return new WritableStream({
    write(chunk) {
      const copy = chunk.slice();  // zip.js may write on in its buffer
      return new Promise((resolve, reject) => {
        zipWritten.set(id, (failure) => (failure ? reject(new Error(failure)) : resolve()));
        postMessage({id, zipChunk: copy}, [copy.buffer]);
      });
    },
  });
}

// pfload into a zip. request.zip64: zip64 records even where no size or
// offset needs them (zip.js's option), which a small image shows.
async function restore(request, id) {
  streams.names = new Set();
  streams.nextFd = 3;
  const writer = new zip.ZipWriter(zipToPage(id),
    {useWebWorkers: false, zip64: request.zip64 || undefined});
  const zipping = {writer, added: Promise.resolve(), behind: 0, error: null};
  streams.zip = zipping;
  const result = await run(request);
  await zipping.added;
  if (!zipping.error) await writer.close().catch((error) => { zipping.error = error; });
  streams.zip = null;
  zipWritten.delete(id);
  if (zipping.error) result.zipError = String(zipping.error);
  return result;
}

// One message at a time, in the order they came: a run waits for its
// slices, and the core runs one request at a time.
async function answer({id, file, request}) {
  if (!core) await start();
  if (file) {
    open(file);
    postMessage({id, opened: true});
    return;
  }
  if (request.action === 'choices') {
    postMessage({id, choices: core.ccall('vormix_choices', 'string', [], [])});
    return;
  }
  const started = performance.now();
  const result = await (request.action === 'restore' ? restore(request, id) : run(request));
  result.milliseconds = performance.now() - started;
  postMessage({id, result}, result.picture ? [result.picture] : []);
}

// A zip chunk's acknowledgement is taken at once, since the request it
// belongs to is the one running.
let answered = Promise.resolve();
onmessage = (event) => {
  if (event.data.zipWritten) {
    zipWritten.get(event.data.id)?.(event.data.failure);
    return;
  }
  answered = answered.then(() => answer(event.data));
};
