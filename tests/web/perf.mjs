// Figures of the browser build in headless Chromium (SwiftShader), side by side with a trivial WebGL2
// page in the same run: frame rate and frame-time spread of the busiest level while driving at
// 1280x720 and at a phone's 2532x1170, the first menu frame after navigation, and the bytes
// downloaded (gzipped). Prints them with the size of the game's drawing buffer (the compositor scales
// it to the page); exits 1 when a goal is missed unless --report-only.
// Usage: node perf.mjs BUILD_WEB_DIR [--seconds N] [--report-only]
import path from 'node:path';
import { serve, launch, openGame, consoleLines, waitFor } from './lib.mjs';

const dir = path.resolve(process.argv[2] || 'build-web');
const seconds = Number(process.argv[process.argv.indexOf('--seconds') + 1]) || 6;
const reportOnly = process.argv.includes('--report-only');

const trivial = `<!doctype html><html><body style="margin:0;overflow:hidden">
<canvas id="c" style="width:100vw;height:100vh;display:block"></canvas><script>
const c = document.getElementById('c'); c.width = innerWidth * devicePixelRatio; c.height = innerHeight * devicePixelRatio;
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

const { server, url } = await serve(dir, { '/trivial.html': trivial });
const sizes = [
  { name: '1280x720', width: 1280, height: 720, scale: 1, touch: false },
  { name: '2532x1170', width: 844, height: 390, scale: 3, touch: true },
];
const results = [];
let firstMenuMs = null, busiest = null;
let failed = false;
for (const size of sizes) {
  const browser = await launch({ width: size.width, height: size.height });
  try {
    const tp = await browser.newPage();
    await tp.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.scale, hasTouch: size.touch, isMobile: size.touch });
    await tp.goto(url + 'trivial.html');
    await waitFor(tp, () => window.busgameReady);
    const trivialStats = stats(await frameTimes(tp, seconds));
    await tp.close();

    const page = await openGame(browser, url, size);
    await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.scale, hasTouch: size.touch, isMobile: size.touch });
    await waitFor(page, () => window.Module && Module.calledRun, null, 60000);
    const ask = async (l) => (await consoleLines(page, l)).trim();
    for (let i = 0; i < 200 && !/MainMenu/.test(await ask('scene')); i++) await new Promise((r) => setTimeout(r, 50));
    if (firstMenuMs === null) {
      const st = await ask('window stats');
      const at = Number(/first_menu_frame_unix (\S+)/.exec(st)[1]) * 1000;
      firstMenuMs = at - (await page.evaluate(() => performance.timeOrigin));
    }
    if (busiest === null) {
      // The level with the most to draw.
      let most = -1;
      for (let level = 1; level <= 10; level++) {
        await ask(['load MainMenu', 'step 2', 'set var MainUIManager.mode 1', `set var MainUIManager.levelNo ${level}`, 'load GamePlay', 'step 6']);
        await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        const v = /static_vertices (\d+) moving_vertices (\d+)/.exec(await ask('window stats'));
        const n = Number(v[1]) + Number(v[2]);
        if (n > most) { most = n; busiest = level; }
      }
    }
    await ask(['load MainMenu', 'step 2', 'set var MainUIManager.mode 1', `set var MainUIManager.levelNo ${busiest}`, 'load GamePlay', 'step 6', 'click ClosePanel']);
    for (let i = 0; i < 400 && (await ask('get active DrivingControls')) !== 'true'; i++) await new Promise((r) => setTimeout(r, 50));
    // The page lowers its drawing buffer while frames come slowly: measure once it stays put (two
    // windows of frames without a step), on the level's road, then drive.
    for (let t0 = Date.now(), steps = -1, since = 0; Date.now() - t0 < 40000;) {
      const p = await page.evaluate(() => ({ steps: busgame.pixels.steps, windows: busgame.pixels.windows }));
      if (p.steps !== steps) { steps = p.steps; since = p.windows; } else if (p.windows >= since + 2) break;
      await new Promise((r) => setTimeout(r, 250));
    }
    await ask('drive 1 0.2');
    await new Promise((r) => setTimeout(r, 1000));
    const gameStats = stats(await frameTimes(page, seconds));
    const speed = await ask('get speed');
    const dims = await page.evaluate(() => `${document.getElementById('canvas').width}x${document.getElementById('canvas').height}`);
    results.push({ size: size.name, canvas: dims, trivial: trivialStats, game: gameStats, speed });
    console.log(`${size.name} (canvas ${dims}): trivial page ${fmt(trivialStats)}`);
    console.log(`${size.name} (canvas ${dims}): level ${busiest} driving at ${speed} km/h ${fmt(gameStats)}`);
    if (gameStats.fps < trivialStats.fps * 0.95 || gameStats.ratio > 2) failed = true;
  } finally {
    await browser.close();
  }
}
const bytes = server.sentBytes();
server.close();
console.log(`first menu frame ${firstMenuMs.toFixed(0)} ms after navigation`);
console.log(`downloaded ${(bytes.total / 1e6).toFixed(2)} MB gzipped: ${Object.entries(bytes.files).map(([f, b]) => `${f} ${(b / 1e6).toFixed(2)}`).join(', ')}`);
if (firstMenuMs > 1000 || bytes.total > 1.5e6) failed = true;
console.log(failed ? 'a goal was missed' : 'every goal met');
process.exit(failed && !reportOnly ? 1 : 0);
