// The page in headless Chromium, driven like a user:
//   node page_test.js WEB_DIR DESKTOP_BUILD_DIR [--frame-rates]
// WEB_DIR is what scripts/build-web.sh built; DESKTOP_BUILD_DIR holds the
// desktop build's tidemere-batch, the reference for the pool and the picture.
// Checks that the pool runs, a click selects a swimbot, a key opens a panel,
// the pool comes back after a reload, a pool downloaded from the page equals
// the desktop's for the same start, and the canvas looks like the desktop's
// picture. Any error in the page's console fails it. Leaves page.png and
// desktop.png in WEB_DIR/test-output to look at. --frame-rates also prints
// the frames per second at 200 and 1000 swimbots.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { pinnedPoolHashes, fnv1a64 } = require('./pins');

const [webDir, desktopDir] = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const measureFrameRates = process.argv.includes('--frame-rates');
if (!webDir || !desktopDir) {
  console.error('Usage: node page_test.js WEB_DIR DESKTOP_BUILD_DIR [--frame-rates]');
  process.exit(2);
}
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const SIZE = { width: 500, height: 520 }; // the desktop window's drawing area and the pins' too
const PINNED_FRAMES = 3000; // the frames the pinned pools run
const outputDir = path.join(webDir, 'test-output');

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png' };

// A static server on the loopback, as any static host would serve the folder.
function serve(folder) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let failures = 0;
let passes = 0;
function check(ok, what, detail = '') {
  if (ok) passes++;
  else failures++;
  console.log(`${ok ? 'ok  ' : 'FAIL'}  ${what}${detail ? ' (' + detail + ')' : ''}`);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function openPage(browser, url, consoleErrors) {
  const page = await browser.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') consoleErrors.push(message.text());
  });
  page.on('pageerror', (error) => consoleErrors.push(String(error)));
  page.on('requestfailed', (request) => consoleErrors.push('request failed: ' + request.url()));
  await page.setViewport({ width: 800, height: 640 });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.tidemere && (window.tidemere.ready || window.tidemere.failed), { timeout: 60000 });
  const failed = await page.evaluate(() => window.tidemere.failed);
  if (failed) throw new Error('the page did not start: ' + failed);
  return page;
}

const call = (page, name, ...args) => page.evaluate((n, a) => window.tidemere.module()['_' + n](...a), name, args);

async function clickCanvas(page, x, y) {
  const box = await (await page.$('#pool')).boundingBox();
  await page.mouse.click(box.x + x + 0.5, box.y + y + 0.5);
}

// The pool runs, a click on a swimbot selects it, F1 opens the help.
async function checkRunningPage(page) {
  const t0 = await call(page, 'web_time');
  await sleep(1500);
  const t1 = await call(page, 'web_time');
  check(t1 > t0, 'the pool runs', `time ${t0} -> ${t1}`);

  // Held still while aiming, so the swimbot is where it was found.
  await page.evaluate(() => { window.tidemere.paused = true; });
  const packed = await call(page, 'web_pixel_of_a_visible_swimbot');
  check(packed >= 0, 'a swimbot is in view');
  if (packed >= 0) {
    await clickCanvas(page, packed % 65536, Math.floor(packed / 65536));
    const selected = await call(page, 'web_selected_swimbot');
    check(selected >= 0, 'a click on it selects it', `slot ${selected}`);
  }
  await page.evaluate(() => { window.tidemere.paused = false; });

  check((await call(page, 'web_help_open')) === 0, 'no help before the key');
  await page.keyboard.press('F1');
  check((await call(page, 'web_help_open')) === 1, 'F1 opens the help panel');
  await page.keyboard.press('Escape');

  // The time controls: Space pauses, '.' computes one frame, Space resumes.
  await page.keyboard.press('Space');
  await sleep(300);
  const paused = await call(page, 'web_time');
  await sleep(800);
  const stillPaused = await call(page, 'web_time');
  await page.keyboard.press('.');
  await sleep(300);
  const stepped = await call(page, 'web_time');
  check(stillPaused === paused && stepped === paused + 1, 'Space pauses and . steps one frame',
        `${paused} -> ${stillPaused} -> ${stepped}`);
  await page.keyboard.press('Space');
  await sleep(500);
  check((await call(page, 'web_time')) > stepped, 'Space resumes');
}

// The pool saved in the browser's storage comes back at the next visit.
async function checkReload(page) {
  await page.evaluate(() => { window.tidemere.paused = true; });
  await page.evaluate(() => window.tidemere.saveRecentPool());
  const saved = await call(page, 'web_time');
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.tidemere && window.tidemere.ready, { timeout: 60000 });
  const restored = await call(page, 'web_time');
  check(restored >= saved && saved > 0, 'the pool comes back after a reload', `saved at ${saved}, back at ${restored}`);
}

async function downloadedFile(page, folder, clickSelector) {
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  await page.click(clickSelector);
  for (let i = 0; i < 100; i++) {
    const done = fs.readdirSync(folder).filter((f) => f.endsWith('.tdm'));
    if (done.length > 0) return path.join(folder, done[0]);
    await sleep(100);
  }
  return null;
}

// The pixels of a PNG file, decoded by the page itself.
async function pngPixels(page, file) {
  const data = 'data:image/png;base64,' + fs.readFileSync(file).toString('base64');
  return page.evaluate(async (url) => {
    const image = new Image();
    image.src = url;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return Array.from(context.getImageData(0, 0, image.width, image.height).data);
  }, data);
}

