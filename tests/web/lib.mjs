// Shared pieces of the browser tests: a static server for build-web/ on 127.0.0.1 (gzip or brotli, as
// a real host would send it), Debian's chromium started without any network, and helpers on the page.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.json': 'application/json',
};

// Options: port (0: any free one), brotli (send br to a browser that takes it, else gzip), fail
// (name => an HTTP status to answer instead of the file, or 0). server.setDir serves another folder
// from then on; server.hold(name, share) sends that share of the file's next response and keeps the
// rest until the returned function is called.
export function serve(dir, extraPages = {}, { port = 0, brotli = false, fail = () => 0 } = {}) {
  const packed = new Map();
  const sent = {};  // bytes of each of the game's files as sent (the last time)
  const encodings = {};  // and how they were compressed
  const missing = [];  // paths asked for that the folder does not have
  const asked = [];  // every path asked for, in order
  const holds = new Map();
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let name = decodeURIComponent(url.pathname);
    if (name === '/') name = '/index.html';
    asked.push(name);
    const status = fail(name);
    if (status) {
      res.writeHead(status);
      res.end();
      return;
    }
    const br = brotli && /\bbr\b/.test(req.headers['accept-encoding'] || '');
    let raw;
    if (extraPages[name]) raw = Buffer.from(extraPages[name]);
    else {
      const file = path.join(dir, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
      if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
        missing.push(name);
        res.writeHead(404);
        res.end();
        return;
      }
      raw = file;
    }
    let body;
    if (typeof raw === 'string') {
      const st = fs.statSync(raw), key = `${raw} ${st.size} ${st.mtimeMs} ${br}`;
      if (!packed.has(key)) {
        const bytes = fs.readFileSync(raw);
        packed.set(key, br ? zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }) : zlib.gzipSync(bytes, { level: 9 }));
      }
      body = packed.get(key);
      sent[name] = body.length;
      encodings[name] = br ? 'br' : 'gzip';
    } else body = br ? zlib.brotliCompressSync(raw) : zlib.gzipSync(raw);
    res.setHeader('Content-Encoding', br ? 'br' : 'gzip');
    res.setHeader('Content-Type', types[path.extname(name)] || 'application/octet-stream');
    res.setHeader('Cache-Control', 'no-store');
    const hold = holds.get(name);
    if (!hold) {
      res.end(body);
      return;
    }
    holds.delete(name);
    const cut = Math.floor(body.length * hold.share);
    res.write(body.subarray(0, cut));
    hold.released.then(() => res.end(body.subarray(cut)));
  });
  server.missing = () => [...missing];
  server.asked = () => [...asked];
  server.sentBytes = () => ({ files: { ...sent }, encodings: { ...encodings }, total: Object.values(sent).reduce((a, b) => a + b, 0) });
  server.setDir = (d) => { dir = path.resolve(d); };
  server.hold = (name, share) => {
    let release;
    holds.set(name, { share, released: new Promise((r) => { release = r; }) });
    return () => release();
  };
  dir = path.resolve(dir);
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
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

// Named steps of a test run: each is told ok or FAIL with its time, and a failed one does not stop
// the ones after it; failures() counts the failed.
export function steps() {
  let failed = 0;
  async function step(name, fn) {
    const t0 = Date.now();
    try {
      await fn();
      console.log(`ok   ${name} (${Date.now() - t0} ms)`);
    } catch (e) {
      failed++;
      console.log(`FAIL ${name}: ${e.stack || e}`);
    }
  }
  return { step, failures: () => failed };
}

// The console's answer to LINE, without its last newline.
export const ask = async (page, line) => (await consoleLines(page, line)).trimEnd();
