#!/usr/bin/python3
"""decode_seal.py against seals made here: each verdict, the payload it prints, base45 against
RFC 9285's examples, and the inputs it refuses."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

import cbor2

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import decode_seal  # noqa: E402
import seal_cases as cases  # noqa: E402
import seal_fixture as fx  # noqa: E402

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "decode_seal.py")
INSURER = cases.INSURER
OTHER_INSURER = cases.OTHER_INSURER
SERIAL = cases.SERIAL
genuine = cases.genuine


class DecodeSeal(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.key_file = os.path.join(cls.folder.name, "insurer.pub")
        with open(cls.key_file, "w", encoding="ascii") as file:
            file.write(fx.public_key_text(INSURER))
        cls.list_file = os.path.join(cls.folder.name, "revoked.cose")
        with open(cls.list_file, "wb") as file:
            file.write(cases.revocation_list())

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def run_script(self, *args, stdin=None):
        return subprocess.run([sys.executable, SCRIPT, *args], input=stdin, capture_output=True,
                              text=True, check=False)

    def decode(self, text):
        result = self.run_script("--key", self.key_file, "--revoked", self.list_file, text)
        self.assertEqual(result.returncode, 0, result.stderr)
        return json.loads(result.stdout)

    def test_verdicts(self):
        for name, text, verdict in cases.verdict_cases():
            with self.subTest(name):
                self.assertEqual(self.decode(text)["verdict"], verdict)

    def test_prints_the_policy_and_the_certificate(self):
        printed = self.decode(fx.qr_text(genuine()))
        self.assertEqual(printed["policy"], {
            "version": 1, "id": "3f2a9c1e-5b7d-4e0f-a1c2-d3e4f5061728", "form_series": "НП",
            "form_number": "0004217", "notary": "Каримова Дилноза Ахмедовна", "stir": "305123456",
            "territory": 1, "insured_sum_tiyin": 22300000000, "premium_tiyin": 44600050,
            "start_date": 20270115, "end_date": 20280114, "issue_date": 20270112,
            "insurer": "«Ишонч» суғурта компанияси", "workstation": "Бош офис 2",
            "printed_at": fx.epoch(2027, 1, 12, 6, 41)})
        self.assertEqual(printed["certificate"]["serial"], SERIAL.hex())
        self.assertEqual(printed["certificate"]["valid_to"], 20271231)
        # A forged seal still shows what it claims, for the checker to compare.
        altered = self.decode(fx.qr_text(fx.replace_payload(genuine(), fx.sample_policy(notary="X"))))
        self.assertEqual((altered["verdict"], altered["policy"]["notary"]), ("forged", "X"))

    def test_text_on_standard_input_and_no_list(self):
        result = self.run_script("--key", self.key_file, stdin=fx.qr_text(genuine()) + "\n")
        self.assertEqual(json.loads(result.stdout)["verdict"], "genuine", result.stderr)

    def test_refuses_a_list_or_key_that_is_not_the_insurer_s(self):
        other_list = os.path.join(self.folder.name, "other.cose")
        with open(other_list, "wb") as file:
            file.write(fx.revocation_list(OTHER_INSURER, 0, []))
        short_key = os.path.join(self.folder.name, "short.pub")
        with open(short_key, "w", encoding="ascii") as file:
            file.write("AAAA\n")
        for args in (["--key", self.key_file, "--revoked", other_list],
                     ["--key", short_key]):
            with self.subTest(args[-1]):
                result = self.run_script(*args, fx.qr_text(genuine()))
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "")
                self.assertIn("decode_seal:", result.stderr)

    def test_base45_against_rfc_9285(self):
        for data, text in [(b"AB", "BB8"), (b"Hello!!", "%69 VD92EX0"),
                           (b"base-45", "UJCLQE7W581"), (b"ietf!", "QED8WEX0"), (b"", "")]:
            with self.subTest(text):
                self.assertEqual(decode_seal.base45_decode(text), data)
                self.assertEqual(fx.base45_encode(data), text)
        for text in ("A", "ABCD", "GGW", "a00", "::"):
            with self.subTest(text):
                with self.assertRaises(ValueError):
                    decode_seal.base45_decode(text)

    def test_refuses_cbor_not_in_the_deterministic_encoding(self):
        for name, data in [("an integer longer than needed", bytes.fromhex("1801")),
                           ("map keys out of order", bytes.fromhex("a2020001 00")),
                           ("bytes left over", bytes.fromhex("0000")),
                           ("an indefinite length", bytes.fromhex("9fff"))]:
            with self.subTest(name):
                with self.assertRaises(decode_seal.NotTheFormat):
                    decode_seal.loads_exact(data)
        self.assertEqual(decode_seal.loads_exact(cbor2.dumps({1: -8})), {1: -8})


if __name__ == "__main__":
    unittest.main()
