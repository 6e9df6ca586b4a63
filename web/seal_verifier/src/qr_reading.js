// Finding the seal's QR code in a picture or a camera frame, with jsQR.
import jsQR from "jsqr";

// A phone's photo is larger than jsQR needs and slow to search whole, a code taken from afar needs
// more of its pixels, and a blurred one is sometimes found only smaller: the picture is searched
// with its longest side at each of these in turn (never enlarged) until a code is found.
const PICTURE_SIDES = [1600, 2400, 4000, 1000];

function search(canvas, source, width, height) {
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext("2d", { willReadFrequently: true });
  context.drawImage(source, 0, 0, width, height);
  const pixels = context.getImageData(0, 0, width, height);
  const code = jsQR(pixels.data, width, height, { inversionAttempts: "dontInvert" });
  return code ? code.data : null;
}

// The text of the QR code in a picture, or null when none is found.
export function readPictureCode(canvas, picture) {
  const longest = Math.max(picture.width, picture.height);
  const tried = new Set();
  for (const side of PICTURE_SIDES) {
    const target = Math.min(side, longest);
    if (tried.has(target)) continue;
    tried.add(target);
    const scale = target / longest;
    const text = search(canvas, picture, Math.round(picture.width * scale), Math.round(picture.height * scale));
    if (text !== null) return text;
  }
  return null;
}

// The text of a QR code in the video's current frame, or null.
export function readFrameCode(canvas, video) {
  if (!video.videoWidth) return null;
  const scale = Math.min(1, 1280 / Math.max(video.videoWidth, video.videoHeight));
  return search(canvas, video, Math.round(video.videoWidth * scale), Math.round(video.videoHeight * scale));
}
