// The page as an installed web app, in headless Chromium: the loading screen's one bar, installability
// (the manifest, its icons, Apple's tags), the service worker's cache of exactly the site's files under
// its version, a reload with the server stopped, a half-published version refused, a new version taken
// after the player's tap on the update notice, and a failed download said plainly. Screenshots go to
// SHOTS_DIR. Usage: node app_test.mjs SITE_DIR [SHOTS_DIR], SITE_DIR made by `scripts/web package`.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { serve, launch, openGame, waitFor, steps, ask } from './lib.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const siteDir = path.resolve(process.argv[2] || 'build-web/site');
const shots = path.resolve(process.argv[3] || path.join(siteDir, 'shots'));
fs.mkdirSync(shots, { recursive: true });
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'busgame-app-'));
const profile = path.join(work, 'profile');
const sizes = { wide: { width: 844, height: 390 }, tall: { width: 390, height: 844 } };

const { step, failures } = steps();
// Every file of a packaged site folder.
const siteFiles = (dir) => fs.readdirSync(dir, { withFileTypes: true }).filter((e) => e.isFile()).map((e) => e.name);
const versionOf = (dir) => JSON.parse(/<script id="site" type="application\/json">([^<]*)</.exec(fs.readFileSync(path.join(dir, 'index.html'), 'utf8'))[1]).version;
// A copy of the site as another build would make it: the page changed, the site made again.
function anotherBuild(from, name, change) {
  const to = path.join(work, name);
  fs.cpSync(from, to, { recursive: true });
  fs.rmSync(path.join(to, 'shots'), { recursive: true, force: true });
  change(to);
  const r = spawnSync('node', [path.join(here, '../../web/site.mjs'), to, '--id', name], { encoding: 'utf8' });
  assert.equal(r.status, 0, r.stderr);
  return to;
}
async function frames(page, n) {
  await page.evaluate((k) => new Promise((res) => { let i = 0; const f = () => (++i >= k ? res() : requestAnimationFrame(f)); requestAnimationFrame(f); }), n);
}
async function until(page, line, want, timeout = 30000) {
  const t0 = Date.now();
  let got;
  while (Date.now() - t0 < timeout) {
    got = await ask(page, line);
    if (got === want) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`'${line}' answered '${got}', waited for '${want}'`);
}
async function bootToMenu(page) {
  await waitFor(page, () => window.Module && Module.calledRun, null, 60000);
  await until(page, 'scene', 'MainMenu 2');
  await waitFor(page, () => getComputedStyle(document.getElementById('loading')).display === 'none', null, 10000);
  await frames(page, 5);
}
async function setSize(page, { width, height }) {
  await page.setViewport({ width, height, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
  await frames(page, 5);
}
async function shot(page, name) {
  for (const [tag, size] of Object.entries(sizes)) {
    await setSize(page, size);
    await page.screenshot({ path: path.join(shots, `${name}-${size.width}x${size.height}.png`) });
    if (tag === 'tall') await setSize(page, sizes.wide);
  }
}
// The service worker's state as the page sees it.
const worker = (page) => page.evaluate(async () => {
  const reg = await navigator.serviceWorker.getRegistration();
  return {
    active: reg && reg.active ? reg.active.state : null,
    waiting: !!(reg && reg.waiting), installing: !!(reg && reg.installing),
    controlled: !!navigator.serviceWorker.controller, caches: await caches.keys(),
  };
});
// Has the browser look for a new sw.js now and waits until that look has ended (a new worker
// installed or refused, or none found).
const lookForUpdate = (page) => page.evaluate(async () => {
  const reg = await navigator.serviceWorker.getRegistration();
  await reg.update();
  const w = reg.installing;
  if (w) await new Promise((r) => { const f = () => (['installed', 'activated', 'redundant'].includes(w.state) ? r() : null); w.addEventListener('statechange', f); f(); });
});

const versionA = versionOf(siteDir);
const { server, url } = await serve(siteDir);
const port = Number(new URL(url).port);
let live = server;
let browser = await launch({ width: 844, height: 390, userDataDir: profile });
let page;

await step('while loading, one bar shows the share of the loader, the program and the data downloaded, in the game\'s name and colours', async () => {
  const releases = [live.hold('/index.data', 0.5), live.hold('/index.wasm', 0.3)];
  page = await browser.newPage();
  await page.setViewport({ ...sizes.wide, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
  page.on('pageerror', (e) => console.log('page error:', e.message));
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await waitFor(page, () => busgame.load.percent > 5 && (busgame.load.got['index.js'] || 0) > 0);
  await new Promise((r) => setTimeout(r, 500));
  const mid = await page.evaluate(() => ({
    percent: busgame.load.percent, text: document.getElementById('percent').textContent,
    width: document.getElementById('fill').style.width, want: busgame.load.want,
    title: document.querySelector('#loading h1').textContent, bars: document.querySelectorAll('#loading [id=bar]').length,
  }));
  assert.ok(mid.percent > 5 && mid.percent < 90, `held halfway, the bar shows ${mid.percent}%`);
  assert.equal(mid.text, `${mid.percent}%`);
  assert.equal(mid.width, `${mid.percent}%`);
  assert.equal(mid.title, 'Bus Missions');
  assert.equal(mid.bars, 1);
  const built = JSON.parse(fs.readFileSync(path.join(siteDir, 'index.html'), 'utf8').match(/<script id="site" type="application\/json">([^<]*)</)[1]).sizes;
  for (const f of ['index.js', 'index.wasm', 'index.data']) {
    assert.equal(built[f], fs.statSync(path.join(siteDir, f)).size, `the page knows the size of ${f}`);
    assert.equal(mid.want[f], built[f], `the bar counts all of ${f}`);
  }
  await shot(page, 'loading');
  releases.forEach((r) => r());
  await bootToMenu(page);
  const shown = await page.evaluate(() => busgame.load.shown);
  assert.ok(shown.every((p, i) => i === 0 || p > shown[i - 1]), `the bar only grows: ${shown.join(' ')}`);
  assert.equal(shown[shown.length - 1], 100);
});

await step('installable: the manifest, its icons (a maskable one), Apple\'s home-screen tags, no installability error', async () => {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await waitFor(page, async () => (await navigator.serviceWorker.getRegistration()).active.state === 'activated');
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const m = await cdp.send('Page.getAppManifest');
  assert.deepEqual(m.errors, []);
  const manifest = JSON.parse(m.data);
  assert.equal(manifest.name, 'Bus Missions');
  assert.ok(manifest.short_name && manifest.short_name.length <= 12, manifest.short_name);
  assert.ok(['fullscreen', 'standalone'].includes(manifest.display));
  assert.equal(manifest.orientation, 'landscape');
  assert.ok(manifest.start_url && /^#[0-9a-f]{6}$/i.test(manifest.theme_color) && /^#[0-9a-f]{6}$/i.test(manifest.background_color));
  // Each icon is a PNG of the size it claims; 192 and 512 for any mask, 512 for a maskable one.
  for (const icon of manifest.icons) {
    const size = await page.evaluate(async (src) => { const b = await createImageBitmap(await (await fetch(src)).blob()); return `${b.width}x${b.height}`; }, icon.src);
    assert.equal(size, icon.sizes, icon.src);
  }
  const kinds = manifest.icons.map((i) => `${i.sizes} ${i.purpose || 'any'}`);
  for (const k of ['192x192 any', '512x512 any', '512x512 maskable']) assert.ok(kinds.includes(k), `${k} in ${kinds}`);
  // A maskable icon fills its square (nothing see-through for the mask to show).
  const corner = await page.evaluate(async (src) => {
    const b = await createImageBitmap(await (await fetch(src)).blob());
    const c = new OffscreenCanvas(b.width, b.height).getContext('2d');
    c.drawImage(b, 0, 0);
    return c.getImageData(0, 0, 1, 1).data[3];
  }, manifest.icons.find((i) => i.purpose === 'maskable').src);
  assert.equal(corner, 255);
  const apple = await page.evaluate(() => ({
    capable: document.querySelector('meta[name=apple-mobile-web-app-capable]')?.content,
    title: document.querySelector('meta[name=apple-mobile-web-app-title]')?.content,
    icon: document.querySelector('link[rel=apple-touch-icon]')?.href,
  }));
  assert.equal(apple.capable, 'yes');
  assert.equal(apple.title, 'Bus Missions');
  assert.equal(await page.evaluate(async (src) => (await fetch(src)).ok, apple.icon), true);
  await cdp.detach();
});

await step('the service worker keeps exactly the site\'s files in a cache named by the version; the storage is asked to persist', async () => {
  const w = await worker(page);
  assert.equal(w.active, 'activated');
  assert.deepEqual(w.caches, [`busgame-${versionA}`]);
  const cached = await page.evaluate(async (name) => (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname.slice(1)).sort(), `busgame-${versionA}`);
  assert.deepEqual(cached, siteFiles(siteDir).filter((f) => f !== 'sw.js').sort());
  // The first tap asks.
  await page.touchscreen.tap(5, 200);
  await waitFor(page, () => busgame.app.persisted !== null);
  const persisted = await page.evaluate(() => busgame.app.persisted);
  assert.equal(typeof persisted, 'boolean');
  assert.equal(persisted, await page.evaluate(() => navigator.storage.persisted()));
});

await step('with the server stopped, a reload shows the menu with the saves', async () => {
  const syncs = await page.evaluate(() => busgame.syncs);
  await ask(page, 'set save coin int 4242');
  await waitFor(page, (n) => busgame.syncs > n, syncs);
  await new Promise((r) => { live.close(r); live.closeAllConnections(); });
  await page.reload({ waitUntil: 'load' });
  await bootToMenu(page);
  assert.equal(await ask(page, 'get save coin int'), '4242');
  assert.equal(await page.evaluate(() => busgame.version), versionA);
  await shot(page, 'offline-menu');
});

const builtB = anotherBuild(siteDir, 'build-b', (d) => {
  const f = path.join(d, 'index.html');
  fs.writeFileSync(f, fs.readFileSync(f, 'utf8').replace('</body>', '<!-- the next build -->\n</body>'));
});

await step('a version published by halves is not taken: the old one stays whole', async () => {
  // The new service worker is up but the page beside it is still the old one.
  const half = path.join(work, 'half');
  fs.cpSync(siteDir, half, { recursive: true });
  fs.copyFileSync(path.join(builtB, 'sw.js'), path.join(half, 'sw.js'));
  ({ server: live } = await serve(half, {}, { port }));
  await lookForUpdate(page);
  const w = await worker(page);
  assert.deepEqual([w.waiting, w.installing, w.caches], [false, false, [`busgame-${versionA}`]]);
  await page.reload({ waitUntil: 'load' });
  await bootToMenu(page);
  assert.equal(await page.evaluate(() => busgame.version), versionA);
  assert.equal(await page.evaluate(() => busgame.app.update), false);
});

await step('a new version served over the old one is taken: the notice in the menu, Restart, the new version with the saves', async () => {
  live.setDir(builtB);
  await lookForUpdate(page);
  assert.equal((await worker(page)).waiting, true, 'the new version waits');
  await page.reload({ waitUntil: 'load' });
  await bootToMenu(page);
  // The page is still the old version, whole, until the player says.
  assert.equal(await page.evaluate(() => busgame.version), versionA);
  await waitFor(page, () => getComputedStyle(document.getElementById('update')).display === 'flex');
  await shot(page, 'update-notice');
  // Never over a level.
  await ask(page, 'set var MainUIManager.mode 1\nset var MainUIManager.levelNo 1\nload GamePlay');
  await until(page, 'scene', 'GamePlay 3');
  await waitFor(page, () => getComputedStyle(document.getElementById('update')).display === 'none', null, 5000);
  await ask(page, 'load MainMenu');
  await until(page, 'scene', 'MainMenu 2');
  await waitFor(page, () => getComputedStyle(document.getElementById('update')).display === 'flex', null, 5000);
  const navigated = page.waitForNavigation({ waitUntil: 'load' });
  await page.tap('#update-now');
  await navigated;
  await bootToMenu(page);
  assert.equal(await page.evaluate(() => busgame.version), versionOf(builtB));
  const w = await worker(page);
  assert.deepEqual([w.active, w.waiting, w.controlled, w.caches], ['activated', false, true, [`busgame-${versionOf(builtB)}`]]);
  assert.equal(await ask(page, 'get save coin int'), '4242');
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('update')).display), 'none');
});

await step('a failed download says what failed; Try again loads the game once the host answers', async () => {
  // [what the host does, the file, the message]
  const cases = [
    [{ '/index.data': 503 }, 'index.data', /could not be downloaded[^]*index\.data: 503 Service Unavailable/],
    [{ '/index.wasm': 404 }, 'index.wasm', /could not be downloaded[^]*index\.wasm: 404 Not Found/],
  ];
  for (const [failing, file, message] of cases) {
    let broken = true;
    const { server: s, url: u } = await serve(siteDir, {}, { fail: (name) => (broken && failing[name]) || 0 });
    const p = await openGame(browser, u, { ...sizes.wide, touch: true });
    await p.setViewport({ ...sizes.wide, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
    await waitFor(p, () => busgame.load.failed);
    assert.equal((await p.evaluate(() => busgame.load.failed)).file, file);
    const text = await p.evaluate(() => document.getElementById('loading').innerText);
    assert.match(text, message);
    assert.equal(await p.evaluate(() => getComputedStyle(document.getElementById('retry')).display), 'block');
    if (file === 'index.data') await shot(p, 'download-failed');
    broken = false;
    const navigated = p.waitForNavigation({ waitUntil: 'load' });
    await p.tap('#retry');
    await navigated;
    await bootToMenu(p);
    await p.close();
    s.close();
  }
  // A file of another size than the page was built with is of another version: never run with it.
  const mixed = anotherBuild(siteDir, 'mixed', (d) => fs.appendFileSync(path.join(d, 'index.data'), 'x'));
  fs.copyFileSync(path.join(siteDir, 'index.html'), path.join(mixed, 'index.html'));
  const { server: s, url: u } = await serve(mixed);
  const p = await openGame(browser, u, { ...sizes.wide, touch: true });
  await waitFor(p, () => busgame.load.failed);
  assert.deepEqual(await p.evaluate(() => busgame.load.failed), { file: 'index.data', why: 'mixed' });
  assert.match(await p.evaluate(() => document.getElementById('loading').innerText), /new version of the game came out/);
  assert.equal(await p.evaluate(() => !!(window.Module && Module.calledRun)), false);
  await p.close();
  s.close();
});

await browser.close();
live.close();
fs.rmSync(work, { recursive: true, force: true });
console.log(failures() ? `${failures()} app test step(s) failed` : 'app test passed');
process.exit(failures() ? 1 : 0);
