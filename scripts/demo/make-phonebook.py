#!/usr/bin/env python3
"""Writes a small demo phone book: phone.dat (1064-byte Windows-1252 records) and its number
index index.tmp (154-byte records), as the program leaves them after closing the phone book."""
import os
import struct
import sys

WIDTHS = [60, 40, 60, 30, 30, 4, 15, 30, 25, 45, 45, 45, 45, 15, 15, 15, 15, 15, 15, 500]
CONTACTS = [
    {0: "Padaria Pão Quente", 1: "Sr. João", 2: "Rua das Flores, 120", 3: "Centro", 4: "São Paulo",
     5: "SP", 13: "1133334444"},
    {0: "Oficina Mecânica Ribeiro", 1: "Márcia", 4: "Rio de Janeiro", 5: "RJ", 13: "2199998888"},
    {0: "Farmácia Saúde", 4: "Florianópolis", 5: "SC", 13: "4832221111", 14: "4832221112"},
]

def record(fields):
    out = b""
    for i, width in enumerate(WIDTHS):
        text = fields.get(i, "").encode("cp1252")[:width]
        out += text.ljust(width, b" ")
    return out

def index_record(number, fields):
    out = b""
    for k in range(13, 19):
        phone = fields.get(k, "").strip().encode("cp1252")
        out += phone[-8:].ljust(15, b" ")
    out += fields.get(0, "").strip().encode("cp1252")[:60].ljust(60, b" ")
    return out + struct.pack("<i", number)

with open(sys.argv[1], "wb") as f:
    for c in CONTACTS:
        f.write(record(c))
with open(os.path.join(os.path.dirname(sys.argv[1]), "index.tmp"), "wb") as f:
    for n, c in enumerate(CONTACTS, start=1):
        f.write(index_record(n, c))
