// Keeps the site's files so the game starts with no network after the first
// visit. The build writes every file's content hash; the files are kept
// under their hashes, so a new version fetches only the files whose hash
// changed (the page has already put there the ones it fetched itself). The
// new version takes over as soon as it is complete, and the page's next
// start runs it.
"use strict";

const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "tarvoleap-files";

function keyOf(name) {
  const key = new URL(name, self.registration.scope);
  key.search = "?h=" + FILES[name];
  return key.href;
}

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) =>
        Promise.all(
          Object.keys(FILES).map((name) =>
            cache.match(keyOf(name)).then((hit) => {
              if (hit) return undefined;
              // Past the browser's own cache: the file must be this version's.
              return fetch(new Request(name, { cache: "no-cache" })).then((response) => {
                if (!response.ok) throw new Error(name + ": HTTP " + response.status);
                return cache.put(keyOf(name), response);
              });
            })
          )
        )
      )
      .then(() => self.skipWaiting())
  );
});

// The files of older versions go once this one is in charge.
self.addEventListener("activate", (event) => {
  const current = new Set(Object.keys(FILES).map(keyOf));
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("tarvoleap-") && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => caches.open(CACHE))
      .then((cache) => cache.keys().then((keys) => Promise.all(keys.filter((k) => !current.has(k.url)).map((k) => cache.delete(k)))))
      .then(() => self.clients.claim())
  );
});

// The site's own files come from the kept ones (the page's address with any
// parameters is the one page); anything else goes to the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  let name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (request.mode === "navigate") name = "./";
  if (name === "") name = "./";
  if (name === null || !(name in FILES)) return;
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(keyOf(name)))
      .then((hit) => hit || fetch(request))
  );
});

// The version this worker holds (for a look in the browser's tools).
self.tarvoVersion = VERSION;
