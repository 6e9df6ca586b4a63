// Base45 (RFC 9285): the seal's bytes written in the QR code's alphanumeric set.

const ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

function digit(text, at) {
  const value = ALPHABET.indexOf(text[at]);
  if (value < 0) throw new Error(`not base45: ${JSON.stringify(text[at])} at ${at}`);
  return value;
}

// Throws on a character outside the alphabet, a lone last character and a group whose value
// does not fit its bytes: each of these means the text is not base45.
export function decodeBase45(text) {
  if (text.length % 3 === 1) throw new Error("not base45: a lone last character");
  const bytes = new Uint8Array(Math.floor(text.length / 3) * 2 + (text.length % 3 === 2 ? 1 : 0));
  let out = 0;
  for (let at = 0; at < text.length; at += 3) {
    if (at + 2 < text.length) {
      const value = digit(text, at) + digit(text, at + 1) * 45 + digit(text, at + 2) * 45 * 45;
      if (value > 0xffff) throw new Error(`not base45: the group at ${at} is past two bytes`);
      bytes[out++] = value >> 8;
      bytes[out++] = value & 0xff;
    } else {
      const value = digit(text, at) + digit(text, at + 1) * 45;
      if (value > 0xff) throw new Error(`not base45: the last group is past one byte`);
      bytes[out++] = value;
    }
  }
  return bytes;
}
