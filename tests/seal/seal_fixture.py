"""Makes seals, workstation certificates and revocation lists as docs/seal.md writes them, for
the tests: from keys of the tests' own, genuine or spoiled in the ways a checker must see."""
import base64
import datetime

import cbor2
import nacl.signing

ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:"
PROTECTED = cbor2.dumps({1: -8})


def base45_encode(data):
    out = []
    for at in range(0, len(data), 2):
        pair = data[at:at + 2]
        value = int.from_bytes(pair, "big")
        count = 3 if len(pair) == 2 else 2
        for _ in range(count):
            out.append(ALPHABET[value % 45])
            value //= 45
    return "".join(out)


def key(seed_byte):
    """An Ed25519 key from a seed of one repeated byte, the same on every run."""
    return nacl.signing.SigningKey(bytes([seed_byte]) * 32)


def public_key_text(signing_key):
    return base64.b64encode(bytes(signing_key.verify_key)).decode("ascii") + "\n"


def sign1(signing_key, payload, unprotected=None):
    """The tagged COSE_Sign1 of payload (already CBOR), signed by signing_key."""
    signed = cbor2.dumps(["Signature1", PROTECTED, b"", payload])
    signature = signing_key.sign(signed).signature
    return cbor2.dumps(cbor2.CBORTag(18, [PROTECTED, unprotected or {}, payload, signature]),
                       canonical=True)


def certificate(insurer_key, workstation_key, serial, name, valid_from, valid_to):
    payload = cbor2.dumps({1: serial, 2: name, 3: bytes(workstation_key.verify_key),
                           4: valid_from, 5: valid_to}, canonical=True)
    return sign1(insurer_key, payload)


def revocation_list(insurer_key, signed_at, serials):
    return sign1(insurer_key, cbor2.dumps({1: signed_at, 2: list(serials)}, canonical=True))


def policy_payload(fields):
    return cbor2.dumps(fields, canonical=True)


def seal(workstation_key, serial, certificate_bytes, policy_fields):
    return sign1(workstation_key, policy_payload(policy_fields),
                 {4: serial, -65537: certificate_bytes})


def qr_text(seal_bytes):
    return "NP1:" + base45_encode(seal_bytes)


def replace_payload(seal_bytes, policy_fields):
    """The seal with another payload and the old signature: a policy altered after signing."""
    message = cbor2.loads(seal_bytes)
    protected, unprotected, _, signature = message.value
    return cbor2.dumps(cbor2.CBORTag(18, [protected, unprotected, policy_payload(policy_fields),
                                          signature]), canonical=True)


def spoil_signature(seal_bytes):
    """The seal with one bit of its signature turned."""
    message = cbor2.loads(seal_bytes)
    protected, unprotected, payload, signature = message.value
    spoiled = bytes([signature[0] ^ 0x01]) + signature[1:]
    return cbor2.dumps(cbor2.CBORTag(18, [protected, unprotected, payload, spoiled]),
                       canonical=True)


def epoch(year, month, day, hour=0, minute=0):
    moment = datetime.datetime(year, month, day, hour, minute, tzinfo=datetime.timezone.utc)
    return int(moment.timestamp())


def sample_policy(**changes):
    """A policy's fields as the program seals them, key by key; changes by name."""
    names = {"version": 0, "id": 1, "series": 2, "number": 3, "notary": 4, "stir": 5,
             "territory": 6, "insured_sum": 7, "premium": 8, "start": 9, "end": 10,
             "issued": 11, "insurer": 12, "workstation": 13, "printed_at": 14}
    fields = {
        0: 1,
        1: bytes.fromhex("3f2a9c1e5b7d4e0fa1c2d3e4f5061728"),
        2: "НП",
        3: "0004217",
        4: "Каримова Дилноза Ахмедовна",
        5: "305123456",
        6: 1,
        7: 22300000000,
        8: 44600050,
        9: 20270115,
        10: 20280114,
        11: 20270112,
        12: "«Ишонч» суғурта компанияси",
        13: "Бош офис 2",
        14: epoch(2027, 1, 12, 6, 41),
    }
    for name, value in changes.items():
        fields[names[name]] = value
    return fields
