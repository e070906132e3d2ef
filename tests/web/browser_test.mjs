// The toy's page in headless Chromium, driven over the DevTools protocol (on a pipe, so no
// library is needed): it starts, two fingers tap and launch fireworks whose bursts are on the
// screenshot at the two places, a setting survives a reload, and the console holds no error.
//
//   node tests/web/browser_test.mjs [PAGE_FOLDER] [--shots FOLDER]
//
// PAGE_FOLDER holds index.html, fireworks.js, .wasm and .data (scripts/web.sh build makes them
// in build-web/app). Without them, or without Chromium, the test is skipped (exit status 77).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const kSkip = 77;
const args = process.argv.slice(2);
const shotsAt = args.indexOf('--shots');
const shotsFolder = shotsAt >= 0 ? args.splice(shotsAt, 2)[1] : null;
const pageFolder = path.resolve(args[0] || path.join(import.meta.dirname || '.', '../../build-web/app'));
// A phone held upright.
const kWidth = 390, kHeight = 844;

function skip(why) {
  console.log(`skipped: ${why}`);
  process.exit(kSkip);
}
for (const file of ['index.html', 'fireworks.js', 'fireworks.wasm', 'fireworks.data'])
  if (!fs.existsSync(path.join(pageFolder, file)))
    skip(`no web build in ${pageFolder} (${file} is missing; scripts/web.sh build makes it)`);
const chromium = ['chromium', 'chromium-browser', 'google-chrome']
  .map((name) => process.env.PATH.split(':').map((dir) => path.join(dir, name)).find((p) => fs.existsSync(p)))
  .find(Boolean);
if (!chromium) skip('no Chromium found on the PATH (apt-get install chromium)');

// ---- a static server for the page (IndexedDB needs an http origin) ----
const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  const file = path.join(pageFolder, name === '/' ? 'index.html' : path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
  if (!file.startsWith(pageFolder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

// ---- Chromium over the DevTools pipe ----
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'fireworks-web-'));
const browser = spawn(chromium, [
  '--headless=new', '--remote-debugging-pipe', `--user-data-dir=${profile}`, '--no-first-run',
  '--no-default-browser-check', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), 'about:blank',
], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
let browserLog = '';
browser.stderr.on('data', (d) => { browserLog = (browserLog + d).slice(-4000); });
const toBrowser = browser.stdio[3], fromBrowser = browser.stdio[4];

let nextId = 1;
const waiting = new Map();
const listeners = [];
let buffered = '';
fromBrowser.on('data', (chunk) => {
  buffered += chunk.toString('utf8');
  let end;
  while ((end = buffered.indexOf('\0')) >= 0) {
    const message = JSON.parse(buffered.slice(0, end));
    buffered = buffered.slice(end + 1);
    if (message.id && waiting.has(message.id)) {
      const { resolve, reject, method } = waiting.get(message.id);
      waiting.delete(message.id);
      if (message.error) reject(new Error(`${method}: ${message.error.message}`));
      else resolve(message.result);
    } else if (message.method) {
      for (const listener of listeners) listener(message);
    }
  }
});
let sessionId;
function send(method, params = {}, toSession = true) {
  const id = nextId++;
  const message = { id, method, params };
  if (toSession && sessionId) message.sessionId = sessionId;
  toBrowser.write(JSON.stringify(message) + '\0');
  return new Promise((resolve, reject) => waiting.set(id, { resolve, reject, method }));
}

const problems = [];
const consoleLines = [];
let finished = false;
function fail(what) {
  problems.push(what);
  console.log(`FAIL: ${what}`);
}
async function finish() {
  if (finished) return;
  finished = true;
  const exited = new Promise((resolve) => (browser.exitCode !== null ? resolve() : browser.once('exit', resolve)));
  try { await send('Browser.close', {}, false); } catch { /* already gone */ }
  await exited;
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
  console.log(`${passed} passed, ${failedChecks + (problems.length > 0 && failedChecks === 0 ? 1 : 0)} failed`);
  process.exit(problems.length > 0 ? 1 : 0);
}
let passed = 0, failedChecks = 0;
function check(condition, what) {
  if (condition) {
    passed++;
    console.log(`ok: ${what}`);
  } else {
    failedChecks++;
    fail(what);
  }
  return condition;
}
// A guard against a hang: every wait below is for an event, this only ends a run that never
// gets one (a page that does not start at all).
setTimeout(() => { fail('the run did not finish within 120 s'); console.log(browserLog); finish(); }, 120000).unref();

listeners.push((m) => {
  if (m.method === 'Runtime.consoleAPICalled') {
    const text = m.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
    consoleLines.push({ type: m.params.type, text });
    if (m.params.type === 'error' || m.params.type === 'assert') fail(`console error: ${text}`);
  } else if (m.method === 'Runtime.exceptionThrown') {
    const d = m.params.exceptionDetails;
    fail(`uncaught exception: ${(d.exception && d.exception.description) || d.text}`);
  } else if (m.method === 'Log.entryAdded' && m.params.entry.level === 'error') {
    fail(`browser error: ${m.params.entry.text} ${m.params.entry.url || ''}`);
  }
});

function nextEvent(predicate) {
  return new Promise((resolve) => {
    const listener = (m) => {
      if (!predicate(m)) return;
      listeners.splice(listeners.indexOf(listener), 1);
      resolve(m);
    };
    listeners.push(listener);
  });
}
async function evaluate(expression) {
  const result = await send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
  if (result.exceptionDetails) throw new Error(`${expression}: ${result.exceptionDetails.text}`);
  return result.result.value;
}
// The page's own promise that resolves once the toy has drawn `frames` more frames.
async function framesLater(frames) {
  await evaluate(`new Promise((resolve) => { let n = ${frames}; const f = () => (--n <= 0 ? resolve(true) : requestAnimationFrame(f)); requestAnimationFrame(f); })`);
}
async function stats() {
  const line = nextEvent((m) => m.method === 'Runtime.consoleAPICalled' &&
    m.params.args.length === 1 && String(m.params.args[0].value || '').startsWith('{"'));
  await evaluate('Module.fireworksStats()');
  return JSON.parse((await line).params.args[0].value);
}
async function load(reload) {
  const started = nextEvent((m) => m.method === 'Runtime.consoleAPICalled' &&
    m.params.args.some((a) => String(a.value || '').startsWith('renderer: ')));
  if (reload) await send('Page.reload', { ignoreCache: true });
  else await send('Page.navigate', { url: `${origin}/` });
  await started;
  await framesLater(3);
}
async function screenshot(name) {
  const { data } = await send('Page.captureScreenshot', { format: 'png' });
  const png = Buffer.from(data, 'base64');
  if (shotsFolder) {
    fs.mkdirSync(shotsFolder, { recursive: true });
    fs.writeFileSync(path.join(shotsFolder, `${name}.png`), png);
  }
  return DecodePng(png);
}
async function touch(type, points) {
  await send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 8, radiusY: 8, force: 1 })) });
}

