// Figures of the browser build in headless Chromium (SwiftShader), beside a trivial WebGL2 page in
// the same run that draws a drawing buffer of the game's size (it has the game's viewport tag, and its
// canvas the game's buffer): the busiest level's frame rate and frame-time spread while driving at
// 1280x720 and on a phone (844x390 and 390x844 at 3 device pixels a CSS pixel); the first menu frame
// after navigation on a first visit over loopback and over Chromium's Fast 4G with the CPU slowed 4
// times; a second visit with the server stopped (from the service worker's cache); the bytes of the
// page's files with brotli and with gzip. Exits 1 when a goal is missed unless --report-only.
// Usage: node perf.mjs [BUILD_WEB_DIR] [--seconds N] [--only fps|load] [--report-only]
// Needs chromium and the locked npm packages: installed by `tests/web/run deps`, which this runs
// when they are missing.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name) => (args.includes(name) ? args[args.indexOf(name) + 1] : undefined);
const dir = path.resolve(args[0] && !args[0].startsWith('--') ? args[0] : 'build-web');
const seconds = Number(option('--seconds')) || 6;
const only = option('--only');
const reportOnly = args.includes('--report-only');
if (only && !['fps', 'load'].includes(only)) {
  console.error('perf: --only takes fps or load');
  process.exit(2);
}
if (!fs.existsSync(path.join(dir, 'index.html'))) {
  console.error(`perf: no ${dir}/index.html (run scripts/web build)`);
  process.exit(2);
}

async function loadLib() {
  try {
    return await import('./lib.mjs');
  } catch (e) {
    if (e.code !== 'ERR_MODULE_NOT_FOUND') throw e;
    console.error('perf: installing chromium and the locked npm packages (tests/web/run deps)');
    const r = spawnSync(path.join(here, 'run'), ['deps'], { stdio: 'inherit' });
    if (r.status !== 0) {
      console.error('perf: could not install them: run `scripts/web test` once, then this again');
      process.exit(2);
    }
    return import('./lib.mjs');
  }
}
const { serve, launch, openGame, consoleLines, waitFor } = await loadLib();
const { PredefinedNetworkConditions } = await import('puppeteer-core');

const trivial = `<!doctype html><html><head>
<meta name="viewport" content="width=device-width, initial-scale=1, maximum-scale=1, user-scalable=no, viewport-fit=cover">
</head><body style="margin:0;overflow:hidden">
<canvas id="c" style="width:100vw;height:100vh;display:block"></canvas><script>
const q = new URLSearchParams(location.search), c = document.getElementById('c');
c.width = Number(q.get('w')); c.height = Number(q.get('h'));
const gl = c.getContext('webgl2');
const vs = gl.createShader(gl.VERTEX_SHADER); gl.shaderSource(vs, '#version 300 es\\nin vec2 p; void main(){gl_Position=vec4(p,0,1);}'); gl.compileShader(vs);
const fs = gl.createShader(gl.FRAGMENT_SHADER); gl.shaderSource(fs, '#version 300 es\\nprecision mediump float; out vec4 o; void main(){o=vec4(1,.8,.2,1);}'); gl.compileShader(fs);
const pr = gl.createProgram(); gl.attachShader(pr, vs); gl.attachShader(pr, fs); gl.linkProgram(pr); gl.useProgram(pr);
const b = gl.createBuffer(); gl.bindBuffer(gl.ARRAY_BUFFER, b); gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1,-1,1,-1,0,1]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0); gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
let t = 0; (function f(){ t++; gl.clearColor((t%60)/60, .2, .3, 1); gl.clear(gl.COLOR_BUFFER_BIT); gl.drawArrays(gl.TRIANGLES, 0, 3); requestAnimationFrame(f); })();
window.busgameReady = true;
</script></body></html>`;

