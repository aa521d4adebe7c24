// The page's service worker: keeps the game playable with no network (airplane mode, the home
// screen icon). The first visit puts every file of the build into a cache named after the
// build's version; a new build installs a new cache whole and the old one is deleted once it
// takes over, so a page never mixes files of two builds. The page itself is asked of the network
// first (a new build is seen at once when online) and from the cache when that fails; the other
// files carry their build's hash in their names and never change, so the cache answers them.
// scripts/web fills in the version and the file list.
'use strict';
const VERSION = '__RECESS_VERSION__';
const FILES = __RECESS_FILES__;
const CACHE = 'recess-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('recess-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() =>
      caches.open(CACHE).then((cache) => cache.match('./')).then((r) => r || Response.error())));
    return;
  }
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request))));
});
