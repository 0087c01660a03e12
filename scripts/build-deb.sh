#!/usr/bin/env bash
# Builds the Debian package from a copy of the sources in OUT_DIR/src, so the
# checkout stays clean and the package, .changes and .buildinfo land in
# OUT_DIR (dpkg-buildpackage writes them beside the tree it builds), then
# checks them with lintian (exit status non-zero on any error).
#   build-deb.sh OUT_DIR
# JOBS sets the build's parallelism (default: the number of cores).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "${1:?usage: build-deb.sh OUT_DIR}"
out=$(cd "$1" && pwd)
src=$out/src

rm -rf "$src" "$out"/lumina-nocturne_*
mkdir -p "$src"
# The tracked and new files, not what .gitignore leaves out (the build trees).
if git -C "$repo" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$repo" && git ls-files -z -co --exclude-standard) |
    (cd "$repo" && tar --null --ignore-failed-read -T - -cf -) 2>/dev/null | tar -xf - -C "$src"
else
  tar -C "$repo" --exclude='./build' --exclude='./build-*' -cf - . | tar -xf - -C "$src"
fi

cd "$src"
DEB_BUILD_OPTIONS="parallel=${JOBS:-$(nproc)} ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b
cd "$out"
echo "build-deb:" "$out"/*.deb
lintian --fail-on error "$out"/lumina-nocturne_*.changes
