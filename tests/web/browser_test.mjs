// The game in headless Chromium, as a phone player meets it: boot to the menu, the drawing buffer's
// size, the name typed into the page's input, a second tab waiting for the first, a level started
// with taps, driving with two fingers at once, the tilt's sign in three orientations, a link tapped
// (the stubbed window.open), the save surviving a reload and a killed browser, every screen's controls
// and texts at phone sizes held either way. Screenshots go to
// SHOTS_DIR (default SITE_DIR/shots). Usage: node browser_test.mjs SITE_DIR [SHOTS_DIR], SITE_DIR being
// a folder made by `scripts/web package` (or build-web itself).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { serve, launch, openGame, waitFor, steps, ask } from './lib.mjs';

const dir = path.resolve(process.argv[2] || 'build-web');
const shots = path.resolve(process.argv[3] || path.join(dir, 'shots'));
fs.mkdirSync(shots, { recursive: true });
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'busgame-chromium-'));
// The desktop build, which plays the page's replays headless (BUSGAME_BIN picks another).
const desktop = process.env.BUSGAME_BIN || path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build/busgame');
// A phone held sideways: 844x390 points at 3 device pixels a point (2532x1170 pixels).
const phone = { width: 844, height: 390, touch: true, scale: 3 };

const { step, failures } = steps();
async function screenPoint(page, object) {
  const a = await ask(page, `get widget ${object}`);
  const m = /^(-?[\d.]+) (-?[\d.]+)$/.exec(a);
  if (!m) throw new Error(`no screen point for ${object}: ${a}`);
  return { x: Number(m[1]), y: Number(m[2]) };
}
async function frames(page, n) {
  await page.evaluate((k) => new Promise((res) => { let i = 0; const f = () => (++i >= k ? res() : requestAnimationFrame(f)); requestAnimationFrame(f); }), n);
}
// A real tap: touch start and end at the object's centre, as the page's touch events.
async function tap(page, object) {
  const p = await screenPoint(page, object);
  await page.touchscreen.tap(p.x, p.y);
  await frames(page, 3);
}
async function until(page, line, want, timeout = 20000) {
  const t0 = Date.now();
  let got;
  while (Date.now() - t0 < timeout) {
    got = await ask(page, line);
    if (typeof want === 'function' ? want(got) : got === want) return got;
    await frames(page, 5);
  }
  throw new Error(`'${line}' answered '${got}', waited for ${want}`);
}
// No ad countdown running and no full-screen ad up (they take every tap while they show).
async function noAdShowing(page, timeout = 30000) {
  const t0 = Date.now();
  let calm = 0;
  while (Date.now() - t0 < timeout) {
    const ads = await ask(page, 'ads');
    const scale = await ask(page, 'get var Time.timeScale');
    calm = /onscreen none/.test(ads) && scale === '1' ? calm + 1 : 0;
    if (calm >= 3) return;
    await new Promise((r) => setTimeout(r, 250));
  }
  throw new Error('an ad stayed on screen');
}
// Screenshots compared in the page, which decodes PNGs: the share of pixels whose colour differs by
// more than a few steps, and how many colours (4 bits a channel) the first one has.
async function comparePictures(page, a, b) {
  return page.evaluate(async (a64, b64) => {
    const decode = async (s) => {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${s}`)).blob());
      const c = new OffscreenCanvas(bitmap.width, bitmap.height), g = c.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      return g.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const [x, y] = [await decode(a64), await decode(b64)];
    if (x.width !== y.width || x.height !== y.height) return { differing: 1, colours: 0 };
    let differing = 0;
    const colours = new Set();
    for (let i = 0; i < x.data.length; i += 4) {
      if (Math.max(Math.abs(x.data[i] - y.data[i]), Math.abs(x.data[i + 1] - y.data[i + 1]), Math.abs(x.data[i + 2] - y.data[i + 2])) > 8) differing++;
      if (i % 64 === 0) colours.add((x.data[i] >> 4) << 8 | (x.data[i + 1] >> 4) << 4 | (x.data[i + 2] >> 4));
    }
    return { differing: differing / (x.data.length / 4), colours: colours.size };
  }, a.toString('base64'), b.toString('base64'));
}
// What `start` makes the page download, caught by the browser's own downloads into a folder of ours:
// { name (as the page gave it), file }.
async function download(start) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'busgame-download-'));
  const cdp = await browser.target().createCDPSession();
  try {
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: folder, eventsEnabled: true });
    let name = null;
    const done = new Promise((resolve, reject) => {
      cdp.on('Browser.downloadWillBegin', (e) => { name = e.suggestedFilename; });
      cdp.on('Browser.downloadProgress', (e) => {
        if (e.state === 'completed') resolve(path.join(folder, e.guid));
        else if (e.state === 'canceled') reject(new Error('the download was cancelled'));
      });
    });
    await start();
    const file = await Promise.race([done, new Promise((_, reject) => setTimeout(() => reject(new Error('no download began')), 15000))]);
    return { name, file };
  } finally {
    await cdp.detach();
  }
}
// A replay downloaded from the page: its header, then played headless by the desktop build, which
// answers `lines` after it. Returns { text, frames, answers }.
function playOnDesktop(file, lines) {
  const text = fs.readFileSync(file, 'utf8');
  assert.match(text, /^# busgame replay; play it with: busgame --replay FILE\nreplay 1\nbuild \S+\nseed \d+\n/, 'the replay header');
  assert.ok(fs.existsSync(desktop), `no desktop build at ${desktop} to play the replay (scripts/test builds it; BUSGAME_BIN picks another)`);
  const run = spawnSync(desktop, ['--replay', file], { input: lines.join('\n') + '\n', encoding: 'utf8', timeout: 300000 });
  assert.equal(run.status, 0, `busgame --replay: status ${run.status}\n${run.stdout}${run.stderr}`);
  assert.doesNotMatch(run.stdout, /could not be played again/, run.stdout);
  const m = /^replayed (\d+) frames/m.exec(run.stdout);
  assert.ok(m, run.stdout);
  return { text, frames: Number(m[1]), answers: run.stdout.slice(m.index).split('\n').slice(1, 1 + lines.length) };
}
const framesShown = async (page) => Number(/^frames (\d+)/.exec(await ask(page, 'window stats'))[1]);
async function bootToMenu(page) {
  await waitFor(page, () => window.Module && Module.calledRun, null, 60000);
  await until(page, 'scene', 'MainMenu 2', 30000);
  await frames(page, 5);
}

const { server, url } = await serve(dir);
let browser = await launch({ width: phone.width, height: phone.height, userDataDir: profile });
let page = await openGame(browser, url, phone);
await page.setViewport({ width: phone.width, height: phone.height, hasTouch: true, isMobile: true, deviceScaleFactor: phone.scale });

await step('boots to the menu', async () => {
  await bootToMenu(page);
  assert.equal(await ask(page, 'get active Profile_Panel'), 'true', 'a new player meets the profile');
  await page.screenshot({ path: path.join(shots, 'menu-phone.png') });
});

await step('the drawing buffer keeps within its pixel budget at every screen size', async () => {
  // [CSS width, height, device pixels a CSS pixel, the most the buffer may have a CSS pixel]
  const cases = [
    [844, 390, 3, 1.625],   // a phone held sideways: 1371x633 of its 2532x1170
    [390, 844, 3, 1.625],   // upright
    [412, 915, 2.625, 1.5],
    [1024, 768, 2, 1],      // a tablet: the budget leaves one a CSS pixel
    [1280, 720, 1, 1],      // a desktop window: every pixel
    [1920, 1080, 1, 1],     // never fewer than one a CSS pixel
    [800, 600, 0.5, 0.5],   // zoomed out: no more than the device has
  ];
  for (const [w, h, dpr, top] of cases) {
    await page.setViewport({ width: w, height: h, hasTouch: true, isMobile: true, deviceScaleFactor: dpr });
    await frames(page, 3);
    const got = await page.evaluate(() => {
      const c = document.getElementById('canvas'), l = busgame.pixels.limits();
      return { w: c.width, h: c.height, cw: c.clientWidth, ch: c.clientHeight, top: l.top, scale: l.scale };
    });
    const name = `${w}x${h}@${dpr}`;
    assert.equal(got.top, top, `${name}: the most a CSS pixel`);
    assert.ok(got.scale <= top && got.scale >= Math.min(1, dpr), `${name}: scale ${got.scale}`);
    assert.deepEqual([got.w, got.h], [Math.floor(got.cw * got.scale), Math.floor(got.ch * got.scale)], `${name}: the buffer's size`);
    assert.ok(got.w * got.h <= Math.max(1280 * 720, got.cw * got.ch), `${name}: ${got.w}x${got.h} within the budget`);
    // The game lays out in CSS pixels whatever the buffer: a tap at a widget's point presses it.
    assert.equal(await ask(page, 'get window'), `${w}x${h}`, `${name}: the game's window`);
  }
  await page.setViewport({ width: phone.width, height: phone.height, hasTouch: true, isMobile: true, deviceScaleFactor: phone.scale });
  await frames(page, 3);
});

await step('the name is typed into the page\'s input and saved', async () => {
  await tap(page, 'Profile_Panel/InputField');
  await waitFor(page, () => getComputedStyle(document.getElementById('name')).display === 'block');
  const syncs = await page.evaluate(() => window.busgame.syncs);
  await page.type('#name', 'Rosa');
  await page.keyboard.press('Enter');
  await frames(page, 3);
  assert.equal(await ask(page, 'get text Profile_Panel/InputField'), 'Rosa');
  await tap(page, 'StorName');
  assert.equal(await ask(page, 'get save name string'), 'Rosa');
  await waitFor(page, (n) => window.busgame.syncs > n, syncs);
});

await step('the save survives a reload', async () => {
  await page.reload({ waitUntil: 'load' });
  await bootToMenu(page);
  assert.equal(await ask(page, 'get save name string'), 'Rosa');
  assert.equal(await ask(page, 'get active Profile_Panel'), 'false', 'a known player is not asked again');
});

const busyShown = (p) => p.evaluate(() => getComputedStyle(document.getElementById('busy')).display === 'flex');
async function phoneTab(init) {
  const p = await openGame(browser, url, { ...phone, init });
  await p.setViewport({ width: phone.width, height: phone.height, hasTouch: true, isMobile: true, deviceScaleFactor: phone.scale });
  return p;
}
// While the game plays in `first`, `second` says so and waits (no game, no saves read); once the first
// closes, the second starts with what the first saved last. Returns the second tab.
async function secondTabWaitsForTheFirst(first, second, coins) {
  await waitFor(second, () => getComputedStyle(document.getElementById('busy')).display === 'flex', null, 30000);
  assert.match(await second.evaluate(() => document.getElementById('busy').textContent), /open in another tab/);
  await new Promise((r) => setTimeout(r, 1000));
  assert.equal(await second.evaluate(() => !!(window.Module && Module.calledRun)), false, 'the second tab waits');
  // The first tab plays on and saves.
  const syncs = await first.evaluate(() => window.busgame.syncs);
  await ask(first, `set save coin int ${coins}`);
  await waitFor(first, (n) => window.busgame.syncs > n, syncs);
  await first.close();
  await bootToMenu(second);
  assert.equal(await busyShown(second), false, 'the message goes once the game starts');
  assert.equal(await ask(second, 'get save coin int'), String(coins));
  assert.equal(await ask(second, 'get save name string'), 'Rosa');
  return second;
}

await step('a second tab says the game is open in the first, and takes over once that closes', async () => {
  page = await secondTabWaitsForTheFirst(page, await phoneTab(), 777);
});

await step('without Web Locks the tabs agree over a BroadcastChannel', async () => {
  const noLocks = () => Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined });
  await page.close();
  const first = await phoneTab(noLocks);
  await bootToMenu(first);
  assert.equal(await busyShown(first), false, 'the only tab plays');
  page = await secondTabWaitsForTheFirst(first, await phoneTab(noLocks), 778);
});

