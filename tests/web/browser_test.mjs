// SPDX-License-Identifier: GPL-3.0-or-later
// The toy's page in headless Chromium: it starts on the splash and then the menu with What's New,
// a finger closes the dialog and taps Play as a person would, two fingers tap and launch
// fireworks whose bursts are on the screenshot where the fingers were, sound starts with the
// first touch, a setting changed on the settings screen survives a reload, the four corners lead
// from play back to the menu (upright, turned, and by the mouse beside the touch screen), and the
// console holds no error.
//
//   node tests/web/browser_test.mjs [PAGE_FOLDER] [--shots FOLDER]
//
// PAGE_FOLDER (build-web/app by default) holds what scripts/web.sh build makes. Without it, or
// without Chromium, the test is skipped (exit status 77). --shots keeps the screenshots.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

import { DecodePng, FontCharacters, kOkButton, kPlayButton, kSkipStatus, OpenPage, WhyNot } from './Page.mjs';

const args = process.argv.slice(2);
const shotsAt = args.indexOf('--shots');
const shotsFolder = shotsAt >= 0 ? args.splice(shotsAt, 2)[1] : null;
const pageFolder = path.resolve(args[0] || path.join(path.dirname(new URL(import.meta.url).pathname), '../../build-web/app'));
// A phone held upright.
const kWidth = 390, kHeight = 844;

const why = WhyNot(pageFolder);
if (why) {
  console.log(`skipped: ${why}`);
  process.exit(kSkipStatus);
}

let passed = 0, failed = 0;
const errors = [];
let phase = 'start';
function check(condition, what) {
  if (condition) passed++;
  else failed++;
  console.log(`${condition ? 'ok' : 'FAIL'}: ${what}`);
}
function onEvent(m) {
  if (m.method === 'Runtime.consoleAPICalled' && (m.params.type === 'error' || m.params.type === 'assert'))
    errors.push(`console error: ${page.consoleText(m)}`);
  else if (m.method === 'Runtime.exceptionThrown')
    errors.push(`uncaught exception: ${m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text}`);
  else if (m.method === 'Log.entryAdded' && (m.params.entry.level === 'error' || m.params.entry.source === 'intervention'))
    errors.push(`browser ${m.params.entry.level}: ${m.params.entry.text} ${m.params.entry.url || ''} (at ${phase})`);
}
// The bright pixels (the night sky is dark) within `radius` of the places, split between the
// nearer of them, with the count and centre of each share. A burst is a ring of sparks around
// where it was launched, so the centre of its share stays near that place however far the ring
// has spread; the idle show's fireworks elsewhere stay out of it.
function brightPixelsAround(image, places, radius = 200, bright = 160) {
  const shares = places.map(() => ({ count: 0, x: 0, y: 0 }));
  for (let y = 0; y < image.height; y++)
    for (let x = 0; x < image.width; x++) {
      const i = (y * image.width + x) * 3;
      if (Math.max(image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]) < bright) continue;
      let nearest = 0;
      places.forEach(([px, py], k) => {
        const [nx, ny] = places[nearest];
        if ((px - x) ** 2 + (py - y) ** 2 < (nx - x) ** 2 + (ny - y) ** 2) nearest = k;
      });
      if ((places[nearest][0] - x) ** 2 + (places[nearest][1] - y) ** 2 > radius * radius) continue;
      shares[nearest].count++;
      shares[nearest].x += x;
      shares[nearest].y += y;
    }
  return shares.map((s, k) => ({
    count: s.count,
    dx: s.count ? Math.round(s.x / s.count - places[k][0]) : 0,
    dy: s.count ? Math.round(s.y / s.count - places[k][1]) : 0,
    off: s.count ? Math.round(Math.hypot(s.x / s.count - places[k][0], s.y / s.count - places[k][1])) : Infinity,
  }));
}
async function shot(name) {
  const png = await page.screenshot();
  if (shotsFolder) {
    fs.mkdirSync(shotsFolder, { recursive: true });
    fs.writeFileSync(path.join(shotsFolder, `${name}.png`), png);
  }
  return DecodePng(png);
}

// A guard against a hang only: every wait below is for an event of the page.
const guard = setTimeout(() => {
  console.log(`FAIL: the page did not get through the test within 240 s\n${page ? page.log() : ''}`);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
}, 240000);

