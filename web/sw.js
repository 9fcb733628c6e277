// The page's service worker: keeps the files of one version of the site in a cache named by it and
// serves them, with a network or without. A new version (a new sw.js, whose list changed) is taken
// whole or not at all: its files are fetched past the browser's HTTP cache and each must have the size
// and SHA-256 its list gives, else the install fails and the old version stays (the browser tries
// again at the next visit). The new worker then waits until the page asks it to take over (the
// player's tap on the update notice) or until no page of the old version is open, so a page never
// gets files of two versions; once it takes over it drops every older cache.
'use strict';
const site = /* SITE */ {};
const cacheName = `busgame-${site.version}`;
const names = new Set(Object.keys(site.files));
const base = new URL(self.registration.scope);
const urlOf = (name) => new URL(name, base).href;

async function hex(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

async function precache() {
  const checked = await Promise.all([...names].map(async (name) => {
    const want = site.files[name];
    const res = await fetch(urlOf(name), { cache: 'no-cache', credentials: 'same-origin' });
    if (!res.ok) throw new Error(`${name}: ${res.status} ${res.statusText}`);
    const body = await res.clone().arrayBuffer();
    if (body.byteLength !== want.size || (await hex(body)) !== want.sha256)
      throw new Error(`${name} is not the file of version ${site.version} (another version is being published)`);
    return [name, res];
  }));
  const cache = await caches.open(cacheName);
  await Promise.all(checked.map(([name, res]) => cache.put(urlOf(name), res)));
}

self.addEventListener('install', (event) => event.waitUntil(precache()));

self.addEventListener('activate', (event) => event.waitUntil((async () => {
  for (const name of await caches.keys())
    if (name.startsWith('busgame-') && name !== cacheName) await caches.delete(name);
})()));

self.addEventListener('message', (event) => {
  const m = event.data || {};
  if (m.ask === 'version' && event.ports[0]) event.ports[0].postMessage({ version: site.version });
  else if (m.ask === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET') return;
  const url = new URL(req.url);
  if (url.origin !== base.origin || !url.pathname.startsWith(base.pathname)) return;
  let name = decodeURIComponent(url.pathname.slice(base.pathname.length));
  // The page itself under any of its addresses (the folder, with a query).
  if (req.mode === 'navigate' && (name === '' || name === 'index.html')) name = 'index.html';
  else if (url.search) return;
  if (!names.has(name)) return;  // not the site's: to the network as it would go without us
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    return (await cache.match(urlOf(name))) || fetch(req);
  })());
});
