// The page around the game: reads the address's parameters (the desktop's
// command line: seed, frames, input, nojava, trace, bench; and on a page
// served from this machine only, fresh, set-int, set-bool, set-string,
// ad-configure-url and ad-url), keeps the settings in the browser's
// IndexedDB, shows the intro's picture with the download's progress until
// the game draws, fetches what the next screen needs first and the rest
// behind it, and publishes the run's state in the global `tarvo` object.
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById("canvas");
  const note = document.getElementById("note");
  const cover = document.getElementById("cover");
  const bar = document.getElementById("bar");
  const line = document.getElementById("line");
  // What make_site.py wrote into the page: every file's size and hash, and
  // the asset groups in the order the game needs them.
  const SITE = JSON.parse(document.getElementById("site").textContent);
  const DATA = "/data";
  const ASSETS = "/assets";
  const INPUT = "/run/input.txt";
  const FILES = "tarvoleap-files";
  // Game time waits, however slow the network, a little before a file is
  // first read: the intro reads the effects and the sheet's frame list at
  // its loading step, half a second in (frame 29), the sheet's picture when
  // it takes the sheet (frame 57), the menu's background at frame 118, and
  // makes the menu at 2.5 s (frame 150). The track the menu starts (frame
  // 179) is fetched the moment it asks; the other tracks a second later.
  const EFFECTS_BY_FRAME = 20;
  const SHEET_BY_FRAME = 50;
  const MENU_BY_FRAME = 110;
  const MUSIC_FROM_FRAME = 240;

  const tarvo = {
    frame: 0,
    done: false,
    trace: [],
    /// When the page's own picture with its progress showed, and when the
    /// game drew its first (page clock, ms since navigation).
    coverMs: null,
    firstPictureMs: null,
    /// When the files of the menu, and then of everything, were in.
    menuFilesMs: null,
    allFilesMs: null,
    stepsPerSecond: null,
    /// When each scene first became live (with the trace on).
    sceneMs: {},
    /// The one-line message a bad address value stopped the run with.
    stopped: null,
    /// The bytes fetched so far of those the menu waits for, and their sum.
    loaded: 0,
    total: 0,
    persisted: null,
    /// Every stored setting in its stored type (the desktop's --dump-settings).
    settings() {
      if (!Module.calledRun) return {};
      const p = Module._tarvo_settings_json();
      const text = Module.UTF8ToString(p);
      Module._free(p);
      return JSON.parse(text);
    },
    /// The canvas as a PNG data address (tests compare it with the desktop's screenshots).
    canvasPng() {
      return canvas.toDataURL("image/png");
    },
    /// Whether the browser keeps the settings (false: this run's live in memory).
    storeKept: false,
    /// The number of settings syncs that finished.
    syncs: 0,
    /// Whether every write so far has reached the browser's store.
    synced() {
      return store.kept && !store.busy && !store.again;
    },
  };
  window.tarvo = tarvo;

  // A line about the page over the top of the game: it goes after a few
  // seconds and takes no touch, unless it has something to do on a tap.
  let lineTimer = null;
  function say(text, onTap) {
    line.textContent = text;
    line.hidden = false;
    line.onclick = onTap || null;
    line.style.pointerEvents = onTap ? "auto" : "none";
    clearTimeout(lineTimer);
    if (!onTap) lineTimer = setTimeout(() => (line.hidden = true), 8000);
  }

  // A bad value ends the run before it starts, as on the desktop: one line,
  // here on the page, and no game.
  function stop(message) {
    if (tarvo.stopped !== null) return;
    tarvo.stopped = message;
    tarvo.done = true;
    console.warn(message);
    cover.hidden = true;
    canvas.hidden = true;
    note.hidden = false;
    note.textContent = message;
  }

  // Numbers go to the command line as they are: it names what is wrong.
  const given = (name) => (params.has(name) ? params.get(name) : null);
  const seed = given("seed");
  const frames = given("frames");
  const bench = given("bench");
  const input = given("input");
  // What could cost a player their progress or point the game at other
  // files (a link someone is sent) is for tests and development only: it
  // is honoured on a page served from this machine and ignored elsewhere.
  const local = ["127.0.0.1", "localhost", "[::1]"].includes(location.hostname);
  const testOnly = ["fresh", "set-int", "set-bool", "set-string", "ad-configure-url", "ad-url"];
  if (!local && testOnly.some((name) => params.has(name))) {
    console.warn("page: " + testOnly.join(", ") + " work only on a page served from this machine; ignored");
    for (const name of testOnly) params.delete(name);
  }
  const fresh = params.has("fresh") && params.get("fresh") !== "0";
  const noJava = params.has("nojava") && params.get("nojava") !== "0";

  // The input script must be a file of this site, and not the page itself.
  function inputAddress(value) {
    if (/[\u0000-\u001f\u007f]/.test(value) || value.trim() === "") return null;
    let address;
    try {
      address = new URL(value, location.href);
    } catch (error) {
      return null;
    }
    if (address.origin !== location.origin || address.protocol !== location.protocol) return null;
    const page = new URL(".", location.href).pathname;
    if (address.pathname === location.pathname || address.pathname === page || address.pathname.endsWith("/"))
      return null;
    address.hash = "";
    return address;
  }
  const inputUrl = input !== null ? inputAddress(input) : null;
  if (input !== null && inputUrl === null)
    stop('tarvoleap: --input: "' + input + '" is not a file of this site');

  // A still picture stays readable after the last step (tests read it).
  if (frames !== null) {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, attributes) {
      return getContext.call(this, type, Object.assign({}, attributes, { preserveDrawingBuffer: true }));
    };
  }

  // The game's frame takes the page's shape (the browser host measures it).
  const args = ["--data-dir", DATA, "--assets", ASSETS];
  if (seed !== null) args.push("--seed", seed);
  if (frames !== null) args.push("--frames", frames);
  if (noJava) args.push("--no-java");
  // A shared round ("…#run=TEXT") plays back; the game checks the text and
  // says in one line, over its menu, when it cannot.
  if (location.hash.startsWith("#run=")) args.push("--watch", location.hash);
  // A bench plays itself, so its steps are the round's real work.
  if (bench !== null) args.push("--bench", bench, "--autoplay");
  // The trace lines are kept only when asked for: a long session would
  // pile them up.
  if (params.has("trace") && params.get("trace") !== "0") args.push("--trace-lines");
  // The remote files' addresses, as on the command line (none by default).
  for (const kind of ["ad-configure-url", "ad-url"]) {
    if (params.get(kind)) args.push("--" + kind, params.get(kind));
  }
  for (const kind of ["set-int", "set-bool", "set-string"]) {
    for (const value of params.getAll(kind)) args.push("--" + kind, value);
  }

  // --- sound -------------------------------------------------------------------
  // Browsers start sound only from a gesture, and a touch counts when it
  // ends (touchstart does not). Every such event tries, until it runs; the
  // listeners only watch, so the game's own handling is untouched.
  const GESTURES = ["touchend", "pointerup", "click", "keydown"];
  function resumeSound() {
    const context = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (!context) return;
    if (context.state === "running") {
      for (const type of GESTURES) window.removeEventListener(type, resumeSound, true);
      return;
    }
    context.resume().catch(() => {});
  }
  for (const type of GESTURES) window.addEventListener(type, resumeSound, { capture: true, passive: true });

  // --- the settings store ------------------------------------------------------
  // The store's files live in IndexedDB; after each frame that wrote, one
  // sync carries them there. A browser that refuses (private mode, quota)
  // leaves the run on memory, said once, and the page tells the player.
  const NOT_KEPT = "Progress will not be kept in this browser";
  const store = {
    kept: false,
    busy: false,
    again: false,
    asked: false,
    notKept(error) {
      console.warn("settings: the browser does not keep them (" + error + "); this run's live in memory");
      say(NOT_KEPT);
    },
    refused(error) {
      if (!this.kept) return;
      this.kept = false;
      tarvo.storeKept = false;
      this.notKept(error);
    },
    // Once there is progress to lose, the browser is asked not to evict it.
    askToKeep() {
      if (this.asked || bench !== null) return;
      this.asked = true;
      if (!navigator.storage || !navigator.storage.persist) return;
      navigator.storage
        .persist()
        .then((granted) => {
          tarvo.persisted = granted;
          if (!granted) console.info("settings: the browser may evict them when space runs short");
        })
        .catch(() => {});
    },
    sync() {
      if (!this.kept) return;
      if (this.busy) {
        this.again = true;
        return;
      }
      this.busy = true;
      Module.FS.syncfs(false, (error) => {
        this.busy = false;
        if (error) {
          this.refused(error);
          return;
        }
        tarvo.syncs++;
        this.askToKeep();
        if (this.again) {
          this.again = false;
          this.sync();
        }
      });
    },
  };

  function loadStore() {
    Module.FS.mkdir(DATA);
    try {
      if (!window.indexedDB) throw new Error("no IndexedDB");
      Module.FS.mount(Module.IDBFS, {}, DATA);
    } catch (error) {
      store.notKept(error);
      return;
    }
    Module.addRunDependency("settings");
    Module.FS.syncfs(true, (error) => {
      if (error) {
        store.notKept(error);
      } else {
        store.kept = tarvo.storeKept = true;
        if (fresh) {
          for (const name of Module.FS.readdir(DATA)) {
            if (name !== "." && name !== "..") Module.FS.unlink(DATA + "/" + name);
          }
          store.sync();
        }
      }
      Module.removeRunDependency("settings");
    });
  }

  // --- the site's files ---------------------------------------------------------
  // Each file is fetched once. What the page fetched is kept for the offline
  // copy under its content hash, so the service worker need not fetch it
  // again; counted bytes move the progress bar.
  const offline = bench === null && "serviceWorker" in navigator && "caches" in window;
  // Only a first visit's files need keeping: later ones come from the kept copy.
  const keeping = offline && !navigator.serviceWorker.controller;
  const cacheOpened = keeping ? caches.open(FILES).catch(() => null) : Promise.resolve(null);
  function cacheKey(name) {
    const key = new URL(name, location.href);
    key.search = "?h=" + SITE.files[name].hash;
    return key.href;
  }

  // The next file is asked for while the one before is still arriving, by
  // as much as a round trip carries, so that the line never stands idle
  // between the two: the round trip is the page's own, the rate what has
  // come in so far.
  const navigation = (performance.getEntriesByType && performance.getEntriesByType("navigation")[0]) || null;
  const roundTripMs = navigation ? Math.max(0, navigation.responseStart - navigation.requestStart) : 0;
  function nearlyIn(remaining) {
    const since = navigation ? navigation.responseStart : 0;
    const rate = tarvo.loaded / Math.max(1, performance.now() - since); // bytes a ms
    return remaining <= rate * roundTripMs;
  }

  function counted(body, size, nearEnd) {
    let got = 0;
    let told = !nearEnd;
    return body.pipeThrough(
      new TransformStream({
        transform(chunk, controller) {
          tarvo.loaded += chunk.byteLength;
          got += chunk.byteLength;
          if (!told && nearlyIn(size - got)) {
            told = true;
            nearEnd();
          }
          showProgress();
          controller.enqueue(chunk);
        },
        flush() {
          if (!told) nearEnd();
        },
      })
    );
  }

  /// A response whose body counts into the progress bar; a copy of it goes
  /// to the offline files. Files that compress well are served gzipped (a
  /// plain static server compresses nothing) and unpacked as they arrive.
  /// `nearEnd`, when given, is called once when the rest of the file is
  /// about a round trip's worth (or when it is in, or cannot come).
  function fetchCounted(name, nearEnd) {
    const packed = SITE.packed.includes(name);
    const served = packed ? name + ".gz" : name;
    let told = !nearEnd;
    const tell = () => {
      if (!told) {
        told = true;
        nearEnd();
      }
    };
    return fetch(served)
      .then((response) => {
        if (!response.ok) throw new Error("HTTP " + response.status);
        if (!response.body) {
          tell();
          return response;
        }
        let body = response.body;
        if (keeping && SITE.files[served]) {
          const [mine, kept] = body.tee();
          body = mine;
          const copy = new Response(kept, { headers: response.headers });
          cacheOpened.then((cache) => (cache ? cache.put(cacheKey(served), copy) : copy.body.cancel())).catch(() => {});
        }
        body = counted(body, SITE.files[served] ? SITE.files[served].size : 0, nearEnd ? tell : null);
        if (packed) body = body.pipeThrough(new DecompressionStream("gzip"));
        return new Response(body, { headers: packed ? {} : response.headers });
      })
      .catch((error) => {
        tell();
        throw error;
      });
  }

  function writeFile(path, bytes) {
    const parts = path.split("/");
    let dir = "";
    for (let i = 0; i < parts.length - 1; i++) {
      dir += (i ? "/" : "") + parts[i];
      if (dir && !Module.FS.analyzePath(dir).exists) Module.FS.mkdir(dir);
    }
    Module.FS.writeFile(path, bytes);
  }

  // The files arrive while the game script may still be on its way; they
  // are written into its file system once it is there.
  let fsReady = false;
  const arrived = [];
  let pictureLanded;
  const pictureIn = new Promise((resolve) => (pictureLanded = resolve));
  function landed(name, bytes) {
    if (window.tarvoImages) window.tarvoImages.decode(ASSETS + "/" + name, bytes);
    if (name === groups.intro[0]) {
      showCoverPicture(bytes);
      pictureLanded();
    }
    if (!fsReady) {
      arrived.push([name, bytes]);
      return;
    }
    writeFile(ASSETS + "/" + name, bytes);
    if (Module.calledRun) Module.ccall("tarvo_content_arrived", null, ["string"], [name]);
  }

  // Each file is asked for once, whoever asks first; one asked for already
  // tells `nearEnd` once it is in.
  const asked = new Map();
  function loadFile(name, nearEnd) {
    if (asked.has(name)) {
      if (nearEnd) asked.get(name).then(nearEnd);
    } else {
      asked.set(
        name,
        fetchCounted("assets/" + name, nearEnd)
          .then((r) => r.arrayBuffer())
          .then((b) => landed(name, new Uint8Array(b)))
          .catch((error) => console.error("assets: " + name + ": " + error))
      );
    }
    return asked.get(name);
  }
  function loadGroup(names, nearEnd) {
    return Promise.all(names.map((name, i) => loadFile(name, i === 0 ? nearEnd : undefined)));
  }

  const groups = SITE.groups;
  const sizeOf = (name) => {
    const served = SITE.packed.includes(name) ? name + ".gz" : name;
    return SITE.files[served] ? SITE.files[served].size : 0;
  };
  tarvo.total = [SITE.game.js, SITE.game.wasm]
    .concat([].concat(groups.intro, groups.effects, groups.sheet, groups.menu).map((n) => "assets/" + n))
    .map(sizeOf)
    .reduce((a, b) => a + b, 0);

  function showProgress() {
    bar.style.width = Math.min(100, (100 * tarvo.loaded) / Math.max(1, tarvo.total)).toFixed(1) + "%";
  }

  // The page's own picture until the game draws: the intro as the game lays
  // it out (the full frame in its light colour, the picture in the middle,
  // shrunk to fit a narrow frame), the progress bar over it.
  function showCover() {
    const picture = document.getElementById("cover-picture");
    const place = () => {
      const unit = canvas.clientHeight / 1136;
      const margin = 8;
      const k = Math.min(1, (canvas.clientWidth / unit - 2 * margin) / picture.naturalWidth);
      picture.style.width = picture.naturalWidth * k * unit + "px";
    };
    picture.addEventListener("load", () => {
      place();
      picture.hidden = false;
      if (tarvo.coverMs === null) tarvo.coverMs = performance.now();
    });
    window.addEventListener("resize", () => picture.naturalWidth && place());
  }
  // The picture is the game's own file, fetched once for both.
  function showCoverPicture(bytes) {
    const picture = document.getElementById("cover-picture");
    picture.src = URL.createObjectURL(new Blob([bytes], { type: "image/png" }));
  }

  // One thing at a time, in the order the game needs them, so that each
  // arrives as early as it can: the intro's picture (with the game's
  // script), the WebAssembly, the effects and the sprite sheet, the menu's
  // pictures; the music once the menu is up. Each is asked for a round trip
  // before the one ahead of it is in.
  let introIn = null;
  let effectsIn = false;
  let sheetIn = false;
  let menuIn = false;
  let musicAsked = null;
  const musicWanted = new Promise((resolve) => (musicAsked = resolve));
  function loadFiles() {
    introIn = loadGroup(groups.intro);
    // The WebAssembly's download started with the page (index.html).
    fetchCode();
    let sheetNearlyIn;
    const menuAsked = new Promise((resolve) => (sheetNearlyIn = resolve));
    codeNearlyIn.then(() => {
      loadGroup(groups.effects).then(() => (effectsIn = true));
      loadGroup(groups.sheet, sheetNearlyIn).then(() => (sheetIn = true));
    });
    menuAsked
      .then(() => loadGroup(groups.menu))
      .then(() => {
        menuIn = true;
        tarvo.menuFilesMs = performance.now();
        if (tarvo.firstPictureMs !== null) bar.parentElement.hidden = true;
        return musicWanted;
      })
      .then(() => loadGroup(groups.later))
      .then(() => {
        tarvo.allFilesMs = performance.now();
        Module.tarvoAssetsReady = true;
        keepForOffline();
      });
  }

  // --- the game's code -----------------------------------------------------------
  function cannotLoad() {
    if (tarvo.stopped !== null) return;
    cover.hidden = true;
    bar.parentElement.hidden = true;
    note.hidden = false;
    note.textContent = "Tarvo Leap could not be loaded: check the connection and reload the page.";
  }

  // The WebAssembly compiles while it downloads, where the browser can.
  // Both files' downloads start with the page (index.html). The script is
  // unpacked and run first, as unpacking the WebAssembly on the page's
  // thread would hold it up; what the script starts (reading the store)
  // then goes on while the WebAssembly compiles, and the script's imports
  // are needed only to instantiate the compiled module.
  let codeNearlyArrived;
  const codeNearlyIn = new Promise((resolve) => (codeNearlyArrived = resolve));
  let scriptWasRead;
  const scriptRead = new Promise((resolve) => (scriptWasRead = resolve));
  let compiled = null;
  function fetchCode() {
    const compile = (response) =>
      WebAssembly.compileStreaming
        ? WebAssembly.compileStreaming(response)
        : response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
    const response = fetchCounted(SITE.game.wasm, codeNearlyArrived);
    compiled = Promise.all([response, scriptRead]).then(([r]) =>
      compile(new Response(r.body, { headers: { "Content-Type": "application/wasm" } }))
    );
    // Said once, when the game's script asks for it (or never, for a run
    // that stopped first).
    compiled.catch(() => {});
  }
  function instantiateWasm(imports, receive) {
    compiled
      .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
      .catch((error) => {
        console.error("game: " + error);
        cannotLoad();
      });
    return {};
  }

  function loadInput() {
    if (inputUrl === null) return;
    Module.addRunDependency("input");
    fetch(inputUrl.href)
      .then((r) => {
        if (!r.ok) throw new Error("HTTP " + r.status);
        return r.text();
      })
      .then((text) => {
        writeFile(INPUT, text);
        args.push("--input", INPUT);
        Module.removeRunDependency("input");
      })
      .catch(() => stop('tarvoleap: --input: cannot read "' + input + '"'));
  }

  function intoFiles() {
    fsReady = true;
    for (const [name, bytes] of arrived.splice(0)) writeFile(ASSETS + "/" + name, bytes);
    Module.addRunDependency("intro");
    introIn.then(() => {
      for (const [name, bytes] of arrived.splice(0)) writeFile(ASSETS + "/" + name, bytes);
      Module.removeRunDependency("intro");
    });
  }

  // --- the offline copy ----------------------------------------------------------
  // Made once the game has its files, so that it never competes with them.
  // A new version takes over at once; a page that an older one served says
  // so, and the next start runs the new one.
  function keepForOffline() {
    if (!offline) return;
    const before = navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (before) say("A new version is ready: tap here to reload", () => location.reload());
    });
    navigator.serviceWorker.register("sw.js").catch((error) => console.warn("offline: " + error));
  }

  // --- the back gesture and the screen ------------------------------------------
  // A panel or a round has a history entry of its own, so the phone's back
  // gesture is the game's back key there; on the menu itself it leaves the
  // page, as an app's back leaves the app. The back key changes nothing in a
  // round, so the round's entry comes back after it. During a round the
  // screen stays awake where the browser can.
  const SCREEN_MENU = 0;
  const SCREEN_ROUND = 2;
  let screen = SCREEN_MENU;
  let entry = false; // the page's entry is on top of the history
  let leaving = false; // the page took its own entry away
  let recheckAt = null;
  let wakeLock = null;
  function syncHistory() {
    if (screen !== SCREEN_MENU && !entry) {
      history.pushState({ tarvo: screen }, "");
      entry = true;
    } else if (screen === SCREEN_MENU && entry) {
      entry = false;
      leaving = true;
      history.back();
    }
  }
  window.addEventListener("popstate", () => {
    if (leaving) {
      leaving = false;
      return;
    }
    if (!entry) return;
    entry = false;
    Module._tarvo_back();
    recheckAt = tarvo.frame + 2; // once the game has had the key
  });
  function keepAwake() {
    const wanted = screen === SCREEN_ROUND && document.visibilityState === "visible";
    if (wanted && wakeLock === null && navigator.wakeLock) {
      wakeLock = navigator.wakeLock.request("screen").catch(() => null);
    } else if (!wanted && wakeLock !== null) {
      wakeLock.then((lock) => lock && lock.release()).catch(() => {});
      wakeLock = null;
    }
  }
  // The browser lets go of the lock when the page is hidden.
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState !== "visible") wakeLock = null;
    keepAwake();
  });

  // --- the module --------------------------------------------------------------
  window.Module = {
    canvas,
    arguments: args,
    tarvoPlatform: window.tarvoPlatform,
    tarvoStore: store,
    tarvoAssetsReady: false,
    instantiateWasm,
    // The store is read as soon as the game's script has run, while the
    // WebAssembly may still be compiling: the browser's database can take
    // tens of milliseconds to open on a first visit. (The file system
    // exists from the script's start; the run waits for the store.)
    preInit: [loadStore],
    preRun: [intoFiles, loadInput],
    onAbort: () => {
      if (tarvo.stopped !== null) return;
      cover.hidden = true;
      note.hidden = false;
      note.textContent = "Tarvo Leap cannot run in this browser.";
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // The engine's hooks are the engine_* three; the tarvo* ones are the
    // game's own (web/main.cpp, Classes/bridge).
    // Before each game step: game time waits for the files the next screen
    // needs; the platform part's due reports run.
    engine_before_step(frame) {
      if (
        (frame >= EFFECTS_BY_FRAME && !effectsIn) ||
        (frame >= SHEET_BY_FRAME && !sheetIn) ||
        (frame >= MENU_BY_FRAME && !menuIn)
      )
        return false;
      if (!noJava) Module._tarvo_platform_step(frame);
      return true;
    },
    engine_after_frame(steps) {
      Module._tarvo_after_frame();
      tarvo.frame = steps;
      if (steps >= MUSIC_FROM_FRAME || bench !== null) musicAsked();
      if (recheckAt !== null && steps >= recheckAt) {
        recheckAt = null;
        syncHistory();
      }
      if (steps >= 1 && tarvo.firstPictureMs === null && bench === null) {
        tarvo.firstPictureMs = performance.now();
        cover.hidden = true;
        note.hidden = true;
        // The bar stays over the game's picture until the menu's files are in.
        if (menuIn) bar.parentElement.hidden = true;
      }
    },
    tarvoTraceLine(line) {
      tarvo.trace.push(line);
      const scene = / scene (\w+)$/.exec(line);
      if (scene && !(scene[1] in tarvo.sceneMs)) tarvo.sceneMs[scene[1]] = performance.now();
    },
    // The game started a track that has not arrived: it comes first.
    tarvoWants(name) {
      if (groups.later.includes(name)) loadFile(name);
    },
    tarvoScreen(now) {
      screen = now;
      tarvo.screen = now;
      syncHistory();
      keepAwake();
    },
    engine_done() {
      tarvo.done = true;
      // A run of no frames (the desktop's --frames 0) ends before any picture.
      if (tarvo.firstPictureMs === null && bench === null) {
        cover.hidden = true;
        bar.parentElement.hidden = true;
        note.hidden = false;
        note.textContent = "The run ended after " + tarvo.frame + " frames.";
      }
      musicAsked(); // a short run ends before the menu: the rest still comes
    },
    tarvoStopped(message) {
      stop(message);
    },
    tarvoBenchDone(rate) {
      tarvo.stepsPerSecond = rate;
      tarvo.done = true;
    },
  };

  if (bench !== null) musicAsked(); // a bench steps once everything is in
  if (tarvo.stopped === null) {
    showCover();
    // The game's script counts into the progress too. It runs the moment
    // its text is in: a script element with the text runs as it is added,
    // where one with an address would wait for a load of its own.
    fetchCounted(SITE.game.js)
      .then((r) => r.text())
      .then((code) => {
        const script = document.createElement("script");
        script.text = code + "\n//# sourceURL=" + SITE.game.js;
        document.body.appendChild(script);
      })
      .catch((error) => {
        console.error("game: " + error);
        cannotLoad();
      })
      .finally(scriptWasRead);
    loadFiles();
  }
})();
