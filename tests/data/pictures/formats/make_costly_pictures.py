#!/usr/bin/env python3
"""Writes the costly pictures of every format beside this file, and genuine ones to hold them against.

    make_costly_pictures.py [OUTDIR]            the fixtures (default: this file's folder)
    make_costly_pictures.py screenshot OUT.png  a 12 MP screenshot-like PNG (not kept: 4000 x 3000)
    make_costly_pictures.py seeds OUTDIR        small pictures of every format, for the fuzz target

Costly: six different files of each kind, each small on disk but large once decoded; N = 1 to 6
changes the colour (and the text of the text chunks), so no two files share their bytes:
- png-text-chunks-10-N.png: 640 x 480 RGB with ten zTXt chunks of 7.9 MB of text each.
- icon-hiding-png-10000-N.ico: one directory entry that says 256 x 256, holding a 10000 x 10000
  RGBA PNG.
- tiff-float-rgba-5600-N.tif: 5600 x 5600, four 32-bit float samples a pixel, deflated strips of
  64 rows that all point at the same data.
- png-16bit-rgba-8000-N.png: 8000 x 8000, four 16-bit samples a pixel.
- gif-disposal-3-10000-N.gif: one interlaced 10000 x 10000 frame with disposal 3 (restore to
  previous), LZW-coded by hand with a clear code each time the table fills.
- webp-animated-lossless-10000-N.webp: a 10000 x 10000 canvas with two lossless 10000 x 10000
  frames, each written by hand as one colour (prefix codes of one symbol: no bits a pixel).

Genuine: pictures as cameras, phones and programs write them, which must still show and print.
Needs Pillow and NumPy (Debian: python3-pil, python3-numpy); the costly ones are written by hand.
"""

import io
import os
import struct
import sys
import zlib

KINDS = ("png-text-chunks-10", "icon-hiding-png-10000", "tiff-float-rgba-5600", "png-16bit-rgba-8000",
         "gif-disposal-3-10000", "webp-animated-lossless-10000")
COPIES = 6


def colour(number):
    """An RGB colour of its own for each N."""
    table = [(200, 40, 40), (40, 160, 60), (50, 70, 200), (220, 180, 30), (140, 60, 170), (30, 170, 180),
             (120, 120, 120), (250, 130, 60)]
    return table[(number - 1) % len(table)]


# PNG


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_ihdr(width, height, depth, colour_type, interlace=0):
    return png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace))


def deflate_rows(first_row, other_row, height, chunk_rows=256):
    """A zlib stream of one row then HEIGHT - 1 others, fed in pieces to keep memory low."""
    packer = zlib.compressobj(9)
    out = [packer.compress(first_row)]
    left = height - 1
    while left > 0:
        count = min(chunk_rows, left)
        out.append(packer.compress(other_row * count))
        left -= count
    out.append(packer.flush())
    return b"".join(out)


def solid_png(width, height, pixel, depth, colour_type, extra_chunks=b""):
    """A PNG of one colour: the first row filtered Sub, the others Up (so all zeros)."""
    size = len(pixel)
    first = b"\x01" + pixel + b"\x00" * (size * (width - 1))
    other = b"\x02" + b"\x00" * (size * width)
    idat = deflate_rows(first, other, height)
    return (b"\x89PNG\r\n\x1a\n" + png_ihdr(width, height, depth, colour_type) + extra_chunks +
            png_chunk(b"IDAT", idat) + png_chunk(b"IEND", b""))


def png_text_chunks(number, chunks=10, length=7900000):
    letter = bytes([ord("a") + number - 1])
    text = zlib.compress(letter * length, 9)
    chunk = png_chunk(b"zTXt", b"Comment\x00\x00" + text)
    r, g, b = colour(number)
    return solid_png(640, 480, bytes([r, g, b]), 8, 2, chunk * chunks)


def png_16bit_rgba(number, side=8000):
    r, g, b = colour(number)
    pixel = struct.pack(">HHHH", r * 257, g * 257, b * 257, 65535)
    return solid_png(side, side, pixel, 16, 6)


def icon_hiding_png(number, side=10000):
    r, g, b = colour(number)
    png = solid_png(side, side, bytes([r, g, b, 255]), 8, 6)
    # The directory's 0 x 0 means 256 x 256.
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 32, len(png), 22) + png


# TIFF


