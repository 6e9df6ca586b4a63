// The built verifier page in headless Chromium: pictures of printed policies through its file
// input, the verdict and the fields it shows, in both languages. SEAL_TEST_FOLDER holds the
// page (page.html) and the pictures make_seal_pictures.py wrote.
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const require = createRequire(join(root, "web/seal_verifier/package.json"));
const puppeteer = require("puppeteer-core");

const folder = process.env.SEAL_TEST_FOLDER;
const NBSP = "\u00a0";

let browser;
let profile;
const requests = [];

before(async () => {
  profile = mkdtempSync(join(tmpdir(), "seal-verifier-chromium-"));
  const args = [
    "--headless",
    "--disable-gpu",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    `--user-data-dir=${profile}`,
    // The camera: a stand-in playing the tests' video, its use allowed without asking.
    "--use-fake-device-for-media-stream",
    "--use-fake-ui-for-media-stream",
    `--use-file-for-fake-video-capture=${join(folder, "camera.y4m")}`,
  ];
  if (process.getuid() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", args, headless: true });
});

after(async () => {
  await browser?.close();
  rmSync(profile, { recursive: true, force: true });
});

async function openPage(file = "page.html") {
  const page = await browser.newPage();
  page.on("request", (request) => requests.push(request.url()));
  await page.goto(pathToFileURL(join(folder, file)).href);
  await page.waitForSelector("#list:not(:empty)");
  return page;
}

async function shown(page) {
  return page.evaluate(() => {
    const result = document.getElementById("result");
    const fields = {};
    for (const row of document.querySelectorAll("#fields .field")) fields[row.dataset.field] = row.querySelector("dd").textContent;
    return {
      verdict: result.dataset.verdict,
      headline: document.getElementById("verdict").textContent,
      caption: document.getElementById("fields-caption").hidden ? null : document.getElementById("fields-caption").textContent,
      fields,
      list: document.getElementById("list").textContent,
    };
  });
}

async function check(page, picture) {
  await page.evaluate(() => {
    document.getElementById("result").hidden = true;
  });
  const input = await page.$("#picture");
  await input.uploadFile(join(folder, picture));
  await page.waitForSelector("#result:not([hidden])", { timeout: 20000 });
  const uz = await shown(page);
  await page.click('[data-language="ru"]');
  const ru = await shown(page);
  await page.click('[data-language="uz"]');
  return { uz, ru };
}

const GENUINE_FIELDS = {
  uz: {
    form: "НП № 0004217",
    notary: "Каримова Дилноза Ахмедовна",
    stir: "305123456",
    territory: "туман",
    insuredSum: `223${NBSP}000${NBSP}000${NBSP}сўм 00${NBSP}тийин`,
    premium: `446${NBSP}000${NBSP}сўм 50${NBSP}тийин`,
    startDay: "15.01.2027",
    endDay: "14.01.2028",
    issueDay: "12.01.2027",
    insurer: "«Ишонч» суғурта компанияси",
    workstation: "Бош офис 2",
    printedAt: "12.01.2027 11:41",
    id: "3f2a9c1e-5b7d-4e0f-a1c2-d3e4f5061728",
  },
};
GENUINE_FIELDS.ru = {
  ...GENUINE_FIELDS.uz,
  territory: "район",
  insuredSum: `223${NBSP}000${NBSP}000${NBSP}сум 00${NBSP}тийин`,
  premium: `446${NBSP}000${NBSP}сум 50${NBSP}тийин`,
};

const HEADLINES = {
  genuine: ["Ҳақиқий", "Подлинный"],
  forged: ["Сохта", "Поддельный"],
  revoked: ["Иш жойи бекор қилинган", "Рабочее место отозвано"],
  "unknown-issuer": ["Номаълум суғуртачи", "Неизвестный страховщик"],
  "no-seal": ["Муҳр топилмади", "Печать не найдена"],
};

describe("the seal verifier page", () => {
  const cases = [
    { picture: "genuine.png", verdict: "genuine" },
    { picture: "photo.jpg", verdict: "genuine" },
    { picture: "distant.jpg", verdict: "genuine" },
    { picture: "altered.png", verdict: "forged", changed: { insuredSum: ["323", "000", "000"] } },
    { picture: "forged.png", verdict: "forged" },
    { picture: "revoked.png", verdict: "revoked" },
    { picture: "unknown-issuer.png", verdict: "unknown-issuer" },
    { picture: "no-seal.png", verdict: "no-seal" },
  ];
  for (const { picture, verdict, changed } of cases) {
    test(`${picture}: ${verdict}`, async () => {
      const page = await openPage();
      const { uz, ru } = await check(page, picture);
      await page.close();
      assert.equal(uz.verdict, verdict);
      assert.equal(ru.verdict, verdict);
      assert.deepEqual([uz.headline, ru.headline], HEADLINES[verdict]);
      if (verdict === "no-seal") {
        assert.equal(uz.caption, null);
        assert.deepEqual(uz.fields, {});
        return;
      }
      // What a seal that does not verify claims is shown, said to be unconfirmed.
      const captions = verdict === "genuine" ? ["Полис маълумотлари", "Данные полиса"] : ["Муҳрда ёзилгани (тасдиқланмаган)", "Что записано в печати (не подтверждено)"];
      assert.deepEqual([uz.caption, ru.caption], captions);
      for (const [language, seen] of [["uz", uz], ["ru", ru]]) {
        const expected = { ...GENUINE_FIELDS[language] };
        if (changed) expected.insuredSum = expected.insuredSum.replace(`223${NBSP}000${NBSP}000`, changed.insuredSum.join(NBSP));
        assert.deepEqual(seen.fields, expected, language);
      }
    });
  }

  test("shows the built-in revocation list's day and size, and reads one picture after another", async () => {
    const page = await openPage();
    const first = await check(page, "revoked.png");
    const second = await check(page, "genuine.png");
    await page.close();
    assert.equal(first.uz.list, "Бекор қилинганлар рўйхати: 02.01.2027, иш жойлари: 1");
    assert.equal(first.ru.list, "Список отозванных: от 02.01.2027, рабочих мест: 1");
    assert.deepEqual([first.uz.verdict, second.uz.verdict], ["revoked", "genuine"]);
  });

  test("the camera searches its frames until it finds the seal, then closes", async () => {
    const page = await openPage();
    await page.click("#camera");
    await page.waitForSelector("#result:not([hidden])", { timeout: 20000 });
    const seen = await shown(page);
    const camera = await page.evaluate(() => ({
      button: document.getElementById("camera").textContent,
      videoHidden: document.getElementById("video").hidden,
      stream: document.getElementById("video").srcObject,
    }));
    await page.close();
    assert.equal(seen.verdict, "genuine");
    assert.deepEqual(seen.fields, GENUINE_FIELDS.uz);
    assert.deepEqual(camera, { button: "Камерани очиш", videoHidden: true, stream: null });
  });

  test("a page whose revocation list was changed after it was built checks nothing", async () => {
    const page_html = readFileSync(join(folder, "page.html"), "utf8");
    const list = readFileSync(join(folder, "revoked.cose")).toString("base64");
    const other = readFileSync(join(folder, "other-insurer-list.cose")).toString("base64");
    assert.ok(page_html.includes(`"${list}"`), "the list is in the page");
    writeFileSync(join(folder, "changed.html"), page_html.replace(`"${list}"`, `"${other}"`));
    const page = await openPage("changed.html");
    const state = await page.evaluate(() => ({
      refused: document.getElementById("list").classList.contains("refused"),
      pictureDisabled: document.getElementById("picture").disabled,
      cameraDisabled: document.getElementById("camera").disabled,
      list: document.getElementById("list").textContent,
    }));
    await page.close();
    assert.deepEqual(state, {
      refused: true,
      pictureDisabled: true,
      cameraDisabled: true,
      list: "Саҳифага қурилган бекор қилинганлар рўйхати суғуртачининг калити билан тасдиқланмади, шунинг учун саҳифа текширмайди. Суғуртачидан саҳифанинг янгисини олинг.",
    });
  });

  test("the page asks for nothing outside itself", () => {
    assert.ok(requests.length > 0);
    assert.deepEqual(requests.filter((url) => !url.startsWith("file:")), []);
  });
});