await step('a tapped link goes to window.open and nowhere else', async () => {
  await tap(page, 'rateus');
  const opened = await page.evaluate(() => window.__opened);
  assert.equal(opened.length, 1, `opened: ${JSON.stringify(opened)}`);
  assert.match(opened[0], /^(https?|market|itms-apps):/);
});

await step('a level is started with taps', async () => {
  for (const [object, check] of [['play', 'ModePanel'], ['ModeOne', 'GaragePanel'], ['StartBtn', 'LevelPanel']]) {
    await until(page, `get active ${object}`, 'true');
    await noAdShowing(page);
    await tap(page, object);
    await until(page, `get active ${check}`, 'true');
  }
  await noAdShowing(page);
  await tap(page, 'level1');
  await until(page, 'scene', 'GamePlay 3', 30000);
  await until(page, 'get active ClosePanel', 'true', 30000);
  await noAdShowing(page);
  await tap(page, 'ClosePanel');
  await until(page, 'get active TextPanel', 'false', 10000);
});

await step('two fingers drive: one holds the gas, the other steers', async () => {
  await until(page, 'get var Vehicle.mode', '0');
  // Level 1 opens with a cut scene; the controls show once the chase camera takes over.
  await until(page, 'get active DrivingControls', 'true', 40000);
  // The level's pads, where the layout puts them on this screen.
  const g = await screenPoint(page, 'Gas'), l = await screenPoint(page, 'Left');
  const start = await ask(page, 'get pos Player');
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await touch('touchStart', [{ x: g.x, y: g.y, id: 1 }]);
  await frames(page, 30);
  const alone = Number(await ask(page, 'get speed'));
  // The second finger steers left (towards the open road) while the first stays on the gas.
  await touch('touchStart', [{ x: g.x, y: g.y, id: 1 }, { x: l.x, y: l.y, id: 2 }]);
  await frames(page, 20);
  const both = await ask(page, 'get pads');
  await touch('touchEnd', [{ x: l.x, y: l.y, id: 2 }]);  // the listed finger lifts
  await frames(page, 3);  // the game sees touches in its next frame
  const gasOnly = await ask(page, 'get pads');
  await frames(page, 60);
  const speed = Number(await ask(page, 'get speed'));
  await page.screenshot({ path: path.join(shots, 'level-phone.png') });
  // The gas finger slides onto the brake: the gas is let go and the brake held, as a phone game's pads.
  const b = await screenPoint(page, 'Brake');
  await touch('touchMove', [{ x: b.x, y: b.y, id: 1 }]);
  await frames(page, 3);
  const slid = await ask(page, 'get pads');
  await touch('touchEnd', [{ x: b.x, y: b.y, id: 1 }]);
  await frames(page, 3);
  const lifted = await ask(page, 'get pads');
  const end = await ask(page, 'get pos Player');
  assert.equal(slid, 'brake', `sliding from the gas onto the brake holds the brake alone (held: ${slid})`);
  assert.equal(lifted, 'none', `lifting the finger lets go (held: ${lifted})`);
  assert.equal(both, 'gas left', 'both fingers hold their pads at once');
  assert.equal(gasOnly, 'gas', `lifting the steering finger keeps the gas held (held: ${gasOnly})`);
  assert.ok(alone > 3, `speed ${alone} km/h on the gas (${speed} km/h at the end)`);
  const [x0, , z0] = start.split(' ').map(Number), [x1, , z1] = end.split(' ').map(Number);
  assert.ok(Math.hypot(x1 - x0, z1 - z0) > 1, `the bus moved from ${start} to ${end}`);
});

