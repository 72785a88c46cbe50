// The page: opens the image the user chose in the worker, asks the core
// for its summary and its listing, and shows what the core reports. Every
// word shown about the tape is the program's: the JSON objects of its
// reports, its dumps and its messages; the page's own are the lines that
// say how many of the summary's objects it leaves out of its list.
'use strict';

const $ = (id) => document.getElementById(id);

// The worker, started from a blob: address (a page opened from disk may
// start no worker from a file:// one). Each request has an id; its answer
// resolves the promise, and a zip's chunks go to the request's onChunk,
// the worker told when each is written so that it sends the next.
const core = {
  worker: null,
  next: 1,
  waiting: new Map(),
  start() {
    const source = $('worker-source').textContent;
    const url = URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
    this.worker = new Worker(url);
    this.worker.onmessage = (event) => this.answer(event.data);
  },
  answer(message) {
    const waiting = this.waiting.get(message.id);
    if (!waiting) return;
    if (message.zipChunk) {
      const written = (failure) => this.worker.postMessage({id: message.id, zipWritten: true, failure});
      Promise.resolve(waiting.onChunk(message)).then(() => written(null), (error) => written(String(error)));
      return;
    }
    this.waiting.delete(message.id);
    waiting.resolve(message);
  },
  send(message, onChunk) {
    const id = this.next++;
    return new Promise((resolve) => {
      this.waiting.set(id, {resolve, onChunk});
      this.worker.postMessage({id, ...message});
    });
  },
  async run(request, onChunk) {
    const message = await this.send({request: {...readOptions(), ...request}}, onChunk);
    return message.result;
  },
};

// The reader's options as the page's controls set them.
function readOptions() {
  return {
    format: $('format').value,
    flags: ($('padded').checked ? 1 : 0) | ($('recover').checked ? 2 : 0) |
           ($('seven').checked ? 4 : 0),
  };
}

// Each line of a JSON Lines report as its object.
function jsonLines(text) {
  return text.split('\n').filter((line) => line !== '').map((line) => JSON.parse(line));
}

function setStatus(text) {
  $('status').textContent = text;
}

// The choices of -f and -t, as the core lists them; "auto" first for -f,
// and for -t the words (no set) first.
async function fillChoices() {
  const message = await core.send({request: {action: 'choices'}});
  const [formats, charsets] = message.choices.split('\n').map((line) => line.split(', '));
  const fill = (select, names) => {
    for (const name of names) select.add(new Option(name, name));
  };
  fill($('format'), ['auto', ...formats.filter((name) => name !== 'auto')]);
  $('charset').add(new Option('words', ''));
  fill($('charset'), charsets);
  if (charsets.includes('auto')) $('charset').value = 'auto';
}

const image = {
  file: null,
  summary: [],      // scan's objects, as many of each type as the worker keeps
  summaryLeft: {},  // type -> how many of scan's objects the worker left out
  listing: '',      // pflist -v --json's lines
};

async function openFile(file) {
  image.file = file;
  setStatus(`Reading ${file.name}…`);
  window.vormixTimes = {selected: performance.now()};
  await core.send({file});
  await refresh();
}

// Reads the open image again with the options as they now stand.
async function refresh() {
  if (!image.file) return;
  // The table first, which is what a dump tape is opened for.
  $('messages').textContent = '';
  fileTable.unselect();
  await listFiles('');
  window.vormixTimes.listed = performance.now();
  // The summary and the picture of the tape from one walk of the image.
  const summary = await core.run({action: 'picture'});
  image.summary = summary.summary.objects;
  image.summaryLeft = summary.summary.left;
  showSummary(image.summary, image.summaryLeft, summary.errors);
  tapePicture.show(image.summary, summary.picture);
  window.vormixTimes.pictured = performance.now();
  setStatus(`${image.file.name}: read.`);
}

// The listing of the files that mask matches (every file when empty).
async function listFiles(mask) {
  const listing = await core.run({action: 'listing', name: mask});
  const objects = jsonLines(listing.out);
  if (mask === '') image.listing = listing.out;
  const isDumpTape = objects.some((object) => object.type === 'tape');
  $('files').hidden = !isDumpTape;
  if (isDumpTape) fileTable.show(objects, listing.errors);
  else $('messages').textContent += listing.errors;
}

// What the list calls the objects of each type of scan --json, one and
// more than one.
const kSummaryNouns = {
  file: ['file', 'files'], mark: ['tape mark', 'tape marks'], label: ['label', 'labels'],
  marker: ['marker', 'markers'], private: ['private record', 'private records'],
  damage: ['damaged entry', 'damaged entries'], skip: ['skip', 'skips'],
  parity: ['record with parity errors', 'records with parity errors'],
};

// The line that says how many objects of type the list leaves out, all of
// which the picture of the tape draws.
function leftOutLine(type, count) {
  const [one, more] = kSummaryNouns[type] || [`${type} object`, `${type} objects`];
  return `… and ${count.toLocaleString('en-US')} more ${count === 1 ? one : more}, drawn in the picture of the tape`;
}

// The summary as scan gives it: the last object's facts, then each label,
// file, tape mark and damage in tape order, in the program's words, and a
// line for each type of which left (type -> count) says the worker kept
// only the first.
function showSummary(objects, left, messages) {
  $('summary').hidden = false;
  const facts = $('summary-facts');
  const items = $('summary-items');
  facts.replaceChildren();
  items.replaceChildren();
  for (const object of objects) {
    if (object.type === 'end') {
      for (const [key, value] of Object.entries(object)) {
        if (key === 'type') continue;
        const term = document.createElement('dt');
        const detail = document.createElement('dd');
        term.textContent = key.replace(/_/g, ' ');
        detail.textContent = value === null ? '—' : String(value);
        if (key === 'stop' && value !== null) detail.className = 'stop';
        facts.append(term, detail);
      }
    } else {
      const item = document.createElement('li');
      item.textContent = Object.entries(object)
        .map(([key, value]) => key === 'type' ? value : `${key.replace(/_/g, ' ')}: ${value}`)
        .join(', ');
      if (object.type === 'damage' || object.type === 'error') item.className = 'error';
      items.append(item);
    }
  }
  for (const [type, count] of Object.entries(left)) {
    const item = document.createElement('li');
    item.textContent = leftOutLine(type, count);
    items.append(item);
  }
  $('messages').textContent += messages;
}

function wireOpening() {
  $('picker').addEventListener('change', () => {
    if ($('picker').files.length > 0) openFile($('picker').files[0]);
  });
  const drop = $('drop');
  drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('over');
  });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    if (event.dataTransfer.files.length > 0) openFile(event.dataTransfer.files[0]);
  });
  for (const id of ['format', 'padded', 'recover', 'seven']) {
    $(id).addEventListener('change', refresh);
  }
  $('charset').addEventListener('change', () => fileTable.showSelected());
}

async function startPage() {
  core.start();
  await fillChoices();
  wireOpening();
  fileTable.wire();
  tapePicture.wire();
  downloads.wire();
  document.body.dataset.ready = 'true';
}

startPage();
