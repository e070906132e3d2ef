// SPDX-License-Identifier: GPL-3.0-or-later
// The page's WebAssembly uses the browser's SIMD: the build's flags could drop it silently, and
// the page would then draw its sparks several times slower with nothing else to show for it.
// Reads the built module with wabt's disassembler and counts its SIMD instructions (those under
// the 0xfd prefix), and looks for the saturating byte and word adds that only the spark
// compositor's SSE2 path makes (_mm_adds_epu8, _mm_adds_epu16).
//
//   node tests/web/wasm_simd_test.mjs PAGE_FOLDER
// Exits 77 (skipped) when the page is not built or wasm-objdump is missing (scripts/web.sh
// installs it).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

const wasm = path.join(process.argv[2] || 'build-web/app', 'fireworks.wasm');
if (!fs.existsSync(wasm)) {
  console.log(`skipped: ${wasm} is not built (scripts/web.sh build)`);
  process.exit(77);
}
let listing;
try {
  listing = execFileSync('wasm-objdump', ['-d', wasm], { maxBuffer: 1 << 30, encoding: 'utf8' });
} catch (error) {
  if (error.code === 'ENOENT') {
    console.log('skipped: wasm-objdump is missing (Debian\'s wabt; scripts/web.sh installs it)');
    process.exit(77);
  }
  throw error;
}
// A line of the listing: " offset: bytes | instruction immediates".
const counts = new Map();
for (const line of listing.split('\n')) {
  const match = /^ *[0-9a-f]+: fd [^|]*\| *([a-z0-9_.]+)/.exec(line);
  if (match) counts.set(match[1], (counts.get(match[1]) || 0) + 1);
}
const total = [...counts.values()].reduce((a, b) => a + b, 0);
const missing = ['i8x16.add_sat_u', 'i16x8.add_sat_u'].filter((op) => !counts.has(op));
console.log(`${wasm}: ${total} SIMD instructions, ${counts.size} kinds`);
if (total === 0) {
  console.log('FAIL: no SIMD instruction at all: the page is built without -msimd128');
  process.exit(1);
}
if (missing.length > 0) {
  console.log(`FAIL: no ${missing.join(' nor ')}: the compositor's SSE2 path is not in the page (-msse2)`);
  process.exit(1);
}
console.log('1 passed, 0 failed');