await step('tilting the right edge down steers right upright and in both landscapes, as the pointer does', async () => {
  await ask(page, 'set var Vehicle.mode 1');
  await until(page, 'get active DrivingControls', 'true');
  // The desktop's tilt: the pointer over the right or the left of the screen (no motion sensor yet).
  const pointerAt = async (x) => {
    await page.mouse.move(x, phone.height / 2);
    await frames(page, 3);
    return Number(await ask(page, 'get var Vehicle.tilt'));
  };
  const pointerRight = await pointerAt(phone.width * 0.9), pointerLeft = await pointerAt(phone.width * 0.1);
  assert.ok(pointerRight > 0.2 && pointerLeft < -0.2, `pointer right ${pointerRight}, left ${pointerLeft}`);
  // Over the window the pointer would go on tilting; a phone has none.
  await ask(page, 'hover out');
  const cdp = await page.createCDPSession();
  // [screen.orientation.angle (the device turned that far counterclockwise), its type, CSS size]
  for (const [angle, type, w, h] of [[0, 'portraitPrimary', 390, 844], [90, 'landscapePrimary', 844, 390], [270, 'landscapeSecondary', 844, 390]]) {
    await cdp.send('Emulation.setDeviceMetricsOverride', { width: w, height: h, deviceScaleFactor: 3, mobile: true, screenOrientation: { type, angle } });
    await frames(page, 3);
    assert.equal(await page.evaluate(() => screen.orientation.angle), angle);
    for (const deg of [20, -20]) {
      // The phone held leaning back 30 degrees with the screen's right edge `deg` degrees down. At rest
      // an accelerometer reads 1 g up, away from gravity: in the screen's axes (x right, y up, z out of
      // it) that is (-sin t cos l, cos t cos l, sin l); turned into the device's own axes.
      const t = (deg * Math.PI) / 180, l = Math.PI / 6, a = (angle * Math.PI) / 180;
      const sx = -Math.sin(t) * Math.cos(l), sy = Math.cos(t) * Math.cos(l);
      const g = { x: 9.81 * (sx * Math.cos(a) + sy * Math.sin(a)), y: 9.81 * (-sx * Math.sin(a) + sy * Math.cos(a)), z: 9.81 * Math.sin(l) };
      await page.evaluate((acc) => window.dispatchEvent(new DeviceMotionEvent('devicemotion', { accelerationIncludingGravity: acc, interval: 16 })), g);
      await frames(page, 3);
      const tilt = Number(await ask(page, 'get var Vehicle.tilt'));
      const want = Math.sin(t) * Math.cos(l);
      assert.ok(Math.abs(tilt - want) < 0.01, `angle ${angle}, right edge ${deg} degrees down: tilt ${tilt}, want ${want.toFixed(3)}`);
      assert.equal(Math.sign(tilt), Math.sign(deg > 0 ? pointerRight : pointerLeft), `angle ${angle}: the pointer's side`);
    }
  }
  await cdp.send('Emulation.clearDeviceMetricsOverride');
  await page.setViewport({ width: phone.width, height: phone.height, hasTouch: true, isMobile: true, deviceScaleFactor: phone.scale });
  await ask(page, 'set var Vehicle.mode 0');
  // Held upright the level waited behind the turn-your-phone card, paused: the player resumes.
  await until(page, 'get active TurnPhoneCard', 'false');
  assert.equal(await ask(page, 'get active pausePanel'), 'true', 'turned back, the play waits paused');
  await noAdShowing(page);
  await tap(page, 'pausePanel/Resume');
  await until(page, 'get active pausePanel', 'false');
});

