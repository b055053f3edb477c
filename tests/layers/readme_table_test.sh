#!/usr/bin/env bash
# tools/check_layers ranks the folders by README's layer table itself:
# README as it is passes, a table that puts dates/ and listing/ beside
# stats/ again fails on their use of the message sink, and a README
# without the table is an error of its own; units that include each other
# in a circle fail too.
# Usage: readme_table_test.sh <source-dir>
set -uo pipefail
root=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

if ! out=$("$root/tools/check_layers" "$root/src"); then
  echo "FAIL: README's own table: $out" >&2
  failed=1
fi

# One row for all three counting folders, as the table once had it.
sed -e '/^| outputs of the count |/d' \
    -e 's/^| counting | `stats\/` |/| counting | `stats\/`, `dates\/`, `listing\/` |/' \
    "$root/README.md" > "$tmp/README.md"
out=$(README="$tmp/README.md" "$root/tools/check_layers" "$root/src")
status=$?
if [ "$status" -ne 1 ] || [[ "$out" != *'src/dates/date_store.h:'*'#include "stats/message_sink.h"'* ]] ||
   [[ "$out" != *'src/listing/list_writer.h:'*'#include "stats/message_sink.h"'* ]]; then
  echo "FAIL: one counting row: status $status, output [$out]" >&2
  failed=1
fi

grep -v '^| ' "$root/README.md" > "$tmp/README.md"
README="$tmp/README.md" "$root/tools/check_layers" "$root/src" > /dev/null 2> "$tmp/error"
status=$?
if [ "$status" -ne 2 ] || ! grep -q "no layer table found" "$tmp/error"; then
  echo "FAIL: no table: status $status, [$(cat "$tmp/error")]" >&2
  failed=1
fi
# An include that runs back, program.h to the output names whose .cc
# includes program.h, is a circle even where both stay in one folder.
cp -r "$root/src" "$tmp/src"
sed -i 's|#include "driver/named_output.h"|#include "driver/output_names.h"|' "$tmp/src/driver/program.h"
out=$(README="$root/README.md" "$root/tools/check_layers" "$tmp/src")
status=$?
if [ "$status" -ne 1 ] || [[ "$out" != *'depend on each other in a circle'*'driver/program'* ]]; then
  echo "FAIL: a circle: status $status, output [$out]" >&2
  failed=1
fi
exit $failed
