// SPDX-License-Identifier: GPL-3.0-or-later
// The storm in headless Chromium: ten fingers sweeping the page as in `fireworks-bench storm`
// (60 px a frame, one row each), for FRAMES frames at 1280x720; prints the toy's own work per
// frame (the browser's main-loop call: events, step, drawing commands), the time between frames
// (which also holds the browser's compositing and, with software WebGL, the rasterising), and the
// sparks alive.
//
//   node bench/web-storm.mjs [PAGE_FOLDER] [FRAMES] [QUERY]
// QUERY goes after the page's address: ?webgl keeps WebGL where it rasterises on the CPU.
import path from 'node:path';

import { OpenPage, WhyNot } from '../tests/web/Page.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const folder = path.resolve(process.argv[2] || path.join(here, '../build-web/app'));
const frames = Number(process.argv[3] || 600);
const query = process.argv[4] || '';
const kWidth = 1280, kHeight = 720, kFingers = 10;
const why = WhyNot(folder);
if (why) {
  console.log(`web storm: ${why}`);
  process.exit(1);
}

const page = await OpenPage(folder, { width: kWidth, height: kHeight, mobile: false, query });
const renderer = await page.load();
// The storm is in play, as on the desktop: past the splash and the menu first.
const playing = await page.toPlay();
if (playing.state !== 'PlayState') {
  console.log(`web storm: the page did not reach play (${playing.state})`);
  process.exit(1);
}
// The fingers are touch events the page dispatches to the canvas before each of the toy's
// frames, so that they move exactly 60 px a frame as in the desktop storm; the main loop's own
// hooks time every frame.
const done = page.evaluate(`new Promise((resolve) => {
  const w = window.fireworksBench = { work: [], period: [], sparks: 0, start: 0, last: 0, frame: 0 };
  const canvas = Module.canvas;
  const fingers = (frame) => {
    const touches = [];
    for (let f = 0; f < ${kFingers}; f++) {
      const travel = 60 * frame + 97 * f, span = ${kWidth} - 40, along = travel % (2 * span);
      const x = 20 + (along < span ? along : 2 * span - along), y = ${kHeight} - (f + 0.5) * ${kHeight} / ${kFingers};
      touches.push(new Touch({ identifier: f, target: canvas, clientX: x, clientY: y, pageX: x, pageY: y, screenX: x, screenY: y }));
    }
    return touches;
  };
  const touch = (type, touches, changed) => canvas.dispatchEvent(new TouchEvent(type,
    { touches, targetTouches: touches, changedTouches: changed, bubbles: true, cancelable: true }));
  Module.preMainLoop = () => {
    if (w.frame === ${frames}) {
      Module.preMainLoop = Module.postMainLoop = null;
      touch('touchend', [], fingers(w.frame));
      resolve(true);
      return;
    }
    const touches = fingers(w.frame);
    touch(w.frame === 0 ? 'touchstart' : 'touchmove', touches, touches);
    w.start = performance.now();
    if (w.last) w.period.push(w.start - w.last);
    w.last = w.start;
  };
  Module.postMainLoop = () => { w.work.push(performance.now() - w.start); w.frame++; };
})`);
let peakSparks = 0;
for (;;) {
  const finished = await Promise.race([done, page.framesLater(30).then(() => false)]);
  peakSparks = Math.max(peakSparks, (await page.stats()).particles_alive);
  if (finished) break;
}
const { work, period } = await page.evaluate('fireworksBench');
await page.close();
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(p * sorted.length) - 1))] || 0;
};
console.log(`web storm (headless Chromium${query ? ' ' + query : ''}; ${renderer}): ${work.length} frames | toy's work median ` +
  `${percentile(work, 0.5).toFixed(2)} ms p99 ${percentile(work, 0.99).toFixed(2)} ms | frame period median ` +
  `${percentile(period, 0.5).toFixed(2)} ms p99 ${percentile(period, 0.99).toFixed(2)} ms ` +
  `(${(1000 / Math.max(1e-9, percentile(period, 0.5))).toFixed(1)} fps) | peak sparks ${peakSparks}`);
