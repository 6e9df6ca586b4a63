"""The tests' insurer, workstations and seals, and the verdict each seal must get: one table
for every checker of the format (decode_seal.py, the verifier page's)."""
import seal_fixture as fx

INSURER = fx.key(1)
OTHER_INSURER = fx.key(2)
WORKSTATION = fx.key(3)
REVOKED_WORKSTATION = fx.key(4)
SERIAL = bytes.fromhex("a1b2c3d4e5f60718")
REVOKED_SERIAL = bytes.fromhex("0102030405060708")


def certificate(insurer=INSURER, workstation=WORKSTATION, serial=SERIAL, valid_to=20271231):
    return fx.certificate(insurer, workstation, serial, "Бош офис 2", 20270101, valid_to)


def revocation_list():
    return fx.revocation_list(INSURER, fx.epoch(2027, 1, 2, 9), [REVOKED_SERIAL])


def genuine(**changes):
    return fx.seal(WORKSTATION, SERIAL, certificate(), fx.sample_policy(**changes))


def revoked():
    return fx.seal(REVOKED_WORKSTATION, REVOKED_SERIAL,
                   certificate(workstation=REVOKED_WORKSTATION, serial=REVOKED_SERIAL),
                   fx.sample_policy())


def unknown_issuer():
    return fx.seal(WORKSTATION, SERIAL, certificate(insurer=OTHER_INSURER), fx.sample_policy())


def verdict_cases():
    """(what the seal is, its QR text, the verdict), against INSURER and revocation_list()."""
    policy = fx.sample_policy
    seals = [
        ("genuine", genuine(), "genuine"),
        ("no STIR in the requisites, plain paper", genuine(stir="", series="", number=""),
         "genuine"),
        ("printed on the certificate's last day",
         fx.seal(WORKSTATION, SERIAL, certificate(valid_to=20270112),
                 policy(printed_at=fx.epoch(2027, 1, 12, 23, 59))), "genuine"),
        ("a payload changed after signing",
         fx.replace_payload(genuine(), policy(premium=4460005)), "forged"),
        ("a signature bit turned", fx.spoil_signature(genuine()), "forged"),
        ("signed by another key than the certificate's",
         fx.seal(fx.key(9), SERIAL, certificate(), policy()), "forged"),
        ("a kid that is not the certificate's serial",
         fx.seal(WORKSTATION, bytes(8), certificate(), policy()), "forged"),
        ("printed the day after the certificate's last",
         fx.seal(WORKSTATION, SERIAL, certificate(valid_to=20270111),
                 policy(printed_at=fx.epoch(2027, 1, 12, 0, 30))), "forged"),
        ("a policy of another version", genuine(version=2), "forged"),
        ("ending on a leap day", genuine(end=20280229), "genuine"),
        ("a day the calendar lacks", genuine(end=20280230), "forged"),
        ("a leap day in a year without one", genuine(start=20270229), "forged"),
        ("a STIR of five digits", genuine(stir="12345"), "forged"),
        ("a territory past district", genuine(territory=2), "forged"),
        ("a sum as text", genuine(insured_sum="223000000"), "forged"),
        ("a field the format lacks",
         fx.seal(WORKSTATION, SERIAL, certificate(), {**policy(), 15: 0}), "forged"),
        ("a field missing",
         fx.seal(WORKSTATION, SERIAL, certificate(),
                 {k: v for k, v in policy().items() if k != 5}), "forged"),
        ("cut short", genuine()[:-1], "forged"),
        ("a workstation's name not its certificate's", genuine(workstation="Бош офис 7"),
         "forged"),
        ("printed in a year past 9999", genuine(printed_at=2069928172800), "forged"),
        ("a certificate of another insurer", unknown_issuer(), "unknown-issuer"),
        ("a revoked workstation", revoked(), "revoked"),
    ]
    cases = [(name, fx.qr_text(seal), verdict) for name, seal, verdict in seals]
    return cases + [
        ("a text of another QR code", "HTTPS://EXAMPLE.UZ/", "no-seal"),
        ("the prefix and no base45", "NP1:abc", "no-seal"),
        ("the prefix and a group past two bytes", "NP1:GGW", "no-seal"),
        ("an array claiming a billion items", "NP1:5SQ00000044800000", "forged"),
    ]
