#!/usr/bin/env bash
# Unpacks the release archives as a user would, each into a folder of the given name under DIR,
# then runs COMMAND (the archives' check under Wine). An archive that carries a settings file
# (any .ini) fails first: unpacked over an installed copy, it would replace the user's settings.
#   dist-check.sh DIR X64_ZIP X64_FOLDER X86_ZIP X86_FOLDER -- COMMAND [ARGS...]
set -euo pipefail
if (($# < 7)) || [[ $6 != -- ]]; then
  echo "usage: $0 DIR X64_ZIP X64_FOLDER X86_ZIP X86_FOLDER -- COMMAND [ARGS...]" >&2
  exit 2
fi
dir=$1
archives=("$2" "$3" "$4" "$5")
shift 6

rm -rf "$dir"
mkdir -p "$dir"
for ((i = 0; i < ${#archives[@]}; i += 2)); do
  zip=${archives[i]} folder=${archives[i + 1]}
  if [[ ! -f $zip ]]; then
    echo "dist-check: no $zip: \`make dist\` builds it" >&2
    exit 1
  fi
  if ! listing=$(cmake -E tar tf "$zip"); then
    echo "dist-check: cannot list $zip" >&2
    exit 1
  fi
  if settings=$(grep -i '\.ini$' <<<"$listing"); then
    echo "dist-check: $zip carries settings, which would replace the user's on unpacking:" >&2
    echo "$settings" >&2
    exit 1
  fi
  unpack=$dir/unpack
  mkdir "$unpack"
  (cd "$unpack" && cmake -E tar xf "$zip")
  # The archive holds one folder, which the user may rename or unpack anywhere.
  shopt -s nullglob dotglob
  top=("$unpack"/*)
  shopt -u nullglob dotglob
  if ((${#top[@]} != 1)) || [[ ! -d ${top[0]} ]]; then
    echo "dist-check: $zip does not hold exactly one folder" >&2
    exit 1
  fi
  mv "${top[0]}" "$dir/$folder"
  rmdir "$unpack"
done
exec "$@"