def tiff_float_rgba(number, width=5600, height=5600, rows_per_strip=64):
    r, g, b = colour(number)
    pixel = struct.pack("<ffff", r / 255.0, g / 255.0, b / 255.0, 1.0)
    row = pixel * width
    full = zlib.compress(row * rows_per_strip, 9)
    last_rows = height % rows_per_strip or rows_per_strip
    last = zlib.compress(row * last_rows, 9)
    strips = (height + rows_per_strip - 1) // rows_per_strip
    data_at = 8
    last_at = data_at + len(full)
    bits_at = last_at + len(last)
    offsets_at = bits_at + 8
    counts_at = offsets_at + 4 * strips
    formats_at = counts_at + 4 * strips
    ifd_at = formats_at + 8
    offsets = [data_at] * (strips - 1) + [last_at]
    counts = [len(full)] * (strips - 1) + [len(last)]
    entries = [(256, 4, 1, width), (257, 4, 1, height), (258, 3, 4, bits_at), (259, 3, 1, 8), (262, 3, 1, 2),
               (273, 4, strips, offsets_at), (277, 3, 1, 4), (278, 4, 1, rows_per_strip),
               (279, 4, strips, counts_at), (284, 3, 1, 1), (338, 3, 1, 2), (339, 3, 4, formats_at)]
    ifd = struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        ifd += struct.pack("<HHII", tag, kind, count, value)
    ifd += struct.pack("<I", 0)
    return (b"II*\x00" + struct.pack("<I", ifd_at) + full + last + struct.pack("<4H", 32, 32, 32, 32) +
            struct.pack("<%dI" % strips, *offsets) + struct.pack("<%dI" % strips, *counts) +
            struct.pack("<4H", 3, 3, 3, 3) + ifd)


# GIF


class BitWriter:
    """Least significant bit first, as GIF's LZW and WebP's lossless stream want."""

    def __init__(self):
        self.out = bytearray()
        self.value = 0
        self.count = 0

    def put(self, value, bits):
        self.value |= value << self.count
        self.count += bits
        while self.count >= 8:
            self.out.append(self.value & 0xFF)
            self.value >>= 8
            self.count -= 8

    def bytes(self):
        if self.count:
            self.out.append(self.value & 0xFF)
            self.value = 0
            self.count = 0
        return bytes(self.out)


def lzw_one_colour(index, pixels, minimum=8):
    """LZW codes for PIXELS pixels of one palette index: each code one pixel longer than the last,
    a clear code when the table is full."""
    clear, end = 1 << minimum, (1 << minimum) + 1
    bits = BitWriter()

    def width(codes_after_clear):
        # The decoder adds an entry for each code after the first; it widens when the next one
        # would not fit.
        next_code = end + codes_after_clear
        size = minimum + 1
        while next_code >= (1 << size) and size < 12:
            size += 1
        return size

    bits.put(clear, minimum + 1)
    left = pixels
    read = 0  # codes since the last clear
    while left > 0:
        if read == 0:
            bits.put(index, minimum + 1)
            left -= 1
            read = 1
            continue
        length = read + 1  # code end + read stands for that many pixels
        if length > left:
            # The table holds every shorter run: end with the one that fits.
            code = index if left == 1 else end + left - 1
            bits.put(code, width(read))
            left = 0
            read += 1
            break
        bits.put(end + read, width(read))
        left -= length
        read += 1
        if end + read - 1 == 4095 and left > 0:
            bits.put(clear, 12)
            read = 0
    bits.put(end, width(read))
    return bits.bytes()


def gif_sub_blocks(data):
    out = bytearray()
    for at in range(0, len(data), 255):
        piece = data[at:at + 255]
        out.append(len(piece))
        out += piece
    out.append(0)
    return bytes(out)


def gif_disposal_3(number, side=10000):
    width = height = side
    palette = bytearray(256 * 3)
    palette[3:6] = bytes(colour(number))
    palette[6:9] = b"\xff\xff\xff"
    screen = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x87, 0, 0) + bytes(palette)
    # Disposal 3 (restore to previous), index 0 transparent.
    control = b"\x21\xf9\x04" + bytes([(3 << 2) | 1]) + struct.pack("<HBB", 0, 0, 0)
    descriptor = b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0x40)
    return screen + control + descriptor + b"\x08" + gif_sub_blocks(lzw_one_colour(1, width * height)) + b"\x3b"


