// The page around the game: loads its files with one progress bar, says in plain words what
// went wrong when something does, lets one tab at a time own the game, and does what an app
// on a phone does (full screen, screen kept awake in play, the back gesture, offline start).
// COOPDASH_BUILD (written into index.html by tools/web/package.py) lists the build's files:
//   {id, files: [{role: "wasm" | "data", name, size, packed},   (packed: brotli bytes)
//    late: {name, size, packed, parts: [end0, end1], files: [[path, start, end, part], ...]},
//    script: the length of the game's script, which index.html carries as text}
// The data file holds the title's own pictures and sound; the late files' stream every other
// asset, fetched once the title is on screen (see "the late files" below).
// The address's ?record records the session as a script the desktop replays
// (coopdash --headless --script FILE), saved from a button outside play.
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
  var wantsRecording = /[?&]record(=|&|$)/.test(location.search);

  // Nothing of the page's own is selected or called up by a long press.
  document.addEventListener("selectstart", function(event) { event.preventDefault(); });

  canvas.addEventListener("contextmenu", function(event) { event.preventDefault(); });

  // --- what the player reads ------------------------------------------------------------------

  function showCover(text, buttonText, onButton) {
    linkAppFiles();
    loading.hidden = true;
    coverText.textContent = text;
    coverButton.hidden = !buttonText;
    coverButton.textContent = buttonText || "";
    coverButton.onclick = onButton || null;
    cover.hidden = false;
    page.said.push(text);
  }

  // The web app's manifest and the favicon, linked once the title is on screen (or the page
  // shows a screen of its own) so that their bytes come after the title's.
  function linkAppFiles() {
    if (page.appFilesLinked) {
      return;
    }
    page.appFilesLinked = true;
    [{rel: "manifest", href: "manifest.webmanifest"},
     {rel: "icon", type: "image/png", sizes: "32x32", href: "icons/favicon-32.png"}]
        .forEach(function(attributes) {
          var link = document.createElement("link");
          Object.keys(attributes).forEach(function(name) {
            link.setAttribute(name, attributes[name]);
          });
          document.head.appendChild(link);
        });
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
    dropBackEntry();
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
  // The program compiles while it downloads, the data file is read as it arrives, and the
  // game's script comes inside index.html (as text, so that its bytes arrive while the
  // program's and the data's requests wait for the server's first answer), run once the data
  // is in and this tab owns the game. The bar counts bytes as they arrive over the wire:
  // each file's share of its compressed size, as the server says it (Content-Length of an
  // encoded response), until then as the build measured its brotli copy.

  var files = {};
  build.files.forEach(function(file) {
    files[file.role] = file;
    file.got = 0;
    file.expected = file.packed || file.size;
  });

  function showProgress() {
    var got = 0;
    var total = 0;
    build.files.forEach(function(file) {
      got += file.size > 0 ? Math.min(file.got / file.size, 1) * file.expected : file.expected;
      total += file.expected;
    });
    var share = total > 0 ? Math.min(got / total, 1) : 1;
    progress.style.width = (share * 100).toFixed(1) + "%";
    loadingText.textContent = "Loading… " + Math.round(share * 100) + "% (" +
        Math.round(got / 1024) + " of " + Math.round(total / 1024) + " KB)";
    page.received = got;
    page.total = total;
  }

  function LoadProblem(text) {
    this.text = text;
  }

  var offlineText = "The game cannot load: this device is not connected to the internet. " +
      "Connect and try again.";
  var brokeText = "The game cannot load: the connection broke while it was loading. Try again.";

  function missingText(file, status) {
    return "The game cannot load: one of its files is missing from the server (" + file.name +
        (status ? ", " + status : "") + "). Try again later.";
  }

  function incompleteText(file) {
    return "The game cannot load: one of its files arrived incomplete (" + file.name + ", " +
        file.got + " of " + file.size + " bytes). Try again.";
  }

  // One file's response, its size on the wire noted; refuses a failed request.
  function request(file) {
    return fetch(file.name).catch(function() {
      throw new LoadProblem(navigator.onLine === false ? offlineText :
          "The game cannot load: the connection to the server failed. Check the connection " +
          "and try again.");
    }).then(function(response) {
      if (!response.ok) {
        throw new LoadProblem(missingText(file, response.status));
      }
      var length = Number(response.headers.get("Content-Length"));
      if (response.headers.get("Content-Encoding") && length > 0) {
        file.expected = length;
      } else {
        file.expected = file.size;
      }
      showProgress();
      return response;
    });
  }

  function counted(file, bytes) {
    file.got += bytes;
    showProgress();
  }

  // A response's body, chunk by chunk as it arrives (whole where the browser has no streams);
  // a broken connection is the problem `broken`. Resolves once the last chunk is taken.
  function readBody(response, take, broken) {
    if (!response.body) {
      return response.arrayBuffer().catch(function() { throw broken; }).then(function(buffer) {
        take(new Uint8Array(buffer));
      });
    }
    var reader = response.body.getReader();
    return (function read() {
      return reader.read().catch(function() { throw broken; }).then(function(step) {
        if (step.done) {
          return;
        }
        try {
          take(step.value);
        } catch (problem) {
          reader.cancel().catch(function() {});
          throw problem;
        }
        return read();
      });
    })();
  }

  // A whole file's bytes, counted as they arrive; refuses a short or long file.
  function fetchFile(file) {
    return request(file).then(function(response) {
      var parts = [];
      return readBody(response, function(chunk) {
        parts.push(chunk);
        counted(file, chunk.length);
      }, new LoadProblem(brokeText)).then(function() {
        if (file.got !== file.size) {
          throw new LoadProblem(incompleteText(file));
        }
        var bytes = new Uint8Array(file.got);
        var at = 0;
        parts.forEach(function(part) { bytes.set(part, at); at += part.length; });
        return bytes;
      });
    });
  }

  function damaged(error) {
    console.error(error);
    return new LoadProblem("The game cannot start: its program file is damaged (" +
        (error && error.message ? error.message : error) + "). Try again; if it happens " +
        "again, clear this site's data.");
  }

  // The program compiled as it downloads, where the browser can; else once it is in whole.
  function compileProgram(file) {
    var streams = typeof WebAssembly.compileStreaming === "function" &&
        typeof TransformStream === "function" && typeof Response === "function";
    if (!streams) {
      return fetchFile(file).then(function(bytes) {
        return WebAssembly.compile(bytes).catch(function(error) { throw damaged(error); });
      });
    }
    return request(file).then(function(response) {
      var problem = null;
      var counting = new TransformStream({
        transform: function(chunk, controller) {
          counted(file, chunk.length);
          controller.enqueue(chunk);
        },
        flush: function(controller) {
          if (file.got !== file.size) {
            problem = new LoadProblem(incompleteText(file));
            controller.error(problem);
          }
        }
      });
      var body = response.body.pipeThrough(counting);
      return WebAssembly.compileStreaming(new Response(body,
          {headers: {"Content-Type": "application/wasm"}})).catch(function(error) {
        if (problem) {
          throw problem;
        }
        throw file.got < file.size ? new LoadProblem(brokeText) : damaged(error);
      });
    });
  }

  function startModule(data, program) {
    var Module = window.Module = {
      canvas: canvas,
      coopdashRecord: wantsRecording,
      print: function(text) { console.log(text); },
      printErr: function(text) { console.warn(text); },
      setStatus: function() {},
      // The program is compiled already: the runtime fetches nothing itself.
      instantiateWasm: function(imports, done) {
        WebAssembly.instantiate(program, imports).then(function(instance) {
          done(instance, program);
        }, function(error) {
          fail(damaged(error).text);
        });
        return {};
      },
      getPreloadedPackage: function() { return data.buffer; },
      onAbort: function() {
        fail("The game stopped because of an error. Reload the page to play again.");
      },
      // What the game reads once a frame to know which late files are in (a part is in once
      // arrived >= its end): written by fetchLateFiles.
      coopdashFiles: lateFiles,
      onFirstFrame: function() {
        page.firstFrameAt = performance.now(); // milliseconds since the page's navigation
        page.stage = "playing";
        loading.hidden = true;
        holdBackEntry();
        linkAppFiles();
        fetchLateFiles();
      },
      onGameEnded: gameEnded,
      onKeepAwake: function(awake) {
        wantWakeLock(awake);
        page.inPlay = awake;
        showRecordButton();
      },
      onRecording: function() {
        page.recording = true;
        showRecordButton();
      },
      onStorageLost: function() {
        page.storageLost = true;
        say("Your progress cannot be saved in this browser right now: you can play on, but " +
            "levels you unlock will be lost when you close the page.");
      },
      onStorageBack: function() {
        page.storageLost = false;
        notice.hidden = true;
      },
      onStorageSaved: progressSaved
    };
    page.stage = "starting";
    runGameScript();
    watchTurn();
  }

  // The game's script, kept in the page as text (index.html's #coopdash-game), run as a script
  // of the page; once the page is read whole, which it is long before the program is in.
  function runGameScript() {
    if (document.readyState === "loading") {
      document.addEventListener("DOMContentLoaded", runGameScript);
      return;
    }
    var text = document.getElementById("coopdash-game");
    if (!text || text.textContent.length !== build.script) {
      fail("The game cannot load: its page arrived incomplete. Try again.");
      return;
    }
    var script = document.createElement("script");
    script.text = text.textContent;
    document.body.appendChild(script);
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
    var program = compileProgram(files.wasm);
    var data = fetchFile(files.data);
    Promise.all([data, program, gameOwned]).then(function(ready) {
      startModule(ready[0], ready[1]);
    }).catch(function(problem) {
      if (problem instanceof LoadProblem) {
        fail(problem.text);
      } else {
        console.error(problem);
        fail("The game cannot start: " + problem + ". Try again.");
      }
    });
  }

  // --- the late files -------------------------------------------------------------------------
  // Every picture, sound and font the title does not show comes in one stream after the
  // title's first frame: the files' bytes one after another, the menus' files (part 0) before
  // the levels' (part 1). Each file is written into the game's file system as soon as its last
  // byte is in, and only then counted as arrived, so the game never reads half a file; it
  // waits for a part before a scene that needs it. A failed download says so once and tries
  // again, ever more patiently, without writing again what it has already written.

  var late = build.late;
  var lateFiles = {parts: late.parts, arrived: 0, late: {}};
  late.files.forEach(function(file) {
    lateFiles.late[file[0]] = file[3];
  });
  var lateTries = 0;
  var lateFailing = null; // what the notice said of the first failure, until a success

  function writeLateFile(file, bytes) {
    var path = "/assets/" + file[0];
    Module.FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
    Module.FS.writeFile(path, bytes.subarray(file[1], file[2]));
    lateFiles.arrived = file[2];
  }

  function fetchLateFiles() {
    if (page.lateStarted) {
      return;
    }
    page.lateStarted = true;
    var bytes = new Uint8Array(late.size);
    var next = 0; // the first file not yet written

    function writeComplete(got) {
      while (next < late.files.length && late.files[next][2] <= got) {
        if (late.files[next][2] > lateFiles.arrived) {
          writeLateFile(late.files[next], bytes);
        }
        next++;
      }
    }

    function fetchOnce() {
      var got = 0;
      next = 0;
      lateTries++;
      page.lateTries = lateTries;
      // A try after a failure asks the server again: a response cut short with a length
      // that matched would otherwise come back from the browser's cache.
      return fetch(late.name, {cache: lateTries > 1 ? "reload" : "default"}).catch(function() {
        throw new LoadProblem(navigator.onLine === false ?
            "this device is not connected to the internet" : "the connection failed");
      }).then(function(response) {
        if (!response.ok) {
          throw new LoadProblem("the server does not have them (" + response.status + ")");
        }
        return readBody(response, function(chunk) {
          if (got + chunk.length > late.size) {
            throw new LoadProblem("the server sent more than their " + late.size + " bytes");
          }
          bytes.set(chunk, got);
          got += chunk.length;
          writeComplete(got);
        }, new LoadProblem("the connection broke"));
      }).then(function() {
        if (got !== late.size) {
          throw new LoadProblem("they arrived incomplete (" + got + " of " + late.size +
              " bytes)");
        }
      });
    }

    (function attempt() {
      fetchOnce().then(function() {
        lateFiles.arrived = late.size;
        page.lateIn = true;
        bytes = null;
        if (lateFailing && noticeText.textContent === lateFailing) {
          notice.hidden = true;
        }
        lateFailing = null;
        keepOfflineCopy();
      }, function(problem) {
        var text = problem instanceof LoadProblem ? problem.text : String(problem);
        console.warn("coopdash: the late files: " + text);
        if (!lateFailing) {
          lateFailing = "The levels' pictures and sounds could not load: " + text +
              ". Trying again.";
          say(lateFailing);
        }
        // A few seconds at first, then longer, up to half a minute between tries.
        setTimeout(attempt, Math.min(30000, 2000 * Math.pow(2, lateTries - 1)));
      });
    })();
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

  // The tab where the player wants the game: it owned the game, or the player pressed Play
  // here. A new page in that tab (a reload, a relaunch from the home screen, an address typed
  // over it) takes the game over at once from the page before it, which may still hold the
  // lock while it goes away.
  var tabKey = "coopdash-plays-here";

  function markTab(wanted) {
    try {
      if (wanted) {
        sessionStorage.setItem(tabKey, "1");
      } else {
        sessionStorage.removeItem(tabKey);
      }
    } catch (error) {
      // No session storage: each new page asks as a new tab does.
    }
  }

  function tabWantsGame() {
    try {
      return sessionStorage.getItem(tabKey) === "1";
    } catch (error) {
      return false;
    }
  }

  function givenUp() {
    if (page.stage === "elsewhere") {
      return;
    }
    page.stage = "elsewhere";
    markTab(false);
    releaseWakeLock();
    dropBackEntry();
    if (window.Module && Module.coopdash && Module.coopdash.giveUp) {
      Module.coopdash.giveUp();
    }
    showCover("Coopdash is now playing in another tab.", "Play here", function() {
      markTab(true);
      location.reload();
    });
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
    ownedNow = function() {
      markTab(true);
      resolve();
    };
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
        ownedNow();
      } else if (tabWantsGame()) {
        takeOver();
      } else {
        page.stage = "waiting";
        showCover("Coopdash is already open in another tab.", "Play here", function() {
          page.stage = "loading";
          takeOver();
        });
      }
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
      root.requestFullscreen({navigationUI: "hide"}).then(lockUpright).catch(function() {});
    }
  }, true);

  // In full screen a phone's browser may keep the screen upright, as the installed app is.
  function lockUpright() {
    if (screen.orientation && typeof screen.orientation.lock === "function") {
      page.uprightAsked = true;
      screen.orientation.lock("portrait").catch(function() {});
    }
  }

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

  // The phone's back button or gesture is the game's back key while the game runs: an entry of
  // the page's own in the history takes the step back, and is put back each time. On the
  // pause it continues (the pause is a menu; the game's keys do nothing there), on the title
  // it ends the game and leaves the page. On the page's own screens (loading, a failure,
  // another tab, the end) there is no such entry: back leaves, as on any page.
  var droppingEntry = false;

  function holdBackEntry() {
    if (!history.state || history.state.coopdash !== "game") {
      history.replaceState({coopdash: "base"}, "");
      history.pushState({coopdash: "game"}, "");
    }
  }

  function dropBackEntry() {
    if (history.state && history.state.coopdash === "game") {
      droppingEntry = true;
      history.back();
    }
  }

  function gameRuns() {
    return page.stage === "playing" && !!window.Module && !!Module.coopdash &&
        !Module.coopdash.ended && typeof Module.coopdash.back === "function";
  }

  // The pause's continue button, when the pause is what the game shows.
  function continueButton(state) {
    if (!state || state.scenes.length < 2) {
      return null;
    }
    var found = null;
    (function walk(node) {
      if (node.class === "ImageMenuItem" && node.image === "image/CloseNormal.png") {
        found = found || node;
      }
      (node.children || []).forEach(walk);
    })(state.tree);
    return found;
  }

  var leaving = false;
  window.addEventListener("popstate", function() {
    if (droppingEntry) {
      droppingEntry = false;
      return;
    }
    if (!history.state || history.state.coopdash !== "base" || !gameRuns()) {
      return;
    }
    var game = Module.coopdash;
    var button = continueButton(game.dump());
    if (button) {
      game.tap(button.pos[0], button.pos[1]);
    } else if (game.back()) {
      leaving = true; // the game ended: this step back leaves the page
      history.back();
      return;
    }
    history.pushState({coopdash: "game"}, "");
  });

  function gameEnded() {
    page.stage = "ended";
    releaseWakeLock();
    showCover("Coopdash has ended. Reload the page to play again.");
    if (!leaving) {
      dropBackEntry();
    }
    showRecordButton();
  }

  // --- the player's progress is kept ----------------------------------------------------------
  // Unlocked levels, stars and best times are all a player keeps; a browser short of room may
  // clear a site's storage unless the site asked to keep it. Asked once progress exists (a
  // level won) or the app is installed; a browser that refuses keeps it as long as it can.

  function askToKeep(why) {
    if (page.persistAsked || !navigator.storage ||
        typeof navigator.storage.persist !== "function") {
      return;
    }
    page.persistAsked = why;
    navigator.storage.persist().then(function(kept) {
      page.persisted = kept;
      console.info("coopdash: storage " + (kept ? "kept" : "may be cleared by the browser"));
    }, function() {});
  }

  function progressSaved(folder) {
    var text = null;
    try {
      text = Module.FS.readFile(folder + "/settings.json", {encoding: "utf8"});
    } catch (error) {
      return;
    }
    try {
      var settings = JSON.parse(text);
      var won = Object.keys(settings).some(function(key) {
        return /^isLevel[2-9]Lock$/.test(key) && settings[key] === false;
      });
      if (won) {
        askToKeep("progress");
      }
    } catch (error) {
      // The game sets a broken file aside itself.
    }
  }
  window.addEventListener("appinstalled", function() { askToKeep("installed"); });

  // --- a recorded session ---------------------------------------------------------------------
  // Saved from a button shown outside play (the pause, the menus, the end): a script file the
  // desktop replays to the same final state.

  var recordButton = document.getElementById("record-button");

  function showRecordButton() {
    recordButton.hidden = !page.recording || (page.inPlay && page.stage === "playing");
  }

  recordButton.onclick = function() {
    var text = window.Module && Module.coopdash && Module.coopdash.finishRecording ?
        Module.coopdash.finishRecording() : null;
    page.recording = false;
    showRecordButton();
    if (!text) {
      say("The recording could not be saved.");
      return;
    }
    page.recorded = text;
    var link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([text], {type: "text/plain"}));
    link.download = "coopdash-session.scenario";
    document.body.appendChild(link);
    link.click();
    link.remove();
    say("The recording is saved as coopdash-session.scenario. Replay it on a computer with " +
        "coopdash --headless --script coopdash-session.scenario");
  };

  // A second visit starts from the copy kept on the device, also offline. The worker is
  // registered once the late files are in: its copy of the site then comes from the browser's
  // cache, so that a first visit downloads each file once.
  function keepOfflineCopy() {
    if ("serviceWorker" in navigator && location.protocol !== "file:" && !page.offlineAsked) {
      page.offlineAsked = true;
      navigator.serviceWorker.register("sw.js").catch(function(error) {
        console.info("coopdash: no offline copy: " + error);
      });
    }
  }

  load();
})();
