#!/usr/bin/env bash
# The bash completion of brental: packets in any case first, then the
# options; the long options before the packet.
# Usage: completion_test.sh <completion-file>
set -euo pipefail
export LC_ALL=C
source "$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
touch a.qwk B.QWK c.Qwk notes.txt
mkdir sub

# The words completed for a command line whose last word is being typed,
# called as bash calls it: the command, the word readline completes (by
# default the last of COMP_WORDS) and the one before.
completions() {
  local typed=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _brental "$1" "${typed-${COMP_WORDS[COMP_CWORD]}}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

failed=0
check() {  # check <expected> <words...>
  local expected=$1
  shift
  local got
  got=$(completions "${typed-${@: -1}}" "$@")
  if [ "$got" != "$expected" ]; then
    echo "FAIL: brental ${*:2}: expected [$expected], got [$got]" >&2
    failed=1
  fi
}

check "B.QWK a.qwk c.Qwk sub " brental ""       # packets in any case, directories
check "c.Qwk " brental c
check "--help --html " brental --h
check "/BW /C /C! /Q /S " brental a.qwk ""     # the options after the packet
check "/C /C! " brental a.qwk /Q /C
check "/BW /C /C! /Q /S " brental --html out.html a.qwk ""
check "B.QWK a.qwk c.Qwk notes.txt sub " brental --json ""  # the option's own file
check "B.QWK a.qwk c.Qwk sub " brental --json x.json ""
# Every long option, the short ones too, before the packet.
check "-- --full-names --help --html --json --no-limits --reports --version -V -h " brental -
check " " brental --reports ""  # menu keys are typed, not offered
check "/BW /C /C! /Q /S " brental --reports 1234567A a.qwk ""
# File names after @ and !, as bash splits the words: COMP_WORDS holds the
# @ apart, the word readline completes keeps it, and inside quotes it
# starts after the quote. An unquoted ! is escaped against history.
typed=@no check "@notes.txt " brental a.qwk @ no
typed=@ check "@B.QWK @a.qwk @c.Qwk @notes.txt @sub/ " brental a.qwk @
typed=!no check "!notes.txt " brental a.qwk "'!no"
typed=!s check "\\!sub/ " brental a.qwk "!s"
typed=\\!n check "\\!notes.txt " brental a.qwk "\\!n"
# The user's shell options are left as they were.
if shopt -q nocasematch; then
  echo "FAIL: nocasematch left on" >&2
  failed=1
fi
exit $failed