# WebP


def riff_chunk(kind, data):
    return kind + struct.pack("<I", len(data)) + data + (b"\x00" if len(data) % 2 else b"")


def vp8l_one_colour(width, height, argb):
    """A lossless stream of one colour: no transform, no colour cache, five prefix codes of one
    symbol each, so the pixels take no bits at all."""
    bits = BitWriter()
    bits.put(0x2F, 8)
    bits.put(width - 1, 14)
    bits.put(height - 1, 14)
    bits.put(1 if (argb >> 24) != 0xFF else 0, 1)
    bits.put(0, 3)
    bits.put(0, 1)  # no transform
    bits.put(0, 1)  # no colour cache
    bits.put(0, 1)  # one group of prefix codes
    a, r, g, b = (argb >> 24) & 0xFF, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF
    for symbol in (g, r, b, a, 0):  # green, red, blue, alpha, distance
        bits.put(1, 1)  # simple code
        bits.put(0, 1)  # one symbol
        if symbol < 2:
            bits.put(0, 1)
            bits.put(symbol, 1)
        else:
            bits.put(1, 1)
            bits.put(symbol, 8)
    return bits.bytes()


def webp_animated_lossless(number, side=10000):
    width = height = side
    r, g, b = colour(number)
    vp8x = riff_chunk(b"VP8X", struct.pack("<I", 0x02) + (width - 1).to_bytes(3, "little") +
                      (height - 1).to_bytes(3, "little"))
    anim = riff_chunk(b"ANIM", struct.pack("<IH", 0, 0))
    frames = b""
    for frame in range(2):
        argb = 0xFF000000 | ((r ^ (frame * 0x20)) << 16) | (g << 8) | b
        header = (b"\x00\x00\x00\x00\x00\x00" + (width - 1).to_bytes(3, "little") +
                  (height - 1).to_bytes(3, "little") + (100).to_bytes(3, "little") + b"\x02")
        frames += riff_chunk(b"ANMF", header + riff_chunk(b"VP8L", vp8l_one_colour(width, height, argb)))
    body = b"WEBP" + vp8x + anim + frames
    return b"RIFF" + struct.pack("<I", len(body)) + body


MAKERS = {"png-text-chunks-10": (png_text_chunks, "png"), "icon-hiding-png-10000": (icon_hiding_png, "ico"),
          "tiff-float-rgba-5600": (tiff_float_rgba, "tif"), "png-16bit-rgba-8000": (png_16bit_rgba, "png"),
          "gif-disposal-3-10000": (gif_disposal_3, "gif"),
          "webp-animated-lossless-10000": (webp_animated_lossless, "webp")}


def costly(kind, number):
    """The bytes of costly picture N (1 to 6) of KIND, and its file name."""
    maker, extension = MAKERS[kind]
    return maker(number), "%s-%d.%s" % (kind, number, extension)


# Genuine pictures


def smooth_photo(width, height, seed, channels=3, grain=0.004):
    """A camera-like picture: smooth shapes with a little grain, as floats 0..1."""
    import numpy

    generator = numpy.random.default_rng(seed)
    y, x = numpy.mgrid[0:height, 0:width].astype(numpy.float64)
    out = numpy.empty((height, width, channels))
    for channel in range(channels):
        field = numpy.zeros((height, width))
        for _ in range(6):
            cx, cy = generator.uniform(0, width), generator.uniform(0, height)
            radius = generator.uniform(0.2, 0.6) * max(width, height)
            field += generator.uniform(0.2, 1.0) * numpy.exp(-((x - cx) ** 2 + (y - cy) ** 2) / (2 * radius ** 2))
        field = field / field.max()
        out[:, :, channel] = 0.1 + 0.8 * field + generator.normal(0, grain, (height, width))
    return numpy.clip(out, 0, 1)