// ---- PNG (8-bit RGB or RGBA, not interlaced: what Chromium writes) ----
function DecodePng(png) {
  let offset = 8, width = 0, height = 0, colourType = 0;
  const data = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('latin1', offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4); colourType = body[9];
      if (body[8] !== 8 || body[12] !== 0 || (colourType !== 2 && colourType !== 6)) throw new Error('unexpected PNG form');
    } else if (type === 'IDAT') data.push(body);
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const channels = colourType === 6 ? 4 : 3, stride = width * channels;
  const pixels = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; x++)
      for (let k = 0; k < 3; k++) pixels[(y * width + x) * 3 + k] = line[x * channels + k];
    previous = line;
  }
  return { width, height, pixels };
}
// Pixels of a burst: bright and coloured, unlike the night sky around them.
function burstPixelsNear(image, cx, cy, radius) {
  let count = 0;
  for (let y = Math.max(0, cy - radius); y < Math.min(image.height, cy + radius); y++)
    for (let x = Math.max(0, cx - radius); x < Math.min(image.width, cx + radius); x++) {
      const i = (y * image.width + x) * 3;
      if (Math.max(image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]) >= 160) count++;
    }
  return count;
}

// ---- the run ----
try {
  const { targetInfos } = await send('Target.getTargets', {}, false);
  const page = targetInfos.find((t) => t.type === 'page');
  ({ sessionId } = await send('Target.attachToTarget', { targetId: page.targetId, flatten: true }, false));
  await send('Page.enable');
  await send('Runtime.enable');
  await send('Log.enable');
  await send('Emulation.setDeviceMetricsOverride', { width: kWidth, height: kHeight, deviceScaleFactor: 1, mobile: true });
  await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 10 });

  await load(false);
  const before = await stats();
  const left = [Math.round(kWidth * 0.3), Math.round(kHeight * 0.35)];
  const right = [Math.round(kWidth * 0.7), Math.round(kHeight * 0.65)];
  const quiet = await screenshot('before');
  const quietNear = burstPixelsNear(quiet, ...left, 60) + burstPixelsNear(quiet, ...right, 60);

  // Two fingers land together, stay a few frames, lift.
  await touch('touchStart', [left, right]);
  await framesLater(4);
  await touch('touchEnd', []);
  await framesLater(8);
  const after = await stats();
  check(after.fireworks_launched - before.fireworks_launched >= 2,
    `two fingers launched fireworks (${after.fireworks_launched - before.fireworks_launched} launched, ${after.particles_alive} sparks alive)`);
  const shot = await screenshot('play');
  check(shot.width === kWidth && shot.height === kHeight, `the screenshot is the phone's size (${shot.width}x${shot.height})`);
  const nearLeft = burstPixelsNear(shot, ...left, 60), nearRight = burstPixelsNear(shot, ...right, 60);
  check(nearLeft > 200 && nearRight > 200 && nearLeft + nearRight > 4 * quietNear,
    `the screenshot has a burst at each finger (${nearLeft} and ${nearRight} bright pixels; ${quietNear} before the tap)`);
  const sound = await evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'");
  check(sound === 'running', `sound started with the first touch (audio context: ${sound})`);

  // A setting, changed and flushed to the browser's storage, is there after a reload.
  const key = 'FireworksShowMode';
  check(await evaluate(`Module.ccall('fireworks_get_int', 'number', ['string', 'number'], ['${key}', 7])`) === 7,
    `a fresh profile has no ${key}`);
  await evaluate(`Module.ccall('fireworks_set_int', null, ['string', 'number'], ['${key}', 0])`);
  await evaluate(`new Promise((resolve) => { const s = Module.fireworksStorage; const f = () => (s.synced > 0 && !s.running ? resolve(true) : setTimeout(f, 10)); f(); })`);
  await load(true);
  check(await evaluate(`Module.ccall('fireworks_get_int', 'number', ['string', 'number'], ['${key}', 7])`) === 0,
    `${key} set to 0 is still 0 after a reload`);
  const warnings = consoleLines.filter((l) => l.type === 'warning').map((l) => l.text);
  if (warnings.length) console.log(`console warnings:\n  ${warnings.join('\n  ')}`);
  check(!problems.some((p) => p.startsWith('console error') || p.startsWith('uncaught') || p.startsWith('browser error')),
    'the console shows no error');
} catch (error) {
  fail(`${error.message}`);
  console.log(browserLog);
}
await finish();
