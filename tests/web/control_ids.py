"""The controls' ids as resources/kelvad_ids.h defines them, by name."""

import os
import re

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "kelvad_ids.h")

with open(HEADER, encoding="utf-8") as header:
    IDS = {name: int(value) for name, value in re.findall(r"^#define (IDC_\w+) (\d+)\b", header.read(), re.M)}
