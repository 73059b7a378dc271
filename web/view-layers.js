// The layers drawn over and beside the frame, from bytes the module hands over: the sprite
// before the effect, the hit test of every stage pixel as a tint, and the marks of points
// on the picture.

const kHitTint = [0, 200, 170];  // the hit-test overlay's colour
const kHitOpacity = 0.45;        // its cover where the coverage is 255
const kHandleRadius = 7;         // of a mark, in screen pixels

function canvasOf(rgba, width, height) {
  const canvas = new OffscreenCanvas(width, height);
  canvas.getContext('2d').putImageData(new ImageData(rgba, width, height), 0, 0);
  return canvas;
}

// The sprite as read ({ width, height } and its RGBA).
export function spriteCanvas(answer, rgba) {
  return canvasOf(new Uint8ClampedArray(rgba), answer.width, answer.height);
}

// The sprite centred on the stage's fill (none: transparent), as `canvas` shows it.
export function paintBefore(canvas, sprite, fill) {
  const c = canvas.getContext('2d');
  c.clearRect(0, 0, canvas.width, canvas.height);
  if (fill !== null) {
    c.fillStyle = fill;
    c.fillRect(0, 0, canvas.width, canvas.height);
  }
  c.drawImage(sprite, Math.floor((canvas.width - sprite.width) / 2), Math.floor((canvas.height - sprite.height) / 2));
}

// The hit map ({ width, height, keeps } and a coverage byte a pixel) as a tint; none when
// the effect keeps the sprite's alpha.
export function hitTint(answer, coverage) {
  if (!answer.ok || answer.keeps) return { keeps: true };
  const rgba = new Uint8ClampedArray(answer.width * answer.height * 4);
  for (let i = 0; i < coverage.length; ++i) {
    rgba.set(kHitTint, i * 4);
    rgba[i * 4 + 3] = Math.round(coverage[i] * kHitOpacity);
  }
  return { keeps: false, canvas: canvasOf(rgba, answer.width, answer.height) };
}

// A ring and cross on stage pixel (h, v), `scale` screen pixels to a stage pixel.
export function drawMark(c, h, v, scale, ratio, colour) {
  const x = (h + 0.5) * scale;
  const y = (v + 0.5) * scale;
  const r = kHandleRadius * ratio;
  c.strokeStyle = colour;
  c.lineWidth = 2 * ratio;
  c.beginPath();
  c.arc(x, y, r, 0, 2 * Math.PI);
  c.moveTo(x - 2 * r, y);
  c.lineTo(x + 2 * r, y);
  c.moveTo(x, y - 2 * r);
  c.lineTo(x, y + 2 * r);
  c.stroke();
}
