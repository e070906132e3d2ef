// SPDX-License-Identifier: GPL-3.0-or-later
// The toy's page in headless Chromium, driven over the DevTools protocol on a pipe (so no
// library is needed), for the browser test and the web storm bench.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

export const kSkipStatus = 77;
export const kSplashSeconds = 4.5;
export const kOkButton = 'DialogTemplate(Clone)/Panel/OkButton';
export const kPlayButton = 'Canvas/MenuPanel/PlayButton';
export const kPageFiles = ['index.html', 'fireworks.js', 'fireworks.wasm', 'fireworks.data'];

export function FindChromium() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome'])
    for (const dir of (process.env.PATH || '').split(':')) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  return null;
}

// Why the page cannot be opened from `folder` with this machine, or null when it can.
export function WhyNot(folder) {
  for (const file of kPageFiles)
    if (!fs.existsSync(path.join(folder, file)))
      return `no web build in ${folder} (${file} is missing; scripts/web.sh build makes it)`;
  if (!FindChromium()) return 'no Chromium found on the PATH (apt-get install chromium)';
  return null;
}

const kServer = path.join(path.dirname(new URL(import.meta.url).pathname), '../../scripts/web/serve.py');

// The page's server (scripts/web/serve.py, as scripts/web.sh serve runs it) on a free port of
// 127.0.0.1; resolves to the address it names.
function Serve(folder) {
  const server = spawn('python3', [kServer, folder, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let said = '';
    server.once('error', reject);
    server.once('exit', (code) => reject(new Error(`the page's server ended (status ${code}) before it served`)));
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const address = /serving (http:\/\/127\.0\.0\.1:\d+)\//.exec(said);
      if (address) resolve({ origin: address[1], close: () => server.kill() });
    });
  });
}

// The page's files served on 127.0.0.1 (IndexedDB needs an http origin), in a fresh browser
// profile. `onEvent` sees every DevTools event of the page.
// `query` goes after the page's address (`?software`).
export async function OpenPage(folder, { width, height, mobile = true, touch = true, query = '', onEvent = () => {} }) {
  folder = path.resolve(folder);
  const server = await Serve(folder);
  const { origin } = server;

  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'fireworks-web-'));
  const browser = spawn(FindChromium(), [
    '--headless=new', '--remote-debugging-pipe', `--user-data-dir=${profile}`, '--no-first-run',
    '--no-default-browser-check', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), 'about:blank',
  ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let browserLog = '';
  browser.stderr.on('data', (d) => { browserLog = (browserLog + d).slice(-4000); });
  const toBrowser = browser.stdio[3], fromBrowser = browser.stdio[4];

  let nextId = 1, sessionId = null, buffered = '';
  const waiting = new Map();
  const listeners = [onEvent];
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
        for (const listener of [...listeners]) listener(message);
      }
    }
  });
  function send(method, params = {}, toBrowserItself = false) {
    const id = nextId++;
    const message = { id, method, params };
    if (sessionId && !toBrowserItself) message.sessionId = sessionId;
    toBrowser.write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => waiting.set(id, { resolve, reject, method }));
  }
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
  const consoleText = (m) => m.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');

  const { targetInfos } = await send('Target.getTargets', {}, true);
  ({ sessionId } = await send('Target.attachToTarget', { targetId: targetInfos.find((t) => t.type === 'page').targetId, flatten: true }, true));
  await send('Page.enable');
  await send('Runtime.enable');
  await send('Log.enable');
  await send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile });
  if (touch) await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 10 });

  const page = {
    send, nextEvent, consoleText, origin,
    // Every DevTools event to `listener` until the function it gives is called.
    listen(listener) {
      listeners.push(listener);
      return () => listeners.splice(listeners.indexOf(listener), 1);
    },
    log: () => browserLog,
    async evaluate(expression) {
      const result = await send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
      if (result.exceptionDetails) throw new Error(`${expression}: ${result.exceptionDetails.exception?.description || result.exceptionDetails.text}`);
      return result.result.value;
    },
    // Resolves once the page has shown `frames` more frames.
    framesLater(frames) {
      return page.evaluate(`new Promise((resolve) => { let n = ${frames}; const f = () => (--n <= 0 ? resolve(true) : requestAnimationFrame(f)); requestAnimationFrame(f); })`);
    },
    // Opens (or reloads) the page, waits for the toy's first frames and gives its renderer line
    // ("renderer: ..."). `at` replaces the query given to OpenPage.
    async load({ reload = false, at = query } = {}) {
      const started = nextEvent((m) => m.method === 'Runtime.consoleAPICalled' && consoleText(m).startsWith('renderer: '));
      if (reload) await send('Page.reload', { ignoreCache: true });
      else await send('Page.navigate', { url: `${origin}/${at}` });
      const line = consoleText(await started);
      await page.framesLater(3);
      return line;
    },
    // The toy's figures (Module.fireworksStats(): one JSON line on the console).
    async stats() {
      const line = nextEvent((m) => m.method === 'Runtime.consoleAPICalled' && consoleText(m).startsWith('{"'));
      await page.evaluate('Module.fireworksStats()');
      return JSON.parse(consoleText(await line));
    },
    // Waits, a few frames at a time, until the toy's figures pass `done`; gives the last
    // figures. Bounded by frames, not by time: a slow browser only takes longer.
    async statsWhen(done, maxFrames = 3000) {
      let stats = await page.stats();
      for (let frames = 0; !done(stats) && frames < maxFrames; frames += 5) {
        await page.framesLater(5);
        stats = await page.stats();
      }
      return stats;
    },
    // Past the splash (3 s shown, 1.5 s fading, in the toy's own time); gives the figures.
    pastSplash() { return page.statsWhen((s) => s.game_time > kSplashSeconds + 0.25); },
    // Where an interface element is, in CSS pixels from the top left (the toy gives it in the
    // canvas's pixels).
    async elementRect(elementPath) {
      const text = await page.evaluate(`Module.ccall('fireworks_element_rect', 'string', ['string'], [${JSON.stringify(elementPath)}])`);
      if (!text) throw new Error(`no interface element at ${elementPath}`);
      const r = JSON.parse(text);
      const [sx, sy] = await page.evaluate('[Module.canvas.clientWidth / Module.canvas.width, Module.canvas.clientHeight / Module.canvas.height]');
      return { x: r.x * sx, y: r.y * sy, width: r.width * sx, height: r.height * sy };
    },
    // One finger taps the middle of an element: down for two frames, then up.
    async tapElement(elementPath) {
      const r = await page.elementRect(elementPath);
      const at = [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)];
      await page.touch('touchStart', [at]);
      await page.framesLater(2);
      await page.touch('touchEnd', []);
      await page.framesLater(3);
    },
    // From a page just loaded to play: past the splash, What's New closed where it shows, Play.
    async toPlay() {
      if ((await page.pastSplash()).dialogs_open > 0) await page.tapElement(kOkButton);
      await page.tapElement(kPlayButton);
      return page.stats();
    },
    async screenshot() {
      const { data } = await send('Page.captureScreenshot', { format: 'png' });
      return Buffer.from(data, 'base64');
    },
    // Touch points as [x, y] in CSS pixels from the top left; their ids are their places in the list.
    touch(type, points) {
      return send('Input.dispatchTouchEvent', {
        type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 8, radiusY: 8, force: 1 })),
      });
    },
    // The left mouse button pressed and released at [x, y] (CSS pixels from the top left), two
    // frames apart: a real mouse, not a touch made from one.
    async click([x, y]) {
      await send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
      await send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1 });
      await page.framesLater(2);
      await send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1 });
      await page.framesLater(2);
    },
    // One finger down on [x, y] for two frames, then up.
    async tap(at) {
      await page.touch('touchStart', [at]);
      await page.framesLater(2);
      await page.touch('touchEnd', []);
      await page.framesLater(2);
    },
    async close() {
      const exited = new Promise((resolve) => (browser.exitCode !== null ? resolve() : browser.once('exit', resolve)));
      try { await send('Browser.close', {}, true); } catch { /* already gone */ }
      await exited;
      server.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
  return page;
}

