#!/usr/bin/env bash
# Removes what `make install` (cmake --install) put in place, as the build's
# install_manifest.txt lists it, below DESTDIR when that is given (as it was
# for the install), then the program's own data folders that are left empty.
# The players' progress, settings and saves in their home folders stay.
#   uninstall.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: uninstall.sh BUILD_DIR}
manifest=$build/install_manifest.txt
if [ ! -f "$manifest" ]; then
  echo "uninstall: $manifest is missing: nothing was installed from $build (make install writes it)" >&2
  exit 1
fi
removed=0
dirs=$(mktemp)
trap 'rm -f "$dirs"' EXIT
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  path=${DESTDIR:-}$file
  if [ -e "$path" ] || [ -L "$path" ]; then
    rm -f -- "$path"
    removed=$((removed + 1))
  fi
  case "$path" in */lumina-nocturne/*) dirname -- "$path" >>"$dirs" ;; esac
done <"$manifest"
# The data folder and its subfolders, deepest first, each only if empty.
sort -u "$dirs" | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2- | while IFS= read -r dir; do
  while [ -d "$dir" ] && [[ "$dir" == */lumina-nocturne* ]] && rmdir -- "$dir" 2>/dev/null; do
    dir=$(dirname -- "$dir")
  done
done
echo "uninstall: removed $removed files listed in $manifest"
