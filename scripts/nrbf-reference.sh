#!/usr/bin/env bash
# Builds the reference program of the avatar stream formats (tests/support/nrbf_reference, C# on
# mono: Debian's mono-mcs and mono-runtime) and runs it.
#   scripts/nrbf-reference.sh              rewrites the fixtures and dumps in tests/data/nrbf/
#   scripts/nrbf-reference.sh dump FILE... prints the reference's dump of each stream
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
for tool in mcs mono; do
  command -v "$tool" >/dev/null || { echo "nrbf-reference: $tool not found (apt-get install mono-mcs mono-runtime)" >&2; exit 3; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mcs -nologo -warn:4 -out:"$work/nrbf_reference.exe" "$root/tests/support/nrbf_reference/NrbfReference.cs" >&2
if [ $# -eq 0 ]; then
  mono "$work/nrbf_reference.exe" write "$root/tests/data/nrbf"
  echo "wrote $root/tests/data/nrbf/"
else
  mono "$work/nrbf_reference.exe" "$@"
fi
