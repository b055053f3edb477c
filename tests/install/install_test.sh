#!/usr/bin/env bash
# cmake --install into a DESTDIR, as a package build does it: the layout,
# a configuration that is kept, and the installed program run by a user
# with a fresh HOME from an empty directory.
# Usage: install_test.sh <build-dir>
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The prefix set at install time; DESTDIR is added once.
DESTDIR="$tmp/dest" cmake --install "$build" --prefix /opt/brental >/dev/null
root="$tmp/dest/opt/brental"
for file in bin/brental etc/brental/BRENTAL.CFG share/man/man1/brental.1.gz \
            share/doc/brental/README.md share/doc/brental/SAMPLE.QWK \
            share/doc/brental/copyright share/bash-completion/completions/brental; do
  [ -f "$root/$file" ] || fail "$root/$file is missing"
done
[ ! -e "$tmp/dest$tmp" ] || fail "DESTDIR was added twice"
[ ! -e "$root/bin/BRENTAL.CFG" ] || fail "a configuration beside the program"
gzip -t "$root/share/man/man1/brental.1.gz" || fail "the manual page is no gzip file"

# The /usr prefix keeps its configuration in /etc.
DESTDIR="$tmp/usr-dest" cmake --install "$build" --prefix /usr >/dev/null
[ -f "$tmp/usr-dest/etc/brental/BRENTAL.CFG" ] || fail "no /etc/brental/BRENTAL.CFG for /usr"
[ ! -e "$tmp/usr-dest/usr/etc" ] || fail "/usr/etc made for the /usr prefix"

# An edited configuration is kept by the next install.
echo "; edited" >> "$root/etc/brental/BRENTAL.CFG"
DESTDIR="$tmp/dest" cmake --install "$build" --prefix /opt/brental >/dev/null
grep -q "^; edited" "$root/etc/brental/BRENTAL.CFG" || fail "the edited configuration was replaced"

# A user with a fresh HOME, from an empty directory, twice with /C /Q.
mkdir "$tmp/home" "$tmp/work"
run() {
  (cd "$tmp/work" && env -i PATH="$PATH" HOME="$tmp/home" "$root/bin/brental" "$@")
}
help=$(run --help)
grep -qx "Configuration file: $root/etc/brental/BRENTAL.CFG" <<<"$help" || fail "--help: $help"
grep -qx "Date store directory: $tmp/home/.local/share/brental/" <<<"$help" || fail "--help: $help"
first=$(run "$root/share/doc/brental/SAMPLE.QWK" /C /Q </dev/null) || fail "first run: $first"
store="$tmp/home/.local/share/brental"
[ -f "$store/SAMPLE.BR1" ] && [ -f "$store/SAMPLE.BR2" ] || fail "no store in $store: $first"
[ "$(stat -c %a "$store")" = 700 ] || fail "$store is not private"
second=$(echo n | run "$root/share/doc/brental/SAMPLE.QWK" /C /Q) || fail "second run: $second"
grep -q "Do you want to count it again" <<<"$second" || fail "second run did not ask: $second"
[ -z "$(ls -A "$tmp/work")" ] || fail "files left in the work directory: $(ls -A "$tmp/work")"
[ -z "$(ls -A "$root/bin" | grep -v '^brental$')" ] || fail "files beside the program"
echo "install layout and runs: ok"
