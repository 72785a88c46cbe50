#!/usr/bin/env bash
# The bash completion of vormix: what it offers for a command line whose
# last word is being typed, in a scratch directory that holds a tape image
# and a directory. Usage: completion_test.sh COMPLETION_FILE
set -euo pipefail
# shellcheck source=/dev/null
source "$1"
cd "$(mktemp -d)"
trap 'rm -rf "$PWD"' EXIT
touch sample.tap notes
mkdir restored

failures=0
# expect "WORDS" "OFFERED": completing the last of WORDS offers OFFERED,
# sorted and separated by blanks.
expect() {
  read -ra COMP_WORDS <<<"$1"
  [[ $1 == *' ' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _vormix
  local offered
  offered=$( ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' ')
  if [[ $offered != "$2" ]]; then
    echo "FAIL: '$1' offers '$offered', not '$2'"
    failures=$((failures + 1))
  fi
}

expect "vormix -a " "dumpaf dumpraw pfcat pflist pfload scan"
expect "vormix -a pf" "pfcat pflist pfload"
expect "vormix -a d" "dumpaf dumpraw"
expect "vormix -t " "6/12 8/12 display display63"
expect "vormix -t display6" "display63"
expect "vormix -" "--help --version -C -a -k -m -n -p -r -s -t -v"
expect "vormix -a pflist --v" "--version"
expect "vormix -C " "restored"
expect "vormix -a pfload -C re" "restored"
expect "vormix -a pflist s" "sample.tap"
expect "vormix -a pflist " "notes restored sample.tap"
expect "vormix -s " ""
expect "vormix -m " ""
((failures == 0)) && echo "bash completion: every case passed"
exit "$failures"
