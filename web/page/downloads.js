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
// the browser has it, else a Blob offered once the zip is whole.
async function zipSink(name) {
  if (typeof window.showSaveFilePicker === 'function') {
    const handle = await window.showSaveFilePicker({suggestedName: name});
    const writable = await handle.createWritable();
    let written = Promise.resolve();
    return {
      write(chunk) { written = written.then(() => writable.write(chunk)); },
      close() { return written.then(() => writable.close()); },
    };
  }
  const parts = [];
  return {
    write(chunk) { parts.push(chunk); },
    async close() { saveBlob(new Blob(parts, {type: 'application/zip'}), name); },
  };
}

const downloads = {
  wire() {
    $('download-file').addEventListener('click', () => this.file());
    $('download-zip').addEventListener('click', () => this.zip());
    $('download-listing').addEventListener('click', () => this.listing());
  },

  async file() {
    const file = fileTable.selected;
    if (!file) return;
    const charset = $('charset').value;
    const result = await core.run({action: 'file', name: file.name, charset, bytes: true});
    saveBlob(new Blob([result.out], {type: 'application/octet-stream'}), file.disk_name);
    setStatus(`${file.disk_name}: ${result.out.length} bytes.`);
  },

  async zip() {
    const name = image.file.name.replace(/\.[^.]*$/, '') + '.zip';
    let sink;
    try {
      sink = await zipSink(name);
    } catch (error) {
      setStatus(String(error));  // the user closed the dialog
      return;
    }
    setStatus(`Writing ${name}…`);
    let done;
    const whole = new Promise((resolve) => { done = resolve; });
    const result = await core.run({action: 'restore', charset: $('charset').value}, (message) => {
      if (message.zipError) {
        setStatus(message.zipError);
        done();
        return;
      }
      sink.write(message.zipChunk);
      if (message.final) done();
    });
    await whole;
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
