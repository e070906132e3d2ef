// SPDX-License-Identifier: GPL-3.0-or-later
// A first visit to the page as the served files reach a browser: the bytes each file took on
// the wire (DevTools' encodedDataLength: headers and body, compressed where the server
// compressed it) and the time from the navigation to the toy's first frame, on a network
// throttled to KBITS kbit/s (2000 by default; 0 leaves it unthrottled).
//
//   node bench/web-load.mjs [PAGE_FOLDER] [KBITS]
import path from 'node:path';

import { OpenPage, WhyNot } from '../tests/web/Page.mjs';

const folder = path.resolve(process.argv[2] || 'build-web/app');
const kbits = Number(process.argv[3] ?? 2000);
const why = WhyNot(folder);
if (why) {
  console.error(`web-load: ${why}`);
  process.exit(1);
}

const requests = new Map();
const page = await OpenPage(folder, {
  width: 390, height: 844,
  onEvent(m) {
    if (m.method === 'Network.responseReceived')
      requests.set(m.params.requestId, { url: m.params.response.url, encoding: m.params.response.headers['Content-Encoding'] || m.params.response.headers['content-encoding'] || '' });
    else if (m.method === 'Network.loadingFinished' && requests.has(m.params.requestId))
      requests.get(m.params.requestId).bytes = m.params.encodedDataLength;
  },
});
try {
  await page.send('Network.enable');
  await page.send('Network.setCacheDisabled', { cacheDisabled: true });
  if (kbits > 0)
    await page.send('Network.emulateNetworkConditions', {
      offline: false, latency: 0, downloadThroughput: (kbits * 1000) / 8, uploadThroughput: (kbits * 1000) / 8,
    });
  await page.load({ at: '' });
  // The frame after the toy's start line: its first frame, in the page's time since the navigation.
  const firstFrame = await page.evaluate('new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())))');
  let total = 0;
  for (const r of requests.values()) {
    if (r.bytes === undefined) continue;
    total += r.bytes;
    console.log(`${new URL(r.url).pathname.padEnd(18)} ${String(r.bytes).padStart(9)} bytes${r.encoding ? ` (${r.encoding})` : ''}`);
  }
  console.log(`first visit: ${total} bytes transferred; the first frame ${(firstFrame / 1000).toFixed(2)} s after the navigation` +
    (kbits > 0 ? ` at ${kbits} kbit/s` : ' (unthrottled)'));
} finally {
  await page.close();
}
