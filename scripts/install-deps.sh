#!/usr/bin/env bash
# Installs the Debian packages one need of the project has:
#   install-deps.sh run    building and playing
#   install-deps.sh test   that, plus testing, benchmarks, fuzzing, packaging
#   install-deps.sh package   building and playing, plus the packaging tools
# The lists are scripts/deps/run* and scripts/deps/test*, one package a line;
# a feature that needs packages of its own adds a file of its own there.
set -euo pipefail
need=${1:-test}
dir="$(dirname "$0")/deps"
case "$need" in
run) lists=("$dir"/run*) ;;
test) lists=("$dir"/run* "$dir"/test*) ;;
package) lists=("$dir"/run* "$dir"/test-packaging) ;;
*) echo "install-deps: usage: install-deps.sh [run|test|package]" >&2; exit 2 ;;
esac

packages=()
while IFS= read -r p; do packages+=("$p"); done < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "${lists[@]}" | grep -v '^$' | sort -u)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "install-deps: missing packages: ${missing[*]}" >&2
  echo "install-deps: run this script as root or install sudo, then try again" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