def screenshot_like(width, height, seed):
    """Flat panels, bars and lines of 'text', as a screenshot of a program."""
    import numpy

    generator = numpy.random.default_rng(seed)
    image = numpy.full((height, width, 3), 245, numpy.uint8)
    image[: height // 14] = (40, 60, 90)
    image[height // 14:, : width // 5] = (225, 228, 232)
    line = max(8, height // 50)
    for top in range(height // 10, height - line, line * 2):
        for left in (width // 5 + width // 40, width // 40):
            limit = width if left > width // 10 else width // 5
            at = left
            while at < limit - width // 40:
                word = int(generator.integers(width // 60, width // 15))
                end = min(at + word, limit - width // 40)
                image[top: top + line // 2 + 1, at:end] = (60, 60, 60) if left > width // 10 else (90, 90, 110)
                at = end + width // 120
    for at in range(width // 5 + width // 40, width - width // 20, width // 5):
        image[height // 2: height // 2 + height // 10, at: at + width // 8] = (70, 130, 200)
    return image


def png_16bit_photo():
    import numpy

    photo = (smooth_photo(256, 192, 16, grain=0.0005) * 65535).round().astype(">u2")
    data = photo.reshape(photo.shape[0], -1).view(numpy.uint8)
    # Up filter: each row less the one above, byte by byte.
    up = numpy.diff(data, axis=0, prepend=numpy.zeros((1, data.shape[1]), numpy.uint8))
    rows = numpy.hstack([numpy.full((data.shape[0], 1), 2, numpy.uint8), up])
    idat = zlib.compress(rows.tobytes(), 9)
    return (b"\x89PNG\r\n\x1a\n" + png_ihdr(256, 192, 16, 2) + png_chunk(b"IDAT", idat) +
            png_chunk(b"IEND", b""))


def pil_image(array):
    import numpy
    from PIL import Image

    return Image.fromarray((array * 255).round().astype(numpy.uint8))


def saved(image, format, **options):
    out = io.BytesIO()
    image.save(out, format, **options)
    return out.getvalue()


def tiff_lzw_photo():
    return saved(pil_image(smooth_photo(320, 240, 17)), "TIFF", compression="tiff_lzw")


def gif_animated():
    from PIL import Image, ImageDraw

    frames = []
    for step in range(6):
        frame = Image.new("P", (160, 120), 0)
        frame.putpalette([250, 250, 250, 200, 40, 40, 40, 120, 200, 30, 30, 30] + [0] * (256 * 3 - 12))
        draw = ImageDraw.Draw(frame)
        draw.rectangle((10 + step * 20, 40, 40 + step * 20, 70), fill=1)
        draw.ellipse((100 - step * 10, 10, 140 - step * 10, 50), fill=2)
        draw.line((0, 110, 159, 110), fill=3)
        frames.append(frame)
    return saved(frames[0], "GIF", save_all=True, append_images=frames[1:], duration=120, loop=0, disposal=2)


def bmp_icon_entry(rgba):
    """An icon's BMP entry: a 32-bit DIB, height doubled for the AND mask, rows bottom up."""
    height, width = rgba.shape[:2]
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    bgra = rgba[::-1, :, [2, 1, 0, 3]].tobytes()
    mask_row = ((width + 31) // 32) * 4
    mask = bytearray()
    for row in rgba[::-1]:
        bits = bytearray(mask_row)
        for column in range(width):
            if row[column][3] == 0:
                bits[column // 8] |= 0x80 >> (column % 8)
        mask += bits
    return header + bgra + bytes(mask)


def icon_256():
    """A 256 x 256 PNG entry first, then 48 x 48 and 16 x 16 BMP entries, as Windows icons are."""
    import numpy
    from PIL import Image, ImageDraw

    def drawn(size):
        image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
        draw = ImageDraw.Draw(image)
        draw.rounded_rectangle((size // 16, size // 16, size - size // 16, size - size // 16), radius=size // 6,
                               fill=(40, 110, 200, 255), outline=(20, 50, 100, 255), width=max(1, size // 32))
        draw.polygon([(size // 4, size * 3 // 4), (size // 2, size // 4), (size * 3 // 4, size * 3 // 4)],
                     fill=(250, 250, 250, 255))
        return image

    entries = [(256, saved(drawn(256), "PNG"))]
    for size in (48, 16):
        entries.append((size, bmp_icon_entry(numpy.asarray(drawn(size)))))
    out = struct.pack("<HHH", 0, 1, len(entries))
    at = 6 + 16 * len(entries)
    for size, data in entries:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), at)
        at += len(data)
    return out + b"".join(data for _, data in entries)


def png_screenshot(width=1280, height=800):
    from PIL import Image

    return saved(Image.fromarray(screenshot_like(width, height, 19)), "PNG", optimize=True)


def webp_lossy_photo():
    return saved(pil_image(smooth_photo(640, 480, 20)), "WEBP", quality=80)


def webp_lossless():
    from PIL import Image

    return saved(Image.fromarray(screenshot_like(640, 400, 21)), "WEBP", lossless=True)


GENUINE = {"genuine-png-16bit-photo.png": png_16bit_photo, "genuine-tiff-lzw-photo.tif": tiff_lzw_photo,
           "genuine-gif-animated.gif": gif_animated, "genuine-icon-256-png-bmp.ico": icon_256,
           "genuine-png-screenshot.png": png_screenshot, "genuine-webp-lossy-photo.webp": webp_lossy_photo,
           "genuine-webp-lossless.webp": webp_lossless}


# Seeds for the fuzz target of the header reads: small files of every format, bit depth and frame
# layout the program decodes.


def small_rgba(width=16, height=12):
    import numpy

    y, x = numpy.mgrid[0:height, 0:width]
    return numpy.dstack([x * 255 // (width - 1), y * 255 // (height - 1), (x + y) * 255 // (width + height - 2),
                         128 + (x % 2) * 127]).astype(numpy.uint8)


def png_raw(width, height, depth, colour_type, rows, interlace=0, extra=b""):
    """A PNG of already packed rows, each filtered None."""
    data = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + png_ihdr(width, height, depth, colour_type, interlace) + extra +
            png_chunk(b"IDAT", zlib.compress(data, 9)) + png_chunk(b"IEND", b""))


def png_adam7(pixels):
    """An interlaced 8-bit RGB PNG: the seven passes one after the other, rows filtered None."""
    height, width = pixels.shape[:2]
    data = b""
    for top, left, down, across in ((0, 0, 8, 8), (0, 4, 8, 8), (4, 0, 8, 4), (0, 2, 4, 4), (2, 0, 4, 2),
                                    (0, 1, 2, 2), (1, 0, 2, 1)):
        part = pixels[top::down, left::across]
        if part.size:
            data += b"".join(b"\x00" + row.tobytes() for row in part)
    return (b"\x89PNG\r\n\x1a\n" + png_ihdr(width, height, 8, 2, 1) + png_chunk(b"IDAT", zlib.compress(data, 9)) +
            png_chunk(b"IEND", b""))


def png_16bit(colour_type, channels):
    import numpy

    rgba = small_rgba().astype(numpy.uint16) * 257
    picked = {0: [0], 4: [0, 3], 2: [0, 1, 2], 6: [0, 1, 2, 3]}[colour_type]
    data = rgba[:, :, picked].astype(">u2")
    return png_raw(16, 12, 16, colour_type, [data[row].tobytes() for row in range(12)])


def apng():
    """Two frames: acTL, fcTL before the IDAT, fcTL and fdAT for the second."""
    width, height = 8, 6
    rows = [bytes([40 * row % 256, 20, 200]) * width for row in range(height)]

    def fctl(sequence, delay):
        return png_chunk(b"fcTL", struct.pack(">IIIIIHHBB", sequence, width, height, 0, 0, delay, 100, 0, 0))

    second = zlib.compress(b"".join(b"\x00" + bytes([200, 40 * row % 256, 20]) * width for row in range(height)))
    return (b"\x89PNG\r\n\x1a\n" + png_ihdr(width, height, 8, 2) + png_chunk(b"acTL", struct.pack(">II", 2, 0)) +
            fctl(0, 10) + png_chunk(b"IDAT", zlib.compress(b"".join(b"\x00" + r for r in rows))) + fctl(1, 10) +
            png_chunk(b"fdAT", struct.pack(">I", 2) + second) + png_chunk(b"IEND", b""))


def ico_of(entries):
    """An icon of (width, height, bits, data) entries."""
    out = struct.pack("<HHH", 0, 1, len(entries))
    at = 6 + 16 * len(entries)
    for width, height, bits, data in entries:
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bits, len(data), at)
        at += len(data)
    return out + b"".join(entry[3] for entry in entries)


def bmp_core(width=4, height=3):
    """An OS/2 BMP: the 12-byte core header, 24 bits."""
    row = (b"\x10\x80\xf0" * width).ljust((width * 3 + 3) // 4 * 4, b"\x00")
    header = struct.pack("<IHHHH", 12, width, height, 1, 24)
    return b"BM" + struct.pack("<IHHI", 14 + 12 + row.__len__() * height, 0, 0, 26) + header + row * height


def bmp_bitfields_16(width=5, height=3):
    """A top-down 16-bit BMP with 5-6-5 bit fields."""
    row = (struct.pack("<H", 0xF81F) * width).ljust((width * 2 + 3) // 4 * 4, b"\x00")
    header = struct.pack("<IiiHHIIiiII", 40, width, -height, 1, 16, 3, len(row) * height, 2835, 2835, 0, 0)
    masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    offset = 14 + 40 + 12
    return b"BM" + struct.pack("<IHHI", offset + len(row) * height, 0, 0, offset) + header + masks + row * height


def bmp_rle8(width=8, height=4):
    palette = b"".join(bytes([i * 60 % 256, i * 30 % 256, 255 - i * 40 % 256, 0]) for i in range(4))
    data = b""
    for row in range(height):
        data += bytes([width // 2, row % 4, width - width // 2, (row + 1) % 4]) + b"\x00\x00"
    data += b"\x00\x01"
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(data), 2835, 2835, 4, 0)
    offset = 14 + 40 + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + header + palette + data


def bmp_rle4(width=8, height=4):
    palette = b"".join(bytes([i * 16, 255 - i * 16, i * 8, 0]) for i in range(16))
    data = b""
    for row in range(height):
        data += bytes([width, (row << 4) | (row + 1)]) + b"\x00\x00"
    data += b"\x00\x01"
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 2, len(data), 2835, 2835, 16, 0)
    offset = 14 + 40 + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + header + palette + data


def tiff_tiled():
    """A 32 x 32 RGB TIFF in deflated 16 x 16 tiles, written by hand."""
    tiles = [zlib.compress(bytes([90 + 40 * i, 160, 30]) * (16 * 16)) for i in range(4)]
    data_at = 8
    offsets = []
    for tile in tiles:
        offsets.append(data_at + sum(len(t) for t in tiles[:len(offsets)]))
    counts_at = data_at + sum(len(t) for t in tiles)
    offsets_at = counts_at + 16
    bits_at = offsets_at + 16
    ifd_at = bits_at + 6
    entries = [(256, 4, 1, 32), (257, 4, 1, 32), (258, 3, 3, bits_at), (259, 3, 1, 8), (262, 3, 1, 2),
               (277, 3, 1, 3), (284, 3, 1, 1), (322, 3, 1, 16), (323, 3, 1, 16), (324, 4, 4, offsets_at),
               (325, 4, 4, counts_at)]
    ifd = struct.pack("<H", len(entries)) + b"".join(struct.pack("<HHII", *e) for e in entries) + b"\0\0\0\0"
    return (b"II*\x00" + struct.pack("<I", ifd_at) + b"".join(tiles) + struct.pack("<4I", *[len(t) for t in tiles]) +
            struct.pack("<4I", *offsets) + struct.pack("<3H", 8, 8, 8) + ifd)


def tiff_big_endian_gray16():
    """A big-endian 16-bit grey TIFF of one strip, with an orientation."""
    width, height = 8, 4
    data = b"".join(struct.pack(">H", (x * 8000 + y * 3000) % 65536) for y in range(height) for x in range(width))
    ifd_at = 8 + len(data)
    entries = [(256, 3, 1, width << 16), (257, 3, 1, height << 16), (258, 3, 1, 16 << 16), (259, 3, 1, 1 << 16),
               (262, 3, 1, 1 << 16), (273, 4, 1, 8), (274, 3, 1, 6 << 16), (277, 3, 1, 1 << 16),
               (278, 3, 1, height << 16), (279, 4, 1, len(data))]
    ifd = struct.pack(">H", len(entries)) + b"".join(struct.pack(">HHII", *e) for e in entries) + b"\0\0\0\0"
    return b"MM\x00*" + struct.pack(">I", ifd_at) + data + ifd


def make_seeds(folder):
    import numpy
    from PIL import Image

    os.makedirs(folder, exist_ok=True)
    rgba = small_rgba()
    image = Image.fromarray(rgba, "RGBA")
    rgb = image.convert("RGB")
    grey = image.convert("L")
    palette = image.convert("RGB").convert("P", palette=Image.ADAPTIVE, colors=16)
    seeds = {}
    seeds["png-rgb8.png"] = saved(rgb, "PNG")
    seeds["png-rgba8.png"] = saved(image, "PNG")
    seeds["png-grey8.png"] = saved(grey, "PNG")
    seeds["png-grey-alpha8.png"] = saved(image.convert("LA"), "PNG")
    seeds["png-grey16.png"] = png_16bit(0, 1)
    seeds["png-grey-alpha16.png"] = png_16bit(4, 2)
    seeds["png-rgb16.png"] = png_16bit(2, 3)
    seeds["png-rgba16.png"] = png_16bit(6, 4)
    seeds["png-bilevel.png"] = saved(grey.convert("1"), "PNG")
    seeds["png-palette4-trns.png"] = saved(palette, "PNG", bits=4, transparency=0)
    seeds["png-palette8.png"] = saved(image.convert("RGB").convert("P", palette=Image.ADAPTIVE, colors=200), "PNG")
    seeds["png-interlaced.png"] = png_adam7(numpy.asarray(rgb))
    seeds["png-text-chunks.png"] = solid_png(8, 6, b"\x10\x20\x30", 8, 2, png_chunk(
        b"tEXt", b"Title\x00Roof") + png_chunk(b"zTXt", b"Comment\x00\x00" + zlib.compress(b"x" * 4000)) +
        png_chunk(b"iTXt", b"Author\x00\x01\x00en\x00\x00" + zlib.compress("Zoë".encode() * 50)))
    seeds["png-iccp-exif.png"] = solid_png(8, 6, b"\x50\x60\x70", 8, 2, png_chunk(
        b"iCCP", b"sRGB\x00\x00" + zlib.compress(b"\x00" * 3000)) + png_chunk(
        b"eXIf", b"MM\x00*\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00\x00\x00\x00\x00"))
    seeds["png-apng-two-frames.png"] = apng()
    seeds["png-saved-apng.png"] = saved(image, "PNG", save_all=True, append_images=[rgb.convert("RGBA")],
                                        duration=50)

    seeds["ico-png-entry.ico"] = ico_of([(16, 12, 32, saved(image, "PNG"))])
    entries = []
    for size, bits in ((16, 32), (8, 32)):
        entries.append((size, size, bits, bmp_icon_entry(numpy.asarray(image.resize((size, size))))))
    seeds["ico-bmp-entries.ico"] = ico_of(entries)
    seeds["ico-png-and-bmp.ico"] = ico_of([(32, 32, 32, saved(image.resize((32, 32)), "PNG")), entries[1]])
    seeds["ico-pillow-bmp.ico"] = saved(image.resize((16, 16)), "ICO", sizes=[(16, 16)], bitmap_format="bmp")
    cursor = bytearray(ico_of([entries[1]]))
    cursor[2] = 2
    seeds["ico-cursor.cur"] = bytes(cursor)

    seeds["bmp-24.bmp"] = saved(rgb, "BMP")
    seeds["bmp-32.bmp"] = saved(image, "BMP")
    seeds["bmp-8-palette.bmp"] = saved(palette, "BMP")
    seeds["bmp-1.bmp"] = saved(grey.convert("1"), "BMP")
    seeds["bmp-grey8.bmp"] = saved(grey, "BMP")
    seeds["bmp-core-header.bmp"] = bmp_core()
    seeds["bmp-bitfields-16-top-down.bmp"] = bmp_bitfields_16()
    seeds["bmp-rle8.bmp"] = bmp_rle8()
    seeds["bmp-rle4.bmp"] = bmp_rle4()

    seeds["gif-static.gif"] = saved(palette, "GIF")
    seeds["gif-transparent-interlaced.gif"] = saved(palette, "GIF", transparency=0, interlace=True)
    frames = [palette, palette.transpose(Image.FLIP_LEFT_RIGHT), palette.transpose(Image.FLIP_TOP_BOTTOM)]
    for disposal in (1, 2, 3):
        seeds["gif-animated-disposal-%d.gif" % disposal] = saved(frames[0], "GIF", save_all=True,
                                                                 append_images=frames[1:], duration=40,
                                                                 loop=0, disposal=disposal)
    small = Image.new("P", (4, 4), 1)
    small.putpalette([0, 0, 0, 255, 0, 0] + [0] * 762)
    seeds["gif-offset-frames.gif"] = saved(Image.new("P", (16, 12), 0), "GIF", save_all=True,
                                           append_images=[small], duration=40, disposal=3)
    seeds["gif-one-colour-large-frame.gif"] = (
        b"GIF89a" + struct.pack("<HHBBB", 300, 200, 0x80, 0, 0) + b"\x00\x00\x00\xff\xff\xff" +
        b"\x21\xf9\x04\x0d\x00\x00\x00\x00" + b"\x2c" + struct.pack("<HHHHB", 0, 0, 300, 200, 0x40) + b"\x08" +
        gif_sub_blocks(lzw_one_colour(1, 300 * 200)) + b"\x3b")

    seeds["tiff-rgb-raw.tif"] = saved(rgb, "TIFF")
    seeds["tiff-rgba-lzw.tif"] = saved(image, "TIFF", compression="tiff_lzw")
    seeds["tiff-rgb-deflate.tif"] = saved(rgb, "TIFF", compression="tiff_adobe_deflate")
    seeds["tiff-grey-packbits.tif"] = saved(grey, "TIFF", compression="packbits")
    seeds["tiff-bilevel-g4.tif"] = saved(grey.convert("1"), "TIFF", compression="group4")
    seeds["tiff-palette.tif"] = saved(palette, "TIFF")
    seeds["tiff-cmyk.tif"] = saved(rgb.convert("CMYK"), "TIFF")
    seeds["tiff-jpeg.tif"] = saved(rgb, "TIFF", compression="jpeg")
    seeds["tiff-two-pages.tif"] = saved(rgb, "TIFF", save_all=True, append_images=[grey])
    seeds["tiff-float-grey.tif"] = saved(Image.fromarray(numpy.linspace(0, 1, 96, dtype=numpy.float32).reshape(
        8, 12), "F"), "TIFF")
    seeds["tiff-tiled.tif"] = tiff_tiled()
    seeds["tiff-big-endian-grey16-oriented.tif"] = tiff_big_endian_gray16()

    seeds["webp-lossy.webp"] = saved(rgb, "WEBP", quality=70)
    seeds["webp-lossy-alpha.webp"] = saved(image, "WEBP", quality=70)
    seeds["webp-lossless.webp"] = saved(image, "WEBP", lossless=True)
    seeds["webp-animated-lossy.webp"] = saved(rgb, "WEBP", save_all=True, append_images=[
        rgb.transpose(Image.FLIP_LEFT_RIGHT)], duration=40, quality=60)
    seeds["webp-animated-lossless.webp"] = saved(image, "WEBP", save_all=True, append_images=[
        image.transpose(Image.FLIP_LEFT_RIGHT)], duration=40, lossless=True)
    lossless = riff_chunk(b"VP8L", vp8l_one_colour(300, 200, 0xFF336699))
    seeds["webp-lossless-one-colour.webp"] = b"RIFF" + struct.pack("<I", 4 + len(lossless)) + b"WEBP" + lossless
    seeds["tiff-float-rgba.tif"] = tiff_float_rgba(2, 40, 24, 8)

    # The costly kinds at a size the fuzz target decodes: their figures must hold there too.
    seeds["costly-png-text-chunks.png"] = png_text_chunks(1, 2, 3000000)
    seeds["costly-icon-hiding-png-2000.ico"] = icon_hiding_png(2, 2000)
    seeds["costly-tiff-float-rgba-1200.tif"] = tiff_float_rgba(3, 1200, 1200)
    seeds["costly-png-16bit-rgba-1500.png"] = png_16bit_rgba(4, 1500)
    seeds["costly-gif-disposal-3-2000.gif"] = gif_disposal_3(5, 2000)
    seeds["costly-webp-animated-lossless-2000.webp"] = webp_animated_lossless(6, 2000)
    for name, data in seeds.items():
        write(folder, name, data)


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "screenshot":
        with open(sys.argv[2], "wb") as out:
            out.write(png_screenshot(4000, 3000))
        return
    if len(sys.argv) == 3 and sys.argv[1] == "seeds":
        make_seeds(sys.argv[2])
        return
    if len(sys.argv) > 2:
        sys.exit(__doc__)
    folder = sys.argv[1] if len(sys.argv) == 2 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(folder, exist_ok=True)
    for kind in KINDS:
        for number in range(1, COPIES + 1):
            data, name = costly(kind, number)
            write(folder, name, data)
    for name, maker in GENUINE.items():
        write(folder, name, maker())


if __name__ == "__main__":
    main()
