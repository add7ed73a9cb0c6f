// The game's platform part in the browser: it answers the calls the game
// makes on its Java part on the desktop (the same classes, methods and
// demo advertising networks) and reports back through the game's exported
// functions. A demo network stands in for a real advertising network: it is
// started once, by its first id (an empty one starts it in demo mode, so a
// page with no advertising file still has offers that pay out), becomes
// ready a little later and answers shows with the same reports a real
// network sends. Its timers count
// game steps, so a run with the same input sees the same reports on the same
// frames.
"use strict";

(function () {
  const READY_STEPS = 90; // 1.5 s of game time before a started network is ready
  const SHOW_STEPS = 60; // how long an offer wall or video "plays" before it rewards
  const SHARE_PAGE = "https://www.facebook.com/sharer/sharer.php";

  let step = 0;
  let queue = []; // {due, run} in the order posted
  const shared = []; // {title, text, link} of each share, in order

  // The game asks for the due reports only when the earliest one comes due,
  // so it is told of each new one; an idle step makes no call here.
  function later(steps, run) {
    const now = typeof Module._tarvo_platform_now === "function" ? Module._tarvo_platform_now() : step;
    const due = now + Math.max(0, steps);
    queue.push({ due, run });
    if (typeof Module._tarvo_platform_due === "function") Module._tarvo_platform_due(due);
  }

  function nextDue() {
    let next = Infinity;
    for (const t of queue) if (t.due < next) next = t.due;
    return next;
  }

  function report(name, amount, flag) {
    Module.ccall("tarvo_ad_report", null, ["string", "number", "number"], [name, amount | 0, flag ? 1 : 0]);
  }

  // Each line is said once: a console line costs more than a game step, and
  // a long session shows the same banners and interstitials again and again.
  const said = new Set();
  function log(network, what) {
    const line = "[demo network] " + network + ": " + what;
    if (said.has(line)) return;
    said.add(line);
    console.log(line);
  }

  class DemoNetwork {
    constructor(name, startText = "started with id ") {
      this.name = name;
      this.startText = startText;
      this.started = false;
      this.ready = false;
    }
    start(id, onReady) {
      if (this.started) return;
      this.started = true;
      this.log(id ? this.startText + id : "started in demo mode (no id)");
      if (!onReady) return;
      later(READY_STEPS, () => {
        this.ready = true;
        onReady();
      });
    }
    showThenReward(what, reward) {
      if (!this.ready) return;
      this.log(what + " shown");
      later(SHOW_STEPS, reward);
    }
    log(what) {
      log(this.name, what);
    }
  }

  // A rewarded video: unavailable while it plays, rewarded after the show
  // and available again a while after the reward.
  class DemoVideo {
    constructor(network, availabilityName, rewardName) {
      this.network = network;
      this.availabilityName = availabilityName;
      this.rewardName = rewardName;
      this.available = false;
    }
    becomeAvailable() {
      this.available = true;
      report(this.availabilityName, 0, true);
    }
    show() {
      if (!this.available) return;
      this.available = false;
      this.network.log("rewarded video shown");
      later(0, () => report(this.availabilityName, 0, false));
      later(SHOW_STEPS, () => {
        report(this.rewardName, 0, false);
        later(READY_STEPS, () => this.becomeAvailable());
      });
    }
  }

  // An offer wall (and maybe a video paid like it); `videoReadyName`, when
  // given, reports the video available together with the offer wall.
  function offerWallNetwork(name, initName, creditName, coins, videoCoins, videoReadyName) {
    const network = new DemoNetwork(name);
    const methods = {
      init: (id) =>
        network.start(id, () => {
          report(initName, 0, false);
          if (videoReadyName) report(videoReadyName, 0, true);
        }),
      showOfferWall: () => network.showThenReward("offer wall", () => report(creditName, coins, false)),
      showInterstitial: () => {
        if (network.ready) network.log("interstitial shown");
      },
    };
    if (videoCoins) {
      methods.showAwardedVideo = () =>
        network.showThenReward("rewarded video", () => report(creditName, videoCoins, false));
    }
    return methods;
  }

  function videoNetwork(name, prefix) {
    const network = new DemoNetwork(name);
    const video = new DemoVideo(network, prefix + "OnVideoAvailabilityChanged", prefix + "OnRewardedVideoAdRewarded");
    return {
      init: (id) => network.start(id, () => video.becomeAvailable()),
      showAwardedVideo: () => video.show(),
    };
  }

  function superSonic() {
    const network = new DemoNetwork("SuperSonic");
    const prefix = "JNISuperSonic";
    const video = new DemoVideo(network, prefix + "OnVideoAvailabilityChanged", prefix + "OnRewardedVideoAdRewarded");
    const CREDITS = 3;
    let totalCredits = 0;
    let interstitialLoading = false;
    let interstitialReady = false;
    return {
      init: (id) =>
        network.start(id, () => {
          report(prefix + "OnOfferwallInitSuccess", 0, false);
          video.becomeAvailable();
        }),
      showOfferWall: () =>
        network.showThenReward("offer wall", () => {
          totalCredits += CREDITS;
          report(prefix + "OnOfferwallAdCredited", CREDITS, true);
        }),
      showAwardedVideo: () => video.show(),
      loadInterstitial: () => {
        if (!network.started || interstitialLoading || interstitialReady) return;
        interstitialLoading = true;
        later(SHOW_STEPS, () => {
          interstitialLoading = false;
          interstitialReady = true;
          report(prefix + "OnInterstitialAvailability", 0, true);
        });
      },
      isInterstitialAvailable: () => interstitialReady,
      showInterstitial: () => {
        if (!interstitialReady) return;
        interstitialReady = false;
        network.log("interstitial shown");
        later(0, () => report(prefix + "OnInterstitialAvailability", 0, false));
      },
    };
  }

  function admob() {
    const network = new DemoNetwork("Admob", "banner cached with id ");
    let bannerVisible = false;
    return {
      initBanner: (id) => network.start(id, null),
      setBannerVisible: (visible) => {
        if (!network.started || bannerVisible === visible) return;
        bannerVisible = visible;
        network.log(visible ? "banner shown" : "banner hidden");
      },
      showInterstitial: () => {
        if (network.started) network.log("interstitial shown");
      },
    };
  }

  function appodeal() {
    const network = new DemoNetwork("Appodeal");
    return {
      init: (id) => network.start(id, null),
      showBanner_Top: () => {
        if (network.started) network.log("banner at the top");
      },
      showBanner_Bottom: () => {
        if (network.started) network.log("banner at the bottom");
      },
    };
  }

  function corvane() {
    const network = new DemoNetwork("Corvane");
    return { init: (id) => network.start(id, null) };
  }

  function moduleClass() {
    return {
      isInternetAvailable: () => navigator.onLine !== false,
      shareFacebook_Link: (title, text, link) => {
        // What the page shares stays readable, in order (a run's link rides in the text).
        shared.push({ title, text, link });
        const quote = text ? text : title;
        const url = SHARE_PAGE + "?u=" + encodeURIComponent(link) + (quote ? "&quote=" + encodeURIComponent(quote) : "");
        Module.ccall("tarvo_open_url", null, ["string"], [url]);
      },
    };
  }

  const classes = {
    "module/Module": moduleClass(),
    "module/AdmobModule": admob(),
    "module/SuperSonicAd": superSonic(),
    "module/NativeX": offerWallNetwork("NativeX", "JNINativeXOnOfferwallInitSuccess", "JNINativeXAdCredited", 25, 100,
      "JNINativeXOnVideoAvailabilityChanged"),
    "module/Appodeal_Ad": appodeal(),
    "module/TapjoyAd": offerWallNetwork("Tapjoy", "JNITapjoyOnOfferwallInitSuccess", "JNITapjoyAdCredited", 20, 100),
    "module/CorvaneAd": corvane(),
    "module/Quillet": videoNetwork("Quillet", "JNIQuillet"),
    "module/VungleAd": videoNetwork("Vungle", "JNIVungle"),
    "module/WhiteComAd": offerWallNetwork("WhiteCom", "JNIWhiteComOnOfferwallInitSuccess", "JNIWhiteComOnOfferwallAdCredited", 15, 0),
    "module/TrialPayAd": offerWallNetwork("TrialPay", "JNITrialPayOnOfferwallInitSuccess", "JNITrialPayOnOfferwallAdCredited", 30, 0),
  };
  window.tarvoPlatform = {
    /// What the page has shared so far: {title, text, link}, oldest first.
    shared,
    /// A call of the game on class `classPath`; the answer of a "()Z" call.
    /// Unknown classes and methods are the silent no-op, as in the JVM.
    call(classPath, method, signature, args, flag) {
      const target = classes[classPath];
      const fn = target && target[method];
      if (typeof fn !== "function") return false;
      if (signature === "(Z)V") return !!fn(flag);
      return !!fn(...args);
    },
    /// Runs what has come due by game step `now`, before that step; returns
    /// the step the next report is due (Infinity: none queued).
    runDue(now) {
      step = now;
      if (queue.length === 0) return Infinity;
      const due = queue.filter((t) => t.due <= step);
      if (due.length > 0) {
        queue = queue.filter((t) => t.due > step);
        for (const t of due) t.run();
      }
      return nextDue();
    },
  };
})();