// Loses the page's WebGL context and has the browser give it back (`refuse`: offering the new one
// without these extensions), checking that nothing draws meanwhile, that the game keeps its state and
// draws again without a GL error; returns a screenshot of the frame after.
async function loseAndRestore(page, name, refuse = []) {
  const state = async () => [await ask(page, 'scene'), await ask(page, 'get pos Player'), await ask(page, 'get save coin int')];
  const was = await state();
  const losses = await page.evaluate((no) => {
    window.__gl = document.getElementById('canvas').getContext('webgl2');
    window.__lose = __gl.getExtension('WEBGL_lose_context');
    const get = WebGL2RenderingContext.prototype.getExtension;
    __gl.getExtension = (n) => (no.includes(n) ? null : get.call(__gl, n));
    __gl.getError();  // from now on
    const n = busgame.gl.losses;
    __lose.loseContext();
    return n;
  }, refuse);
  await waitFor(page, (n) => busgame.gl.losses > n && __gl.isContextLost(), losses);
  const drawnWhenLost = await framesShown(page);
  await frames(page, 10);
  assert.equal(await framesShown(page), drawnWhenLost, 'nothing is drawn while the context is lost');
  assert.equal(await ask(page, 'scene'), was[0], 'the game goes on meanwhile');
  // The browser gives the context back only because the page took the loss (preventDefault).
  const restores = await page.evaluate(() => { const n = busgame.gl.restores; __lose.restoreContext(); return n; });
  await waitFor(page, (n) => busgame.gl.restores > n, restores, 10000);
  await frames(page, 10);
  assert.ok(await framesShown(page) >= drawnWhenLost + 5, 'frames are drawn again');
  assert.equal(await page.evaluate(() => __gl.getError()), 0, 'no GL error in the new context');
  assert.deepEqual(await state(), was, 'the game kept its state');
  return page.screenshot({ path: path.join(shots, name) });
}
// The page's draw calls in one frame: [ranges drawn one call each, multi-draw calls].
async function drawCallsInAFrame(page) {
  return page.evaluate(() => new Promise((done) => {
    const gl = document.getElementById('canvas').getContext('webgl2'), md = gl.getExtension('WEBGL_multi_draw');
    const counts = [0, 0], one = gl.drawArrays, many = md && md.multiDrawArraysWEBGL;
    gl.drawArrays = function (...a) { counts[0]++; return one.apply(this, a); };
    if (md) md.multiDrawArraysWEBGL = function (...a) { counts[1]++; return many.apply(this, a); };
    requestAnimationFrame(() => {
      counts[0] = counts[1] = 0;
      requestAnimationFrame(() => {
        delete gl.drawArrays;
        if (md) delete md.multiDrawArraysWEBGL;
        done(counts);
      });
    });
  }));
}

