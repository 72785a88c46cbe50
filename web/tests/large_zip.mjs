// Run by hand, since it takes minutes and some 20 GB of disk: "Download all
// (zip)" of a dump tape whose restored files add up past 4 GiB, taken as
// the Blob a browser without a save picker offers, must be a zip that
// Python's zipfile tests whole (every entry against its check sum) and
// whose entries are the files pfload restores, by name, size and check sum.
//   node build-web/npm/tests/large_zip.mjs [MIB]   (the tape's size, 4400)
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {closeSync, mkdirSync, openSync, readSync, rmSync, statSync} from 'node:fs';
import {join} from 'node:path';
import {benchTape, downloaded, launch, nativeBuild, openImage, openPage, residentSize, scratch,
  tabProcess} from './browser.mjs';

const mib = Number(process.argv[2] || 4400);
const dir = scratch();
const started = performance.now();
const seconds = () => ((performance.now() - started) / 1000).toFixed(0);
const tape = benchTape(dir, 'large.tap', 'dump', mib);

// The names, sizes and check sums of a zip's entries, once zipfile's test
// has read every entry whole; and of the files in a directory.
const entries = `
import json, os, sys, zipfile, zlib
path = sys.argv[1]
if os.path.isdir(path):
    def crc(name):
        value = 0
        with open(os.path.join(path, name), 'rb') as f:
            for block in iter(lambda: f.read(1 << 20), b''):
                value = zlib.crc32(block, value)
        return value
    found = {n: [os.path.getsize(os.path.join(path, n)), crc(n)] for n in os.listdir(path)}
else:
    with zipfile.ZipFile(path) as z:
        assert z.testzip() is None
        found = {e.filename: [e.file_size, e.CRC] for e in z.infolist()}
json.dump(found, sys.stdout)
`;
const listed = (path) => JSON.parse(execFileSync('python3', ['-c', entries, path], {maxBuffer: 1 << 30}));

const restored = join(dir, 'restored');
mkdirSync(restored);
execFileSync(join(nativeBuild, 'vormix'), ['-a', 'pfload', tape], {cwd: restored, stdio: 'ignore'});
const files = listed(restored);
const total = Object.values(files).reduce((n, [size]) => n + size, 0);
console.log(`${mib} MiB dump tape: pfload restores ${Object.keys(files).length} files, ${total} bytes (${seconds()} s)`);

const browser = await launch();
const page = await openPage(browser);
await openImage(page, tape);
// The tab's renderer, which holds the page's worker, as it writes the zip.
const tab = tabProcess(browser);
let largest = 0;
const sampler = setInterval(() => { largest = Math.max(largest, residentSize(tab).rss); }, 100);
const zipStarted = performance.now();
await page.click('#download-zip');
const zip = await downloaded(page.downloads, 3600e3);
const zipSeconds = (performance.now() - zipStarted) / 1000;
clearInterval(sampler);
const peak = residentSize(tab).peak;
await browser.close();
console.log(`the page's zip: ${statSync(zip).size} bytes in ${zipSeconds.toFixed(0)} s; the tab's renderer ` +
  `resident at most ${(largest / 1e6).toFixed(0)} MB as it wrote it, peak (VmHWM) ${(peak / 1e6).toFixed(0)} MB`);

const tested = performance.now();
execFileSync('python3', ['-m', 'zipfile', '-t', zip], {stdio: 'inherit'});
console.log(`python3 -m zipfile -t: passed in ${((performance.now() - tested) / 1000).toFixed(0)} s`);
const zipped = listed(zip);
// The zip64 end of central directory's locator stands just before the end
// of central directory, the zip's last 22 bytes.
const tail = Buffer.alloc(42);
const fd = openSync(zip, 'r');
readSync(fd, tail, 0, tail.length, statSync(zip).size - tail.length);
closeSync(fd);
const zip64End = tail.subarray(0, 4).equals(Buffer.from('PK\x06\x07'));
console.log(`zip64 end of central directory locator: ${zip64End}`);
assert.deepEqual(zipped, files);
assert.ok(zip64End);
rmSync(dir, {recursive: true, force: true});
console.log(`the zip's entries are pfload's files (${seconds()} s in all)`);
