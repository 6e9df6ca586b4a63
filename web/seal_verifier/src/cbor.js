// The part of CBOR (RFC 8949) a seal uses: unsigned and negative integers, byte and text
// strings, arrays, maps and tags, in the deterministic encoding the seal is written in. Anything
// else (floats, simple values, indefinite lengths, a longer encoding than needed, map keys out of
// order or repeated, bytes left over) is refused: the signature covers the bytes, and a decoder
// that reads one thing two ways would let two readers see two policies in one seal.

export class Tagged {
  constructor(tag, value) {
    this.tag = tag;
    this.value = value;
  }
}

class Reader {
  constructor(bytes) {
    this.bytes = bytes;
    this.at = 0;
  }

  take(count) {
    if (this.at + count > this.bytes.length) throw new Error("CBOR cut short");
    const piece = this.bytes.subarray(this.at, this.at + count);
    this.at += count;
    return piece;
  }

  // The argument of an item's head, as a Number while it is exact, a BigInt past that.
  argument(info) {
    if (info < 24) return info;
    const widths = { 24: 1, 25: 2, 26: 4, 27: 8 };
    const width = widths[info];
    if (width === undefined) throw new Error(`CBOR additional information ${info} not used here`);
    let value = 0n;
    for (const byte of this.take(width)) value = (value << 8n) | BigInt(byte);
    const least = { 1: 24n, 2: 0x100n, 4: 0x10000n, 8: 0x100000000n }[width];
    if (value < least) throw new Error("CBOR integer not in its shortest encoding");
    return value <= BigInt(Number.MAX_SAFE_INTEGER) ? Number(value) : value;
  }

  length(info) {
    const value = this.argument(info);
    if (typeof value !== "number" || value > this.bytes.length) throw new Error("CBOR length past the data");
    return value;
  }

  item() {
    const head = this.take(1)[0];
    const major = head >> 5;
    const info = head & 0x1f;
    switch (major) {
      case 0:
        return this.argument(info);
      case 1: {
        const n = this.argument(info);
        return typeof n === "number" && n < Number.MAX_SAFE_INTEGER ? -1 - n : -1n - BigInt(n);
      }
      case 2:
        return this.take(this.length(info));
      case 3:
        return new TextDecoder("utf-8", { fatal: true }).decode(this.take(this.length(info)));
      case 4: {
        const count = this.length(info);
        const items = [];
        for (let i = 0; i < count; i++) items.push(this.item());
        return items;
      }
      case 5: {
        const count = this.length(info);
        const map = new Map();
        let lastKey = null;
        for (let i = 0; i < count; i++) {
          const keyStart = this.at;
          const key = this.item();
          const keyBytes = this.bytes.subarray(keyStart, this.at);
          if (lastKey !== null && compareBytes(lastKey, keyBytes) >= 0)
            throw new Error("CBOR map keys not in ascending order");
          lastKey = keyBytes;
          map.set(key, this.item());
        }
        return map;
      }
      case 6:
        return new Tagged(this.argument(info), this.item());
      default:
        throw new Error("CBOR floats and simple values not used here");
    }
  }
}

// Deterministic order: keys sorted by their encoded bytes, bytewise (RFC 8949 §4.2.1).
function compareBytes(a, b) {
  for (let i = 0; i < Math.min(a.length, b.length); i++) if (a[i] !== b[i]) return a[i] - b[i];
  return a.length - b.length;
}

export function decodeCbor(bytes) {
  const reader = new Reader(bytes);
  const value = reader.item();
  if (reader.at !== bytes.length) throw new Error("bytes left after the CBOR item");
  return value;
}

function head(major, value) {
  if (value < 24) return [(major << 5) | value];
  if (value < 0x100) return [(major << 5) | 24, value];
  if (value < 0x10000) return [(major << 5) | 25, value >> 8, value & 0xff];
  return [(major << 5) | 26, (value >>> 24) & 0xff, (value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff];
}

// Encodes an array of text and byte strings: all a Sig_structure holds.
export function encodeStringArray(items) {
  const parts = [head(4, items.length)];
  for (const item of items) {
    const bytes = typeof item === "string" ? new TextEncoder().encode(item) : item;
    parts.push(head(typeof item === "string" ? 3 : 2, bytes.length), bytes);
  }
  const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}