// Recorded at the start of every browser frame from the page's first: whether the loading screen
// shows, its bar, and how many frames the toy has drawn (emscripten's main loop counts them).
const kWatchLoading = `window.loadingSeen = [];
(function look() {
  const screen = document.getElementById('loading');
  const bar = screen && screen.querySelector('[role=progressbar]');
  window.loadingSeen.push({
    exists: !!screen,
    shown: !!screen && !screen.hidden && getComputedStyle(screen).display !== 'none',
    percent: bar ? Number(bar.getAttribute('aria-valuenow')) : -1,
    background: screen ? getComputedStyle(screen).backgroundColor : '',
    title: screen ? screen.querySelector('h1').textContent : '',
    frames: typeof Browser === 'object' && Browser.mainLoop ? Browser.mainLoop.currentFrameNumber : 0,
  });
  requestAnimationFrame(look);
})();`;

// A first visit on a slow network (4 Mbit/s): the loading screen from the page's first frame to
// the toy's, its bar moving with the bytes; and what each file took on the wire.
async function loadWatched() {
  const responses = new Map();
  const watching = (m) => {
    if (m.method === 'Network.responseReceived') responses.set(m.params.requestId, m.params.response);
    else if (m.method === 'Network.loadingFinished' && responses.has(m.params.requestId))
      responses.get(m.params.requestId).wire = m.params.encodedDataLength;
  };
  const stopListening = page.listen(watching);
  await page.send('Network.enable');
  await page.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 500000, uploadThroughput: 500000 });
  const { identifier } = await page.send('Page.addScriptToEvaluateOnNewDocument', { source: kWatchLoading });
  console.log(`page /: ${await page.load({ at: '' })}`);
  const seen = await page.evaluate('window.loadingSeen');
  await page.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
  await page.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  stopListening();

  const before = seen.filter((r) => r.frames === 0), after = seen.filter((r) => r.frames > 0);
  const loading = before.filter((r) => r.exists);
  check(loading.length > 0 && loading.every((r) => r.shown && r.background === 'rgb(3, 3, 10)' && r.title === 'Fireworks') &&
    before.every((r) => r.exists || r === before[0]),
    `the loading screen (the name over the sky's colour) shows from the page's first frame to the toy's first ` +
    `(${loading.length} of ${before.length} frames before it; ${JSON.stringify(loading[0] || before[0])})`);
  const percents = loading.map((r) => r.percent);
  check(new Set(percents.filter((p) => p > 0 && p < 100)).size >= 10 && percents.every((p, i) => i === 0 || p >= percents[i - 1]),
    `its bar fills with the bytes received (${[...new Set(percents)].slice(0, 12).join(', ')}… %)`);
  check(after.length > 0 && after.every((r) => !r.shown),
    `it is gone from the frame after the toy's first on (${after.filter((r) => r.shown).length} of ${after.length} frames still showing it)`);

  const files = [...responses.values()].filter((r) => /\/fireworks\.(wasm|data|js)$/.test(new URL(r.url).pathname));
  const sizes = Object.fromEntries(files.map((r) => [path.basename(new URL(r.url).pathname), fs.statSync(path.join(pageFolder, path.basename(new URL(r.url).pathname))).size]));
  check(files.length === 3 && files.every((r) => r.headers['Content-Encoding'] === 'gzip' && r.wire < sizes[path.basename(new URL(r.url).pathname)]),
    `the server sends the page's files gzipped (${files.map((r) => `${path.basename(new URL(r.url).pathname)}: ${r.wire} of ` +
      `${sizes[path.basename(new URL(r.url).pathname)]} bytes, ${r.headers['Content-Encoding'] || 'not compressed'}`).join('; ')})`);
}

