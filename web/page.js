// The page around the game: reads the address's parameters (the desktop's
// command line: seed, frames, input, nojava, trace, bench; and on a page
// served from this machine only, fresh, set-int, set-bool, set-string,
// ad-configure-url and ad-url), keeps the settings in the browser's
// IndexedDB, loads the intro's files before the game starts and the rest
// behind its first picture, and publishes the run's state in the global
// `tarvo` object.
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById("canvas");
  const note = document.getElementById("note");
  const DATA = "/data";
  const ASSETS = "/assets";
  const INPUT = "/run/input.txt";

  const tarvo = {
    frame: 0,
    done: false,
    trace: [],
    firstPictureMs: null,
    stepsPerSecond: null,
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

  const number = (name) => {
    const v = params.get(name);
    return v !== null && /^\d+$/.test(v) ? v : null;
  };
  const seed = number("seed");
  const frames = number("frames");
  const bench = number("bench");
  const input = params.get("input");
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

  // --- the settings store ------------------------------------------------------
  // The store's files live in IndexedDB; after each frame that wrote, one
  // sync carries them there. A browser that refuses (private mode, quota)
  // leaves the run on memory, said once.
  const store = {
    kept: false,
    busy: false,
    again: false,
    refused(error) {
      if (!this.kept) return;
      this.kept = false;
      tarvo.storeKept = false;
      console.warn("settings: the browser does not keep them (" + error + "); this run's live in memory");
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
      console.warn("settings: the browser does not keep them (" + error + "); this run's live in memory");
      return;
    }
    Module.addRunDependency("settings");
    Module.FS.syncfs(true, (error) => {
      if (error) {
        console.warn("settings: the browser does not keep them (" + error + "); this run's live in memory");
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

  // --- assets ------------------------------------------------------------------
  // assets.json lists the intro's files (needed for the first picture) and
  // the rest (needed once game time runs).
  let assetList = null;
  const listed = fetch("assets.json").then((r) => {
    if (!r.ok) throw new Error("assets.json: HTTP " + r.status);
    return r.json();
  });

  function writeFile(path, bytes) {
    const parts = path.split("/");
    let dir = "";
    for (let i = 0; i < parts.length - 1; i++) {
      dir += (i ? "/" : "") + parts[i];
      if (dir && !Module.FS.analyzePath(dir).exists) Module.FS.mkdir(dir);
    }
    Module.FS.writeFile(path, bytes);
  }

  function loadFiles(names) {
    return Promise.all(
      names.map((name) =>
        fetch("assets/" + name)
          .then((r) => {
            if (!r.ok) throw new Error("HTTP " + r.status);
            return r.arrayBuffer();
          })
          .then((b) => writeFile(ASSETS + "/" + name, new Uint8Array(b)))
          .catch((error) => console.error("assets: " + name + ": " + error))
      )
    );
  }

  function loadIntro() {
    Module.addRunDependency("intro");
    listed
      .then((list) => {
        assetList = list;
        return loadFiles(list.intro);
      })
      .catch((error) => console.error("assets: " + error))
      .then(() => Module.removeRunDependency("intro"));
  }

  function loadInput() {
    if (input === null) return;
    Module.addRunDependency("input");
    // Only from this site: the page fetches nothing from elsewhere.
    const address = new URL(input, location.href);
    const load =
      address.origin === location.origin
        ? fetch(address.href).then((r) => {
            if (!r.ok) throw new Error("HTTP " + r.status);
            return r.text();
          })
        : Promise.reject(new Error("not on this site"));
    load
      .then((text) => {
        writeFile(INPUT, text);
        args.push("--input", INPUT);
      })
      .catch((error) => console.error("input " + input + ": " + error + "; no input"))
      .then(() => Module.removeRunDependency("input"));
  }

  let restAsked = false;
  function loadRest() {
    if (restAsked) return;
    restAsked = true;
    const rest = assetList ? assetList.rest : [];
    loadFiles(rest).then(() => {
      Module.tarvoAssetsReady = true;
      keepForOffline();
    });
  }

  // The offline copy of the site is made once the game has everything it
  // needs, so that its download never competes with the first picture's.
  function keepForOffline() {
    if (!("serviceWorker" in navigator) || bench !== null) return;
    navigator.serviceWorker.register("sw.js").catch((error) => console.warn("offline: " + error));
  }

  // --- the module --------------------------------------------------------------
  window.Module = {
    canvas,
    arguments: args,
    tarvoPlatform: window.tarvoPlatform,
    tarvoStore: store,
    tarvoAssetsReady: false,
    preRun: [loadStore, loadIntro, loadInput],
    // The rest loads behind the first picture, which waits for nothing
    // else; a bench run draws no picture and loads it at once.
    postRun: [() => bench !== null && loadRest()],
    onAbort: () => {
      note.hidden = false;
      note.textContent = "Tarvo Leap cannot run in this browser.";
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // Before each game step: game time waits after the first picture until
    // the rest of the assets is in; the platform part's timers run.
    tarvoBeforeStep(frame) {
      if (frame >= 1 && !Module.tarvoAssetsReady) return false;
      if (!noJava) window.tarvoPlatform.runDue(frame);
      return true;
    },
    tarvoAfterFrame(steps) {
      Module._tarvo_after_frame();
      tarvo.frame = steps;
      if (steps >= 1 && tarvo.firstPictureMs === null && bench === null) {
        tarvo.firstPictureMs = performance.now();
        note.hidden = true;
        loadRest();
      }
    },
    tarvoTraceLine(line) {
      tarvo.trace.push(line);
    },
    tarvoDone() {
      tarvo.done = true;
    },
    tarvoBenchDone(rate) {
      tarvo.stepsPerSecond = rate;
      tarvo.done = true;
    },
  };

})();
