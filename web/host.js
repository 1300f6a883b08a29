// The page's host: puts the pool's frames on the canvas, passes the mouse,
// wheel, touch and keys to the WebAssembly module, paces the frames with the
// browser's animation callback, and keeps the pool files in the browser's
// storage (IndexedDB) so the pool is there again at the next visit.
//
// Page options (query string), for trying and testing:
//   seed=N&kind=random|neighborhoods|froggies  a new pool from that seed, as the desktop runner starts one
//   size=WxH                         a drawing area of fixed size instead of the page's
//   swimbots=N                       swimbots added until N live (a crowded pool)
//   paused=1                         frames are drawn but not computed until resumed
'use strict';

(() => {
  const FRAME_MILLISECONDS = 33; // a frame lasts at least this long, as on the desktop
  const SAVE_DELAY_MILLISECONDS = 1500; // after input, the files reach the browser's storage
  const AUTOSAVE_MILLISECONDS = 60000; // the recent pool is saved this often while the page is open
  const FOLDER = '/tidemere';
  const KINDS = { random: 0, neighborhoods: 1, froggies: 2 }; // as the desktop runner names them

  const canvas = document.getElementById('pool');
  const stage = document.getElementById('stage');
  const statusText = document.getElementById('status');
  const context = canvas.getContext('2d', { alpha: false });
  const options = new URLSearchParams(window.location.search);

  // What the page's tests and the status line read.
  const state = {
    ready: false,
    paused: options.get('paused') === '1',
    framesShown: 0, // frames computed and put on the canvas
    computeMilliseconds: 0, // spent in the module's frames, for the frame rate shown
    failed: null,
  };
  window.tidemere = state;

  let module = null;
  let image = null;
  let lastFrameStart = 0;
  let saveTimer = 0;

  function fixedSize() {
    const match = /^(\d+)x(\d+)$/.exec(options.get('size') || '');
    return match ? { width: Number(match[1]), height: Number(match[2]) } : null;
  }

  function pageSize() {
    const fixed = fixedSize();
    if (fixed) return fixed;
    return { width: Math.max(1, stage.clientWidth), height: Math.max(1, stage.clientHeight) };
  }

  function sizeCanvas(size) {
    canvas.width = size.width;
    canvas.height = size.height;
    canvas.style.width = size.width + 'px';
    canvas.style.height = size.height + 'px';
  }

  // The module's RGBA pixels into the canvas, as they are now.
  function putFrame() {
    const width = module._web_canvas_width();
    const height = module._web_canvas_height();
    if (width <= 0 || height <= 0) return;
    if (!image || image.width !== width || image.height !== height) image = context.createImageData(width, height);
    const start = module._web_canvas_pixels();
    image.data.set(module.HEAPU8.subarray(start, start + width * height * 4));
    context.putImageData(image, 0, 0);
  }

  function fail(message) {
    state.failed = message;
    statusText.textContent = message;
    console.error(message);
  }

  // One computed frame per animation callback at most, and only once the
  // frame's time has passed: a frame that takes longer than that leaves the
  // browser its turn between frames, so the page never freezes.
  function tick(now) {
    if (state.failed) return;
    if (!state.paused && now - lastFrameStart >= FRAME_MILLISECONDS) {
      lastFrameStart = now; // a stall is not followed by a burst
      const before = performance.now();
      module._web_frame();
      state.computeMilliseconds += performance.now() - before;
      state.framesShown++;
      putFrame();
    }
    window.requestAnimationFrame(tick);
  }

  // --- files -------------------------------------------------------------

  function syncToStorage() {
    if (saveTimer) clearTimeout(saveTimer);
    saveTimer = 0;
    return new Promise((resolve) => module.FS.syncfs(false, (error) => {
      if (error) console.warn('Tidemere: the files did not reach the browser storage', error);
      resolve();
    }));
  }

  // Slot saves and other file changes follow input: store them soon after.
  function syncSoon() {
    if (saveTimer) clearTimeout(saveTimer);
    saveTimer = setTimeout(syncToStorage, SAVE_DELAY_MILLISECONDS);
  }

  function saveRecentPool() {
    if (!state.ready) return Promise.resolve();
    module.ccall('web_save_pool', 'number', ['string'], [module.UTF8ToString(module._web_recent_pool_file_name())]);
    return syncToStorage();
  }

  function downloadPool() {
    const name = 'download.tdm';
    if (!module.ccall('web_save_pool', 'number', ['string'], [name])) {
      fail('The pool could not be saved for the download.');
      return;
    }
    const bytes = module.FS.readFile(name);
    module.FS.unlink(name);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = 'tidemere-pool-' + module._web_time() + '.tdm';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  async function openPoolFile(file) {
    const name = 'opened.tdm';
    module.FS.writeFile(name, new Uint8Array(await file.arrayBuffer()));
    const opened = module.ccall('web_open_pool', 'number', ['string'], [name]);
    module.FS.unlink(name);
    statusText.textContent = opened ? 'Opened ' + file.name : file.name + ' is not a pool file this version can open';
    if (opened) putFrame();
    syncSoon();
  }

  // --- input -------------------------------------------------------------

  // Keys as the desktop program's commands know them: keys that type a
  // character by that character, the others by their place on the keyboard,
  // and letters by place when the layout's letter is not a Latin one.
  const CHARACTER_KEYS = {
    Backspace: 8, Tab: 9, Enter: 13, Escape: 27, ' ': 32, Delete: 46, '=': 187, '+': 187, '-': 189,
    ';': 186, ',': 188, '.': 190, '/': 191, '`': 192, '[': 219, '\\': 220, ']': 221, "'": 222,
  };
  const PLACE_KEYS = {
    Insert: 45, Home: 36, PageUp: 33, End: 35, PageDown: 34, ArrowRight: 39, ArrowLeft: 37, ArrowDown: 40,
    ArrowUp: 38, NumpadDivide: 111, NumpadMultiply: 106, NumpadSubtract: 109, NumpadAdd: 107, NumpadEnter: 13,
    NumpadDecimal: 110, ShiftLeft: 16, ShiftRight: 16, ControlLeft: 17, ControlRight: 17, AltLeft: 18, AltRight: 18,
  };

  function virtualKey(event) {
    const code = event.code || '';
    if (/^F([1-9]|1[0-2])$/.test(code)) return 111 + Number(code.slice(1));
    if (/^Numpad[0-9]$/.test(code)) return 96 + Number(code.slice(6));
    if (code in PLACE_KEYS) return PLACE_KEYS[code];
    const key = event.key || '';
    if (key.length === 1) {
      const lower = key.toLowerCase();
      if (lower >= 'a' && lower <= 'z') return lower.toUpperCase().charCodeAt(0);
      if (lower >= '0' && lower <= '9') return lower.charCodeAt(0);
    }
    if (key in CHARACTER_KEYS) return CHARACTER_KEYS[key];
    if (/^Key[A-Z]$/.test(code)) return code.charCodeAt(3);
    return 0;
  }

  function pointInCanvas(event) {
    const box = canvas.getBoundingClientRect();
    return { x: Math.floor(event.clientX - box.left), y: Math.floor(event.clientY - box.top) };
  }

  // Mouse buttons: 0 left, 1 right; others do nothing.
  function commandButton(event) {
    if (event.button === 0) return 0;
    if (event.button === 2) return 1;
    return -1;
  }

  function attachInput() {
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    canvas.addEventListener('pointerdown', (event) => {
      const button = event.pointerType === 'mouse' ? commandButton(event) : 0; // a touch is a left press
      if (button < 0) return;
      canvas.focus();
      canvas.setPointerCapture(event.pointerId);
      const p = pointInCanvas(event);
      module._web_mouse_move(p.x, p.y);
      module._web_mouse_press(button, p.x, p.y);
      event.preventDefault();
    });
    canvas.addEventListener('pointermove', (event) => {
      const p = pointInCanvas(event);
      module._web_mouse_move(p.x, p.y);
    });
    const release = (event) => {
      const button = event.pointerType === 'mouse' ? commandButton(event) : 0;
      if (button < 0) return;
      const p = pointInCanvas(event);
      module._web_mouse_release(button, p.x, p.y);
      syncSoon();
    };
    canvas.addEventListener('pointerup', release);
    canvas.addEventListener('pointercancel', () => module._web_focus_lost());
    canvas.addEventListener('wheel', (event) => {
      event.preventDefault();
      // Away from the user zooms in, one step per notch however the browser counts.
      if (event.deltaY !== 0) module._web_wheel(event.deltaY < 0 ? 1 : -1);
    }, { passive: false });
    window.addEventListener('blur', () => module._web_focus_lost());
    window.addEventListener('keydown', (event) => {
      if (event.target instanceof HTMLInputElement) return;
      const key = virtualKey(event);
      if (key === 0 || event.ctrlKey || event.metaKey) return; // the browser's own shortcuts stay its own
      event.preventDefault();
      module._web_key(key);
      syncSoon();
    });
    window.addEventListener('resize', () => {
      if (fixedSize()) return;
      const size = pageSize();
      sizeCanvas(size);
      module._web_resize(size.width, size.height);
      putFrame();
    });
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') saveRecentPool();
    });
    window.addEventListener('pagehide', () => saveRecentPool());
    setInterval(saveRecentPool, AUTOSAVE_MILLISECONDS);
    document.getElementById('download').addEventListener('click', downloadPool);
    document.getElementById('open').addEventListener('change', (event) => {
      const file = event.target.files[0];
      event.target.value = '';
      if (file) openPoolFile(file);
    });
  }

  // --- start ---------------------------------------------------------------

  async function start() {
    module = await createTidemere({
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAssertion: (text) => {
        fail(text);
        window.alert('Tidemere stopped: ' + text);
      },
      // The program's message box: a file that could not be saved, and the like.
      onMessage: (title, text) => {
        statusText.textContent = title + ': ' + text;
        console.warn(title + ': ' + text);
        window.alert(title + '\n\n' + text);
      },
    });
    // The pool files live in the browser's storage, under the program's folder.
    module.FS.mkdir(FOLDER);
    module.FS.mount(module.IDBFS, {}, FOLDER);
    await new Promise((resolve) => module.FS.syncfs(true, (error) => {
      if (error) console.warn('Tidemere: the browser storage could not be read', error);
      resolve();
    }));
    module.FS.chdir(FOLDER);

    const size = pageSize();
    sizeCanvas(size);
    if (options.has('seed')) {
      const kind = KINDS[options.get('kind') || 'random'];
      module._web_start_seeded(size.width, size.height, Number(options.get('seed')) >>> 0, kind === undefined ? 0 : kind);
    } else {
      module._web_start(size.width, size.height);
    }
    if (options.has('swimbots')) module._web_crowd_pool(Number(options.get('swimbots')));
    putFrame();
    attachInput();
    state.ready = true;
    statusText.textContent = '';
    setInterval(() => {
      if (state.failed || !state.framesShown) return;
      statusText.textContent = module._web_living_swimbots() + ' swimbots, time ' + module._web_time();
    }, 1000);
    canvas.focus();
    window.requestAnimationFrame(tick);
  }

  // For the page's tests: the module's calls, and the pool run ahead without drawing.
  state.module = () => module;
  state.computeFrames = (frames) => {
    module._web_compute_frames(frames);
    module._web_draw();
    putFrame();
  };
  state.saveRecentPool = saveRecentPool;

  start().catch((error) => fail('Tidemere could not start: ' + error));
})();
