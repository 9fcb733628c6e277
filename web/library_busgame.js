// The page's side of src/app/window/web/web_page.cpp: the functions live on Module, set up by shell.html.
mergeInto(LibraryManager.library, {
  // SDL2 built outside emscripten's ports calls these from its audio code; without them opening the
  // audio device aborts.
  busgame_sync_saves__deps: ['$autoResumeAudioContext', '$dynCall'],
  busgame_sync_saves: function () { Module.busgame.syncSaves(); },
  busgame_open_url: function (url) { Module.busgame.openUrl(UTF8ToString(url)); },
  busgame_show_text_input: function (text, maxLength) { Module.busgame.showTextInput(UTF8ToString(text), maxLength); },
  busgame_hide_text_input: function () { Module.busgame.hideTextInput(); },
  busgame_ended: function () { Module.busgame.ended(); },
  // A picture the player saved (a results card): a copy of its bytes goes to the browser's downloads.
  busgame_download: function (name, bytes, size, type) {
    Module.busgame.download(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size), UTF8ToString(type));
  },
  busgame_tilt_available: function () { return Module.busgame.tilt === null ? 0 : 1; },
  busgame_tilt: function () { return Module.busgame.tilt || 0; },
  // The WebGL context came back: it has none of the lost one's extensions, nor emscripten's own
  // buffers for its GL layer. The game makes its objects next.
  busgame_gl_restored__deps: ['$GL'],
  busgame_gl_restored: function () {
    var c = GL.currentContext;
    if (c) {
      c.initExtensionsDone = false;
      GL.initExtensions(c);
      if (GL.generateTempBuffers) GL.generateTempBuffers(false, c);
    }
    Module.busgame.gl.restores++;
  },
  // SDL sizes the canvas's drawing buffer as its CSS size times this: the page's choice (shell.html),
  // not always the device's pixel ratio.
  emscripten_get_device_pixel_ratio: function () { return Module.busgame.pixels.ratio(); },
});
