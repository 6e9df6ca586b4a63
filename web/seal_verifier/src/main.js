// The page: the camera or a picture, the verdict and the policy's fields, in either language.
import { readFrameCode, readPictureCode } from "./qr_reading.js";
import { Verdict, checkSeal, readRevocationList } from "./seal_check.js";
import { policyRows, timeText } from "./fields_shown.js";
import { LANGUAGES, TEXTS } from "./texts.js";

// Built into the page by build.mjs from the insurer's files.
const INSURER_KEY = fromBase64(SEAL_INSURER_KEY_BASE64);
const REVOCATION_LIST = fromBase64(SEAL_REVOKED_BASE64);

const FRAME_INTERVAL_MS = 150;

function fromBase64(text) {
  return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
}

const page = {
  language: LANGUAGES[0],
  list: null,
  result: null,
  status: null,
  stream: null,
  timer: null,
};

const $ = (id) => document.getElementById(id);

function texts() {
  return TEXTS[page.language];
}

function show() {
  const t = texts();
  document.documentElement.lang = page.language;
  document.title = t.title;
  for (const element of document.querySelectorAll("[data-text]")) element.textContent = t[element.dataset.text];
  for (const button of document.querySelectorAll("[data-language]"))
    button.setAttribute("aria-pressed", String(button.dataset.language === page.language));
  $("camera").textContent = page.stream ? t.stopCamera : t.openCamera;
  $("status").textContent = page.status ? t[page.status] : "";
  $("list").textContent = page.list ? t.listInfo(timeText(page.list.signedAt).split(" ")[0], page.list.serials.length) : t.listRefused;
  $("list").classList.toggle("refused", !page.list);
  showResult(t);
}

function showResult(t) {
  const box = $("result");
  box.hidden = !page.result;
  if (!page.result) return;
  const { verdict, policy } = page.result;
  const [headline, explanation] = t.verdicts[verdict];
  box.dataset.verdict = verdict;
  $("verdict").textContent = headline;
  $("explanation").textContent = explanation;
  const table = $("fields");
  table.replaceChildren();
  $("fields-caption").hidden = !policy;
  if (!policy) return;
  $("fields-caption").textContent = verdict === Verdict.genuine ? t.policyData : t.sealSays;
  for (const [name, label, value] of policyRows(policy, t)) {
    const row = document.createElement("div");
    row.className = "field";
    row.dataset.field = name;
    const term = document.createElement("dt");
    term.textContent = label;
    const description = document.createElement("dd");
    description.textContent = value;
    row.append(term, description);
    table.append(row);
  }
}

function found(text) {
  page.result = checkSeal(text, INSURER_KEY, page.list);
  page.status = null;
  show();
  $("result").scrollIntoView({ behavior: "smooth", block: "start" });
}

function stopCamera() {
  clearInterval(page.timer);
  page.timer = null;
  if (page.stream) for (const track of page.stream.getTracks()) track.stop();
  page.stream = null;
  $("video").srcObject = null;
  $("video").hidden = true;
}

async function openCamera() {
  if (page.stream) {
    stopCamera();
    page.status = null;
    show();
    return;
  }
  const video = $("video");
  try {
    page.stream = await navigator.mediaDevices.getUserMedia({ video: { facingMode: { ideal: "environment" } }, audio: false });
    video.srcObject = page.stream;
    video.hidden = false;
    await video.play();
  } catch {
    stopCamera();
    page.status = "cameraFailed";
    show();
    return;
  }
  page.result = null;
  page.status = "searching";
  show();
  const canvas = document.createElement("canvas");
  // A QR code that is not a seal (a shop's, a website's) does not end the search.
  page.timer = setInterval(() => {
    const text = readFrameCode(canvas, video);
    if (text !== null && text.startsWith("NP1:")) {
      stopCamera();
      found(text);
    }
  }, FRAME_INTERVAL_MS);
}

async function pictureChosen(input) {
  const file = input.files[0];
  if (!file) return;
  stopCamera();
  page.result = null;
  page.status = "reading";
  show();
  // Let the status be drawn before the search holds the page.
  await new Promise((resolve) => setTimeout(resolve, 0));
  let picture;
  try {
    picture = await createImageBitmap(file);
  } catch {
    page.status = "pictureFailed";
    show();
    return;
  } finally {
    input.value = "";
  }
  const text = readPictureCode(document.createElement("canvas"), picture);
  picture.close();
  found(text);
}

function start() {
  try {
    page.list = readRevocationList(REVOCATION_LIST, INSURER_KEY);
  } catch {
    page.list = null;
  }
  for (const button of document.querySelectorAll("[data-language]"))
    button.addEventListener("click", () => {
      page.language = button.dataset.language;
      show();
    });
  const usable = page.list !== null;
  $("camera").disabled = !usable || !navigator.mediaDevices;
  $("picture").disabled = !usable;
  $("camera").addEventListener("click", openCamera);
  $("picture").addEventListener("change", (event) => pictureChosen(event.target));
  show();
}

start();
