// The saver's picture onto the canvas, for the page and for its benchmark, which times this.
"use strict";

// A function that puts on `canvas` the areas that the frames changed since its last call, in
// their order: those of one colour filled, the others put from the picture where it lies in the
// module's memory; it returns how many there were.
function zofPainter(zof, canvas) {
  // The picture is opaque: the canvas need not keep an alpha of its own or blend with it.
  const context = canvas.getContext("2d", { alpha: false });
  // The module's picture, read where it lies; the view is made again when the module's memory
  // has grown, which gives it a new buffer, or a new saver window has a picture elsewhere.
  let image = null;
  return () => {
    const count = zof._zofTakeChanged();
    if (!count) return 0;
    const pixels = zof._zofPixels();
    const { buffer } = zof.HEAPU8;
    if (!image || image.data.buffer !== buffer || image.data.byteOffset !== pixels ||
        image.width !== canvas.width || image.height !== canvas.height) {
      const bytes = new Uint8ClampedArray(buffer, pixels, canvas.width * canvas.height * 4);
      image = new ImageData(bytes, canvas.width, canvas.height);
    }
    const areas = new Int32Array(buffer, zof._zofChangedAreas(), count * 5);
    // Most fills have the colour of the one before (the sea's rows), which is set once; the
    // canvas forgets it when it is sized again, between two calls.
    let fillColour = -1;
    for (let i = 0; i < areas.length; i += 5) {
      const left = areas[i], top = areas[i + 1], width = areas[i + 2], height = areas[i + 3];
      const colour = areas[i + 4];
      if (colour < 0) {
        context.putImageData(image, 0, 0, left, top, width, height);
        continue;
      }
      if (colour !== fillColour) {
        context.fillStyle = `#${colour.toString(16).padStart(6, "0")}`;
        fillColour = colour;
      }
      context.fillRect(left, top, width, height);
    }
    return count;
  };
}
