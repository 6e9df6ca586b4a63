// COSE_Sign1 (RFC 9052) as the seal, its certificate and the revocation list are written:
// tag 18, the protected header { 1: -8 } (EdDSA), Ed25519 over the Sig_structure.
import { ed25519 } from "@noble/curves/ed25519";
import { Tagged, decodeCbor, encodeStringArray } from "./cbor.js";

export class NotTheFormat extends Error {}

export function isBytes(value, length) {
  return value instanceof Uint8Array && (length === undefined || value.length === length);
}

export function readSign1(bytes) {
  let message;
  try {
    message = decodeCbor(bytes);
  } catch (error) {
    throw new NotTheFormat(error.message);
  }
  if (!(message instanceof Tagged) || message.tag !== 18) throw new NotTheFormat("not a tagged COSE_Sign1");
  const parts = message.value;
  if (!Array.isArray(parts) || parts.length !== 4) throw new NotTheFormat("a COSE_Sign1 has four parts");
  const [protectedBytes, unprotected, payload, signature] = parts;
  if (!isBytes(protectedBytes) || !(unprotected instanceof Map) || !isBytes(payload) || !isBytes(signature, 64))
    throw new NotTheFormat("a COSE_Sign1's parts are of the wrong types");
  let header;
  try {
    header = decodeCbor(protectedBytes);
  } catch (error) {
    throw new NotTheFormat(error.message);
  }
  if (!(header instanceof Map) || header.size !== 1 || header.get(1) !== -8)
    throw new NotTheFormat("the protected header is not { 1: -8 }");
  return { protectedBytes, unprotected, payload, signature };
}

export function readPayload(sign1) {
  try {
    return decodeCbor(sign1.payload);
  } catch (error) {
    throw new NotTheFormat(error.message);
  }
}

export function signedBy(sign1, publicKey) {
  const signed = encodeStringArray(["Signature1", sign1.protectedBytes, new Uint8Array(0), sign1.payload]);
  try {
    return ed25519.verify(sign1.signature, signed, publicKey, { zip215: false });
  } catch {
    return false;
  }
}
