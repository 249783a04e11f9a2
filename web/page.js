// The page around the game: loads its files with one progress bar, says in plain words what
// went wrong when something does, lets one tab at a time own the game, and does what an app
// on a phone does (full screen, screen kept awake in play, the back gesture, offline start).
// COOPDASH_BUILD (written into index.html by tools/web/package.py) lists the build's files:
//   {id, files: [{role: "js" | "wasm" | "data", name, size}]}
(function() {
  "use strict";

  var build = window.COOPDASH_BUILD;
  var canvas = document.getElementById("canvas");
  var loading = document.getElementById("loading");
  var progress = document.getElementById("progress");
  var loadingText = document.getElementById("loading-text");
  var cover = document.getElementById("cover");
  var coverText = document.getElementById("cover-text");
  var coverButton = document.getElementById("cover-button");
  var notice = document.getElementById("notice");
  var noticeText = document.getElementById("notice-text");
  var turnScreen = document.getElementById("turn");
  // What the tests read: where the page stands.
  var page = window.coopdashPage = {stage: "loading", said: [], wakeLock: false, turned: false};

  canvas.addEventListener("contextmenu", function(event) { event.preventDefault(); });

  // --- what the player reads ------------------------------------------------------------------

  function showCover(text, buttonText, onButton) {
    loading.hidden = true;
    coverText.textContent = text;
    coverButton.hidden = !buttonText;
    coverButton.textContent = buttonText || "";
    coverButton.onclick = onButton || null;
    cover.hidden = false;
    page.said.push(text);
  }

  function hideCover() {
    cover.hidden = true;
  }

  // A problem that stops the game: said once; the first one stays.
  function fail(text) {
    if (page.stage === "failed") {
      return;
    }
    page.stage = "failed";
    releaseWakeLock();
    showCover(text, "Try again", function() { location.reload(); });
  }

  // A word to the player over the game, gone after a while so that it hides no button.
  var noticeTimer = null;
  function say(text) {
    noticeText.textContent = text;
    notice.hidden = false;
    page.said.push(text);
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function() { notice.hidden = true; }, 10000);
  }
  document.getElementById("notice-close").onclick = function() { notice.hidden = true; };

  // --- loading --------------------------------------------------------------------------------

  var total = build.files.reduce(function(sum, file) { return sum + file.size; }, 0);
  var received = {};

  function showProgress() {
    var got = 0;
    Object.keys(received).forEach(function(name) { got += received[name]; });
    var share = total > 0 ? Math.min(got / total, 1) : 1;
    progress.style.width = (share * 100).toFixed(1) + "%";
    loadingText.textContent = "Loading… " + Math.round(share * 100) + "% (" +
        Math.round(got / 1024) + " of " + Math.round(total / 1024) + " KB)";
    page.received = got;
  }

  function LoadProblem(text) {
    this.text = text;
  }

  var offlineText = "The game cannot load: this device is not connected to the internet. " +
      "Connect and try again.";

  // One file's bytes, counted as they arrive; refuses a missing, short or long file.
  function fetchFile(file) {
    return fetch(file.name).catch(function() {
      throw new LoadProblem(navigator.onLine === false ? offlineText :
          "The game cannot load: the connection to the server failed. Check the connection " +
          "and try again.");
    }).then(function(response) {
      if (!response.ok) {
        throw new LoadProblem("The game cannot load: one of its files is missing from the " +
            "server (" + file.name + ", " + response.status + "). Try again later.");
      }
      var parts = [];
      var got = 0;
      function fail() {
        throw new LoadProblem("The game cannot load: the connection broke while it was " +
            "loading. Try again.");
      }
      function read(reader) {
        return reader.read().catch(fail).then(function(step) {
          if (step.done) {
            return;
          }
          parts.push(step.value);
          got += step.value.length;
          received[file.name] = got;
          showProgress();
          return read(reader);
        });
      }
      var reading = response.body ? read(response.body.getReader()) :
          response.arrayBuffer().catch(fail).then(function(buffer) {
            parts.push(new Uint8Array(buffer));
            got = buffer.byteLength;
          });
      return reading.then(function() {
        if (got !== file.size) {
          throw new LoadProblem("The game cannot load: one of its files arrived incomplete (" +
              file.name + ", " + got + " of " + file.size + " bytes). Try again.");
        }
        var bytes = new Uint8Array(got);
        var at = 0;
        parts.forEach(function(part) { bytes.set(part, at); at += part.length; });
        return bytes;
      });
    });
  }

  function startModule(bytes) {
    var Module = window.Module = {
      canvas: canvas,
      print: function(text) { console.log(text); },
      printErr: function(text) { console.warn(text); },
      setStatus: function() {},
      // The files are in hand already: the runtime fetches nothing itself.
      instantiateWasm: function(imports, done) {
        WebAssembly.instantiate(bytes.wasm, imports).then(function(result) {
          done(result.instance, result.module);
        }, function(error) {
          console.error(error);
          fail("The game cannot start: its program file is damaged (" + error.message +
              "). Try again; if it happens again, clear this site's data.");
        });
        return {};
      },
      getPreloadedPackage: function() { return bytes.data.buffer; },
      onAbort: function() {
        fail("The game stopped because of an error. Reload the page to play again.");
      },
      onFirstFrame: function() {
        page.firstFrameAt = performance.now(); // milliseconds since the page's navigation
        page.stage = "playing";
        loading.hidden = true;
      },
      onGameEnded: function() {
        page.stage = "ended";
        releaseWakeLock();
        showCover("Coopdash has ended. Reload the page to play again.");
        leaveHistoryEntry();
      },
      onKeepAwake: function(awake) { wantWakeLock(awake); },
      onStorageLost: function() {
        page.storageLost = true;
        say("Your progress cannot be saved in this browser right now: you can play on, but " +
            "levels you unlock will be lost when you close the page.");
      },
      onStorageBack: function() {
        page.storageLost = false;
        notice.hidden = true;
      }
    };
    var script = document.createElement("script");
    script.src = URL.createObjectURL(new Blob([bytes.js], {type: "text/javascript"}));
    document.body.appendChild(script);
    page.stage = "starting";
    watchTurn();
  }

  function load() {
    if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
      fail("This browser cannot run the game: it has no WebAssembly. Try a recent Chrome, " +
          "Firefox, Safari or Edge.");
      return;
    }
    if (typeof fetch !== "function" || typeof Promise !== "function") {
      fail("This browser is too old to run the game. Try a recent Chrome, Firefox, Safari " +
          "or Edge.");
      return;
    }
    showProgress();
    var bytes = {};
    Promise.all(build.files.map(function(file) {
      return fetchFile(file).then(function(data) { bytes[file.role] = data; });
    })).then(function() {
      return gameOwned;
    }).then(function() {
      startModule(bytes);
    }).catch(function(problem) {
      if (problem instanceof LoadProblem) {
        fail(problem.text);
      } else {
        console.error(problem);
        fail("The game cannot start: " + problem + ". Try again.");
      }
    });
  }

  window.addEventListener("error", function(event) {
    if (page.stage === "loading" || page.stage === "starting") {
      fail("The game could not start because of an error. Reload the page to try again.");
    }
    console.error(event.message);
  });

  // --- one tab owns the game ------------------------------------------------------------------
  // Two tabs each with their own copy of the progress would overwrite each other's saves, so
  // the game runs in one tab at a time: the tab holding the lock. Another tab says so and can
  // take over; the tab that gives up stops the game, lets its last save finish, and only then
  // lets go, so the new tab reads everything the old one stored.

  var lockName = "coopdash-game";
  var channel = typeof BroadcastChannel === "function" ? new BroadcastChannel(lockName) : null;
  var releaseLock = null;

  function holdLock(options) {
    return new Promise(function(resolve, reject) {
      navigator.locks.request(lockName, options, function(lock) {
        if (!lock) {
          resolve(false);
          return;
        }
        resolve(true);
        return new Promise(function(release) { releaseLock = release; });
      }).catch(function(error) {
        // Taken by force by another tab (after it waited in vain for a polite release).
        if (error && error.name === "AbortError" && page.stage !== "loading") {
          givenUp();
        } else {
          reject(error);
        }
      });
    });
  }

  function givenUp() {
    if (page.stage === "elsewhere") {
      return;
    }
    page.stage = "elsewhere";
    releaseWakeLock();
    if (window.Module && Module.coopdash && Module.coopdash.giveUp) {
      Module.coopdash.giveUp();
    }
    showCover("Coopdash is now playing in another tab.", "Play here",
        function() { location.reload(); });
  }

  // The other tab asks: stop, finish saving, then let go.
  function handOver() {
    givenUp();
    var waited = 0;
    (function letGoWhenSaved() {
      var storage = window.Module && Module.coopdash && Module.coopdash.storage;
      if (storage && storage.busy && waited < 3000) {
        waited += 50;
        setTimeout(letGoWhenSaved, 50);
        return;
      }
      if (releaseLock) {
        releaseLock();
        releaseLock = null;
      }
    })();
  }

  function takeOver() {
    hideCover();
    loading.hidden = false;
    if (channel) {
      channel.postMessage("take-over");
    }
    var waiting = holdLock({});
    // A tab that does not answer (frozen in the background) loses the lock by force.
    var force = setTimeout(function() { holdLock({steal: true}).then(ownedNow); }, 4000);
    waiting.then(function() { clearTimeout(force); ownedNow(); });
  }

  var ownedNow;
  var gameOwned = new Promise(function(resolve) {
    ownedNow = resolve;
    if (!navigator.locks || typeof navigator.locks.request !== "function") {
      resolve(); // an older browser: each tab on its own, as before
      return;
    }
    if (channel) {
      channel.onmessage = function(event) {
        if (event.data === "take-over" && releaseLock) {
          handOver();
        }
      };
    }
    holdLock({ifAvailable: true}).then(function(owned) {
      if (owned) {
        resolve();
        return;
      }
      page.stage = "waiting";
      showCover("Coopdash is already open in another tab.", "Play here", function() {
        page.stage = "loading";
        takeOver();
      });
    }, function() { resolve(); });
  });

  // --- a phone held sideways ------------------------------------------------------------------
  // The game is drawn for a phone held upright; sideways on a phone it would be a narrow strip,
  // so the page asks to turn the phone back and the game waits. Tablets and computers, with
  // room enough, show it letterboxed instead.

  function checkTurn() {
    if (!window.Module || !Module.coopdash || !Module.coopdash.isPhoneSideways) {
      return;
    }
    var turned = Module.coopdash.isPhoneSideways();
    if (turned === page.turned) {
      return;
    }
    page.turned = turned;
    turnScreen.hidden = !turned;
    if (window.Module && Module.coopdash && Module.coopdash.setTurned) {
      Module.coopdash.setTurned(turned);
    }
  }

  function watchTurn() {
    window.addEventListener("resize", checkTurn);
    if (screen.orientation) {
      screen.orientation.addEventListener("change", checkTurn);
    }
    // The game asks for its page hooks once it runs; the first check waits for them.
    (function whenRunning() {
      if (window.Module && Module.coopdash && Module.coopdash.setTurned) {
        page.turned = !Module.coopdash.isPhoneSideways();
        checkTurn();
      } else if (page.stage === "starting") {
        setTimeout(whenRunning, 50);
      }
    })();
  }

  // --- an app on a phone ----------------------------------------------------------------------

  function isInstalled() {
    return ["fullscreen", "standalone", "minimal-ui"].some(function(mode) {
      return window.matchMedia && window.matchMedia("(display-mode: " + mode + ")").matches;
    }) || navigator.standalone === true;
  }

  // Full screen at the first touch, as an installed app has it from the start.
  document.addEventListener("touchend", function firstTouch() {
    document.removeEventListener("touchend", firstTouch, true);
    // iOS asks the player before a page may read the accelerometer, and only from a touch.
    if (typeof DeviceMotionEvent !== "undefined" &&
        typeof DeviceMotionEvent.requestPermission === "function") {
      DeviceMotionEvent.requestPermission().catch(function() {});
    }
    var root = document.documentElement;
    if (!isInstalled() && !document.fullscreenElement && root.requestFullscreen) {
      root.requestFullscreen({navigationUI: "hide"}).catch(function() {});
    }
  }, true);

  // The screen stays on while a level is in play; the browser drops the lock when the tab is
  // hidden, and the game says when it wants it again.
  var wakeLock = null;
  var wakeWanted = false;
  function wantWakeLock(wanted) {
    wakeWanted = wanted;
    page.wakeLockWanted = wanted;
    if (!wanted) {
      releaseWakeLock();
    } else if (!wakeLock && navigator.wakeLock && !document.hidden) {
      wakeLock = "asking";
      navigator.wakeLock.request("screen").then(function(lock) {
        if (!wakeWanted || wakeLock !== "asking") {
          lock.release();
          return;
        }
        wakeLock = lock;
        page.wakeLock = true;
        lock.addEventListener("release", function() {
          if (wakeLock === lock) {
            wakeLock = null;
            page.wakeLock = false;
          }
        });
      }, function(error) {
        wakeLock = null;
        console.info("coopdash: no screen wake lock: " + error);
      });
    }
  }
  function releaseWakeLock() {
    wakeWanted = false;
    var lock = wakeLock;
    wakeLock = null;
    page.wakeLock = false;
    if (lock && lock !== "asking") {
      lock.release().catch(function() {});
    }
  }

  // The phone's back button or gesture is the game's back key: an entry of the page's own in
  // the history takes the step back, and is put back each time.
  history.replaceState({coopdash: "base"}, "");
  history.pushState({coopdash: "game"}, "");
  window.addEventListener("popstate", function() {
    if (page.stage === "ended") {
      return;
    }
    history.pushState({coopdash: "game"}, "");
    if (window.Module && Module.coopdash && Module.coopdash.back && page.stage === "playing") {
      Module.coopdash.back();
    }
  });
  // Once the game has ended, the next step back leaves the page.
  function leaveHistoryEntry() {
    if (history.state && history.state.coopdash === "game") {
      history.back();
    }
  }

  // A second visit starts from the copy kept on the device, also offline.
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    window.addEventListener("load", function() {
      navigator.serviceWorker.register("sw.js").catch(function(error) {
        console.info("coopdash: no offline copy: " + error);
      });
    });
  }

  load();
})();
