// What must hold of the page, measured in headless Chromium and printed
// with every figure: the page's size and first contentful paint; opening a
// 256 MiB dump tape and showing its table against only reading the same
// bytes in a worker (4 MiB slices), median of 5, beside the command line's
// time; the tab's memory while it opens and lists a 1 GiB image; the text
// view of a 100,000-line file drawing and reading only the lines on screen,
// its times and the tab's memory; the summary of an image of two million
// tape marks, its time and the tab's memory.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {readFileSync, rmSync, statSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, describe, it} from 'node:test';
import {benchTape, launch, marksTape, nativeBuild, openImage, openPage, pagePath, residentSize,
  sampleTape, scratch, tabProcess, vormix} from './browser.mjs';

const dir = scratch();
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const runs = Number(process.env.VORMIX_MEASURE_RUNS || 5);

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

// Milliseconds from the File's selection to the table's last row, and to
// the picture of the tape drawn after it.
async function timeOpening(path) {
  const page = await openPage(browser);
  await openImage(page, path);
  const times = await page.evaluate(() => window.vormixTimes);
  const rows = await page.evaluate(() => fileTable.files.length);
  await page.close();
  return {milliseconds: times.listed - times.selected, pictured: times.pictured - times.selected, rows};
}

// Milliseconds that the same page takes only to read the File's bytes, in
// 4 MiB slices with FileReaderSync in a worker started as the page starts
// its own.
async function timeReading(path) {
  const page = await openPage(browser);
  await page.evaluate(() => {
    const input = document.createElement('input');
    input.type = 'file';
    input.id = 'plain-read';
    document.body.append(input);
  });
  await (await page.$('#plain-read')).uploadFile(path);
  const milliseconds = await page.evaluate(() => new Promise((done) => {
    const source = `onmessage = (event) => {
      const file = event.data;
      const started = performance.now();
      const reader = new FileReaderSync();
      let sum = 0;
      for (let at = 0; at < file.size; at += 4 << 20) {
        sum += new Uint8Array(reader.readAsArrayBuffer(file.slice(at, at + (4 << 20))))[0];
      }
      postMessage(performance.now() - started + sum * 0);
    };`;
    const worker = new Worker(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})));
    const started = performance.now();
    worker.onmessage = () => done(performance.now() - started);
    worker.postMessage(document.getElementById('plain-read').files[0]);
  }));
  await page.close();
  return milliseconds;
}

