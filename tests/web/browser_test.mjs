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
import path from 'node:path';

import { DecodePng, kOkButton, kPlayButton, kSkipStatus, OpenPage, WhyNot } from './Page.mjs';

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
  else if (m.method === 'Log.entryAdded' && m.params.entry.level === 'error')
    errors.push(`browser error: ${m.params.entry.text} ${m.params.entry.url || ''}`);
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

// The sky with no firework and no spark left (the show off: nothing launches by itself).
const quietSky = () => page.statsWhen((s) => s.particles_alive === 0 && s.fireworks_alive === 0);
// Two fingers land together in play and stay (a held finger launches again and again, so the
// picture has bursts however long the frames take), then lift. Both stay clear of the
// directions' card in the middle of the screen.
async function twoFingers(at) {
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
  const [width, height] = await page.evaluate('[window.innerWidth, window.innerHeight]');
  const before = await page.stats();
  for (const at of [[3, 3], [width - 4, 3], [width - 4, height - 4], [3, height - 4]])
    await (how === 'mouse' ? page.click(at) : page.tap(at));
  const after = await page.stats();
  check(before.state === 'PlayState' && after.state === 'MenuState',
    `${what}: four corners ${how === 'mouse' ? 'clicked' : 'tapped'} clockwise at ${width}x${height} lead from play to the menu ` +
    `(${before.state}, then ${after.state})`);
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
  console.log(`page /: ${await page.load({ at: '' })}`);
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
  await page.tapElement('Canvas/SettingsPanel/TogglePanel/FireworksShowGroup/FireworksShowToggle');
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
clearTimeout(guard);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
