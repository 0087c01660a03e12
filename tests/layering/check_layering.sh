#!/usr/bin/env bash
# Checks every include of the product's sources against the table of which
# folder may include which (allowed_includes.txt). Prints one line per
# include that is not allowed, as file:line, and fails when there is one.
#
#   check_layering.sh TABLE ROOT [AREA...]
#
# The AREAs (the build's list of source folders) must each have a row, so a
# new folder cannot slip past the table.
set -u
table=${1:?usage: check_layering.sh TABLE ROOT [AREA...]}
root=${2:?usage: check_layering.sh TABLE ROOT [AREA...]}
shift 2
cd "$root" || exit 2

areas=$(awk -F: '/^[[:space:]]*(#|$)/ { next } $1 != "libraries" { print $1 }' "$table")
[ -n "$areas" ] || { echo "$table: no rows"; exit 2; }

status=0
for area in $areas; do
  if [ ! -d "$area" ]; then
    echo "$table: the folder $area does not exist"
    status=1
  fi
done
for area in "$@"; do
  if ! grep -qx -- "$area" <<<"$areas"; then
    echo "$table: the build's area $area has no row"
    status=1
  fi
done

files=$(for area in $areas; do [ -d "$area" ] && find "$area" -type f \( -name '*.cpp' -o -name '*.h' \); done | sort -u)
[ -n "$files" ] || { echo "no sources found below $root"; exit 2; }

# shellcheck disable=SC2086
awk -v table="$table" '
  # The longest folder of the table that holds path (a folder, no file name).
  function area_of(dir,    best, a) {
    best = ""
    for (a in allowed)
      if ((dir == a || index(dir, a "/") == 1) && length(a) > length(best)) best = a
    return best
  }
  function dir_of(path) { sub(/\/[^\/]*$/, "", path); return path }
  BEGIN {
    while ((getline row < table) > 0) {
      if (row ~ /^[[:space:]]*(#|$)/) continue
      name = row; sub(/:.*/, "", name); gsub(/[[:space:]]/, "", name)
      rest = row; sub(/^[^:]*:/, "", rest)
      if (name == "libraries") { nlib = split(rest, libs, " "); continue }
      allowed[name] = " " rest " "
    }
  }
  FNR == 1 { from = area_of(dir_of(FILENAME)) }
  /^[[:space:]]*#[[:space:]]*include[[:space:]]*"/ {
    target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
    if (target !~ /\//) next # beside the file itself
    to = area_of(dir_of(target))
    if (to == "") {
      printf "%s:%d: includes \"%s\", which is in no folder of the table\n", FILENAME, FNR, target
      bad = 1
    } else if (to != from && index(allowed[from], " " to " ") == 0) {
      printf "%s:%d: %s may not include %s (\"%s\")\n", FILENAME, FNR, from, to, target
      bad = 1
    }
    next
  }
  /^[[:space:]]*#[[:space:]]*include[[:space:]]*</ {
    header = $0; sub(/^[^<]*/, "", header); sub(/>.*/, "", header)
    for (i = 1; i <= nlib; ++i)
      if (index(header, libs[i]) == 1 && index(allowed[from], " " libs[i] " ") == 0) {
        printf "%s:%d: %s may not include %s> (the library %s)\n", FILENAME, FNR, from, header, substr(libs[i], 2)
        bad = 1
      }
  }
  END { exit bad }
' $files || status=1

[ "$status" -eq 0 ] && echo "layering: $(wc -w <<<"$files") files, every include allowed"
exit "$status"
