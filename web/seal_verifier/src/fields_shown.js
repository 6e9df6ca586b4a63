// The policy's fields as the page shows them: dates DD.MM.YYYY, money in sum with tiyin.

// Tashkent keeps UTC+5 all year.
const TASHKENT_OFFSET_SECONDS = 5 * 3600;

function two(n) {
  return String(n).padStart(2, "0");
}

export function dayText(yyyymmdd) {
  return `${two(yyyymmdd % 100)}.${two(Math.floor(yyyymmdd / 100) % 100)}.${String(Math.floor(yyyymmdd / 10000)).padStart(4, "0")}`;
}

export function timeText(seconds) {
  const date = new Date((seconds + TASHKENT_OFFSET_SECONDS) * 1000);
  return `${two(date.getUTCDate())}.${two(date.getUTCMonth() + 1)}.${date.getUTCFullYear()} ${two(date.getUTCHours())}:${two(date.getUTCMinutes())}`;
}

// Sum grouped by threes with no-break spaces, then the tiyin: "223 000 000 сўм 00 тийин".
export function moneyText(tiyin, texts) {
  const sum = (tiyin / 100n).toString().replace(/\B(?=(\d{3})+(?!\d))/g, "\u00a0");
  return `${sum}\u00a0${texts.sum} ${two(Number(tiyin % 100n))}\u00a0${texts.tiyin}`;
}

export function uuidText(bytes) {
  const hex = Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

function formText(policy, texts) {
  if (policy.formSeries === "" && policy.formNumber === "") return texts.plainPaper;
  return [policy.formSeries, policy.formNumber && `${texts.formNumber} ${policy.formNumber}`].filter(Boolean).join(" ");
}

// [name, label, value] rows in the order the page lists them.
export function policyRows(policy, texts) {
  const f = texts.fields;
  return [
    ["form", f.form, formText(policy, texts)],
    ["notary", f.notary, policy.notary],
    ["stir", f.stir, policy.stir || texts.none],
    ["territory", f.territory, texts.territories[policy.territory]],
    ["insuredSum", f.insuredSum, moneyText(policy.insuredSum, texts)],
    ["premium", f.premium, moneyText(policy.premium, texts)],
    ["startDay", f.startDay, dayText(policy.startDay)],
    ["endDay", f.endDay, dayText(policy.endDay)],
    ["issueDay", f.issueDay, dayText(policy.issueDay)],
    ["insurer", f.insurer, policy.insurer],
    ["workstation", f.workstation, policy.workstation],
    ["printedAt", f.printedAt, timeText(policy.printedAt)],
    ["id", f.id, uuidText(policy.id)],
  ];
}
