#!/usr/bin/env python3
"""Fails when code the module runs as it loads (its static initialisers, and every function
they call directly) uses the 256-bit registers: the module must load on a processor without
AVX2, which only BestLaneIsa's check, made later, may choose.

  load-time-code.py OBJDUMP NM MODULE

The initialisers are the entries of .init_array (an ELF shared object) or of __CTOR_LIST__
(a mingw PE module, whose list starts with -1 and ends with 0). Calls through pointers are
not followed: a table of functions built at load time would still be only pointers."""
import re
import struct
import subprocess
import sys
from collections import deque

objdump, nm, module = sys.argv[1], sys.argv[2], sys.argv[3]


def run(*args):
    return subprocess.run([objdump, *args, module], check=True, capture_output=True, text=True).stdout


listing = run("-d", "--no-show-raw-insn")
function_head = re.compile(r"^([0-9a-f]+) <(.*)>:$")
target = re.compile(r"<([^+>]*)(\+0x[0-9a-f]+)?>")
starts, body = [], {}
name = None
for line in listing.splitlines():
    head = function_head.match(line)
    if head:
        name = head.group(2)
        starts.append((int(head.group(1), 16), name))
        body[name] = []
    elif name is not None and "\t" in line:
        body[name].append(line.split("\t", 1)[1].strip())
starts.sort()


def function_at(address):
    found = None
    for start, named in starts:
        if start > address:
            break
        found = named
    return found


def words(dump, size):
    data = b""
    for line in dump.splitlines():
        fields = line.split()
        if len(fields) < 2 or not re.fullmatch(r"[0-9a-f]+", fields[0]):
            continue
        for chunk in fields[1:5]:
            if re.fullmatch(r"[0-9a-f]{1,8}", chunk):
                data += bytes.fromhex(chunk)
    count = len(data) // size
    return list(struct.unpack("<" + ("Q" if size == 8 else "I") * count, data[: count * size]))


symbols = subprocess.run([nm, module], check=True, capture_output=True, text=True).stdout
ctor_list = re.search(r"^([0-9a-f]+) [A-Za-z] _*__CTOR_LIST__$", symbols, re.M)
if ctor_list:
    at = int(ctor_list.group(1), 16)
    entries = words(run("-s", f"--start-address={at:#x}", f"--stop-address={at + 0x400:#x}"), 4)
    if not entries or entries[0] != 0xFFFFFFFF:
        sys.exit("load-time-code: __CTOR_LIST__ does not start with -1")
    initialisers = []
    for entry in entries[1:]:
        if entry == 0:
            break
        initialisers.append(entry)
else:
    initialisers = [w for w in words(run("-s", "-j", ".init_array"), 8) if w not in (0, 0xFFFFFFFFFFFFFFFF)]
if not initialisers:
    sys.exit("load-time-code: found no static initialisers to read (a module always has some)")

seen, queue = set(), deque(filter(None, (function_at(a) for a in initialisers)))
faults = []
while queue:
    name = queue.popleft()
    if name in seen or name not in body:
        continue
    seen.add(name)
    for instruction in body[name]:
        if "%ymm" in instruction:
            faults.append(f"{name}: {instruction}")
            break
        mnemonic = instruction.split(" ", 1)[0]
        if mnemonic.startswith("call") or mnemonic.startswith("jmp"):
            to = target.search(instruction)
            if to is not None:
                queue.append(to.group(1).removesuffix("@plt"))

for fault in faults:
    print("runs at load and uses the wide registers:", fault)
print(f"load-time-code: {len(initialisers)} initialisers, {len(seen)} functions reached")
sys.exit(1 if faults else 0)
