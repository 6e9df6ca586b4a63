// Builds the verifier page: one HTML file with the script, the style, the insurer's public key
// and the revocation list inside, so it can be published as it is and opened with no server.
//   node build.mjs --key insurer.pub --revoked revoked.cose --out seal-verifier.html
// (or SEAL_INSURER_KEY, SEAL_REVOKED and SEAL_VERIFIER_OUT in the environment). A key that is
// not 32 bytes of base64, or a list that does not verify with it, is refused here as the page
// would refuse it.
import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import * as esbuild from "esbuild";
import { readRevocationList } from "./src/seal_check.js";

const here = dirname(fileURLToPath(import.meta.url));

function fail(message) {
  console.error(`seal verifier: ${message}`);
  process.exit(1);
}

const { values } = parseArgs({ options: { key: { type: "string" }, revoked: { type: "string" }, out: { type: "string" } } });
const keyFile = values.key ?? process.env.SEAL_INSURER_KEY;
const listFile = values.revoked ?? process.env.SEAL_REVOKED;
const outFile = values.out ?? process.env.SEAL_VERIFIER_OUT;
if (!keyFile || !listFile || !outFile)
  fail("give the insurer's public key file, the revocation list file and the page to write (--key, --revoked, --out)");

function readOrFail(file, what) {
  try {
    return readFileSync(file);
  } catch (error) {
    fail(`cannot read ${what} ${file}: ${error.code ?? error.message}`);
  }
}

const keyText = readOrFail(keyFile, "the insurer's public key").toString("latin1").trim();
const key = Buffer.from(keyText, "base64");
if (!/^[A-Za-z0-9+/]+={0,2}$/.test(keyText) || key.length !== 32 || key.toString("base64") !== keyText)
  fail(`${keyFile} is not one line of base64 of a 32-byte public key`);
const list = readOrFail(listFile, "the revocation list");
try {
  readRevocationList(new Uint8Array(list), new Uint8Array(key));
} catch (error) {
  fail(`${listFile} is not a revocation list signed by that key (${error.message})`);
}

const bundle = await esbuild.build({
  entryPoints: [join(here, "src/main.js")],
  bundle: true,
  minify: true,
  format: "iife",
  target: "es2020",
  charset: "utf8",
  legalComments: "inline",
  write: false,
  define: {
    SEAL_INSURER_KEY_BASE64: JSON.stringify(keyText),
    SEAL_REVOKED_BASE64: JSON.stringify(list.toString("base64")),
  },
});
const script = bundle.outputFiles[0].text;
if (/<\/script|<!--/i.test(script)) fail("the bundle holds text that would end its script element");
const style = readFileSync(join(here, "src/page.css"), "utf8");
const html = readFileSync(join(here, "src/page.html"), "utf8")
  .replace("/*STYLE*/", () => style)
  .replace("/*SCRIPT*/", () => script);
writeFileSync(outFile, html);
console.log(`seal verifier: wrote ${outFile} (${html.length} bytes)`);
