// The offline copy of the site: each build's files in a cache of their own, named with the
// build's content hash, filled when the worker installs and served first from then on. A new
// build installs beside the old one, takes over at once and deletes the old cache; a page
// already running has every file it needs in memory, so no page ever mixes two builds. An
// install that fails (the network gone mid-way) leaves no cache behind: the old build's stays
// in use until a next install succeeds.
// tools/web/package.py fills in the build's id and its files.
"use strict";

var CACHE = "coopdash-@BUILD_ID@";
var FILES = @FILES@;
var PAGE = "index.html";
// The page is kept under the site's root address, the one a first visit has just fetched: the
// install then only checks it with the server rather than downloading it again.
var KEPT_PAGE = "./";

self.addEventListener("install", function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    // A file named with its content hash may come from the browser's HTTP cache (the page has
    // just fetched it); every other file as the server has it now, or builds could mix (the
    // browser's copy when the server says it is the same).
    return cache.addAll(FILES.map(function(file) {
      return new Request(file, {cache: /\.[0-9a-f]{12}\./.test(file) ? "default" : "no-cache"});
    }));
  }).then(function() {
    return self.skipWaiting();
  }, function(error) {
    return caches.delete(CACHE).then(function() {
      throw error;
    });
  }));
});

self.addEventListener("activate", function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf("coopdash-") === 0 && name !== CACHE;
    }).map(function(name) {
      return caches.delete(name);
    }));
  }).then(function() {
    return self.clients.claim();
  }));
});

self.addEventListener("fetch", function(event) {
  var request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  var wanted = request;
  if (request.mode === "navigate") {
    // The site has one page, at its root. Any other address below the root (a link to
    // /levels/9, /index.html/) goes to it, since the page's relative links work only there.
    var url = new URL(request.url);
    var root = new URL(self.registration.scope);
    if (url.pathname !== root.pathname && url.pathname !== root.pathname + PAGE) {
      event.respondWith(Response.redirect(root.href + url.search, 302));
      return;
    }
    wanted = KEPT_PAGE;
  }
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(wanted, {ignoreSearch: request.mode === "navigate"});
  }).then(function(found) {
    return found || fetch(request);
  }));
});
