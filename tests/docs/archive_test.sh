#!/bin/sh
# archive_test.sh CMAKE ZIP ENTRY...
# The zip archive holds exactly the files ENTRY... (directories aside),
# every part of each name fits DOS (8.3, capitals), and its text files end
# every line with CR LF.
set -eu
cmake=$1 zip=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$cmake" -E tar tf "$zip" | grep -v '/$' | LC_ALL=C sort > "$scratch/entries"
printf '%s\n' "$@" | LC_ALL=C sort > "$scratch/expected"
if ! cmp -s "$scratch/entries" "$scratch/expected"; then
  echo "$zip holds other entries than expected:"
  diff "$scratch/expected" "$scratch/entries" || true
  exit 1
fi
if grep -Ev '^([A-Z0-9$_-]{1,8}(\.[A-Z0-9$_-]{1,3})?/)*[A-Z0-9$_-]{1,8}(\.[A-Z0-9$_-]{1,3})?$' \
     "$scratch/entries"; then
  echo "these names do not fit DOS"
  exit 1
fi
case $zip in /*) ;; *) zip=$PWD/$zip ;; esac
mkdir "$scratch/x"
(cd "$scratch/x" && "$cmake" -E tar xf "$zip")
cr=$(printf '\r')
for name in $(grep -Ev '\.EXE$' "$scratch/entries"); do
  file=$scratch/x/$name
  lines=$(tr -cd '\n' < "$file" | wc -c)
  ended=$(grep -c "$cr\$" "$file" || true)
  if [ "$lines" -eq 0 ] || [ "$lines" -ne "$ended" ] || [ "$(tail -c 1 "$file" | od -An -c | tr -d ' ')" != '\n' ]; then
    echo "$name: a line without CR LF"
    exit 1
  fi
done
echo "$zip: $(wc -l < "$scratch/entries") entries as expected"
