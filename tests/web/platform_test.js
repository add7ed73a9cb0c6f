// The browser's platform part on its own, under node: the demo networks'
// reports, on the game steps they are due, against the Java part's timing
// (1.5 s to be ready, 1 s of show, at 60 steps a second). A report listed as
// "N ..." runs before step N; a call made after run(S) comes during step S.
"use strict";
const assert = require("assert");
const path = require("path");

function load() {
  const reports = [];
  global.window = {};
  global.navigator = { onLine: true };
  global.Module = {
    ccall(name, _ret, _types, args) {
      const at = typeof Module._tarvo_platform_now === "function" ? Module._tarvo_platform_now() : step;
      reports.push([at, name].concat(args).join(" "));
    },
  };
  let step = 0;
  console.log = () => {};
  delete require.cache[require.resolve(path.join(__dirname, "../../web/platform.js"))];
  require(path.join(__dirname, "../../web/platform.js"));
  const p = window.tarvoPlatform;
  return {
    call: (cls, method, ...args) => p.call("module/" + cls, method, args.length ? "(Ljava/lang/String;)V" : "()V", args, false),
    bool: (cls, method) => p.call("module/" + cls, method, "()Z", [], false),
    run(until) {
      for (; step <= until; step++) p.runDue(step);
    },
    at: () => step,
    reports,
  };
}

const cases = {
  "a network is ready 90 steps after its start, once": (t) => {
    t.call("SuperSonicAd", "init", "key");
    t.call("SuperSonicAd", "init", "other");
    t.run(200);
    assert.deepStrictEqual(t.reports, [
      "90 tarvo_ad_report JNISuperSonicOnOfferwallInitSuccess 0 0",
      "90 tarvo_ad_report JNISuperSonicOnVideoAvailabilityChanged 0 1",
    ]);
  },
  "an empty id starts the network in demo mode, so its video pays out": (t) => {
    t.call("VungleAd", "init", "");
    t.run(100);
    t.call("VungleAd", "showAwardedVideo");
    t.run(400);
    assert.ok(t.reports.length >= 2, t.reports.join("\n"));
    assert.ok(t.reports[0].startsWith("90 "), t.reports[0]);
    assert.ok(t.reports.some((line) => /Reward/.test(line)), t.reports.join("\n"));
  },
  "a video rewards 60 steps after its show and is back 90 after that": (t) => {
    t.call("Quillet", "init", "q");
    t.call("Quillet", "showAwardedVideo"); // not ready: nothing
    t.run(100); // the show below comes during step 100
    t.call("Quillet", "showAwardedVideo");
    t.call("Quillet", "showAwardedVideo"); // playing: nothing
    t.run(400);
    assert.deepStrictEqual(t.reports, [
      "90 tarvo_ad_report JNIQuilletOnVideoAvailabilityChanged 0 1",
      "101 tarvo_ad_report JNIQuilletOnVideoAvailabilityChanged 0 0",
      "160 tarvo_ad_report JNIQuilletOnRewardedVideoAdRewarded 0 0",
      "250 tarvo_ad_report JNIQuilletOnVideoAvailabilityChanged 0 1",
    ]);
  },
  "offer walls credit their coins, NativeX reports its video with the wall": (t) => {
    t.call("NativeX", "init", "n");
    t.call("TrialPayAd", "init", "t");
    t.run(95);
    t.call("NativeX", "showOfferWall");
    t.call("TrialPayAd", "showOfferWall");
    t.run(200);
    assert.deepStrictEqual(t.reports, [
      "90 tarvo_ad_report JNINativeXOnOfferwallInitSuccess 0 0",
      "90 tarvo_ad_report JNINativeXOnVideoAvailabilityChanged 0 1",
      "90 tarvo_ad_report JNITrialPayOnOfferwallInitSuccess 0 0",
      "155 tarvo_ad_report JNINativeXAdCredited 25 0",
      "155 tarvo_ad_report JNITrialPayOnOfferwallAdCredited 30 0",
    ]);
  },
  "an interstitial is available once loaded, and gone once shown": (t) => {
    assert.strictEqual(t.bool("SuperSonicAd", "isInterstitialAvailable"), false);
    t.call("SuperSonicAd", "loadInterstitial"); // not started: nothing
    t.call("SuperSonicAd", "init", "s");
    t.call("SuperSonicAd", "loadInterstitial");
    t.run(60);
    assert.strictEqual(t.bool("SuperSonicAd", "isInterstitialAvailable"), true);
    t.call("SuperSonicAd", "showInterstitial");
    assert.strictEqual(t.bool("SuperSonicAd", "isInterstitialAvailable"), false);
  },
  "unknown classes and methods are silent no-ops; sharing opens the share page": (t) => {
    assert.strictEqual(t.call("NoSuchClass", "init", "x"), false);
    assert.strictEqual(t.call("TapjoyAd", "noSuchMethod"), false);
    assert.strictEqual(t.bool("Module", "isInternetAvailable"), true);
    window.tarvoPlatform.call("module/Module", "shareFacebook_Link", "", ["Title", "I scored 5 & more", "https://x.test/a?b=1"]);
    assert.deepStrictEqual(t.reports, [
      "0 tarvo_open_url https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Fx.test%2Fa%3Fb%3D1&quote=I%20scored%205%20%26%20more",
    ]);
  },
  "the game asks only when a report is due, and the reports come on the same steps": (t) => {
    // As the page's game does: it is told of each report queued and runs
    // the platform part's timers only once the earliest comes due.
    let next = Infinity;
    let now = 0;
    let asked = 0;
    Module._tarvo_platform_due = (due) => (next = Math.min(next, due));
    Module._tarvo_platform_now = () => now;
    const step = (s) => {
      now = s;
      if (s < next) return;
      asked++;
      next = Infinity;
      next = Math.min(next, window.tarvoPlatform.runDue(s));
    };
    t.call("Quillet", "init", "q");
    for (let s = 0; s <= 100; s++) step(s);
    t.call("Quillet", "showAwardedVideo"); // during step 100
    for (let s = 101; s <= 400; s++) step(s);
    assert.deepStrictEqual(t.reports, [
      "90 tarvo_ad_report JNIQuilletOnVideoAvailabilityChanged 0 1",
      "101 tarvo_ad_report JNIQuilletOnVideoAvailabilityChanged 0 0",
      "160 tarvo_ad_report JNIQuilletOnRewardedVideoAdRewarded 0 0",
      "250 tarvo_ad_report JNIQuilletOnVideoAvailabilityChanged 0 1",
    ]);
    assert.ok(asked <= 5, "asked on " + asked + " steps of 401");
    assert.strictEqual(window.tarvoPlatform.runDue(401), Infinity);
  },
};

let failed = 0;
for (const [name, test] of Object.entries(cases)) {
  try {
    test(load());
    process.stdout.write("ok   " + name + "\n");
  } catch (error) {
    failed++;
    process.stdout.write("FAIL " + name + "\n" + error.message + "\n");
  }
}
process.exit(failed ? 1 : 0);