await step('on a phone with a notch the game keeps to the safe area: its window, its HUD and its taps', async () => {
  // A phone held sideways with its notch on the left: the insets the browser reports for it.
  const insets = { left: 47, right: 47, top: 0, bottom: 21 };
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
  try {
    await frames(page, 5);
    const box = await page.evaluate(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
    const safe = [insets.left, insets.top, phone.width - insets.left - insets.right, phone.height - insets.top - insets.bottom];
    assert.deepEqual(box, safe, 'the canvas fills the safe area');
    assert.equal(await ask(page, 'get window'), `${safe[2]}x${safe[3]}`, 'the game lays out in it');
    await page.screenshot({ path: path.join(shots, 'level-notch-phone.png') });
    // Every shown control of the HUD is inside it, and a tap lands where the control is drawn.
    for (const object of ['Pause', 'CarHoodCamera', 'Gas', 'Brake', 'Left', 'Right']) {
      const p = await screenPoint(page, object);
      assert.ok(p.x > 0 && p.x < safe[2] && p.y > 0 && p.y < safe[3], `${object} at ${p.x},${p.y} in a ${safe[2]}x${safe[3]} window`);
    }
    // The camera button at the top, and the steering pad by the notch, held by a finger.
    const camera = await ask(page, 'get camera'), button = await screenPoint(page, 'CarHoodCamera');
    await page.touchscreen.tap(insets.left + button.x, insets.top + button.y);
    await until(page, 'get camera', (c) => c !== camera, 5000);
    const left = await screenPoint(page, 'Left');
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: insets.left + left.x, y: insets.top + left.y, id: 1 }] });
    await frames(page, 3);
    const held = await ask(page, 'get pads');
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await frames(page, 3);
    assert.equal(held, 'left', 'the finger on the steering pad');
    await page.touchscreen.tap(insets.left + button.x, insets.top + button.y);  // the camera as it was
    await until(page, 'get camera', camera, 5000);
  } finally {
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });
    await cdp.detach();
  }
  await frames(page, 5);
  assert.equal(await ask(page, 'get window'), `${phone.width}x${phone.height}`, 'without a notch the game has the whole screen again');
});

await step('a lost WebGL context is taken back: nothing draws meanwhile, then the level draws as before, with or without WEBGL_multi_draw', async () => {
  await ask(page, 'set var Time.timeScale 0');  // a still scene, so the pictures can be compared
  await frames(page, 5);
  const before = await page.screenshot({ path: path.join(shots, 'gl-before-loss-phone.png') });
  const [single, multi] = await drawCallsInAFrame(page);
  assert.ok(multi > 0 && single < 20, `the town's chunks go in a few multi-draw calls: ${single} draws, ${multi} multi-draws`);
  // A browser without WEBGL_multi_draw draws each chunk with a call of its own, and the same town.
  const without = await loseAndRestore(page, 'gl-restored-without-multi-draw-phone.png', ['WEBGL_multi_draw']);
  const [single2, multi2] = await drawCallsInAFrame(page);
  assert.ok(multi2 === 0 && single2 > single + 20, `without the extension: ${single2} draws, ${multi2} multi-draws`);
  const after = await loseAndRestore(page, 'gl-restored-phone.png');
  assert.deepEqual(await drawCallsInAFrame(page), [single, multi], 'the extension is used again in a context that has it');
  for (const [name, picture] of [['gl-restored-without-multi-draw-phone.png', without], ['gl-restored-phone.png', after]]) {
    const cmp = await comparePictures(page, before, picture);
    assert.ok(cmp.colours > 40, `the level before the loss shows ${cmp.colours} colours`);
    assert.ok(cmp.differing < 0.01, `${name} differs from gl-before-loss-phone.png in ${(cmp.differing * 100).toFixed(2)}% of its pixels`);
  }
  await ask(page, 'set var Time.timeScale 1');
});

