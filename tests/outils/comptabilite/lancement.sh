#!/bin/sh
# Stand-in for the programs the accounting export starts without waiting
# (tests only, never installed): copied as exp_vorna.exe into the program
# directory and as Recette7.exe into Comptabilité CLM's folder. It appends
# to LANCEMENTS.LOG, in its own folder, one line: the path it was started
# by and its arguments, separated by tabs.
rep=$(dirname -- "$0")
ligne=$0
for a in "$@"; do ligne=$(printf '%s\t%s' "$ligne" "$a"); done
printf '%s\n' "$ligne" >> "$rep/LANCEMENTS.LOG"
