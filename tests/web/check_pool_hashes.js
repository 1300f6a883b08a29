// The pinned pool hashes of the native determinism test, computed by the
// WebAssembly build under Node.js: node check_pool_hashes.js WEB_BUILD_DIR
// Runs the build's web_pool_hashes program and compares each line with the
// hashes pinned in tests/determinism_test.cpp.
'use strict';

const { execFileSync } = require('child_process');
const path = require('path');
const { pinnedPoolHashes } = require('./pins');

const buildDir = process.argv[2];
if (!buildDir) {
  console.error('Usage: node check_pool_hashes.js WEB_BUILD_DIR');
  process.exit(2);
}

const pins = pinnedPoolHashes();
// This Emscripten's runtime trips over Node's own fetch; the program needs none.
const output = execFileSync(process.execPath, ['--no-experimental-fetch', path.join(buildDir, 'web_pool_hashes.js')],
  { encoding: 'utf8' });
const expected = { random: pins.random, snake: pins.snake, froggy: pins.froggy, 'random-library-trig': pins.random };
let failures = 0;
let seen = 0;
for (const line of output.trim().split('\n')) {
  const [kind, hash] = line.split(' ');
  if (!(kind in expected)) continue;
  seen++;
  const ok = hash === expected[kind];
  if (!ok) failures++;
  console.log(`${ok ? 'same' : 'DIFFERENT'}  ${kind.padEnd(20)} wasm ${hash}  pinned ${expected[kind]}`);
}
if (seen !== Object.keys(expected).length) {
  console.error(`expected ${Object.keys(expected).length} pools, the program printed ${seen}:\n${output}`);
  failures++;
}
console.log(`${seen - failures} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