// Pictures decoded by the browser's own decoder, beside the game rather than
// in its WebAssembly: the page hands over each PNG it fetches, and the
// game's texture cache takes the pixels when it reads the picture (or
// decodes the file itself when they are not here, yet or at all). Only
// 8-bit RGBA pictures, and exactly the file's pixels: straight alpha, no
// colour conversion.
(function () {
  const decoded = new Map(); // path -> {width, height, pixels (RGBA rows)}
  const readByGame = new Set(); // asked for before their decode was done: not kept once it is
  let pending = 0;

  // An 8-bit RGBA PNG: the signature, then the header's depth and colour type.
  function isRgbaPng(bytes) {
    const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
    return bytes.length > 26 && signature.every((b, i) => bytes[i] === b) && bytes[24] === 8 && bytes[25] === 6;
  }

  async function pixelsOf(bytes) {
    const decoder = new ImageDecoder({
      data: bytes,
      type: "image/png",
      premultiplyAlpha: "none",
      colorSpaceConversion: "none",
    });
    try {
      const { image } = await decoder.decode({ frameIndex: 0 });
      try {
        const width = image.codedWidth;
        const height = image.codedHeight;
        const order = image.format;
        if (order !== "RGBA" && order !== "BGRA") return null;
        // The frame's own layout, copied as it is: asking for another one
        // may premultiply the alpha.
        const pixels = new Uint8Array(width * height * 4);
        await image.copyTo(pixels, { layout: [{ offset: 0, stride: width * 4 }] });
        if (order === "BGRA") {
          for (let i = 0; i < pixels.length; i += 4) {
            const blue = pixels[i];
            pixels[i] = pixels[i + 2];
            pixels[i + 2] = blue;
          }
        }
        return { width, height, pixels };
      } finally {
        image.close();
      }
    } finally {
      decoder.close();
    }
  }

  window.tarvoImages = {
    /// Starts decoding the picture `bytes` of the file `path`; a file that
    /// is no 8-bit RGBA PNG, or a browser without the decoder, leaves it
    /// to the game. Resolves once it is done either way.
    decode(path, bytes) {
      if (typeof ImageDecoder !== "function" || !isRgbaPng(bytes)) return Promise.resolve();
      pending++;
      return pixelsOf(bytes)
        .then((picture) => {
          if (picture && !readByGame.has(path)) decoded.set(path, picture);
        })
        .catch((error) => console.warn("pictures: " + path + " is left to the game: " + error))
        .finally(() => pending--);
    },
    /// The decoded picture of `path` (also under the path with a leading
    /// slash), or null: the game then reads the file itself, and a decode
    /// still under way is dropped when it ends.
    peek(path) {
      const picture = decoded.get(path) || decoded.get("/" + path) || null;
      if (!picture) {
        readByGame.add(path);
        readByGame.add("/" + path);
      }
      return picture;
    },
    /// The same, forgotten here: each decode is taken once.
    take(path) {
      const picture = this.peek(path);
      decoded.delete(path);
      decoded.delete("/" + path);
      return picture;
    },
    /// Decodes still under way.
    get pending() {
      return pending;
    },
  };
})();
