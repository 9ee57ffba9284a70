// The drawing buffer's pixels to each CSS pixel of the page, by which SDL sizes the canvas (at
// start and at every resize): the screen's own ratio, lowered where the whole buffer would pass
// PIXEL_BUDGET, never below one. The budget is the reference canvas at ratio one, 1280 x 720,
// which software WebGL draws at 60 fps: a ratio-3 phone (844 x 390 at 2532 x 1170, 3.2 times
// the pixels) then draws 1412 x 652, still sharper than the page's own pixels.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio__sig: 'd',
  emscripten_get_device_pixel_ratio: function () {
    var PIXEL_BUDGET = 1280 * 720;
    var ratio = devicePixelRatio || 1;
    var canvas = Module['canvas'];
    var area = canvas ? canvas.clientWidth * canvas.clientHeight : 0;
    if (!(area > 0) || area * ratio * ratio <= PIXEL_BUDGET) return ratio;
    return Math.max(1, Math.sqrt(PIXEL_BUDGET / area));
  },
});
