#!/usr/bin/python3
"""Writes the verifier page's test pictures into a folder: page-sized pictures of a printed
policy with its seal (genuine, altered, forged, revoked, of an unknown issuer, a phone's photo of
the genuine one, a stand-in camera's video of it) and one with no seal, with the insurer's public key and revocation list they
are checked against, a list signed by another key, and the QR texts of the table of verdicts
every checker of the format is held to (cases.json).

    make_seal_pictures.py FOLDER
"""
import json
import os
import sys

import qrcode
from PIL import Image, ImageDraw, ImageFilter, ImageFont

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "seal"))
import seal_cases as cases  # noqa: E402
import seal_fixture as fx  # noqa: E402

# A4 at 150 dots an inch.
PAGE = (1240, 1754)
FONT = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf"


def qr_picture(text):
    code = qrcode.QRCode(error_correction=qrcode.constants.ERROR_CORRECT_M, box_size=4, border=4)
    code.add_data(qrcode.util.QRData(text, mode=qrcode.util.MODE_ALPHA_NUM)
                  if text.startswith("NP1:") else text)
    code.make(fit=True)
    return code.make_image(fill_color="black", back_color="white").get_image().convert("L")


def page(policy, code_text):
    """Page one as printed: the policy's lines, and the QR code of code_text when there is one."""
    picture = Image.new("L", PAGE, 255)
    draw = ImageDraw.Draw(picture)
    title = ImageFont.truetype(FONT, 44)
    text = ImageFont.truetype(FONT, 28)
    draw.text((140, 120), "СУҒУРТА ПОЛИСИ", font=title, fill=0)
    lines = [
        f"Серия {policy[2]} № {policy[3]}",
        f"Нотариус: {policy[4]}",
        f"СТИР: {policy[5]}",
        "Суғурта суммаси: 223 000 000,00 сўм",
        "Суғурта мукофоти: 446 000,50 сўм",
        "Амал қилиш муддати: 15.01.2027 – 14.01.2028",
        f"Суғуртачи: {policy[12]}",
    ]
    for row, line in enumerate(lines):
        draw.text((140, 240 + row * 56), line, font=text, fill=0)
    for row in range(12):
        draw.line((140, 720 + row * 48, 1100, 720 + row * 48), fill=160, width=1)
    if code_text is not None:
        picture.paste(qr_picture(code_text), (140, 1330))
    return picture


def photo(picture):
    """The page as a phone would take it: a little turned, soft, and JPEG-compressed."""
    turned = picture.rotate(4, resample=Image.BICUBIC, expand=True, fillcolor=235)
    return turned.filter(ImageFilter.GaussianBlur(1.0))


def distant(picture):
    """A phone's full-sized photo of the page from arm's length: the code is a small part of it."""
    scene = Image.new("L", (4000, 3000), 120)
    page_width = 1000
    small = picture.resize((page_width, page_width * picture.height // picture.width),
                           Image.LANCZOS)
    scene.paste(small.rotate(90, expand=True), (1200, 900))
    return scene


def camera_video(picture, path):
    """A few seconds of a camera held over the page's QR code, as YUV4MPEG2, the raw video
    Chromium's stand-in camera plays: the first frames away from the code, then on it."""
    width, height = 640, 480
    code = picture.crop((60, 1220, 60 + 680, 1220 + 510)).resize((width, height))
    away = picture.crop((100, 100, 100 + 680, 100 + 510)).resize((width, height))
    chroma = bytes([128]) * (width * height // 2)
    with open(path, "wb") as file:
        file.write(f"YUV4MPEG2 W{width} H{height} F10:1 Ip A1:1 C420jpeg\n".encode("ascii"))
        for frame in [away] * 3 + [code] * 7:
            file.write(b"FRAME\n" + frame.tobytes() + chroma)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "insurer.pub"), "w", encoding="ascii") as file:
        file.write(fx.public_key_text(cases.INSURER))
    lists = {
        "revoked.cose": cases.revocation_list(),
        "other-insurer-list.cose": fx.revocation_list(cases.OTHER_INSURER, fx.epoch(2027, 1, 2),
                                                      []),
    }
    for name, data in lists.items():
        with open(os.path.join(folder, name), "wb") as file:
            file.write(data)

    policy = fx.sample_policy()
    genuine = cases.genuine()
    seals = {
        "genuine": genuine,
        "altered": fx.replace_payload(genuine, fx.sample_policy(insured_sum=32300000000)),
        "forged": fx.spoil_signature(genuine),
        "revoked": cases.revoked(),
        "unknown-issuer": cases.unknown_issuer(),
    }
    for name, seal in seals.items():
        page(policy, fx.qr_text(seal)).save(os.path.join(folder, f"{name}.png"))
    # A page with a QR code that is not a seal (a link to the insurer's site) and none that is.
    page(policy, "https://insurer.example/").save(os.path.join(folder, "no-seal.png"))
    camera_video(page(policy, fx.qr_text(genuine)), os.path.join(folder, "camera.y4m"))
    distant(page(policy, fx.qr_text(genuine))).save(os.path.join(folder, "distant.jpg"),
                                                     quality=85)
    photo(page(policy, fx.qr_text(genuine))).save(os.path.join(folder, "photo.jpg"), quality=35)
    with open(os.path.join(folder, "cases.json"), "w", encoding="utf-8") as file:
        json.dump([{"name": name, "text": text, "verdict": verdict}
                   for name, text, verdict in cases.verdict_cases()], file, ensure_ascii=False)


if __name__ == "__main__":
    main()