// The colour most pixels have (the water) and its share, colours rounded to 5 bits a channel.
function dominantColour(rgba) {
  const counts = new Map();
  for (let i = 0; i < rgba.length; i += 4) {
    const key = ((rgba[i] >> 3) << 10) | ((rgba[i + 1] >> 3) << 5) | (rgba[i + 2] >> 3);
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  let best = 0;
  let count = 0;
  for (const [key, n] of counts) if (n > count) [best, count] = [key, n];
  return { colour: best, share: count / (rgba.length / 4) };
}

// A seeded start in the page equals the desktop's: the downloaded pool after
// the pinned run hashes to the pin, and opening it back in the page works.
// The canvas then looks like the desktop's picture of the same pool.
async function checkSameBitsAndPicture(browser, baseUrl, consoleErrors) {
  const page = await openPage(browser, `${baseUrl}/?seed=1234&kind=random&size=${SIZE.width}x${SIZE.height}&paused=1`,
    consoleErrors);
  await page.evaluate((frames) => window.tidemere.computeFrames(frames), PINNED_FRAMES);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tidemere-download-'));
  const file = await downloadedFile(page, folder, '#download');
  check(file !== null, 'the pool downloads');
  if (file === null) return;
  const bytes = fs.readFileSync(file);
  const pinned = pinnedPoolHashes().random;
  check(fnv1a64(bytes) === pinned, `the downloaded pool after ${PINNED_FRAMES} frames is the desktop's`,
    `${fnv1a64(bytes)} vs pinned ${pinned}`);
  const desktopFile = path.join(folder, 'desktop.tdm');
  execFileSync(path.join(desktopDir, 'tidemere-batch'), ['new', '--kind', 'random', '--seed', '1234', '--frames',
    String(PINNED_FRAMES), '--out', desktopFile], { stdio: 'ignore' });
  check(Buffer.compare(bytes, fs.readFileSync(desktopFile)) === 0, 'byte for byte the desktop runner\'s file');

  // Opening the file in the page: the same pool, so the same time.
  const input = await page.$('#open');
  await input.uploadFile(file);
  await page.waitForFunction(() => /Opened/.test(document.getElementById('status').textContent), { timeout: 10000 });
  check((await call(page, 'web_time')) === PINNED_FRAMES, 'the downloaded file opens in the page');

  fs.mkdirSync(outputDir, { recursive: true });
  const pagePicture = path.join(outputDir, 'page.png');
  await (await page.$('#pool')).screenshot({ path: pagePicture });
  const desktopPicture = path.join(outputDir, 'desktop.png');
  execFileSync(path.join(desktopDir, 'tidemere-batch'), ['snapshot', '--in', file, '--out', desktopPicture],
    { stdio: 'ignore' });
  const pageWater = dominantColour(await pngPixels(page, pagePicture));
  const desktopWater = dominantColour(await pngPixels(page, desktopPicture));
  check(pageWater.colour === desktopWater.colour && Math.abs(pageWater.share - desktopWater.share) < 0.25,
    'the canvas shows the desktop\'s water', `${pageWater.colour.toString(16)} on ${(pageWater.share * 100).toFixed(0)}% ` +
    `vs ${desktopWater.colour.toString(16)} on ${(desktopWater.share * 100).toFixed(0)}%`);
  fs.rmSync(folder, { recursive: true, force: true });
  await page.close();
}

// Frames per second as the page paces them, and the module's own time per frame.
async function frameRate(browser, baseUrl, swimbots, consoleErrors) {
  const page = await openPage(browser, `${baseUrl}/?seed=4242&size=${SIZE.width}x${SIZE.height}&swimbots=${swimbots}`,
    consoleErrors);
  const living = await call(page, 'web_living_swimbots');
  await sleep(1000);
  const before = await page.evaluate(() => [window.tidemere.framesShown, window.tidemere.computeMilliseconds, performance.now()]);
  await sleep(8000);
  const after = await page.evaluate(() => [window.tidemere.framesShown, window.tidemere.computeMilliseconds, performance.now()]);
  const frames = after[0] - before[0];
  console.log(`frame rate: ${living} swimbots: ${(frames / ((after[2] - before[2]) / 1000)).toFixed(1)} frames/s paced, ` +
    `${((after[1] - before[1]) / frames).toFixed(1)} ms per frame computed and drawn`);
  await page.close();
}

async function main() {
  const server = await serve(webDir);
  const baseUrl = `http://127.0.0.1:${server.address().port}`;
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
  });
  const consoleErrors = [];
  try {
    const page = await openPage(browser, baseUrl + '/', consoleErrors);
    await checkRunningPage(page);
    await checkReload(page);
    await page.close();
    await checkSameBitsAndPicture(browser, baseUrl, consoleErrors);
    if (measureFrameRates) {
      await frameRate(browser, baseUrl, 200, consoleErrors);
      await frameRate(browser, baseUrl, 1000, consoleErrors);
    }
  } catch (error) {
    check(false, 'the page test ran to its end', String(error && error.stack || error));
  } finally {
    await browser.close();
    server.close();
  }
  check(consoleErrors.length === 0, 'no errors in the page\'s console', consoleErrors.join(' | '));
  console.log(`${passes} passed, ${failures} failed`);
  process.exit(failures === 0 ? 0 : 1);
}

main();
