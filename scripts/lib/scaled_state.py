#!/usr/bin/env python3
"""Prints a Gyrel state that shows the window at PERCENT, as JUCE's wrappers keep it in a host's
files (the LV2 state's string, the Standalone's "filterState"): the plug-in's own state bytes in
JUCE's base64 text. The state holds no parameter, so every parameter keeps its default.

Usage: scaled_state.py PERCENT"""
import struct
import sys

# JUCE's MemoryBlock::toBase64Encoding: "<size>." then 6 bits a character, lowest bits first.
ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def juce_base64(data: bytes) -> str:
    bits = int.from_bytes(data, "little")
    chars = (len(data) * 8 + 5) // 6
    return f"{len(data)}." + "".join(ALPHABET[(bits >> (6 * i)) & 63] for i in range(chars))


def state(percent: int) -> bytes:
    xml = f'<?xml version="1.0" encoding="UTF-8"?> <TALVOGyrelState editor_scale="{percent}"/>'.encode()
    return struct.pack("<II", 0x21324356, len(xml)) + xml + b"\0"


if __name__ == "__main__":
    if len(sys.argv) != 2 or not sys.argv[1].isdigit():
        sys.exit(__doc__)
    print(juce_base64(state(int(sys.argv[1]))))
