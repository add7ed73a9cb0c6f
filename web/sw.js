// Keeps the site's files so the game starts with no network after the first
// visit. The build writes the list of files and a version made from their
// contents; a new version replaces the old cache once it is complete.
"use strict";

const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "tarvoleap-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES))
      .then(() => self.skipWaiting())
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("tarvoleap-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim())
  );
});

// The site's own files come from the cache (the page's address with any
// parameters is the one page); anything else goes to the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  const page = request.mode === "navigate";
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(page ? "./" : request, { ignoreSearch: page }))
      .then((hit) => hit || fetch(request))
  );
});
