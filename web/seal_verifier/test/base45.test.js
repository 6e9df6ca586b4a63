import assert from "node:assert/strict";
import { test } from "node:test";
import { decodeBase45 } from "../src/base45.js";

const text = (bytes) => new TextDecoder().decode(bytes);

test("decodes RFC 9285's examples", () => {
  for (const [encoded, decoded] of [
    ["BB8", "AB"],
    ["%69 VD92EX0", "Hello!!"],
    ["UJCLQE7W581", "base-45"],
    ["QED8WEX0", "ietf!"],
    ["", ""],
  ])
    assert.equal(text(decodeBase45(encoded)), decoded, encoded);
});

test("decodes the largest values a group may hold", () => {
  // 65535 = 15 + 16·45 + 32·45², 255 = 30 + 5·45.
  assert.deepEqual(Array.from(decodeBase45("FGW")), [0xff, 0xff]);
  assert.deepEqual(Array.from(decodeBase45("U5")), [0xff]);
});

test("refuses text that is not base45", () => {
  for (const [encoded, why] of [
    ["A", "a lone last character"],
    ["BB8A", "a lone last character"],
    ["GGW", "a group past two bytes"],
    ["V5", "a last group past one byte"],
    ["bb8", "lower case"],
    ["BB#", "a character outside the alphabet"],
  ])
    assert.throws(() => decodeBase45(encoded), /not base45/, why);
});
