// The browser build's lasting storage (see WebStorage.h): one folder of the in-memory file
// system copied to and from the page's IndexedDB. The database is the one earlier builds used
// (named after the folder, version 21, store FILE_DATA, one record per path holding
// {timestamp, mode, contents}), so stored progress carries over in both directions.
//
// Every failure of the browser's storage (none at all, refused, wiped or closed under the page,
// over its quota, no answer) ends in a callback, never in a throw: the game plays on in memory.
// State for the page and the tests: Module.coopdash.storage
//   {loaded, failed, busy, saves, lost, closed}
// The page hears Module.onStorageLost() once when saving stops working and
// Module.onStorageBack() when it works again, and Module.onStorageSaved(folder) after each save.

mergeInto(LibraryManager.library, {
  $coopdashStorage__deps: ['$FS'],
  $coopdashStorage: {
    version: 21,
    storeName: 'FILE_DATA',
    // Milliseconds: a storage that has not answered by then is taken as missing.
    loadWait: 3000,
    retryEvery: 5000,
    folder: '',
    db: null,
    // path -> mtime (ms) of what the database holds, so a save writes only what changed.
    saved: {},
    state: null,
    retryTimer: null,

    openDb: function(done) {
      var self = coopdashStorage;
      if (self.db) {
        return done(null, self.db);
      }
      var finished = false;
      function finish(error, db) {
        if (!finished) {
          finished = true;
          done(error, db);
        }
      }
      var request;
      try {
        if (typeof indexedDB === 'undefined' || !indexedDB) {
          return finish(new Error('this browser gives the page no storage'));
        }
        request = indexedDB.open(self.folder, self.version);
      } catch (error) {
        return finish(error);
      }
      request.onupgradeneeded = function() {
        var db = request.result;
        var store = db.objectStoreNames.contains(self.storeName) ?
            request.transaction.objectStore(self.storeName) : db.createObjectStore(self.storeName);
        if (!store.indexNames.contains('timestamp')) {
          store.createIndex('timestamp', 'timestamp', {unique: false});
        }
      };
      request.onsuccess = function() {
        var db = request.result;
        // Cleared site data or another page upgrading closes this connection: the next use
        // opens a new one.
        db.onclose = db.onversionchange = function() {
          db.close();
          if (self.db === db) {
            self.db = null;
            self.saved = {}; // what the database holds is no longer known: write it all
          }
        };
        self.db = db;
        finish(null, db);
      };
      request.onerror = function(event) {
        event.preventDefault();
        finish(request.error || new Error('the storage refused to open'));
      };
      request.onblocked = function() {
        finish(new Error('the storage is held by another version of the page'));
      };
    },

    // One transaction over the store; done(error) runs once, when it completes or fails.
    transact: function(mode, work, done) {
      var self = coopdashStorage;
      self.openDb(function(error, db) {
        if (error) {
          return done(error);
        }
        var finished = false;
        function finish(failure) {
          if (!finished) {
            finished = true;
            if (failure) {
              self.db = null; // a failed connection is not trusted again
            }
            done(failure);
          }
        }
        try {
          var transaction = db.transaction([self.storeName], mode);
          transaction.oncomplete = function() { finish(null); };
          transaction.onerror = function(event) {
            event.preventDefault();
            finish(transaction.error || (event.target && event.target.error) ||
                   new Error('the storage refused a change'));
          };
          transaction.onabort = function() {
            finish(transaction.error || new Error('the storage gave up a change'));
          };
          work(transaction.objectStore(self.storeName));
        } catch (failure) {
          finish(failure);
        }
      });
    },

    // The folder's regular files: path -> mtime (ms).
    localFiles: function() {
      var self = coopdashStorage;
      var files = {};
      FS.readdir(self.folder).forEach(function(name) {
        if (name === '.' || name === '..') {
          return;
        }
        var path = self.folder + '/' + name;
        var stat = FS.stat(path);
        if (FS.isFile(stat.mode)) {
          files[path] = stat.mtime.getTime();
        }
      });
      return files;
    },

    load: function() {
      var self = coopdashStorage;
      var state = self.state;
      var found = [];
      var answered = false;
      var timer = setTimeout(function() {
        loaded(new Error('the storage did not answer within ' + self.loadWait / 1000 + ' s'));
      }, self.loadWait);
      function loaded(error) {
        if (answered) {
          return; // an answer after the wait is too late: the game started on its defaults
        }
        answered = true;
        clearTimeout(timer);
        if (!error) {
          try {
            found.forEach(function(record) {
              FS.writeFile(record.path, record.value.contents);
              var time = record.value.timestamp.getTime();
              FS.utime(record.path, time, time);
              self.saved[record.path] = time;
            });
          } catch (failure) {
            error = failure;
          }
        }
        state.busy = false;
        state.loaded = !error;
        state.failed = !!error;
        if (error) {
          console.warn('coopdash: cannot read the saved files of ' + self.folder + ': ' + error);
          if (typeof Module.onStorageLost === 'function') {
            Module.onStorageLost();
          }
        }
      }
      self.transact('readonly', function(store) {
        var prefix = self.folder + '/';
        store.openCursor().onsuccess = function(event) {
          var cursor = event.target.result;
          if (!cursor) {
            return;
          }
          var path = String(cursor.key);
          var value = cursor.value;
          // Files directly in the folder only; folders and anything else are left alone.
          if (path.indexOf(prefix) === 0 && path.indexOf('/', prefix.length) < 0 && value &&
              value.contents && value.timestamp instanceof Date) {
            found.push({path: path, value: value});
          }
          cursor.continue();
        };
      }, loaded);
    },

    // Writes what changed since the last save and deletes what is gone; done(error).
    copyOut: function(done) {
      var self = coopdashStorage;
      var local;
      try {
        local = self.localFiles();
      } catch (error) {
        return done(error);
      }
      self.transact('readwrite', function(store) {
        Object.keys(local).forEach(function(path) {
          if (self.saved[path] !== local[path]) {
            var stat = FS.stat(path);
            store.put({timestamp: new Date(local[path]), mode: stat.mode,
                       contents: FS.readFile(path)}, path);
          }
        });
        Object.keys(self.saved).forEach(function(path) {
          if (!(path in local)) {
            store.delete(path);
          }
        });
      }, function(error) {
        if (!error) {
          self.saved = local;
        }
        done(error);
      });
    },

    save: function(retried) {
      var self = coopdashStorage;
      var state = self.state;
      state.busy = true;
      self.copyOut(function(error) {
        if (error && !retried) {
          // Often a connection closed under the page (its data cleared): once more, afresh.
          // Everything is written again, since what the database holds is no longer known.
          self.saved = {};
          return self.save(true);
        }
        if (error) {
          if (!state.lost) {
            state.lost = true;
            console.warn('coopdash: cannot save to the browser\'s storage: ' + error);
            if (typeof Module.onStorageLost === 'function') {
              Module.onStorageLost();
            }
          }
          self.scheduleRetry();
        } else {
          state.saves++;
          if (typeof Module.onStorageSaved === 'function') {
            Module.onStorageSaved(self.folder);
          }
          if (state.lost) {
            state.lost = false;
            console.info('coopdash: saving to the browser\'s storage works again');
            if (typeof Module.onStorageBack === 'function') {
              Module.onStorageBack();
            }
          }
        }
        if (state.again && !state.closed) {
          state.again = false;
          self.save(false);
        } else {
          state.busy = false;
        }
      });
    },

    scheduleRetry: function() {
      var self = coopdashStorage;
      if (self.retryTimer !== null) {
        return;
      }
      self.retryTimer = setTimeout(function() {
        self.retryTimer = null;
        if (self.state.lost) {
          self.persist();
        }
      }, self.retryEvery);
    },

    persist: function() {
      var self = coopdashStorage;
      var state = self.state;
      // A storage that never loaded is never written: it may hold progress this run never saw.
      if (!state || !state.loaded || state.closed) {
        return;
      }
      if (state.busy) {
        state.again = true;
        return;
      }
      self.save(false);
    },
  },

  coopdash_storage_mount__deps: ['$coopdashStorage'],
  coopdash_storage_mount: function(folder) {
    var self = coopdashStorage;
    self.folder = UTF8ToString(folder);
    Module.coopdash = Module.coopdash || {};
    self.state = Module.coopdash.storage = {loaded: false, failed: false, busy: true,
                                            again: false, saves: 0, lost: false, closed: false};
    FS.mkdirTree(self.folder);
    self.load();
  },

  coopdash_storage_state__deps: ['$coopdashStorage'],
  coopdash_storage_state: function() {
    var state = coopdashStorage.state;
    return !state || state.failed ? 2 : state.loaded ? 1 : 0;
  },

  coopdash_storage_persist__deps: ['$coopdashStorage'],
  coopdash_storage_persist: function() {
    coopdashStorage.persist();
  },

  coopdash_storage_close__deps: ['$coopdashStorage'],
  coopdash_storage_close: function() {
    var state = coopdashStorage.state;
    if (state) {
      state.closed = true;
    }
  },
});
