// Start-up of the game in the page, run before main.
//
// - The page address's query becomes the game's flags: ?seed=3&reset&mute
//   gives --seed 3 --reset --mute (and probe-address=URL --probe-address).
// - /save is the saved progress, kept in IndexedDB: it is restored from there
//   before main runs, and the game copies it back after every frame that
//   wrote to it (see WebLoop).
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

Module.stepstoneSave = {ok: false, busy: false, busyFrom: 0, names: '', copiedAt: 0, copies: 0,
                        failing: false, error: ''};

Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  var save = Module.stepstoneSave;
  if (typeof indexedDB === 'undefined' || !indexedDB) {
    save.error = 'no IndexedDB in this browser';
    return;
  }
  try {
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
  } catch (e) {
    save.error = String(e);
    return;
  }
  addRunDependency('stepstone-save');
  FS.syncfs(true, function(err) {
    if (err) {
      save.error = 'IndexedDB: ' + err;
    } else {
      save.ok = true;
      // What was restored counts as copied.
      var dir = FS.lookupPath('/save').node.contents;
      save.names = Object.keys(dir).sort().join('/');
      save.copiedAt = Date.now() + 1;
    }
    removeRunDependency('stepstone-save');
  });
});

// The test hook: the game's state, in the canvas' CSS pixels.
Module.stepstoneState = function() {
  var canvas = Module.canvas;
  var w = canvas ? canvas.clientWidth : 0;
  var h = canvas ? canvas.clientHeight : 0;
  var text = Module.ccall('stepstone_test_state', 'string', ['number', 'number'], [w, h]);
  var state = JSON.parse(text);
  state.firstFrameMs = Module.stepstoneFirstFrameMs;
  state.saveCopies = Module.stepstoneSave.copies;
  state.saveBusy = Module.stepstoneSave.busy;
  return state;
};
