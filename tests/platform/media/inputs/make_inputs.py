#!/usr/bin/env python3
"""Writes the malformed picture files the picture loader must refuse.

Each file is small; what it claims is what matters. Run from this folder.
"""
import struct
import zlib


def write(name, data):
    with open(name, 'wb') as f:
        f.write(data)


def bmp_header(width, height, file_size):
    return (b'BM' + struct.pack('<IHHI', file_size, 0, 0, 54) +
            struct.pack('<IiiHHIIiiII', 40, width, height, 1, 32, 0, 0, 2835, 2835, 0, 0))


def png_chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)


# A BMP whose header claims 60000 x 60000 pixels, followed by a few bytes.
write('huge_bmp', bmp_header(60000, 60000, 70) + b'\0' * 16)
# A BMP claiming a top-down height of INT_MIN.
write('bmp_int_min_height', bmp_header(2, -2**31, 70) + b'\0' * 16)
# A PNG whose IHDR claims 60000 x 60000.
write('huge_png', b'\x89PNG\r\n\x1a\n' +
      png_chunk(b'IHDR', struct.pack('>IIBBBBB', 60000, 60000, 8, 6, 0, 0, 0)) +
      png_chunk(b'IDAT', zlib.compress(b'\0' * 16)) + png_chunk(b'IEND', b''))
# A GIF with a 1 x 1 screen but a frame of 65535 x 65535.
screen = b'GIF89a' + struct.pack('<HHBBB', 1, 1, 0x80, 0, 0) + b'\xff\xff\xff\x00\x00\x00'
write('huge_gif', screen + b'\x2c' + struct.pack('<HHHHB', 0, 0, 65535, 65535, 0) + b'\x02\x02\x44\x01\x00\x3b')
# A GIF cut off inside its image data (no trailer).
write('truncated_gif', screen + b'\x2c' + struct.pack('<HHHHB', 0, 0, 1, 1, 0) + b'\x02\x02\x44')
# A JPEG whose frame header claims 60000 x 60000.
write('huge_jpeg', b'\xff\xd8' + b'\xff\xe0' + struct.pack('>H', 16) + b'JFIF\0\x01\x01\0\0\x01\0\x01\0\0' +
      b'\xff\xc0' + struct.pack('>HBHHB', 11, 8, 60000, 60000, 1) + b'\x01\x11\x00' +
      b'\xff\xda' + struct.pack('>HB', 8, 1) + b'\x01\x00\x00\x3f\x00' + b'\x00' * 8 + b'\xff\xd9')
# An ICO whose directory says 16 x 16 but whose embedded bitmap claims 60000 x 60000.
info = struct.pack('<IiiHHIIiiII', 40, 60000, 120000, 1, 32, 0, 0, 0, 0, 0, 0)
write('huge_ico', struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', 16, 16, 0, 0, 1, 32, len(info) + 16, 22) +
      info + b'\0' * 16)
# An ICO directory entry that points past the end of the file.
write('ico_entry_past_end', struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', 16, 16, 0, 0, 1, 32, 1000, 22) +
      b'\0' * 40)
# Bytes that are no picture at all.
write('garbage', b'This is not a picture, just text.\n' * 4)