async function frameTimes(page, secs) {
  return page.evaluate((s) => new Promise((res) => {
    const out = []; let last = 0; const end = performance.now() + s * 1000;
    const f = (t) => { if (last) out.push(t - last); last = t; if (t < end) requestAnimationFrame(f); else res(out); };
    requestAnimationFrame(f);
  }), secs);
}
function stats(times) {
  const s = [...times].sort((a, b) => a - b);
  const q = (p) => s[Math.min(s.length - 1, Math.floor(p * s.length))];
  const median = q(0.5), p99 = q(0.99);
  return { fps: times.length / (times.reduce((a, b) => a + b, 0) / 1000), median, p99, ratio: p99 / median };
}
const fmt = (x) => `${x.fps.toFixed(1)} fps, median ${x.median.toFixed(2)} ms, p99 ${x.p99.toFixed(2)} ms (${x.ratio.toFixed(2)}x)`;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const ask = async (page, l) => (await consoleLines(page, l)).trim();
async function untilMenu(page, timeout = 60000) {
  await waitFor(page, () => window.Module && Module.calledRun, null, timeout);
  for (const t0 = Date.now(); !/MainMenu/.test(await ask(page, 'scene'));) {
    if (Date.now() - t0 > timeout) throw new Error('the menu did not come');
    await sleep(50);
  }
}
// Milliseconds from the navigation to the first frame of the menu.
async function firstMenuMs(page) {
  await untilMenu(page);
  const at = Number(/first_menu_frame_unix (\S+)/.exec(await ask(page, 'window stats'))[1]) * 1000;
  return at - (await page.evaluate(() => performance.timeOrigin));
}

const { server, url } = await serve(dir, { '/trivial.html': trivial }, { brotli: true });
let failed = false;
const goal = (ok, text) => {
  console.log(`${ok ? 'met   ' : 'MISSED'} ${text}`);
  if (!ok) failed = true;
};

if (only !== 'load') {
  const sizes = [
    { name: '1280x720', width: 1280, height: 720, scale: 1, touch: false },
    { name: '844x390@3', width: 844, height: 390, scale: 3, touch: true },
    { name: '390x844@3', width: 390, height: 844, scale: 3, touch: true },
  ];
  let busiest = null;
  for (const size of sizes) {
    const browser = await launch({ width: size.width, height: size.height });
    try {
      const view = { width: size.width, height: size.height, deviceScaleFactor: size.scale, hasTouch: size.touch, isMobile: size.touch };
      const page = await openGame(browser, url, size);
      await page.setViewport(view);
      await untilMenu(page);
      if (busiest === null) {
        // The level with the most to draw.
        let most = -1;
        for (let level = 1; level <= 10; level++) {
          await ask(page, ['load MainMenu', 'step 2', 'set var MainUIManager.mode 1', `set var MainUIManager.levelNo ${level}`, 'load GamePlay', 'step 6'].join('\n'));
          await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
          const v = /static_vertices (\d+) moving_vertices (\d+)/.exec(await ask(page, 'window stats'));
          const n = Number(v[1]) + Number(v[2]);
          if (n > most) { most = n; busiest = level; }
        }
      }
      await ask(page, ['load MainMenu', 'step 2', 'set var MainUIManager.mode 1', `set var MainUIManager.levelNo ${busiest}`, 'load GamePlay', 'step 6', 'click ClosePanel'].join('\n'));
      for (let i = 0; i < 400 && (await ask(page, 'get active DrivingControls')) !== 'true'; i++) await sleep(50);
      // The page lowers its drawing buffer while frames come slowly: measure once it stays put (two
      // windows of frames without a step), on the level's road, then drive.
      for (let t0 = Date.now(), steps = -1, since = 0; Date.now() - t0 < 40000;) {
        const p = await page.evaluate(() => ({ steps: busgame.pixels.steps, windows: busgame.pixels.windows }));
        if (p.steps !== steps) { steps = p.steps; since = p.windows; } else if (p.windows >= since + 2) break;
        await sleep(250);
      }
      await ask(page, 'drive 1 0.2');
      await sleep(1000);
      const game = stats(await frameTimes(page, seconds));
      const speed = await ask(page, 'get speed');
      const [w, h] = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
      await page.close();

      const tp = await browser.newPage();
      await tp.setViewport(view);
      await tp.goto(`${url}trivial.html?w=${w}&h=${h}`);
      await waitFor(tp, () => window.busgameReady);
      const drawn = await tp.evaluate(() => [document.getElementById('c').width, document.getElementById('c').height]);
      if (drawn[0] !== w || drawn[1] !== h) throw new Error(`the trivial page drew ${drawn.join('x')}, the game ${w}x${h}`);
      const plain = stats(await frameTimes(tp, seconds));
      await tp.close();
      console.log(`${size.name} (drawing buffer ${w}x${h}): trivial page ${fmt(plain)}`);
      console.log(`${size.name} (drawing buffer ${w}x${h}): level ${busiest} driving at ${speed} km/h ${fmt(game)}`);
      goal(game.fps >= plain.fps * 0.95 && game.ratio <= 2,
        `${size.name}: the busiest level at the trivial page's rate (at least 95% of it, p99 within twice the median)`);
    } finally {
      await browser.close();
    }
  }
}

