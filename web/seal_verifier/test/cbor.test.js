import assert from "node:assert/strict";
import { test } from "node:test";
import { Tagged, decodeCbor, encodeStringArray } from "../src/cbor.js";

const hex = (text) => Uint8Array.from(text.match(/../g) ?? [], (pair) => parseInt(pair, 16));
const toHex = (bytes) => Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");

test("decodes the items a seal is made of", () => {
  const cases = [
    ["00", 0],
    ["17", 23],
    ["1818", 24],
    ["1903e8", 1000],
    ["1a000f4240", 1000000],
    ["1b00000005312eff00", 22300000000],
    ["1b0020000000000000", 2n ** 53n],
    ["1bffffffffffffffff", 2n ** 64n - 1n],
    ["20", -1],
    ["27", -8],
    ["3a00010000", -65537],
    ["60", ""],
    ["6a5369676e617475726531", "Signature1"],
    ["6ad09dd0bed182d0b0d180", "Нотар"],
    ["80", []],
    ["820102", [1, 2]],
  ];
  for (const [encoded, value] of cases) assert.deepEqual(decodeCbor(hex(encoded)), value, encoded);
  assert.deepEqual(Array.from(decodeCbor(hex("43010203"))), [1, 2, 3]);
  const map = decodeCbor(hex("a20127044100"));
  assert.deepEqual([...map.keys()], [1, 4]);
});

test("keeps the keys of a map and the tag of a tagged item", () => {
  const map = decodeCbor(hex("a3002004403a0001000001"));
  assert.deepEqual([...map.entries()].map(([k, v]) => [k, v instanceof Uint8Array ? toHex(v) : v]), [
    [0, -1],
    [4, ""],
    [-65537, 1],
  ]);
  const tagged = decodeCbor(hex("d28440a04040"));
  assert.ok(tagged instanceof Tagged);
  assert.equal(tagged.tag, 18);
});

test("refuses what the seal's deterministic CBOR never holds", () => {
  for (const [encoded, why] of [
    ["1817", "an integer longer than needed"],
    ["190017", "a two-byte integer that fits one"],
    ["1a0000ffff", "a four-byte integer that fits two"],
    ["1b00000000ffffffff", "an eight-byte integer that fits four"],
    ["5801ff", "a length longer than needed"],
    ["a2020001 00", "map keys out of order"],
    ["a201000100", "a key twice"],
    ["a23a000100000400", "a negative key before a positive one"],
    ["f93c00", "a float"],
    ["f5", "a simple value"],
    ["9f01ff", "an indefinite length"],
    ["0000", "bytes left over"],
    ["4301", "cut short"],
    ["62c328", "text that is not UTF-8"],
    ["9b0100000000000000", "a length past the data"],
  ])
    assert.throws(() => decodeCbor(hex(encoded.replace(/ /g, ""))), Error, why);
});

test("encodes the Sig_structure as RFC 9052 has it", () => {
  assert.equal(toHex(encodeStringArray(["Signature1", hex("a10127"), new Uint8Array(0), hex("a0")])), "846a5369676e61747572653143a101274041a0");
  const long = encodeStringArray(["Signature1", hex("a10127"), new Uint8Array(0), new Uint8Array(300)]);
  assert.equal(toHex(long.subarray(0, 20)), "846a5369676e61747572653143a101274059012c");
  assert.equal(long.length, 20 + 300);
});