// The page's fonts, cut down at build time: much smaller than the shipped ones, and still with
// every letter its texts need: the What's New text, each translation's, the symbols drawn as
// text (the Back button's arrow, the dialogs' close cross) and the scripts of the languages the
// toy is translated into.
const kSourceFolder = path.join(path.dirname(new URL(import.meta.url).pathname), '../..');
const kNeeded = [
  ['the Back arrow and the close cross', '\u2190\u00d7'],
  ['German and French', 'Grüße, Fräulein! Ça va? Où est l’œuf? « Très bien »'],
  ['Polish, Czech, Turkish and Romanian', 'Zażółć gęślą jaźń; Příliš žluťoučký kůň; Işık ğ ş İ; Știință țară'],
  ['Russian and Ukrainian', 'Съешь же ещё этих мягких булок; Ґанок, їжак, є'],
  ['the common punctuation', '– — “ ” ‘ ’ „ … • € ¿ ¡'],
];
function catalogueTexts() {
  const texts = [];
  const textFolder = path.join(kSourceFolder, 'assets/Text');
  for (const f of fs.existsSync(textFolder) ? fs.readdirSync(textFolder) : []) texts.push([`assets/Text/${f}`, fs.readFileSync(path.join(textFolder, f), 'utf8')]);
  const po = path.join(kSourceFolder, 'po');
  for (const f of fs.existsSync(po) ? fs.readdirSync(po).filter((n) => n.endsWith('.po')) : []) {
    const strings = [...fs.readFileSync(path.join(po, f), 'utf8').matchAll(/^(?:msgstr(?:\[\d+\])?\s+)?("(?:[^"\\]|\\.)*")\s*$/gm)];
    texts.push([`po/${f}`, strings.map((m) => JSON.parse(m[1].replace(/\\([^"\\nrtu])/g, '$1'))).join('')]);
  }
  return texts;
}
async function fontsCover() {
  for (const name of ['Andika-Regular.ttf', 'Andika-Bold.ttf']) {
    const font = Buffer.from(await page.evaluate(`Array.from(FS.readFile('/assets/Fonts/${name}'))`));
    const shipped = fs.statSync(path.join(kSourceFolder, 'assets/Fonts', name)).size;
    const has = FontCharacters(font);
    const missing = [];
    for (const [what, text] of [...kNeeded, ...catalogueTexts()]) {
      const lacking = [...new Set([...text].filter((c) => c.codePointAt(0) >= 0x20 && !has.has(c.codePointAt(0))))];
      if (lacking.length) missing.push(`${what}: ${lacking.map((c) => `U+${c.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}`).join(' ')}`);
    }
    check(font.length < shipped / 2 && missing.length === 0,
      `the page's ${name} (${font.length} bytes; ${shipped} shipped) has every letter the texts need${missing.length ? ', but lacks\n  ' + missing.join('\n  ') : ''}`);
  }
}

// The sky with no firework and no spark left (the show off: nothing launches by itself).
const quietSky = () => page.statsWhen((s) => s.particles_alive === 0 && s.fireworks_alive === 0);
// Two fingers land together in play and stay (a held finger launches again and again, so the
// picture has bursts however long the frames take), then lift. Both stay clear of the
// directions' card in the middle of the screen.
async function twoFingers(at) {
  phase = 'two fingers ' + at;
  const name = at || '/';
  await quietSky();
  const before = await page.stats();
  const left = [Math.round(kWidth * 0.3), Math.round(kHeight * 0.15)];
  const right = [Math.round(kWidth * 0.7), Math.round(kHeight * 0.85)];
  const quiet = brightPixelsAround(await shot(`before${at.replace('?', '-')}`), [left, right], 150);
  await page.touch('touchStart', [left, right]);
  await page.framesLater(6);
  const image = await shot(`play${at.replace('?', '-')}`);
  await page.touch('touchEnd', []);
  await page.framesLater(2);
  const after = await page.stats();
  const launched = after.fireworks_launched - before.fireworks_launched;
  check(launched >= 2, `${name}: two fingers launched fireworks (${launched} launched, ${after.particles_alive} sparks alive)`);
  check(image.width === kWidth && image.height === kHeight, `${name}: the screenshot is the phone's size (${image.width}x${image.height})`);
  const bursts = brightPixelsAround(image, [left, right], 150);
  check(bursts.every((b) => b.count >= 150 && b.off <= 40) && quiet.every((q) => q.count < 50),
    `${name}: the screenshot has a burst around each finger (${bursts.map((b) => `${b.count} bright pixels centred ${b.off} px off`).join(', ')}; ` +
    `${quiet.map((q) => q.count).join(' and ')} before the tap)`);
}

// The grown-ups' way out: the four corners of the page as it is now, one after another
// clockwise from the top left, each a few pixels in from its edges; by touch or by the mouse.
async function fourCorners(how, what) {
  phase = what;
  const [width, height] = await page.evaluate('[window.innerWidth, window.innerHeight]');
  const before = await page.stats();
  for (const at of [[3, 3], [width - 4, 3], [width - 4, height - 4], [3, height - 4]])
    await (how === 'mouse' ? page.click(at) : page.tap(at));
  const after = await page.stats();
  check(before.state === 'PlayState' && after.state === 'MenuState',
    `${what}: four corners ${how === 'mouse' ? 'clicked' : 'tapped'} clockwise at ${width}x${height} lead from play to the menu ` +
    `(${before.state}, then ${after.state})`);
}

// App Pinning in the page: the switch asks for the confirmation (it is not greyed out where the
// browser has full screen); with it on, Play puts the page in the browser's full screen and the
// four corners take it out again.
const kPinningToggle = 'Canvas/SettingsPanel/TogglePanel/Rows/ScreenPinningGroup/ScreenPinningToggle';
const kPinningKey = 'ScreenPinningMode';
const readPinning = `Module.ccall('fireworks_get_int', 'number', ['string', 'number'], ['${kPinningKey}', 7])`;
const fullScreen = () => page.evaluate(`new Promise((resolve) => { let n = 120; const f = () => (document.fullscreenElement || --n <= 0
  ? resolve(document.fullscreenElement ? document.fullscreenElement.tagName : null) : requestAnimationFrame(f)); f(); })`);
async function pinning() {
  phase = 'pinning';
  await page.tapElement('Canvas/MenuPanel/SettingsButton');
  await page.tapElement(kPinningToggle);
  const asked = await page.stats();
  await page.tapElement('DialogConfirmTemplate(Clone)/Panel/CancelButton');
  const cancelled = await page.stats();
  check(asked.dialogs_open === 1 && cancelled.dialogs_open === 0 && await page.evaluate(readPinning) === 0,
    `App Pinning's switch asks for the confirmation and Cancel leaves it off (${asked.dialogs_open}, then ${cancelled.dialogs_open} dialogs open)`);
  // Confirmed (the confirmation's scrolling to its end is the desktop tests' part).
  await page.evaluate(`Module.ccall('fireworks_set_int', null, ['string', 'number'], ['${kPinningKey}', 1])`);
  await page.tapElement('Canvas/SettingsPanel/BackButton');
  await page.tapElement(kPlayButton);
  const inPlay = await fullScreen();
  await quietSky();
  await fourCorners('touch', 'play pinned in full screen');
  await page.framesLater(3);
  const after = await page.evaluate('document.fullscreenElement ? document.fullscreenElement.tagName : null');
  check(inPlay === 'HTML' && after === null,
    `with App Pinning on, play puts the page in full screen and the four corners take it out (${inPlay}, then ${after})`);
  await page.evaluate(`Module.ccall('fireworks_set_int', null, ['string', 'number'], ['${kPinningKey}', 0])`);
}

// True once the page has finished a copy to the browser's storage beyond the first `copies`,
// within that many frames.
async function storedWithin(frames, copies) {
  for (let frame = 0; frame < frames; frame++) {
    if (await page.evaluate(`Module.fireworksStorage.synced > ${copies} && !Module.fireworksStorage.running`)) return true;
    await page.framesLater(1);
  }
  return false;
}

const key = 'FireworksShowMode';
const read = `Module.ccall('fireworks_get_int', 'number', ['string', 'number'], ['${key}', 7])`;
const page = await OpenPage(pageFolder, { width: kWidth, height: kHeight, onEvent });
try {
  // A first visit (a fresh profile), drawn as the page chooses: on a CPU-rasterised WebGL, as
  // here without a GPU, the toy's own CPU drawing.
  await loadWatched();
  await fontsCover();
  const menu = await page.pastSplash();
  await shot('menu');
  check(menu.state === 'MenuState' && menu.dialogs_open === 1,
    `a first visit shows the menu with What's New after the splash (${menu.state}, ${menu.dialogs_open} dialogs open)`);
  await page.tapElement(kOkButton);
  const closed = await page.stats();
  check(closed.dialogs_open === 0, `a tap on What's New's OK closes it (${closed.dialogs_open} open)`);
  // That What's New was seen is kept by the frame that showed it, not only when the page is
  // left (a browser may close a page with no time for its storage to take a last copy).
  check(await storedWithin(120, 0), 'What\'s New having been seen reached the browser\'s storage within 120 frames');
  await page.load({ reload: true });
  const reloaded = await page.pastSplash();
  await shot('menu-seen');
  check(reloaded.state === 'MenuState' && reloaded.dialogs_open === 0,
    `after a reload the menu comes without What's New (${reloaded.state}, ${reloaded.dialogs_open} dialogs open)`);

  // The idle show turned off on the settings screen: saved as the settings screen saves it and
  // copied to the browser's storage after that frame.
  check(await page.evaluate(read) !== 0, 'the show is on before the settings turn it off');
  await page.tapElement('Canvas/MenuPanel/SettingsButton');
  const syncedBefore = await page.evaluate('Module.fireworksStorage.synced');
  await page.tapElement('Canvas/SettingsPanel/TogglePanel/Rows/FireworksShowGroup/FireworksShowToggle');
  check(await page.evaluate(read) === 0, `the show's toggle sets ${key} to 0`);
  await page.tapElement('Canvas/SettingsPanel/BackButton');
  check(await storedWithin(120, syncedBefore), 'the changed setting was copied to the browser\'s storage within 120 frames');

  await page.tapElement(kPlayButton);
  const playing = await page.stats();
  check(playing.state === 'PlayState' && playing.show_enabled === false,
    `a tap on Play starts play, with the show off (${playing.state}, show ${playing.show_enabled ? 'on' : 'off'})`);
  await twoFingers('');
  const sound = await page.evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'");
  check(sound === 'running', `sound started with the first touch (audio context: ${sound})`);
  await fourCorners('touch', 'a phone held upright');
  await pinning();

  // The page opened again, drawn with WebGL itself: the settings and What's New having been
  // seen are still there.
  console.log(`page ?webgl: ${await page.load({ at: '?webgl' })}`);
  const again = await page.pastSplash();
  check(again.state === 'MenuState' && again.dialogs_open === 0,
    `a later visit shows the menu without What's New (${again.state}, ${again.dialogs_open} dialogs open)`);
  check(await page.evaluate(read) === 0, `${key} set to 0 by the toggle is still 0 when the page is opened again`);
  await page.tapElement(kPlayButton);
  const played = await page.stats();
  check(played.state === 'PlayState' && played.show_enabled === false,
    `play in the page opened again has the show off (${played.state}, show ${played.show_enabled ? 'on' : 'off'})`);
  await twoFingers('?webgl');

  // The phone turns (in play, with no sparks left from the taps above): the toy's window follows
  // the page, and a finger lands where it touches, clear of the directions' card.
  await quietSky();
  await page.send('Emulation.setDeviceMetricsOverride', { width: kHeight, height: kWidth, deviceScaleFactor: 1, mobile: true });
  await page.framesLater(2);
  const turned = [Math.round(kHeight * 0.88), Math.round(kWidth * 0.5)];
  const beforeTurn = await page.stats();
  await page.touch('touchStart', [turned]);
  await page.framesLater(6);
  const landscape = await shot('turned');
  await page.touch('touchEnd', []);
  await page.framesLater(2);
  const afterTurn = await page.stats();
  const [burst] = brightPixelsAround(landscape, [turned], 120);
  check(landscape.width === kHeight && landscape.height === kWidth && afterTurn.fireworks_launched > beforeTurn.fireworks_launched &&
    burst.count >= 150 && burst.off <= 40,
    `turned to ${landscape.width}x${landscape.height}, a finger's burst is centred where it touched ` +
    `(${burst.count} bright pixels, ${burst.off} px off)`);
  const drawn = await page.evaluate('[Module.canvas.width, Module.canvas.height]');
  check(drawn[0] === kHeight && drawn[1] === kWidth, `the toy draws at the turned page's size (${drawn.join('x')} pixels)`);

  // The device's tilt: the browser's devicemotion readings (m/s², +g away from the earth) reach
  // the engine in g pointing to the earth, as the desktop's accelerometer does.
  for (const [reading, expected] of [[[9.81, 0, 0], [-1, 0, 0]], [[0, 0, 9.81], [0, 0, -1]], [[0, -4.905, 0], [0, 0.5, 0]]]) {
    await page.evaluate(`window.dispatchEvent(new DeviceMotionEvent('devicemotion', { interval: 16,
      accelerationIncludingGravity: { x: ${reading[0]}, y: ${reading[1]}, z: ${reading[2]} } }))`);
    await page.framesLater(2);
    const tilt = JSON.parse(await page.evaluate("Module.ccall('fireworks_tilt', 'string', [], [])"));
    check(tilt.every((v, i) => Math.abs(v - expected[i]) < 0.01),
      `a devicemotion reading of (${reading.join(', ')}) m/s² is a tilt of (${tilt.join(', ')}) g`);
  }


  // Turned, the corners are the turned page's; and a mouse leaves as a finger does where the
  // page also reports a touch screen (a touch laptop, a touch-emulating browser).
  await fourCorners('touch', 'the phone turned in play');
  await page.tapElement(kPlayButton);
  await fourCorners('mouse', 'a mouse beside the touch screen');

  // A browser that prefers German (navigator.languages): the page opened again speaks German,
  // its catalogue read from the packed /locale.
  await page.send('Page.addScriptToEvaluateOnNewDocument',
    { source: "Object.defineProperty(navigator, 'languages', { get: () => ['de-DE', 'de', 'en'] });" });
  await page.load({ at: '' });
  const german = await page.pastSplash();
  await shot('menu-de');
  check(german.language === 'de' && german.state === 'MenuState',
    `with navigator.languages de-DE the page speaks German (${german.language}, ${german.state})`);
  await page.tapElement('Canvas/MenuPanel/SettingsButton');
  const settings = await page.stats();
  check(settings.state === 'SettingsState', `the German menu's Settings opens the settings (${settings.state})`);

} catch (error) {
  check(false, `the page got through the test (${error.message})\n${page.log()}`);
}
check(errors.length === 0, `the console shows no error${errors.length ? ':\n  ' + errors.join('\n  ') : ''}`);
await page.close();

// What goes wrong while the page loads, or later, is said on the page in words, with a way to
// try again; a fresh browser for these, whose console is expected to hold the failures.
const kFailures = [
  { what: 'a browser without WebAssembly', before: 'delete window.WebAssembly;', says: /has no WebAssembly/ },
  { what: 'the data that never arrives', fail: /\/fireworks\.data$/, says: /could not be downloaded \(fireworks\.data\)/ },
  { what: 'the WebAssembly not found', answer: [/\/fireworks\.wasm$/, 404, ''], says: /could not be downloaded \(fireworks\.wasm \(404/ },
  { what: 'a damaged WebAssembly', answer: [/\/fireworks\.wasm$/, 200, 'not a module'], says: /could not start: this browser refused its WebAssembly/ },
  { what: 'an abort in play', after: "abort('a test of the page')", says: /stopped because of an error.*a test of the page/ },
  // In the browser's language, as the toy would speak it: the first of navigator.languages the
  // toy has (pt-PT has no catalogue of its own; pt_BR is no stand-in for it).
  { what: 'the data that never arrives, in German', before: "Object.defineProperty(navigator, 'languages', { get: () => ['de-DE', 'en'] });",
    fail: /\/fireworks\.data$/, says: /^Das Spielzeug konnte nicht heruntergeladen werden \(fireworks\.data\)\. /, retry: 'Erneut versuchen', lang: 'de' },
  { what: 'a browser without WebAssembly, in Ukrainian after a language the toy lacks',
    before: "delete window.WebAssembly; Object.defineProperty(navigator, 'languages', { get: () => ['pt-PT', 'uk-UA'] });",
    says: /^Цей браузер не може запустити іграшку/, retry: 'Спробувати ще раз', lang: 'uk' },
];
const failing = await OpenPage(pageFolder, { width: kWidth, height: kHeight });
try {
  await failing.send('Fetch.enable', { patterns: [{ urlPattern: '*fireworks*' }] });
  let current = null;
  failing.listen((m) => {
    if (m.method !== 'Fetch.requestPaused') return;
    const { requestId, request } = m.params;
    const at = new URL(request.url).pathname;
    if (current?.fail?.test(at)) failing.send('Fetch.failRequest', { requestId, errorReason: 'ConnectionFailed' });
    else if (current?.answer?.[0].test(at))
      failing.send('Fetch.fulfillRequest', { requestId, responseCode: current.answer[1], responseHeaders: [{ name: 'Content-Type', value: 'application/wasm' }],
        body: Buffer.from(current.answer[2]).toString('base64') });
    else failing.send('Fetch.continueRequest', { requestId });
  });
  const kSaid = `new Promise((resolve) => { let n = 3000; const f = () => { const s = document.getElementById('loading');
    if (s && s.dataset.state === 'failed' || --n <= 0) resolve(s ? { state: s.dataset.state, shown: !s.hidden, text: document.getElementById('loading-text').textContent,
      retry: !document.getElementById('loading-retry').hidden, retryText: document.getElementById('loading-retry').textContent,
      lang: document.documentElement.lang } : null); else requestAnimationFrame(f); }; f(); })`;
  for (const failure of kFailures) {
    current = failure;
    const added = failure.before ? await failing.send('Page.addScriptToEvaluateOnNewDocument', { source: failure.before }) : null;
    if (failure.after) {
      await failing.load({ at: '' });
      await failing.evaluate(`try { ${failure.after} } catch (e) { /* the abort throws */ }`);
    } else {
      await failing.send('Page.navigate', { url: `${failing.origin}/` });
    }
    const said = await failing.evaluate(kSaid);
    if (added) await failing.send('Page.removeScriptToEvaluateOnNewDocument', { identifier: added.identifier });
    check(said && said.state === 'failed' && said.shown && said.retry && failure.says.test(said.text) &&
      said.retryText === (failure.retry ?? 'Try again') && said.lang === (failure.lang ?? 'en'),
      `${failure.what}: the page says so, with ${said?.retryText} ("${said?.text}", lang ${said?.lang})`);
  }

  // A browser that gives a page no full screen (Safari on an iPhone): the switch is greyed out,
  // a tap on it asks nothing and changes nothing.
  current = null;
  const noFullScreen = await failing.send('Page.addScriptToEvaluateOnNewDocument', {
    source: "Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => false });" });
  await failing.load({ at: '' });
  if ((await failing.pastSplash()).dialogs_open > 0) await failing.tapElement(kOkButton);
  await failing.tapElement('Canvas/MenuPanel/SettingsButton');
  await failing.tapElement(kPinningToggle);
  const greyed = await failing.stats();
  const stored = await failing.evaluate(readPinning);
  await failing.send('Page.removeScriptToEvaluateOnNewDocument', { identifier: noFullScreen.identifier });
  check(greyed.dialogs_open === 0 && stored !== 1,
    `without the browser's full screen App Pinning's switch is greyed out (${greyed.dialogs_open} dialogs open after a tap on it, ${kPinningKey} ${stored})`);

  // The server gives the folder's own files and nothing else: the build folder above it holds
  // CMakeCache.txt, which no path may reach.
  const get = (at, headers = {}) => new Promise((resolve, reject) => {
    http.get(`${failing.origin}${at}`, { headers }, (response) => {
      let length = 0;
      response.on('data', (d) => { length += d.length; });
      response.on('end', () => resolve({ status: response.statusCode, encoding: response.headers['content-encoding'] || '', length }));
    }).on('error', reject);
  });
  const wasmSize = fs.statSync(path.join(pageFolder, 'fireworks.wasm')).size;
  for (const [at, headers, expected] of [
    ['/../CMakeCache.txt', {}, { status: 404 }], ['/%2e%2e/CMakeCache.txt', {}, { status: 404 }],
    ['/..%2fCMakeCache.txt', {}, { status: 404 }], ['/icongen', {}, { status: 404 }],
    ['/fireworks.wasm', {}, { status: 200, encoding: '', length: wasmSize }],
    ['/fireworks.wasm', { 'Accept-Encoding': 'gzip;q=0, br' }, { status: 200, encoding: '', length: wasmSize }],
    ['/fireworks.wasm', { 'Accept-Encoding': 'deflate, gzip' }, { status: 200, encoding: 'gzip' }],
  ]) {
    const got = await get(at, headers);
    check(Object.entries(expected).every(([k, v]) => got[k] === v),
      `the server answers ${at} ${JSON.stringify(headers)} with ${JSON.stringify(expected)} (${JSON.stringify(got)})`);
  }
} catch (error) {
  check(false, `the failures were shown (${error.message})\n${failing.log()}`);
}
await failing.close();
clearTimeout(guard);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
