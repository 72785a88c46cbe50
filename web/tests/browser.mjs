// What the page's tests share: the built page, the native vormix beside
// it for the answers, tape images made by the project's tools, and
// Debian's Chromium (or, with VORMIX_BROWSER=firefox, its firefox-esr)
// driven by puppeteer-core, headless, with its default flags but those
// that keep it off the network (no --allow-file-access-from-files: the
// page is opened from file:// as a user opens it).
import {execFileSync, spawnSync} from 'node:child_process';
import {existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';
import puppeteer from 'puppeteer-core';

// The page's build tree, whose npm/tests the tests run from, and the
// native build whose vormix and tools the tests compare with and make
// images with (VORMIX_NATIVE_BUILD, else build beside build-web).
export const webBuild = resolve(import.meta.dirname, '..', '..');
export const nativeBuild = resolve(process.env.VORMIX_NATIVE_BUILD || join(webBuild, '..', 'build'));
export const pagePath = join(webBuild, 'vormix.html');
// Screenshots of each state, kept with the tests' output.
export const shots = join(webBuild, 'web-test-output');
mkdirSync(shots, {recursive: true});

// A new directory, removed with what it holds when the tests end.
const scratchDirs = [];
process.on('exit', () => {
  for (const dir of scratchDirs) rmSync(dir, {recursive: true, force: true});
});
export function scratch() {
  const dir = mkdtempSync(join(tmpdir(), 'vormix-web-'));
  scratchDirs.push(dir);
  return dir;
}

// Runs the native vormix; returns its status and both streams as buffers.
export function vormix(args, options = {}) {
  const run = spawnSync(join(nativeBuild, 'vormix'), args, {maxBuffer: 1 << 30, ...options});
  return {status: run.status, out: run.stdout, errors: run.stderr};
}

export function jsonLines(text) {
  return String(text).split('\n').filter((line) => line !== '').map((line) => JSON.parse(line));
}

// make_sample_tape with its arguments, into dir/name.
export function sampleTape(dir, name, ...args) {
  const path = join(dir, name);
  execFileSync(join(nativeBuild, 'tools', 'make_sample_tape'), [...args, path]);
  return path;
}

export function benchTape(dir, name, kind, mib) {
  const path = join(dir, name);
  execFileSync(join(nativeBuild, 'bench', 'make_bench_tapes'), [kind, String(mib), path]);
  return path;
}

// make_sample_tape --marks: a tap image of marks tape marks with a record
// before them, one between their halves and one after them, then a record
// whose trailer differs from its header, where reading stops, and one more
// that is not read: one object of scan --json for every mark.
export function marksTape(dir, name, marks) {
  return sampleTape(dir, name, '--marks', String(marks));
}

// make_sample_tape --tiny-records: half records of 1 to 3 bytes, a tape
// mark, a damaged record and half more, and where each entry stands, from
// the lines the tool writes: records (each's offset and length), mark and
// damage (their offsets).
export function tinyRecordsTape(dir, name, half) {
  const path = join(dir, name);
  const lines = execFileSync(join(nativeBuild, 'tools', 'make_sample_tape'),
    ['--tiny-records', String(half), path], {maxBuffer: 1 << 30, encoding: 'latin1'}).split('\n');
  const records = {offsets: new Float64Array(2 * half), lengths: new Uint8Array(2 * half)};
  const at = {};
  let n = 0;
  for (const line of lines) {
    const [kind, offset, length] = line.split(' ');
    if (kind === 'record') {
      records.offsets[n] = Number(offset);
      records.lengths[n++] = Number(length);
    } else if (kind) {
      at[kind] = Number(offset);
    }
  }
  return {path, ...records, mark: at.mark, damage: at.damage};
}

// The browser the tests drive: VORMIX_BROWSER, chromium (the default) or
// firefox, whose downloads puppeteer cannot steer per page and whose
// accessibility tree it reads not at all (it has no CDP).
export const browserName = process.env.VORMIX_BROWSER || 'chromium';
export const isFirefox = browserName === 'firefox';

// The browser's program on PATH, or CHROMIUM / FIREFOX.
function browserPath() {
  const [variable, names] = isFirefox ? ['FIREFOX', ['firefox-esr', 'firefox']]
    : ['CHROMIUM', ['chromium', 'chromium-browser']];
  if (process.env[variable]) return process.env[variable];
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of names) {
      if (existsSync(join(dir, name))) return join(dir, name);
    }
  }
  throw new Error(`no ${names[0]} on PATH; set ${variable}`);
}

// Firefox, headless, through WebDriver BiDi; its downloads go to one
// directory of the browser's, without asking.
async function launchFirefox() {
  const downloads = scratch();
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: browserPath(),
    headless: true,
    userDataDir: scratch(),
    extraPrefsFirefox: {
      'browser.download.dir': downloads,
      'browser.download.folderList': 2,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
    },
  });
  browser.downloads = downloads;
  return browser;
}

// extraArgs: more flags of Chromium's, for a measurement.
export async function launch(extraArgs = []) {
  if (isFirefox) return launchFirefox();
  const args = [...extraArgs, '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  // Chromium will not start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: browserPath(),
    headless: true,
    args,
    userDataDir: scratch(),
  });
}

