// Shared pieces of the browser tests: a static server for build-web/ on 127.0.0.1 (gzip, as a real
// host would send it), Debian's chromium started without any network, and helpers on the page.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

export function serve(dir, extraPages = {}) {
  const gz = new Map();
  const sent = {};  // bytes of each of the game's files as sent (once each)
  const missing = [];  // paths asked for that the folder does not have
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let name = decodeURIComponent(url.pathname);
    if (name === '/') name = '/index.html';
    let body;
    if (extraPages[name]) body = Buffer.from(extraPages[name]);
    else {
      const file = path.join(dir, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
      if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
        missing.push(name);
        res.writeHead(404);
        res.end();
        return;
      }
      if (!gz.has(file)) gz.set(file, zlib.gzipSync(fs.readFileSync(file), { level: 9 }));
      body = gz.get(file);
      res.setHeader('Content-Encoding', 'gzip');
    }
    if (extraPages[name]) body = zlib.gzipSync(body), res.setHeader('Content-Encoding', 'gzip');
    res.setHeader('Content-Type', types[path.extname(name)] || 'application/octet-stream');
    res.setHeader('Cache-Control', 'no-store');
    if (!extraPages[name]) sent[name] = body.length;
    res.end(body);
  });
  server.missing = () => [...missing];
  server.sentBytes = () => ({ files: { ...sent }, total: Object.values(sent).reduce((a, b) => a + b, 0) });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` })));
}

export function chromiumPath() {
  for (const p of [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser']) if (p && fs.existsSync(p)) return p;
  throw new Error('no chromium: install Debian\'s chromium package');
}

export async function launch({ width = 1280, height = 720, userDataDir } = {}) {
  return puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    userDataDir,
    defaultViewport: null,
    args: [
      '--no-sandbox', '--disable-dev-shm-usage',
      // Every host but this machine resolves to nothing: the page can never reach the network.
      '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
      '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--metrics-recording-only', '--disable-domain-reliability',
      '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--disable-gpu-vsync=false', '--autoplay-policy=no-user-gesture-required',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      `--window-size=${width},${height}`,
    ],
  });
}

// Opens the game; window.open is stubbed before any script runs, so a tapped link stays on this machine.
// `init` runs in the page before its own scripts too.
export async function openGame(browser, url, { width = 1280, height = 720, touch = false, init } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, hasTouch: touch, isMobile: touch, deviceScaleFactor: 1 });
  await page.evaluateOnNewDocument(() => {
    window.__opened = [];
    window.open = (u) => { window.__opened.push(String(u)); return null; };
  });
  if (init) await page.evaluateOnNewDocument(init);
  page.on('console', (m) => { if (process.env.BUSGAME_WEB_VERBOSE) console.log('page:', m.text()); });
  page.on('pageerror', (e) => console.log('page error:', e.message));
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

export async function consoleLines(page, lines) {
  return page.evaluate((l) => window.busgame.console(l), Array.isArray(lines) ? lines.join('\n') : lines);
}

export async function waitFor(page, fn, arg, timeout = 30000) {
  return page.waitForFunction(fn, { timeout, polling: 100 }, arg);
}