if (only !== 'fps') {
  const phone = { width: 844, height: 390, touch: true };
  const view = { width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
  // A first visit over Fast 4G with the CPU slowed 4 times (a fresh profile: nothing cached).
  {
    const browser = await launch(phone);
    try {
      const page = await browser.newPage();
      await page.setViewport(view);
      await page.emulateNetworkConditions(PredefinedNetworkConditions['Fast 4G']);
      await page.emulateCPUThrottling(4);
      await page.goto(url, { waitUntil: 'domcontentloaded' });
      const ms = await firstMenuMs(page);
      const sent = server.sentBytes();
      console.log(`over Fast 4G the page downloaded ${(sent.total / 1e6).toFixed(2)} MB (${[...new Set(Object.values(sent.encodings))].join(', ')})`);
      goal(ms <= 2500, `first menu frame ${ms.toFixed(0)} ms after navigation over Fast 4G with 4x CPU throttling (at most 2500)`);
    } finally {
      await browser.close();
    }
  }
  // A first visit over loopback, then a second one with the server stopped.
  {
    const browser = await launch(phone);
    try {
      let page = await openGame(browser, url, phone);
      await page.setViewport(view);
      const ms = await firstMenuMs(page);
      goal(ms <= 1000, `first menu frame ${ms.toFixed(0)} ms after navigation on a first visit over loopback (at most 1000)`);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await waitFor(page, async () => (await navigator.serviceWorker.getRegistration()).active.state === 'activated', null, 30000);
      await page.close();
      await new Promise((r) => { server.close(r); server.closeAllConnections(); });
      page = await browser.newPage();
      await page.setViewport(view);
      await page.goto(url, { waitUntil: 'domcontentloaded' });
      const again = await firstMenuMs(page);
      goal(again <= 500, `first menu frame ${again.toFixed(0)} ms after navigation on a second visit with the server stopped (at most 500)`);
    } finally {
      await browser.close();
    }
  }
}
server.close();

// The bytes a visit downloads, compressed as a host would send them.
const site = fs.readFileSync(path.join(dir, 'site-files.txt'), 'utf8').trim().split('\n');
// The page, the loader, the program, the data, the icon on the loading screen and the manifest.
const page = ['index.html', 'index.js', 'index.wasm', 'index.data', 'icon-192.png', 'manifest.webmanifest'];
const packed = (f, how) => {
  const bytes = fs.readFileSync(path.join(dir, f));
  return how === 'br' ? zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } }).length
    : zlib.gzipSync(bytes, { level: 9 }).length;
};
const mb = (files, how) => files.reduce((a, f) => a + packed(f, how), 0) / 1e6;
console.log(`the page's files: ${page.map((f) => `${f} ${(packed(f, 'br') / 1e6).toFixed(3)}`).join(', ')} MB with brotli; ${mb(page, 'gz').toFixed(2)} MB with gzip`);
console.log(`the whole site (${site.join(' ')}): ${mb(site, 'br').toFixed(2)} MB with brotli`);
const br = mb(page, 'br');
goal(br <= 1.1, `the page downloads ${br.toFixed(2)} MB with brotli (at most 1.1)`);
console.log(failed ? 'a goal was missed' : 'every goal met');
process.exit(failed && !reportOnly ? 1 : 0);
