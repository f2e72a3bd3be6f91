#!/usr/bin/env python3
"""Prints what a Windows program's resources hold, for the installer check.

  pe-resources.py FILE   one line per resource type present (ICON, GROUP_ICON,
                         VERSION, MANIFEST), then the manifest's text
"""
import struct
import sys

NAMES = {3: "ICON", 14: "GROUP_ICON", 16: "VERSION", 24: "MANIFEST"}


def main(path):
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        sys.exit(f"{path}: not a PE file")
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    table = optional + optional_size

    def offset(rva):
        for i in range(sections):
            s = table + 40 * i
            size, address, _, raw = struct.unpack_from("<IIII", data, s + 8)
            if address <= rva < address + max(size, 1):
                return rva - address + raw
        sys.exit(f"{path}: address {rva:#x} is in no section")

    if resource_rva == 0:
        return
    base = offset(resource_rva)

    def entries(at):
        named, numbered = struct.unpack_from("<HH", data, at + 12)
        for i in range(named + numbered):
            ident, target = struct.unpack_from("<II", data, at + 16 + 8 * i)
            yield ident, target

    def first_leaf(at):
        while True:
            _, target = next(entries(at))
            if not target & 0x80000000:
                rva, size = struct.unpack_from("<II", data, base + target)
                return data[offset(rva):offset(rva) + size]
            at = base + (target & 0x7FFFFFFF)

    manifest = b""
    for ident, target in entries(base):
        if ident in NAMES:
            print(NAMES[ident])
            if ident == 24:
                manifest = first_leaf(base + (target & 0x7FFFFFFF))
    sys.stdout.write(manifest.decode("utf-8", "replace"))


if __name__ == "__main__":
    main(sys.argv[1])
