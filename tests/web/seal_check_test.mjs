// The page's checker against the table of verdicts decode_seal.py is held to, the seals made by
// the tests' Python fixture (cases.json in SEAL_TEST_FOLDER): the two checkers read the format
// alike.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { checkSeal, readRevocationList } from "../../web/seal_verifier/src/seal_check.js";

const folder = process.env.SEAL_TEST_FOLDER;
const key = new Uint8Array(Buffer.from(readFileSync(join(folder, "insurer.pub"), "ascii").trim(), "base64"));
const list = readRevocationList(new Uint8Array(readFileSync(join(folder, "revoked.cose"))), key);

test("each seal of the table gets its verdict", () => {
  const cases = JSON.parse(readFileSync(join(folder, "cases.json"), "utf8"));
  assert.ok(cases.length > 0);
  for (const { name, text, verdict } of cases) assert.equal(checkSeal(text, key, list).verdict, verdict, name);
});

test("a revocation list not signed by the insurer's key is refused", () => {
  const other = new Uint8Array(readFileSync(join(folder, "other-insurer-list.cose")));
  assert.throws(() => readRevocationList(other, key), /not signed by the insurer's key/);
  const cut = new Uint8Array(readFileSync(join(folder, "revoked.cose"))).subarray(0, 40);
  assert.throws(() => readRevocationList(cut, key));
  assert.equal(list.serials.length, 1);
});