// The page opened from disk, ready; every request it makes is kept in
// page.requests, and downloads go to page.downloads (in Firefox the
// browser's one directory: a test takes each download away).
export async function openPage(browser) {
  const page = await browser.newPage();
  page.requests = [];
  page.on('request', (request) => page.requests.push(request.url()));
  if (isFirefox) {
    page.downloads = browser.downloads;
  } else {
    page.downloads = scratch();
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: page.downloads});
  }
  // The tests take the zip as a Blob, not through the save dialog.
  await page.evaluateOnNewDocument(() => { delete window.showSaveFilePicker; });
  await page.setViewport({width: 1200, height: 1000});
  await page.goto(pathToFileURL(pagePath).href);
  await page.waitForSelector('body[data-ready="true"]');
  return page;
}

// Opens the image at path on the page with the options' switches set and
// waits until the page has read it.
export async function openImage(page, path, {padded = false, recover = false, seven = false, format = 'auto'} = {}) {
  await page.evaluate((padded, recover, seven, format) => {
    document.getElementById('padded').checked = padded;
    document.getElementById('recover').checked = recover;
    document.getElementById('seven').checked = seven;
    document.getElementById('format').value = format;
    document.getElementById('status').textContent = '';
  }, padded, recover, seven, format);
  const picker = await page.$('#picker');
  await picker.uploadFile(path);
  await page.waitForFunction(() => document.getElementById('status').textContent.endsWith(': read.'));
}

// The pids of the processes that browser started.
function startedBy(browser) {
  const parents = new Map();
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      // The parent's pid is the field after the parenthesised name.
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      parents.set(pid, stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    } catch {
      // the process has gone
    }
  }
  const root = String(browser.process().pid);
  const isStarted = (pid) => {
    for (let at = parents.get(pid); at && at !== '0'; at = parents.get(at)) {
      if (at === root) return true;
    }
    return false;
  };
  return [...parents.keys()].filter(isStarted);
}

// The renderer process of the tab: the one whose threads hold the page's
// worker (a dedicated worker is a thread of its page's renderer), not a
// spare renderer or another that the browser keeps.
export function tabProcess(browser) {
  const hostsWorker = (pid) => {
    try {
      return readdirSync(`/proc/${pid}/task`).some((task) =>
        readFileSync(`/proc/${pid}/task/${task}/comm`, 'utf8').startsWith('DedicatedWorker'));
    } catch {
      return false;  // the process has gone
    }
  };
  const hosts = startedBy(browser).filter(hostsWorker);
  if (hosts.length !== 1) throw new Error(`renderers that hold a dedicated worker: ${hosts.join(' ')}`);
  return hosts[0];
}

// The resident size of the process and its peak since it started
// (/proc/PID/status: VmRSS, VmHWM), in bytes.
export function residentSize(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const kib = (name) => Number(new RegExp(`${name}:\\s+(\\d+) kB`).exec(status)[1]) * 1024;
  return {rss: kib('VmRSS'), peak: kib('VmHWM')};
}

// The one file in dir and its size, if it is no download in progress
// (Chromium's, Firefox's, or Firefox's file of a name of its own that it
// renames once the download is whole).
function soleFile(dir) {
  try {
    const names = readdirSync(dir);
    if (names.length !== 1 || /\.(crdownload|part)$/.test(names[0])) return null;
    return {name: names[0], size: statSync(join(dir, names[0])).size};
  } catch {
    return null;  // renamed as it was looked at
  }
}

// The one file that appears in dir, once its download is whole: the same
// name and size a moment later.
export async function downloaded(dir, timeout = 30000) {
  const until = Date.now() + timeout;
  while (Date.now() < until) {
    const seen = soleFile(dir);
    await new Promise((done) => setTimeout(done, seen ? 200 : 50));
    const now = soleFile(dir);
    if (seen && now && now.name === seen.name && now.size === seen.size) return join(dir, now.name);
  }
  throw new Error(`no download in ${dir}`);
}

// Only the page itself and what it makes in memory: no network request.
export function networkRequests(page) {
  return page.requests.filter((url) => !/^(file|blob|data):/.test(url));
}

// The zip at path as Python's zipfile reads it, once its test of every
// entry's check sum has passed: each file's bytes by name, and whether it
// has zip64 records: the zip64 end of central directory, and a zip64
// extra field in every entry.
const readZip = `
import base64, json, struct, sys, zipfile
def zip64_extra(extra):
    while len(extra) >= 4:
        tag, size = struct.unpack('<HH', extra[:4])
        if tag == 1:
            return True
        extra = extra[4 + size:]
    return False
with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    entries = z.infolist()
    json.dump({'bad': bad,
               'files': {e.filename: base64.b64encode(z.read(e)).decode() for e in entries},
               'zip64End': b'PK\\x06\\x06' in open(sys.argv[1], 'rb').read(),
               'zip64Entries': len(entries) > 0 and all(zip64_extra(e.extra) for e in entries)},
              sys.stdout)
`;
export function unzip(path) {
  const read = JSON.parse(execFileSync('python3', ['-c', readZip, path], {maxBuffer: 1 << 30}));
  if (read.bad !== null) throw new Error(`${path}: ${read.bad} fails its check sum`);
  const files = new Map(Object.entries(read.files).map(([name, data]) => [name, Buffer.from(data, 'base64')]));
  return {files, zip64: read.zip64End && read.zip64Entries, zip64End: read.zip64End};
}
