// Makes the linked page into an installable site: writes the sizes of the files the page downloads
// and the build's version into index.html, the manifest beside it, and sw.js with the list of the
// site's files (their sizes and SHA-256) that the service worker keeps. Lists the files in the order
// `scripts/web package` copies them into site-files.txt. Runs again over its own output (a folder
// made by `scripts/web package` too) and makes the same files.
// Usage: node site.mjs DIR (--id ID | --id-from BUILD_ID_H)
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : undefined;
};
const dir = args[0];
function fail(message) {
  console.error(`site.mjs: ${message}`);
  process.exit(1);
}
if (!dir || dir.startsWith('--')) fail('usage: node site.mjs DIR (--id ID | --id-from BUILD_ID_H)');

let id = option('--id');
if (!id && option('--id-from')) {
  const m = /BUSGAME_BUILD_ID "([^"]*)"/.exec(fs.readFileSync(option('--id-from'), 'utf8'));
  if (!m) fail(`no BUSGAME_BUILD_ID in ${option('--id-from')}`);
  id = m[1];
}
if (!id) fail('no build id (--id or --id-from)');
// The version names a cache and travels in a URL: keep it to plain characters.
id = id.replace(/[^A-Za-z0-9._-]/g, '_');

const read = (name) => {
  const file = path.join(dir, name);
  if (!fs.existsSync(file)) fail(`no ${file}`);
  return fs.readFileSync(file);
};
const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
const writeWhole = (name, text) => {
  const file = path.join(dir, name), tmp = path.join(dir, `.${name}.tmp`);
  fs.writeFileSync(tmp, text);
  fs.renameSync(tmp, file);
};

// The manifest, and with it its icons (made beside the page by the build).
const manifestName = 'manifest.webmanifest';
const manifestSource = path.join(here, manifestName);
const manifestText = fs.existsSync(manifestSource) ? fs.readFileSync(manifestSource) : read(manifestName);
const manifest = JSON.parse(manifestText);
writeWhole(manifestName, manifestText);

// The page and what it downloads: the loader named by the page, the program and the data beside it.
const siteElement = /(<script id="site" type="application\/json">)([^<]*)(<\/script>)/;
let html = read('index.html').toString('utf8');
if (!siteElement.test(html)) fail('index.html has no <script id="site" type="application/json"> element');
const loader = /<template id="loader">\s*<script[^>]*\ssrc="([^"]+)"/.exec(html);
if (!loader) fail('index.html has no <template id="loader"> holding the loader\'s <script src>');
const js = loader[1], wasm = js.replace(/\.js$/, '.wasm'), data = js.replace(/\.js$/, '.data');
const appleIcon = /<link rel="apple-touch-icon" href="([^"]+)"/.exec(html);
const icons = [...new Set([...manifest.icons.map((i) => i.src), ...(appleIcon ? [appleIcon[1]] : [])])];
const downloads = [js, wasm, data];
const others = [...downloads, manifestName, ...icons];

const sizes = Object.fromEntries(downloads.map((f) => [f, read(f).length]));
const files = Object.fromEntries(others.map((f) => {
  const bytes = read(f);
  return [f, { size: bytes.length, sha256: sha256(bytes) }];
}));
// The version: the build's id and a digest of everything the site holds, so two builds of the same
// commit (a tree with changes) still differ.
const withoutVersion = html.replace(siteElement, '$1$3');
const digest = sha256(JSON.stringify([withoutVersion, files])).slice(0, 12);
const version = `${id}-${digest}`;
html = html.replace(siteElement, (_, open, _old, close) => `${open}${JSON.stringify({ version, sizes })}${close}`);
writeWhole('index.html', html);
const page = Buffer.from(html, 'utf8');
files['index.html'] = { size: page.length, sha256: sha256(page) };

const worker = fs.readFileSync(path.join(here, 'sw.js'), 'utf8');
const marker = '/* SITE */ {}';
if (!worker.includes(marker)) fail(`web/sw.js has no ${marker}`);
const list = ['index.html', ...others];
writeWhole('sw.js', worker.replace(marker, JSON.stringify({ version, files: Object.fromEntries(list.map((f) => [f, files[f]])) }, null, 1)));
// Copied in this order: what the page downloads before the page that names their sizes, and the
// service worker, which takes the new files, last of all.
fs.writeFileSync(path.join(dir, 'site-files.txt'), [...others, 'index.html', 'sw.js'].join('\n') + '\n');
console.log(`site.mjs: ${version}, ${list.length} files and sw.js in ${dir}`);