await step('this play\'s replay downloads as a file, and the desktop build plays it to the same state', async () => {
  await ask(page, 'set var Time.timeScale 0');  // the bus stays where it is asked for
  await frames(page, 3);
  const want = [await ask(page, 'scene'), await ask(page, 'get save coin int'), await ask(page, 'get save name string')];
  const bus = (await ask(page, 'get pos Player')).split(' ').map(Number);
  const got = await download(() => page.evaluate(() => busgame.downloadReplay()));
  await ask(page, 'set var Time.timeScale 1');
  assert.match(got.name, /^busgame-replay-\d{8}-\d{6}(-\d+)?\.txt$/);
  fs.copyFileSync(got.file, path.join(shots, 'level-phone.replay.txt'));
  const r = playOnDesktop(got.file, ['scene', 'get save coin int', 'get save name string', 'get pos Player']);
  assert.ok(r.frames > 300, `${r.frames} frames in the replay`);
  assert.match(r.text, /^finger down /m, 'the fingers on the pads are in it');
  assert.deepEqual(r.answers.slice(0, 3), want);
  const replayed = r.answers[3].split(' ').map(Number);
  assert.ok(replayed.length === 3 && Math.hypot(...replayed.map((v, i) => v - bus[i])) < 0.01,
    `the bus at ${r.answers[3]} on the desktop, at ${bus.join(' ')} in the page`);
});

await step('the save survives a killed browser', async () => {
  const syncs = await page.evaluate(() => window.busgame.syncs);
  await ask(page, 'set save coin int 4321');
  await waitFor(page, (n) => window.busgame.syncs > n, syncs);
  browser.process().kill('SIGKILL');
  await new Promise((r) => setTimeout(r, 500));
  browser = await launch({ width: phone.width, height: phone.height, userDataDir: profile });
  page = await openGame(browser, url, phone);
  await bootToMenu(page);
  assert.equal(await ask(page, 'get save coin int'), '4321');
  assert.equal(await ask(page, 'get save name string'), 'Rosa');
});

