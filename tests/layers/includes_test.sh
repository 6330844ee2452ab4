#!/usr/bin/env bash
# The layers include only what stands below them: base, console, kit, then the shell and the two
# method programs (each core on the base alone), then the check on the base and the teacher's
# texts (translation); and inside the check, each folder only the folders before it.
set -euo pipefail
source_dir=${2:?usage: includes_test.sh BUILD_DIR SOURCE_DIR}
cd "$source_dir"
python3 - <<'PY'
import pathlib, re, sys

# Each source folder with the folders its includes may name (its own always).
allowed = {
    "base": [],
    "translation": [],
    "console": ["base"],
    "console/terminal": ["base", "console"],
    "console/demo": ["base", "console", "console/terminal"],
    "kit": ["base", "console"],
    "shell": ["base", "console", "kit"],
    "sdm/core": ["base"],
    "sdm": ["base", "console", "kit", "sdm/core"],
    "dpm/core": ["base"],
    "dpm": ["base", "console", "kit", "dpm/core"],
}
groups = ["reading", "optimum", "judging", "shown", "lab", "commands"]
for i, group in enumerate(groups):
    allowed["check/core/" + group] = ["base", "translation", "sdm/core", "dpm/core"] + ["check/core/" + g for g in groups[:i]]

def folder_of(path):
    parent = str(path.parent)
    return parent if parent in allowed else None

bad = []
for path in pathlib.Path(".").glob("**/*"):
    if path.suffix not in (".h", ".cpp") or path.parts[0].startswith("build") or path.parts[0] in ("tests", "bench", "fuzz", ".git"):
        continue
    folder = folder_of(path)
    if folder is None:
        continue
    for included in re.findall(r'#include "([^"]+)"', path.read_text(encoding="utf-8")):
        target = str(pathlib.PurePath(included).parent)
        if target != folder and target not in allowed[folder]:
            bad.append(f"{path}: includes {included}")
if bad:
    print("\n".join(bad))
    sys.exit(1)
PY
