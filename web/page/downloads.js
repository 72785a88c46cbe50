// The downloads: the selected file under the name pfload restores it as,
// every file in a zip as pfload restores them (its names, renames and
// duplicates are the core's), and the listing's JSON Lines as
// pflist -v --json writes them.
'use strict';

// Offers blob to be saved as name.
function saveBlob(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// Where the zip's chunks go: a file chosen with showSaveFilePicker where
// the browser has it, else a Blob offered once the zip is whole. Each
// write resolves once the chunk is taken, and the next comes only then.
async function zipSink(name) {
  if (typeof window.showSaveFilePicker === 'function') {
    const handle = await window.showSaveFilePicker({
      suggestedName: name,
      types: [{description: 'Zip archive', accept: {'application/zip': ['.zip']}}],
    });
    const writable = await handle.createWritable();
    return {
      write(chunk) { return writable.write(chunk); },
      close() { return writable.close(); },
      abort() { return writable.abort(); },
    };
  }
  return blobSink(name);
}

// The zip as a Blob of Blobs, each of up to kBlobPiece bytes, so that the
// page holds no more of a large zip than that: the browser keeps a Blob's
// bytes itself, on disk where they are many.
const kBlobPiece = 16 << 20;
function blobSink(name) {
  const pieces = [];
  let chunks = [];
  let held = 0;
  const flush = () => {
    if (chunks.length > 0) pieces.push(new Blob(chunks));
    chunks = [];
    held = 0;
  };
  return {
    write(chunk) {
      chunks.push(chunk);
      held += chunk.length;
      if (held >= kBlobPiece) flush();
    },
    close() {
      flush();
      saveBlob(new Blob(pieces, {type: 'application/zip'}), name);
    },
    abort() {},
  };
}

const downloads = {
  wire() {
    $('download-file').addEventListener('click', () => this.file());
    $('download-zip').addEventListener('click', () => this.zip());
    $('download-listing').addEventListener('click', () => this.listing());
  },

  // The file shown, as the text view reads it: the same Blob, with no
  // second run of the core.
  async file() {
    const showing = fileTable.showing;
    if (!showing) return;
    const {file: text} = await showing.result;
    saveBlob(text.blob, showing.file.disk_name);
    setStatus(`${showing.file.disk_name}: ${text.size} bytes.`);
  },

  // Every file as pfload restores it, into a zip. zip64: zip64 records
  // even where no size or offset needs them.
  async zip({zip64 = false} = {}) {
    const name = image.file.name.replace(/\.[^.]*$/, '') + '.zip';
    let sink;
    try {
      sink = await zipSink(name);
    } catch (error) {
      setStatus(String(error));  // the user closed the dialog
      return;
    }
    setStatus(`Writing ${name}…`);
    const result = await core.run({action: 'restore', charset: $('charset').value, zip64},
      (message) => sink.write(message.zipChunk));
    if (result.zipError) {
      await sink.abort();
      setStatus(`${name}: ${result.zipError}`);
      return;
    }
    await sink.close();
    const end = jsonLines(result.out).find((object) => object.type === 'end');
    setStatus(`${name}: ${end ? `${end.files} files, ${end.incomplete} incomplete` : ''}` +
      (result.errors ? ` ${result.errors}` : ''));
  },

  listing() {
    const name = image.file.name.replace(/\.[^.]*$/, '') + '.jsonl';
    saveBlob(new Blob([image.listing], {type: 'application/jsonl'}), name);
  },
};
