#!/usr/bin/env python3
"""Fails when a function of a module leaves the upper halves of the 256-bit registers dirty
on its way out (a return, a call, a jump to another function) without vzeroupper: every
SSE instruction after it then waits on them. The compiler inserts vzeroupper itself, but
not everywhere (GCC 12 for i686 left it out of a function that ends in a call).

  wide-register-exits.py OBJDUMP MODULE

Reads the module's disassembly function by function, in address order: an instruction
naming a ymm register dirties the upper halves, vzeroupper (or vzeroall) clears them.
Functions that take or answer 256-bit values by register are called only from AVX code
and are left out, as are calls to them; so is whatever follows an unconditional jump or a
return, which only a branch reaches (the scan does not follow branches)."""
import re
import subprocess
import sys

objdump, module = sys.argv[1], sys.argv[2]
listing = subprocess.run([objdump, "-d", "--no-show-raw-insn", module], check=True, capture_output=True,
                         text=True).stdout
# Vector types in a mangled name: a function that passes them in registers.
wide_values = re.compile(r"Dv(4_x|8_f|4_d|8_i|16_s|32_c)")
function_head = re.compile(r"^[0-9a-f]+ <(.*)>:$")
target = re.compile(r"<([^+>]*)(\+0x[0-9a-f]+)?>")

faults = []
name, dirty = None, False
for line in listing.splitlines():
    head = function_head.match(line)
    if head:
        name, dirty = head.group(1), False
        continue
    if name is None or "\t" not in line or wide_values.search(name):
        continue
    instruction = line.split("\t", 1)[1].strip()
    mnemonic = instruction.split(" ", 1)[0]
    if mnemonic in ("vzeroupper", "vzeroall"):
        dirty = False
        continue
    if "%ymm" in instruction:
        dirty = True
        continue
    leaves = mnemonic.startswith("ret")
    if mnemonic.startswith("call") or mnemonic.startswith("jmp"):
        to = target.search(instruction)
        # A jump inside the function stays in it; a call to a wide-value function is AVX code.
        inside = to is not None and to.group(1) == name
        leaves = not inside and not (to is not None and wide_values.search(to.group(1)))
    if leaves and dirty:
        faults.append(f"{name}: {line.strip()}")
    if mnemonic.startswith("ret") or mnemonic == "jmp":
        dirty = False  # what follows is reached by a branch, whose state the scan does not know

for fault in faults:
    print("upper halves dirty on the way out of", fault)
sys.exit(1 if faults else 0)
