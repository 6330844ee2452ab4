#!/usr/bin/env bash
# Every relative link of the README and of the documents under doc/ leads to a file or folder of
# the source tree, and a link to a heading (file.md#heading) to a heading that file has.
set -euo pipefail
source_dir=${2:?usage: links_test.sh BUILD_DIR SOURCE_DIR}
cd "$source_dir"
python3 - README.md doc/*.md <<'PY'
import os, re, sys

def anchors(path):
    # The anchors a Markdown heading gets on the usual hosts: lower case, punctuation dropped,
    # blanks as hyphens.
    names = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"#+\s+(.*)", line)
            if m:
                text = re.sub(r"[^\w\- ]", "", m.group(1).strip().lower())
                names.add(text.replace(" ", "-"))
    return names

bad = []
for document in sys.argv[1:]:
    text = open(document, encoding="utf-8").read()
    text = re.sub(r"```.*?```", "", text, flags=re.S)
    for target in re.findall(r"\]\(([^)\s]+)\)", text):
        if re.match(r"[a-z]+:", target):
            continue
        path, _, anchor = target.partition("#")
        full = os.path.normpath(os.path.join(os.path.dirname(document), path)) if path else document
        if not os.path.exists(full):
            bad.append(f"{document}: {target}: no such file")
        elif anchor and (not full.endswith(".md") or anchor not in anchors(full)):
            bad.append(f"{document}: {target}: no such heading")
if bad:
    print("\n".join(bad))
    sys.exit(1)
PY
