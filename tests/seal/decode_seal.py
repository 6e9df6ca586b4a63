#!/usr/bin/python3
"""Decodes and checks a policy's seal on its own, with cbor2 and PyNaCl, as docs/seal.md says.

    decode_seal.py --key insurer.pub [--revoked revoked.cose] 'NP1:...'

(the QR text as the last argument, or on standard input). Prints one JSON object: "verdict"
(genuine, forged, unknown-issuer, revoked or no-seal), and "policy" and "certificate" as far as
they could be read. Without --revoked no workstation is taken as revoked; a list given that does
not verify with the key is refused (exit 2), as is a key file that is not one. A verdict is
exit 0 whatever it is.
"""
import argparse
import base64
import datetime
import json
import re
import sys
import uuid

import cbor2
import nacl.exceptions
import nacl.signing

PREFIX = "NP1:"
ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:"


class NotTheFormat(Exception):
    pass


def base45_decode(text):
    if len(text) % 3 == 1:
        raise ValueError("a lone last character")
    out = bytearray()
    for at in range(0, len(text), 3):
        group = text[at:at + 3]
        digits = [ALPHABET.index(c) if c in ALPHABET else -1 for c in group]
        if min(digits) < 0:
            raise ValueError("not in the alphabet")
        value = sum(d * 45 ** i for i, d in enumerate(digits))
        if len(group) == 3:
            if value > 0xFFFF:
                raise ValueError("a group past two bytes")
            out += value.to_bytes(2, "big")
        else:
            if value > 0xFF:
                raise ValueError("a group past one byte")
            out.append(value)
    return bytes(out)


def loads_exact(data):
    """The one CBOR item in data, in the deterministic encoding; anything else is refused."""
    try:
        value = cbor2.loads(data)
    except Exception as error:
        raise NotTheFormat(f"not CBOR: {error}") from None
    try:
        again = cbor2.dumps(value, canonical=True)
    except Exception as error:
        raise NotTheFormat(f"not the seal's CBOR: {error}") from None
    if again != data:
        raise NotTheFormat("not in the deterministic encoding, or bytes left over")
    return value


def is_bytes(value, length=None):
    return isinstance(value, bytes) and (length is None or len(value) == length)


def is_uint(value):
    """A CBOR unsigned integer: cbor2 would read a bignum's tag as a larger int."""
    return type(value) is int and 0 <= value < 2**64


