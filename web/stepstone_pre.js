// Start-up of the game in the page, run before main.
//
// - The page address's query becomes the game's flags: ?seed=3&reset&mute
//   gives --seed 3 --reset --mute (and probe-address=URL --probe-address).
Module.arguments = Module.arguments || (function() {
  var allowed = {seed: true, reset: false, mute: false, 'probe-address': true};
  var args = [];
  var query = (typeof location !== 'undefined' && location.search) || '';
  new URLSearchParams(query).forEach(function(value, key) {
    if (!(key in allowed)) return;
    args.push('--' + key);
    if (allowed[key]) args.push(value);
  });
  return args;
})();

// The saved progress lives in IndexedDB (see BrowserStore): database
// "stepstone", object store "progress", one record a key, [type, value].
// Every record is read here before main runs; each frame's changes are then
// written as one transaction, and `busy` holds the next frame back until the
// browser reports that transaction complete.
Module.stepstoneSave = {ok: false, busy: false, busyFrom: 0, commits: 0, loaded: '', error: '',
                        failures: [], failing: false, db: null};

Module.stepstoneSave.commit = function(changes) {
  var s = Module.stepstoneSave;
  if (!s.db) return;
  var tx;
  try {
    tx = s.db.transaction('progress', 'readwrite', {durability: 'strict'});
  } catch (e) {
    s.failures.push('saved progress: the browser refused to write (' + e + '); the values stay in memory');
    return;
  }
  var store = tx.objectStore('progress');
  changes.forEach(function(c) {
    if (c[0] === 'set') store.put([c[2], c[3]], c[1]);
    else if (c[0] === 'erase') store.delete(c[1]);
    else if (c[0] === 'clear') store.clear();
  });
  s.busy = true;
  s.busyFrom = performance.now();
  tx.oncomplete = function() {
    s.busy = false;
    s.commits += 1;
    s.failing = false;
  };
  tx.onerror = tx.onabort = function() {
    if (!s.busy) return;
    s.busy = false;
    // One line per run of failures; the next frame's changes try again.
    if (!s.failing) {
      s.failures.push('saved progress: the browser did not keep a change (' +
                      (tx.error ? tx.error.name + ': ' + tx.error.message : 'aborted') +
                      '); the values stay in memory');
    }
    s.failing = true;
  };
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  var s = Module.stepstoneSave;
  var idb = typeof indexedDB !== 'undefined' ? indexedDB : null;
  if (!idb) {
    s.error = 'no IndexedDB in this browser';
    return;
  }
  addRunDependency('stepstone-save');
  var done = function(error) {
    if (error) s.error = error;
    removeRunDependency('stepstone-save');
  };
  var open;
  try {
    open = idb.open('stepstone', 1);
  } catch (e) {
    done('IndexedDB: ' + e);
    return;
  }
  open.onupgradeneeded = function() {
    open.result.createObjectStore('progress');
  };
  open.onerror = function() {
    done('IndexedDB: ' + (open.error ? open.error.name + ': ' + open.error.message : 'cannot open'));
  };
  open.onblocked = function() {
    done('IndexedDB: the progress is open in an older copy of the game in another tab');
  };
  open.onsuccess = function() {
    var db = open.result;
    var tx;
    try {
      tx = db.transaction('progress', 'readonly');
    } catch (e) {
      done('IndexedDB: ' + e);
      return;
    }
    var store = tx.objectStore('progress');
    var keys = store.getAllKeys();
    var values = store.getAll();
    tx.oncomplete = function() {
      var records = [];
      for (var i = 0; i < keys.result.length; ++i) {
        var v = values.result[i];
        records.push([String(keys.result[i]), Array.isArray(v) ? v[0] : null,
                      Array.isArray(v) ? v[1] : null]);
      }
      s.loaded = JSON.stringify(records);
      s.db = db;
      s.ok = true;
      // Another tab that opens a newer version of the progress wins; this one
      // stops writing rather than block it.
      db.onversionchange = function() {
        db.close();
        s.db = null;
      };
      done();
    };
    tx.onerror = function() {
      done('IndexedDB: ' + (tx.error ? tx.error.message : 'cannot read the progress'));
    };
  };
});

// The test hook: the game's state, in the canvas' CSS pixels.
Module.stepstoneState = function() {
  var canvas = Module.canvas;
  var w = canvas ? canvas.clientWidth : 0;
  var h = canvas ? canvas.clientHeight : 0;
  var text = Module.ccall('stepstone_test_state', 'string', ['number', 'number'], [w, h]);
  var state = JSON.parse(text);
  state.firstFrameMs = Module.stepstoneFirstFrameMs;
  state.saveCommits = Module.stepstoneSave.commits;
  state.saveBusy = Module.stepstoneSave.busy;
  state.sound = Module.stepstoneAudio ? Module.stepstoneAudio.ctx.state : 'none';
  return state;
};
