// Checking a seal, in the order docs/seal.md gives: the first step that applies is the verdict.
import { decodeBase45 } from "./base45.js";
import { NotTheFormat, isBytes, readPayload, readSign1, signedBy } from "./cose.js";

export const Verdict = Object.freeze({
  noSeal: "no-seal",
  forged: "forged",
  unknownIssuer: "unknown-issuer",
  revoked: "revoked",
  genuine: "genuine",
});

const PREFIX = "NP1:";

function isUint(value) {
  return (typeof value === "number" && Number.isInteger(value) && value >= 0) || (typeof value === "bigint" && value >= 0n);
}

function isText(value) {
  return typeof value === "string";
}

// A day as the number YYYYMMDD, and one the calendar has.
export function isDay(value) {
  if (typeof value !== "number" || !Number.isInteger(value)) return false;
  const year = Math.floor(value / 10000);
  const month = Math.floor(value / 100) % 100;
  const day = value % 100;
  const leap = (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
  const lengths = [31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= lengths[month - 1];
}

// A map with exactly these keys, each value passing its check.
function hasExactly(map, checks) {
  if (!(map instanceof Map) || map.size !== Object.keys(checks).length) return false;
  return Object.entries(checks).every(([key, check]) => map.has(Number(key)) && check(map.get(Number(key))));
}

const POLICY = {
  0: (v) => v === 1,
  1: (v) => isBytes(v, 16),
  2: isText,
  3: isText,
  4: isText,
  5: (v) => v === "" || /^[0-9]{9}$/.test(v),
  6: (v) => v === 0 || v === 1,
  7: isUint,
  8: isUint,
  9: isDay,
  10: isDay,
  11: isDay,
  12: isText,
  13: isText,
  14: (v) => typeof v === "number" && isUint(v),
};

const CERTIFICATE = {
  1: (v) => isBytes(v, 8),
  2: isText,
  3: (v) => isBytes(v, 32),
  4: isDay,
  5: isDay,
};

function policyOf(map) {
  return {
    id: map.get(1),
    formSeries: map.get(2),
    formNumber: map.get(3),
    notary: map.get(4),
    stir: map.get(5),
    territory: map.get(6),
    insuredSum: BigInt(map.get(7)),
    premium: BigInt(map.get(8)),
    startDay: map.get(9),
    endDay: map.get(10),
    issueDay: map.get(11),
    insurer: map.get(12),
    workstation: map.get(13),
    printedAt: map.get(14),
  };
}

function certificateOf(map) {
  return { serial: map.get(1), workstation: map.get(2), publicKey: map.get(3), validFrom: map.get(4), validTo: map.get(5) };
}

function sameBytes(a, b) {
  return a.length === b.length && a.every((byte, i) => byte === b[i]);
}

// The day of an instant as YYYYMMDD, in UTC, the time the seal's printing time is given in.
// NaN for a time past the years a date is written in, which no day compares with.
export function dayOf(seconds) {
  if (!(seconds >= 0 && seconds <= 253402300799)) return NaN;
  const date = new Date(seconds * 1000);
  return date.getUTCFullYear() * 10000 + (date.getUTCMonth() + 1) * 100 + date.getUTCDate();
}

// The revocation list's serials and signing time, or an exception when it is not a list signed
// by the insurer's key: a list that does not verify is not used at all.
export function readRevocationList(bytes, insurerKey) {
  const sign1 = readSign1(bytes);
  if (sign1.unprotected.size !== 0) throw new NotTheFormat("the revocation list's unprotected header is not empty");
  if (!signedBy(sign1, insurerKey)) throw new NotTheFormat("the revocation list is not signed by the insurer's key");
  const list = readPayload(sign1);
  const valid = hasExactly(list, {
    1: (v) => typeof v === "number" && isUint(v),
    2: (v) => Array.isArray(v) && v.every((serial) => isBytes(serial, 8)),
  });
  if (!valid) throw new NotTheFormat("the revocation list's payload is not { 1: time, 2: [serials] }");
  return { signedAt: list.get(1), serials: list.get(2) };
}

// The verdict of a QR code's text, with the policy and the certificate as far as they were read.
export function checkSeal(text, insurerKey, revocationList) {
  if (typeof text !== "string" || !text.startsWith(PREFIX)) return { verdict: Verdict.noSeal };
  let bytes;
  try {
    bytes = decodeBase45(text.slice(PREFIX.length));
  } catch {
    return { verdict: Verdict.noSeal };
  }

  let seal, certificateSign1, policy, certificate;
  try {
    seal = readSign1(bytes);
    const kid = seal.unprotected.get(4);
    const certificateBytes = seal.unprotected.get(-65537);
    if (seal.unprotected.size !== 2 || !isBytes(kid, 8) || !isBytes(certificateBytes))
      return { verdict: Verdict.forged };
    certificateSign1 = readSign1(certificateBytes);
    if (certificateSign1.unprotected.size !== 0) return { verdict: Verdict.forged };
    const certificateMap = readPayload(certificateSign1);
    const policyMap = readPayload(seal);
    if (!hasExactly(certificateMap, CERTIFICATE) || !hasExactly(policyMap, POLICY)) return { verdict: Verdict.forged };
    policy = policyOf(policyMap);
    certificate = certificateOf(certificateMap);
  } catch (error) {
    if (error instanceof NotTheFormat) return { verdict: Verdict.forged };
    throw error;
  }

  const read = { policy, certificate };
  if (!signedBy(certificateSign1, insurerKey)) return { verdict: Verdict.unknownIssuer, ...read };
  if (revocationList.serials.some((serial) => sameBytes(serial, certificate.serial)))
    return { verdict: Verdict.revoked, ...read };
  const printingDay = dayOf(policy.printedAt);
  const sealed =
    signedBy(seal, certificate.publicKey) &&
    sameBytes(seal.unprotected.get(4), certificate.serial) &&
    printingDay >= certificate.validFrom &&
    printingDay <= certificate.validTo &&
    policy.workstation === certificate.workstation;
  return { verdict: sealed ? Verdict.genuine : Verdict.forged, ...read };
}
