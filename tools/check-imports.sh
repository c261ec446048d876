#!/usr/bin/env bash
# Fails, naming each one, when a Windows program or library imports a DLL that is not on the
# allowed list: such a library would be searched for beside the program before the system folder.
#   check-imports.sh ALLOWED_LIST FILE...
# OBJDUMP names the objdump that reads PE files (default: mingw-w64's).
set -euo pipefail
if (($# < 2)); then
  echo "usage: $0 ALLOWED_LIST FILE..." >&2
  exit 2
fi
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
allowed=$(grep -v '^[[:space:]]*\(#\|$\)' "$1" | tr '[:upper:]' '[:lower:]')
shift
status=0
for file in "$@"; do
  if ! dump=$("$objdump" -p "$file"); then
    echo "$file: cannot read its import table" >&2
    status=1
    continue
  fi
  imports=$(sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' <<<"$dump" | tr '[:upper:]' '[:lower:]' | sort -u)
  if [[ -z $imports ]]; then
    # Every program here imports kernel32 at least: an empty list means the dump was misread.
    echo "$file: no imports found" >&2
    status=1
    continue
  fi
  for dll in $imports; do
    if ! grep -qxF "$dll" <<<"$allowed"; then
      echo "$file imports $dll, which is not a known DLL" >&2
      status=1
    fi
  done
  echo "$file imports: $(echo $imports)"
done
exit $status
