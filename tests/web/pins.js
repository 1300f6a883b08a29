// The pool hashes pinned by the native determinism test, read from its source
// so the browser's checks never keep a copy that could drift from it.
'use strict';

const fs = require('fs');
const path = require('path');

const SOURCE = path.join(__dirname, '..', 'determinism_test.cpp');

function pinnedPoolHashes() {
  const text = fs.readFileSync(SOURCE, 'utf8');
  const find = (pattern, what) => {
    const match = pattern.exec(text);
    if (!match) throw new Error(`no pinned hash for ${what} in ${SOURCE}`);
    return match[1];
  };
  return {
    random: find(/RANDOM_POOL_HASH\[\] = "([0-9a-f]{16})"/, 'the random pool'),
    snake: find(/SWIMMER_INITIALIZATION_SNAKE, "([0-9a-f]{16})"/, 'the snake pool'),
    froggy: find(/SWIMMER_INITIALIZATION_FROGGY, "([0-9a-f]{16})"/, 'the froggy pool'),
  };
}

// The hash the pins use: FNV-1a, 64 bits, as 16 hexadecimal digits.
function fnv1a64(bytes) {
  let hash = 14695981039346656037n;
  for (const byte of bytes) {
    hash ^= BigInt(byte);
    hash = (hash * 1099511628211n) & 0xffffffffffffffffn;
  }
  return hash.toString(16).padStart(16, '0');
}

module.exports = { pinnedPoolHashes, fnv1a64 };