def is_day(value):
    if not is_uint(value):
        return False
    try:
        datetime.date(value // 10000, value // 100 % 100, value % 100)
    except ValueError:
        return False
    return True


def read_sign1(data):
    message = loads_exact(data)
    if not isinstance(message, cbor2.CBORTag) or message.tag != 18:
        raise NotTheFormat("not a tagged COSE_Sign1")
    parts = message.value
    if not isinstance(parts, list) or len(parts) != 4:
        raise NotTheFormat("a COSE_Sign1 has four parts")
    protected, unprotected, payload, signature = parts
    if not (is_bytes(protected) and isinstance(unprotected, dict) and is_bytes(payload)
            and is_bytes(signature, 64)):
        raise NotTheFormat("a COSE_Sign1's parts are of the wrong types")
    if loads_exact(protected) != {1: -8}:
        raise NotTheFormat("the protected header is not { 1: -8 }")
    return {"protected": protected, "unprotected": unprotected, "payload": payload,
            "signature": signature}


def signed_by(sign1, public_key):
    signed = cbor2.dumps(["Signature1", sign1["protected"], b"", sign1["payload"]])
    try:
        nacl.signing.VerifyKey(public_key).verify(signed, sign1["signature"])
        return True
    except (nacl.exceptions.BadSignatureError, ValueError, TypeError):
        return False


def has_exactly(value, checks):
    return (isinstance(value, dict) and set(value) == set(checks)
            and all(check(value[key]) for key, check in checks.items()))


def is_text(value):
    return isinstance(value, str)


POLICY = {
    0: lambda v: v == 1 and is_uint(v),
    1: lambda v: is_bytes(v, 16),
    2: is_text,
    3: is_text,
    4: is_text,
    5: lambda v: is_text(v) and (v == "" or re.fullmatch(r"[0-9]{9}", v) is not None),
    6: lambda v: is_uint(v) and v in (0, 1),
    7: is_uint,
    8: is_uint,
    9: is_day,
    10: is_day,
    11: is_day,
    12: is_text,
    13: is_text,
    14: is_uint,
}

CERTIFICATE = {
    1: lambda v: is_bytes(v, 8),
    2: is_text,
    3: lambda v: is_bytes(v, 32),
    4: is_day,
    5: is_day,
}


def policy_json(p):
    return {
        "version": p[0], "id": str(uuid.UUID(bytes=p[1])), "form_series": p[2],
        "form_number": p[3], "notary": p[4], "stir": p[5], "territory": p[6],
        "insured_sum_tiyin": p[7], "premium_tiyin": p[8], "start_date": p[9], "end_date": p[10],
        "issue_date": p[11], "insurer": p[12], "workstation": p[13], "printed_at": p[14],
    }


def certificate_json(c):
    return {"serial": c[1].hex(), "workstation": c[2], "public_key": c[3].hex(),
            "valid_from": c[4], "valid_to": c[5]}


def read_revocation_list(data, insurer_key):
    """The revoked serials, or NotTheFormat when the list is not one signed by the key."""
    sign1 = read_sign1(data)
    if sign1["unprotected"] != {}:
        raise NotTheFormat("the revocation list's unprotected header is not empty")
    if not signed_by(sign1, insurer_key):
        raise NotTheFormat("the revocation list is not signed by the insurer's key")
    payload = loads_exact(sign1["payload"])
    if not has_exactly(payload, {1: is_uint, 2: lambda v: isinstance(v, list)
                                 and all(is_bytes(s, 8) for s in v)}):
        raise NotTheFormat("the revocation list's payload is not { 1: time, 2: [serials] }")
    return set(payload[2])


def printing_day(seconds):
    """The day of the printing time, in UTC, the time it is given in; None for a time past the
    years a date is written in."""
    try:
        day = datetime.datetime.fromtimestamp(seconds, datetime.timezone.utc).date()
    except (OverflowError, OSError, ValueError):
        return None
    return day.year * 10000 + day.month * 100 + day.day


def check_seal(text, insurer_key, revoked):
    if not text.startswith(PREFIX):
        return {"verdict": "no-seal"}
    try:
        data = base45_decode(text[len(PREFIX):])
    except ValueError:
        return {"verdict": "no-seal"}
    try:
        seal = read_sign1(data)
        header = seal["unprotected"]
        if set(header) != {4, -65537} or not is_bytes(header[4], 8) or not is_bytes(header[-65537]):
            return {"verdict": "forged"}
        certificate_sign1 = read_sign1(header[-65537])
        if certificate_sign1["unprotected"] != {}:
            return {"verdict": "forged"}
        certificate = loads_exact(certificate_sign1["payload"])
        policy = loads_exact(seal["payload"])
    except NotTheFormat:
        return {"verdict": "forged"}
    if not has_exactly(certificate, CERTIFICATE) or not has_exactly(policy, POLICY):
        return {"verdict": "forged"}

    def verdict(name):
        return {"verdict": name, "policy": policy_json(policy),
                "certificate": certificate_json(certificate)}

    if not signed_by(certificate_sign1, insurer_key):
        return verdict("unknown-issuer")
    if certificate[1] in revoked:
        return verdict("revoked")
    day = printing_day(policy[14])
    if (not signed_by(seal, certificate[3]) or header[4] != certificate[1] or day is None
            or not certificate[4] <= day <= certificate[5] or policy[13] != certificate[2]):
        return verdict("forged")
    return verdict("genuine")


def read_public_key(path):
    text = open(path, encoding="ascii").read().strip()
    key = base64.b64decode(text, validate=True)
    if len(key) != 32:
        raise ValueError("not 32 bytes")
    return key


def main():
    parser = argparse.ArgumentParser(description="Decodes and checks a policy's seal.")
    parser.add_argument("--key", required=True, help="the insurer's public key file")
    parser.add_argument("--revoked", help="the revocation list file (COSE bytes)")
    parser.add_argument("text", nargs="?", help="the QR code's text; standard input when left out")
    args = parser.parse_args()
    try:
        key = read_public_key(args.key)
    except (OSError, ValueError, UnicodeDecodeError) as error:
        print(f"decode_seal: {args.key} is not an insurer's public key: {error}", file=sys.stderr)
        return 2
    revoked = set()
    if args.revoked:
        try:
            with open(args.revoked, "rb") as file:
                revoked = read_revocation_list(file.read(), key)
        except (OSError, NotTheFormat) as error:
            print(f"decode_seal: {args.revoked} is refused: {error}", file=sys.stderr)
            return 2
    text = args.text if args.text is not None else sys.stdin.read().rstrip("\r\n")
    print(json.dumps(check_seal(text, key, revoked), ensure_ascii=False, sort_keys=True))
    return 0


if __name__ == "__main__":
    sys.exit(main())
