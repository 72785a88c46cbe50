// The table of the permanent files, from pflist -v --json's objects: each
// column a field of its file objects, sortable, filtered by the core's own
// mask (a listing with -m), the rows on screen drawn, and the selected
// file shown in the text view.
'use strict';

const kColumns = [
  {key: 'name', title: 'Name'},
  {key: 'date', title: 'Date'},
  {key: 'words', title: 'Words', number: true},
  {key: 'bytes', title: 'Bytes', number: true},
  {key: 'eoi', title: 'EOI'},
  {key: 'bad_records', title: 'Bad records'},
  {key: 'disk_name', title: 'Restored as'},
];

const kRowHeight = 26;  // pixels, as the style sheet sets them
const kSpareRows = 10;

// An empty row of height pixels, for the rows not drawn.
function spacer(height) {
  const row = document.createElement('tr');
  row.className = 'spacer';
  row.style.height = `${height}px`;
  row.setAttribute('aria-hidden', 'true');
  return row;
}

const fileTable = {
  files: [],
  sortKey: null,
  ascending: true,
  selected: null,  // the selected file's object
  // The request of the file shown: {file, result}, its answer a promise
  // whose file is the worker's FileText of the file's bytes.
  showing: null,

  wire() {
    const row = document.querySelector('#file-table thead tr');
    for (const column of kColumns) {
      const heading = document.createElement('th');
      heading.scope = 'col';
      heading.tabIndex = 0;
      heading.textContent = column.title;
      heading.setAttribute('aria-sort', 'none');
      const sort = () => this.sortBy(column.key);
      heading.addEventListener('click', sort);
      heading.addEventListener('keydown', (event) => {
        if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          sort();
        }
      });
      row.append(heading);
    }
    // One listener for every row: a large tape has thousands.
    const body = document.querySelector('#file-table tbody');
    const rowOf = (event) => event.target.closest('tr[data-index]');
    $('table-scroll').addEventListener('scroll', () => this.draw());
    body.addEventListener('click', (event) => {
      const row = rowOf(event);
      if (row) this.select(this.files[row.dataset.index]);
    });
    body.addEventListener('keydown', (event) => {
      const row = rowOf(event);
      if (row) this.onRowKey(event, Number(row.dataset.index));
    });
    const filter = () => listFiles($('mask').value);
    $('apply-mask').addEventListener('click', filter);
    $('mask').addEventListener('keydown', (event) => {
      if (event.key === 'Enter') filter();
    });
  },

  show(objects, messages) {
    this.files = objects.filter((object) => object.type === 'file');
    const end = objects.find((object) => object.type === 'end');
    const lines = [];
    if (end) {
      lines.push(`${end.files} files, ${end.incomplete} incomplete; status ${end.status}`);
      if (end.stop) lines.push(`Reading stopped at ${end.stop}`);
    }
    if (messages) lines.push(messages);
    $('files-end').textContent = lines.join('\n');
    $('files-end').className = end && end.stop ? 'stop' : '';
    this.draw();
  },

  sortBy(key) {
    this.ascending = this.sortKey === key ? !this.ascending : true;
    this.sortKey = key;
    const column = kColumns.find((c) => c.key === key);
    const order = this.ascending ? 1 : -1;
    this.files.sort((a, b) => {
      const x = a[key];
      const y = b[key];
      if (column.number) return (x - y) * order;
      return String(x).localeCompare(String(y)) * order;
    });
    for (const heading of document.querySelectorAll('#file-table th')) {
      const sorted = heading.textContent === column.title;
      heading.setAttribute('aria-sort', sorted ? (this.ascending ? 'ascending' : 'descending') : 'none');
    }
    this.draw();
  },

  // The rows on screen, and kSpareRows on either side: a tape of
  // thousands of files would take hundreds of megabytes drawn whole.
  draw() {
    const scroll = $('table-scroll');
    const first = Math.max(0, Math.floor(scroll.scrollTop / kRowHeight) - kSpareRows);
    const last = Math.min(this.files.length,
      first + Math.ceil(scroll.clientHeight / kRowHeight) + 2 * kSpareRows);
    const rows = [spacer(first * kRowHeight)];
    for (let index = first; index < last; ++index) {
      const file = this.files[index];
      const row = document.createElement('tr');
      row.tabIndex = 0;
      row.dataset.index = String(index);
      row.setAttribute('aria-selected', String(file === this.selected));
      row.setAttribute('aria-rowindex', String(index + 2));
      // A focused row is read by its name: its cells with their headings.
      row.setAttribute('aria-label', kColumns.map((c) => `${c.title} ${file[c.key]}`).join(', '));
      for (const column of kColumns) {
        const cell = document.createElement('td');
        cell.textContent = String(file[column.key]);
        if (column.number) cell.className = 'n';
        row.append(cell);
      }
      rows.push(row);
    }
    rows.push(spacer((this.files.length - last) * kRowHeight));
    document.querySelector('#file-table tbody').replaceChildren(...rows);
    $('file-table').setAttribute('aria-rowcount', String(this.files.length + 1));
  },

  // Moves the focus to the row of files[index], drawn if it was not.
  focusRow(index) {
    const scroll = $('table-scroll');
    const top = index * kRowHeight;
    if (top < scroll.scrollTop) scroll.scrollTop = top;
    if (top + 2 * kRowHeight > scroll.scrollTop + scroll.clientHeight) {
      scroll.scrollTop = top + 2 * kRowHeight - scroll.clientHeight;
    }
    this.draw();
    document.querySelector(`#file-table tbody tr[data-index="${index}"]`)?.focus();
  },

  onRowKey(event, index) {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      this.select(this.files[index]);
    } else if (event.key === 'ArrowDown' && index + 1 < this.files.length) {
      event.preventDefault();
      this.focusRow(index + 1);
    } else if (event.key === 'ArrowUp' && index > 0) {
      event.preventDefault();
      this.focusRow(index - 1);
    }
  },

  // No file selected or shown: those of an image read before are not of
  // the one read now (its entries, or the bytes the options give them).
  unselect() {
    this.selected = null;
    this.showing = null;
    $('download-file').disabled = true;
    $('text').hidden = true;
  },

  select(file) {
    this.selected = file;
    for (const row of document.querySelectorAll('#file-table tbody tr[data-index]')) {
      row.setAttribute('aria-selected', String(this.files[row.dataset.index] === file));
    }
    $('download-file').disabled = false;
    this.showSelected();
  },

  // The selected file's bytes from the core, in the chosen set or as
  // words: the one file of its catalog entry, though others share its name.
  async showSelected() {
    const file = this.selected;
    if (!file) return;
    const charset = $('charset').value;
    const showing = {
      file,
      result: core.run({action: 'file', name: file.name, record: file.entry_record, charset}),
    };
    this.showing = showing;
    const result = await showing.result;
    if (this.showing !== showing) return;  // another file or set was chosen
    $('text').hidden = false;
    $('text-heading').textContent = `${file.name}` + (charset ? ` as ${charset}` : ' as words');
    textView.show(result.file, writtenCharset(result.errors) !== null);
  },
};

// The set that pfcat's report (the JSON Lines among the lines of standard
// error) says the file's bytes are written in: null for word images, as
// "-t auto" may choose.
function writtenCharset(errors) {
  const file = errors.split('\n').filter((line) => line.startsWith('{'))
    .map((line) => JSON.parse(line)).find((object) => object.type === 'file');
  return file ? file.charset : null;
}