// `get widgets` and `get texts` at the page's size, checked as a thumb and an eye need them: every
// control 44x44 CSS px at least, on screen, none over another; text 12 px, the HUD's figures 16.
async function listing(page, line) {
  const rows = (await ask(page, line)).split('\n');
  assert.equal(rows.at(-1), 'end', `${line}: ${rows.join(' | ')}`);
  const ratio = Number(/^ratio (\S+)$/.exec(rows.at(-2))[1]);
  return { ratio, items: rows.slice(0, -2).map((r) => { const [path, ...n] = r.split(' '); const [x, y, w, h, size] = n.map(Number); return { path, x, y, w, h, size }; }) };
}
const figures = new Set(['levelTime', 'levelNo', 'Count', 'totalCash', 'guideDistance', 'Coins', 'cash', 'Bounus']);
async function checkScreen(page, where, w, h, { card = false } = {}) {
  await noAdShowing(page);
  const { ratio, items } = await listing(page, 'get widgets');
  assert.equal(ratio, 1, `${where}: CSS px per window pixel`);
  if (card) {
    assert.deepEqual(items.map((i) => i.path), [], `${where}: the turn-your-phone card takes every tap`);
    assert.equal(await ask(page, 'get active TurnPhoneCard'), 'true', where);
    return;
  }
  assert.ok(items.length > 0, `${where}: no control`);
  for (const i of items) {
    assert.ok(i.w * ratio >= 44 && i.h * ratio >= 44, `${where} at ${w}x${h}: ${i.path} is ${i.w}x${i.h}`);
    assert.ok(i.x >= -0.05 && i.y >= -0.05 && i.x + i.w <= w + 0.05 && i.y + i.h <= h + 0.05, `${where} at ${w}x${h}: ${i.path} leaves the screen`);
  }
  for (let a = 0; a < items.length; a++)
    for (let b = a + 1; b < items.length; b++) {
      const [p, q] = [items[a], items[b]];
      const ix = Math.min(p.x + p.w, q.x + q.w) - Math.max(p.x, q.x), iy = Math.min(p.y + p.h, q.y + q.h) - Math.max(p.y, q.y);
      assert.ok(ix <= 0.5 || iy <= 0.5, `${where} at ${w}x${h}: ${p.path} and ${q.path} overlap`);
    }
  for (const t of (await listing(page, 'get texts')).items) {
    const min = figures.has(t.path.split('/').at(-1)) ? 16 : 12;
    assert.ok(t.size * ratio >= min, `${where} at ${w}x${h}: ${t.path} is drawn at ${t.size} px`);
  }
}
async function viewport(page, w, h) {
  await page.setViewport({ width: w, height: h, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
  await until(page, 'get window', `${w}x${h}`, 10000);
  await frames(page, 4);
}
async function clickIn(page, object) {
  await noAdShowing(page);
  const a = await ask(page, `click ${object}`);
  assert.equal(a, '', `click ${object}: ${a}`);
  await frames(page, 3);
}

await step('at phone sizes, upright and sideways, every screen has thumb-sized controls on screen and apart, and readable text', async () => {
  const shot = (name, w, h) => page.screenshot({ path: path.join(shots, `${name}-${w}x${h}.png`) });
  for (const [w, h] of [[360, 640], [390, 844], [844, 390], [640, 360]]) {
    await viewport(page, w, h);
    await ask(page, 'load MainMenu');
    await until(page, 'scene', 'MainMenu 2', 30000);
    await noAdShowing(page);
    if ((await ask(page, 'get active Profile_Panel')) === 'true') {
      await checkScreen(page, 'the profile', w, h);
      await clickIn(page, 'BackFromPrfile');
    }
    await checkScreen(page, 'the menu', w, h);
    await shot('menu', w, h);
    await clickIn(page, 'MainPanel/setting');
    await checkScreen(page, 'the settings', w, h);
    await clickIn(page, 'SettingsPanel/tilt');
    await clickIn(page, 'MainPanel/play');
    await checkScreen(page, 'the modes', w, h);
    await clickIn(page, 'ModeOne');
    await noAdShowing(page);
    await checkScreen(page, 'the garage', w, h);
    await shot('garage', w, h);
    await clickIn(page, 'StartBtn');
    await checkScreen(page, 'the levels', w, h);
    await shot('levels', w, h);
  }
  // A level, held sideways and upright in turn.
  await viewport(page, 844, 390);
  await clickIn(page, 'level1');
  await until(page, 'scene', 'GamePlay 3', 30000);
  await until(page, 'get active ClosePanel', 'true', 30000);
  await noAdShowing(page);
  for (const [w, h] of [[844, 390], [640, 360]]) {
    await viewport(page, w, h);
    await checkScreen(page, 'the briefing', w, h);
    await shot('briefing', w, h);
  }
  for (const [w, h] of [[390, 844], [360, 640]]) {
    await viewport(page, w, h);
    await checkScreen(page, 'the briefing upright', w, h, { card: true });
    await shot('briefing', w, h);
  }
  await viewport(page, 844, 390);
  assert.equal(await ask(page, 'get active pausePanel'), 'true', 'turned back, the play waits paused');
  await clickIn(page, 'pausePanel/Resume');
  await clickIn(page, 'ClosePanel');
  await until(page, 'get widgets', (a) => /ControlButtons\/Gas /.test(a), 30000);  // after the intro
  for (const mode of [0, 1, 2, 3]) {
    await ask(page, `set var Vehicle.mode ${mode}`);
    await frames(page, 3);
    for (const [w, h] of [[844, 390], [640, 360]]) {
      await viewport(page, w, h);
      await checkScreen(page, `the HUD in control mode ${mode}`, w, h);
      if (mode === 0) await shot('hud', w, h);
    }
  }
  await ask(page, 'set var Vehicle.mode 0');
  for (const [w, h] of [[390, 844], [360, 640]]) {
    await viewport(page, w, h);
    await checkScreen(page, 'the HUD upright', w, h, { card: true });
    await shot('hud', w, h);
  }
  await viewport(page, 844, 390);
  await clickIn(page, 'pausePanel/Resume');
  await clickIn(page, 'Pause');
  await noAdShowing(page);
  // The pause's interstitial comes and goes; then the panel's buttons take the taps.
  await until(page, 'get widgets', (a) => /pausePanel\/Resume /.test(a), 40000);
  for (const [w, h] of [[844, 390], [640, 360], [390, 844]]) {
    await viewport(page, w, h);
    await checkScreen(page, 'the pause panel', w, h, { card: h > w });
    await shot('pause', w, h);
  }
  await viewport(page, phone.width, phone.height);
  await ask(page, 'load MainMenu');
  await until(page, 'scene', 'MainMenu 2', 30000);
  await frames(page, 5);
});

// Level 1 from the menu in one console call (so no frame of the page's own comes between its lines):
// the stops served with the console's trigger entries, the level completing at the second pick-up.
// `drive` ends with the lines asked once the bus has driven 2 s.
const adsOff = ['interstitial', 'rewarded', 'rewardedinterstitial', 'appopen', 'banner'].map((f) => `set ads ${f} fill off`);
const toLevel1 = [...adsOff, 'click MainPanel/play', 'click ModeOne', 'wait 12', 'click StartBtn', 'click level1', 'wait 4',
  'click ClosePanel', 'wait 14', 'drive 1 0 0', 'wait 2'];
const serveLevel1 = ['wait 1', 'drive 0 0 1', 'wait 1', 'enter levels[0]/ParkingPointsParent/ParkingPoint[0]', 'wait 1',
  'click GateOpenBtn', 'wait 14', 'click GateCloseBtn', 'wait 3', 'enter levels[0]/ParkingPointsParent/ParkingPoint[1]',
  'wait 1', 'click GateOpenBtn', 'wait 20', 'get active levelCompletePanel'];
const pngSize = (bytes) => [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
// Whether the page's IndexedDB (emscripten's IDBFS store of the saves folder) holds that file.
function storedInIndexedDb(file) {
  return new Promise((resolve) => {
    const open = indexedDB.open('/saves');
    open.onerror = () => resolve(false);
    open.onsuccess = () => {
      try {
        const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get(file);
        get.onsuccess = () => { resolve(!!get.result); open.result.close(); };
        get.onerror = () => { resolve(false); open.result.close(); };
      } catch (e) {
        resolve(false);
        open.result.close();
      }
    };
  });
}

await step('a level played twice races the first play\'s ghost, kept in the page\'s saves across a reload; the results card downloads as a PNG', async () => {
  await noAdShowing(page);
  const first = (await ask(page, [...toLevel1, 'get pos Player', ...serveLevel1].join('\n'))).split('\n');
  assert.ok(!first.some((l) => /error/.test(l)), first.join(' | '));
  assert.equal(first.at(-1), 'true', 'the complete panel shows');
  const drove = first.at(-2).split(' ').map(Number);
  assert.match((await ask(page, 'get results')).split('\n')[0], /^1 [123] \d+$/);
  await waitFor(page, () => FS.analyzePath('/saves/ghost1.txt').exists);
  await page.screenshot({ path: path.join(shots, 'complete-phone.png') });

  const got = await download(() => tap(page, 'levelCompletePanel/SavePicture'));
  assert.match(got.name, /^card-level1-\d+\.png$/);
  assert.equal(await ask(page, 'get picture'), got.name);
  assert.equal(await ask(page, 'get text levelCompletePanel/PictureStatus/Text'), `Picture downloaded: ${got.name}`);
  const png = fs.readFileSync(got.file);
  assert.equal(png.subarray(0, 8).toString('hex'), '89504e470d0a1a0a', 'a PNG file');
  assert.deepEqual(pngSize(png), [1200, 630]);
  fs.copyFileSync(got.file, path.join(shots, 'card-phone.png'));

  // The game's own write-back takes the ghost to IndexedDB (nothing here asks for one).
  const t0 = Date.now();
  while (!(await page.evaluate(storedInIndexedDb, '/saves/ghost1.txt'))) {
    assert.ok(Date.now() - t0 < 15000, 'ghost1.txt never reached IndexedDB');
    await new Promise((r) => setTimeout(r, 200));
  }
  await page.reload({ waitUntil: 'load' });
  await bootToMenu(page);
  assert.equal(await page.evaluate(() => FS.analyzePath('/saves/ghost1.txt').exists), true, 'the ghost after the reload');
  await noAdShowing(page);
  const again = (await ask(page, [...toLevel1, 'get pos Player', 'get pos GhostBus', 'get active GhostBus/GhostBody'].join('\n'))).split('\n');
  assert.ok(!again.some((l) => /error/.test(l)), again.join(' | '));
  assert.equal(again.at(-1), 'true', 'the ghost shows on the second play');
  const ghost = again.at(-2).split(' ').map(Number), bus = again.at(-3).split(' ').map(Number);
  const far = (a, b) => Math.hypot(...a.map((v, i) => v - b[i]));
  assert.ok(far(drove, bus) < 0.01, `the same drive: ${bus} now, ${drove} before`);
  assert.ok(far(ghost, drove) < 0.05, `the ghost at ${ghost}, the first play at ${drove} at the same moment`);
  assert.ok(far(ghost, [0, 0, 0]) > 1, 'the ghost is on the route');
  await page.screenshot({ path: path.join(shots, 'ghost-phone.png') });
  await ask(page, 'load MainMenu');
  await until(page, 'scene', 'MainMenu 2', 30000);
  await frames(page, 5);
});

await step('exit shows the end screen', async () => {
  await noAdShowing(page);
  await tap(page, 'exit');
  await until(page, 'get active QuitPanel', 'true', 5000);
  await tap(page, 'QuitPanel/yes');
  await waitFor(page, () => getComputedStyle(document.getElementById('end')).display === 'flex', null, 10000);
  await page.screenshot({ path: path.join(shots, 'end-phone.png') });
  // The player keeps the replay of the play that just ended: it ends in order.
  const got = await download(() => page.tap('#replay'));
  const r = playOnDesktop(got.file, ['scene']);
  assert.match(r.text, /\nend\n$/, 'the replay ends with "end"');
  assert.ok(r.frames > 10, `${r.frames} frames`);
  assert.deepEqual(r.answers, ['MainMenu 2']);
});

await step('the page loads nothing its folder lacks', async () => {
  assert.deepEqual(server.missing(), []);
  assert.ok(server.sentBytes().files['/index.wasm'] > 0 && server.sentBytes().files['/index.data'] > 0);
});

await browser.close();

await step('a first start follows the browser\'s languages, the catalogues packaged with the page', async () => {
  const own = fs.mkdtempSync(path.join(os.tmpdir(), 'busgame-chromium-de-'));
  const german = await launch({ width: phone.width, height: phone.height, userDataDir: own });
  try {
    const p = await openGame(german, url, {
      ...phone,
      init: () => Object.defineProperty(navigator, 'languages', { get: () => ['de-AT', 'en-US'] }),
    });
    await bootToMenu(p);
    assert.equal(await ask(p, 'get language'), 'de system');
    assert.equal(await ask(p, 'get text Profile_Panel/Title'), 'Dein Profil');
    await p.screenshot({ path: path.join(shots, 'menu-phone-de.png') });
  } finally {
    await german.close();
    fs.rmSync(own, { recursive: true, force: true });
  }
});

server.close();
fs.rmSync(profile, { recursive: true, force: true });
console.log(failures() ? `${failures()} browser test step(s) failed` : 'browser test passed');
process.exit(failures() ? 1 : 0);
