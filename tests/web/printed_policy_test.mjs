// The built verifier page in headless Chromium on the scan and the photo of a page one this
// program printed with its seal: genuine, with the policy's id and notary as the register has
// them. SEAL_PRINTED_FOLDER holds the page, the pictures and expected.json.
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const require = createRequire(join(root, "web/seal_verifier/package.json"));
const puppeteer = require("puppeteer-core");

const folder = process.env.SEAL_PRINTED_FOLDER;
const expected = JSON.parse(readFileSync(join(folder, "expected.json"), "utf8"));

let browser;
let profile;

before(async () => {
  profile = mkdtempSync(join(tmpdir(), "seal-printed-chromium-"));
  const args = [
    "--headless",
    "--disable-gpu",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", args, headless: true });
});

after(async () => {
  await browser?.close();
  rmSync(profile, { recursive: true, force: true });
});

for (const picture of ["printed.png", "photo.jpg"]) {
  test(`${picture} of a policy the program printed is genuine`, async () => {
    const page = await browser.newPage();
    await page.goto(pathToFileURL(join(folder, "page.html")).href);
    await page.waitForSelector("#list:not(:empty)");
    const input = await page.$("#picture");
    await input.uploadFile(join(folder, picture));
    await page.waitForSelector("#result:not([hidden])", { timeout: 20000 });
    const shown = await page.evaluate(() => {
      const fields = {};
      for (const row of document.querySelectorAll("#fields .field")) {
        fields[row.dataset.field] = row.querySelector("dd").textContent;
      }
      return { verdict: document.getElementById("result").dataset.verdict, fields };
    });
    await page.close();
    assert.equal(shown.verdict, "genuine");
    assert.equal(shown.fields.id, expected.id);
    assert.equal(shown.fields.notary, expected.notary);
  });
}