describe('what must hold of the page', () => {
  it('is at most 2 MB and paints within 1 s of being opened from disk', async () => {
    const size = statSync(pagePath).size;
    const page = await openPage(browser);
    const paint = await page.evaluate(() =>
      performance.getEntriesByName('first-contentful-paint')[0].startTime);
    await page.close();
    console.log(`page: ${size} bytes; first contentful paint ${paint.toFixed(0)} ms`);
    assert.ok(size <= 2e6, `${size} bytes`);
    assert.ok(paint < 1000, `${paint} ms`);
  });

  it('opens a 256 MiB dump tape in at most 1.5 times the plain read of its bytes', async () => {
    const path = benchTape(dir, '256.tap', 'dump', 256);
    readFileSync(path);  // the page cache warm for both
    const files = vormix(['-a', 'pflist', path]).out.toString().split('\n').length - 2;
    const opened = [];
    const pictured = [];
    const read = [];
    const command = [];
    for (let i = 0; i < runs; ++i) {
      read.push(await timeReading(path));
      const opening = await timeOpening(path);
      assert.equal(opening.rows, files);
      opened.push(opening.milliseconds);
      pictured.push(opening.pictured);
      const started = performance.now();
      execFileSync(join(nativeBuild, 'vormix'), ['-a', 'pflist', '-v', path], {maxBuffer: 1 << 30});
      command.push(performance.now() - started);
    }
    const ratio = median(opened) / median(read);
    rmSync(path);
    console.log(`256 MiB dump tape, ${files} files: page ${median(opened).toFixed(0)} ms ` +
      `(${opened.map((t) => t.toFixed(0)).join(' ')}), plain read ${median(read).toFixed(0)} ms ` +
      `(${read.map((t) => t.toFixed(0)).join(' ')}), ratio ${ratio.toFixed(2)}; ` +
      `vormix -a pflist -v ${median(command).toFixed(0)} ms; the summary and the picture of the tape ` +
      `drawn ${median(pictured).toFixed(0)} ms after the selection (${pictured.map((t) => t.toFixed(0)).join(' ')})`);
    assert.ok(ratio <= 1.5, `ratio ${ratio}`);
  });

  it('opens and lists a 1 GiB image in under 300 MB of the tab\'s memory', async () => {
    const path = benchTape(dir, '1024.tap', 'dump', 1024);
    // A browser of its own, whose renderers have held no page before.
    const own = await launch();
    const page = await openPage(own);
    const tab = tabProcess(own);
    const before = residentSize(tab);
    let largest = before.rss;
    const sampler = setInterval(() => { largest = Math.max(largest, residentSize(tab).rss); }, 25);
    await openImage(page, path);
    clearInterval(sampler);
    const after = residentSize(tab);
    const rows = await page.evaluate(() => fileTable.files.length);
    await own.close();
    rmSync(path);
    const mb = (bytes) => (bytes / 1e6).toFixed(0);
    console.log(`1 GiB dump tape, ${rows} files: the tab's renderer (pid ${tab}, which holds its worker) ` +
      `resident ${mb(before.rss)} MB before opening, at most ${mb(Math.max(largest, after.rss))} MB while ` +
      `opening and listing, ${mb(after.rss)} MB after; its peak since it started (VmHWM) ${mb(after.peak)} MB`);
    assert.ok(rows > 0);
    assert.ok(after.peak < 300e6, `VmHWM ${after.peak} bytes`);
  });

  it('shows a 100,000-line file reading only the lines on screen, in little memory', async () => {
    const path = sampleTape(dir, 'long.tap', '--long-text');
    const text = vormix(['-a', 'pfcat', '-t', 'display', '-m', 'LONG', path]).out;
    // A browser of its own, whose renderers have held no page before.
    const own = await launch();
    const page = await openPage(own);
    await openImage(page, path);
    await page.select('#charset', 'display');
    // The tab's JS heap with the ArrayBuffers' bytes beside it, after a
    // collection, and its renderer's resident size and peak (residentSize).
    const cdp = await page.createCDPSession();
    const tab = tabProcess(own);
    const memory = async () => {
      await cdp.send('HeapProfiler.collectGarbage');
      const usage = await cdp.send('Runtime.getHeapUsage');
      return {heap: usage.usedSize + usage.backingStorageSize, ...residentSize(tab)};
    };
    const before = await memory();
    // Milliseconds, timed in the page, from the click on the file's row
    // (line 1) or the scroll to the end (line 100,000) to the drawing of
    // that line.
    const timeToLine = (line) => page.evaluate((line) => new Promise((done) => {
      const started = performance.now();
      const view = document.getElementById('text-view');
      if (line === 1) document.querySelector('#file-table tbody tr[data-index="0"]').click();
      else view.scrollTop = view.scrollHeight;
      const look = () => {
        const numbers = Array.from(document.querySelectorAll('#text-lines .line .no'), (number) => number.textContent);
        if (view.dataset.lines === '100000' && numbers.includes(String(line))) {
          done(performance.now() - started);
        } else {
          setTimeout(look, 1);
        }
      };
      look();
    }), line);
    const firstScreen = await timeToLine(1);
    const lastLine = await timeToLine(100000);
    const shown = await memory();
    const drawn = await page.$$eval('#text-lines .line', (lines) => lines.length);
    await own.close();
    const mb = (bytes) => (bytes / 1e6).toFixed(1);
    console.log(`text view of 100,000 lines (${text.length} bytes): first screen in ${firstScreen.toFixed(0)} ms, ` +
      `the last line in ${lastLine.toFixed(0)} ms, ${drawn} lines drawn; the tab's JS heap and buffers ` +
      `${mb(before.heap)} MB before, ${mb(shown.heap)} MB shown; its renderer's resident size ` +
      `${mb(before.rss)} MB before, ${mb(shown.rss)} MB shown, its peak ${mb(before.peak)} MB before, ` +
      `${mb(shown.peak)} MB after`);
    assert.ok(drawn < 100, `${drawn} lines drawn`);
    assert.ok(shown.heap - before.heap < text.length / 4, `the heap grew by ${shown.heap - before.heap} bytes`);
  });
  it('shows the summary of two million tape marks within seconds, in under 300 MB of the tab\'s memory', async () => {
    const path = marksTape(dir, 'marks.tap', 2000000);
    // A browser of its own, whose renderers have held no page before.
    const own = await launch();
    const page = await openPage(own);
    const tab = tabProcess(own);
    const before = residentSize(tab);
    await openImage(page, path);
    const after = residentSize(tab);
    const times = await page.evaluate(() => window.vormixTimes);
    const items = await page.$$eval('#summary-items li', (items) => items.length);
    await own.close();
    rmSync(path);
    const shown = times.pictured - times.selected;
    const mb = (bytes) => (bytes / 1e6).toFixed(0);
    console.log(`8 MB image of 2,000,000 tape marks: the summary (${items} lines) and the picture shown ` +
      `${shown.toFixed(0)} ms after the selection (the table ${(times.listed - times.selected).toFixed(0)} ms); ` +
      `the tab's renderer (pid ${tab}) resident ${mb(before.rss)} MB before, ${mb(after.rss)} MB after, ` +
      `its peak (VmHWM) ${mb(after.peak)} MB`);
    assert.ok(shown < 10000, `${shown} ms`);
    assert.ok(after.peak < 300e6, `VmHWM ${after.peak} bytes`);
  });
});
