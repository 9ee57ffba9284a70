// Keeps the page for the next visit, offline too. The build names the cache for the game's
// version and its files' contents, and lists every file of the page; a new build is a new
// worker, which fills a new cache whole before it takes over and drops the old one.
const CACHE = '@CACHE@';
const FILES = @FILES@;
const PREFIX = 'vortel-wizard-';

self.addEventListener('install', (event) => {
  // The first visit has just fetched these: asked again, an unchanged file costs a 304.
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(FILES.map((file) =>
    fetch(new Request(file, { cache: 'no-cache' })).then((response) => {
      if (!response.ok) throw new Error(`${file}: HTTP ${response.status}`);
      return cache.put(file, response);
    })))).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page's own files come from the cache, whatever their address's query (the page takes its
// command line there); anything else goes to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