// The characters a TrueType font maps to a glyph (its cmap's Windows Unicode table: format 4
// for the first plane, format 12 for all of them).
export function FontCharacters(font) {
  const tables = font.readUInt16BE(4);
  let cmap = -1;
  for (let i = 0; i < tables; i++)
    if (font.toString('latin1', 12 + 16 * i, 16 + 16 * i) === 'cmap') cmap = font.readUInt32BE(20 + 16 * i);
  if (cmap < 0) throw new Error('the font has no cmap');
  const found = new Set();
  for (let i = 0, n = font.readUInt16BE(cmap + 2); i < n; i++) {
    const platform = font.readUInt16BE(cmap + 4 + 8 * i), encoding = font.readUInt16BE(cmap + 6 + 8 * i);
    const at = cmap + font.readUInt32BE(cmap + 8 + 8 * i), format = font.readUInt16BE(at);
    if (platform !== 3 || (encoding !== 1 && encoding !== 10)) continue;
    if (format === 4) {
      const segments = font.readUInt16BE(at + 6) / 2;
      const ends = at + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
      for (let k = 0; k < segments; k++) {
        const end = font.readUInt16BE(ends + 2 * k), start = font.readUInt16BE(starts + 2 * k);
        const delta = font.readUInt16BE(deltas + 2 * k), range = font.readUInt16BE(ranges + 2 * k);
        for (let c = start; c <= end && c !== 0xFFFF; c++) {
          const glyph = range === 0 ? (c + delta) & 0xFFFF
            : font.readUInt16BE(ranges + 2 * k + range + 2 * (c - start));
          if (glyph !== 0) found.add(c);
        }
      }
    } else if (format === 12) {
      for (let k = 0, groups = font.readUInt32BE(at + 12); k < groups; k++) {
        const start = font.readUInt32BE(at + 16 + 12 * k), end = font.readUInt32BE(at + 20 + 12 * k);
        for (let c = start; c <= end; c++) found.add(c);
      }
    }
  }
  return found;
}

// PNG, 8-bit RGB or RGBA and not interlaced (what Chromium writes), to RGB pixels.
export function DecodePng(png) {
  let offset = 8, width = 0, height = 0, colourType = 0;
  const data = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('latin1', offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      colourType = body[9];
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
