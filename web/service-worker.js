// Keeps the build in the browser's cache so the game starts and plays without a network. The
// cache's name carries the build's stamp (written by the build), so a new build replaces the
// old files in one go, and a page never mixes files of two builds.
'use strict';
importScripts('build-stamp.js');  // defines self.TRACKSHOT_BUILD
const CACHE = 'trackshot-' + self.TRACKSHOT_BUILD;
const FILES = ['./', 'index.html', 'shell.js', 'trackshot.js', 'trackshot.wasm', 'trackshot.data',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'build-stamp.js'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('trackshot-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The cached build first; anything else (or a file not yet cached) from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
