// The page's side of the browser backend's calls (browser_host.cpp). Each
// module instance is made by the page with a `vorel` object of hooks
// (site/page.js) that these functions hand everything to.
mergeInto(LibraryManager.library, {
  vorel_js_now: function() {
    return performance.now();
  },

  // Asyncify unwinds the program's stack here and rewinds it when the page
  // calls wakeUp: the browser has its turn in between.
  vorel_js_sleep: function(ms, wakeOnKey) {
    return Asyncify.handleSleep(function(wakeUp) {
      Module['vorel'].sleep(ms, wakeOnKey !== 0, wakeUp);
    });
  },

  vorel_js_take_key: function(code, codeSize, character, flags) {
    var event = Module['vorel'].takeKey();
    if (!event) return 0;
    stringToUTF8(event.code, code, codeSize);
    HEAP32[character >> 2] = event.character;
    HEAP32[flags >> 2] = event.flags;
    return 1;
  },

  vorel_js_present: function(rgba, width, height, x, y, w, h) {
    Module['vorel'].present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, x, y, w, h);
  },

  vorel_js_mode_set: function(mode) {
    Module['vorel'].modeSet(mode);
  },

  vorel_js_waiting: function(waiting) {
    Module['vorel'].waiting(waiting !== 0);
  },

  vorel_js_bell: function(hz, ms) {
    Module['vorel'].bell(hz, ms);
  },

  vorel_js_text_rows: function(rows) {
    Module['vorel'].textRows(rows ? UTF8ToString(rows) : null);
  },

  vorel_js_ended: function(exitCode, text) {
    Module['vorel'].ended(exitCode, UTF8ToString(text));
  },
});
