#!/usr/bin/env bash
# A team's project file in git: the merge driver installed by the program,
# then real merges of two annotated branches, clean and conflicting.
#   git_merge_test.sh PROGRAM
set -u
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
record() { # key tags rating notes
    printf '%s\n%s\n%s\n%s\n\n\n\n' "$1" "$2" "$3" "$4"
}
# git's own settings come from here only; git runs the driver without a display.
export HOME="$work/home" GIT_CONFIG_NOSYSTEM=1 GIT_CEILING_DIRECTORIES="$work"
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME" "$work/repo/collection/assets/A" "$work/elsewhere"
git config --global user.name Tester
git config --global user.email tester@example.invalid
git config --global init.defaultBranch main

# Outside a working tree, and without git: nothing installed, exit 2.
"$program" --install-merge-driver "$work/elsewhere" >/dev/null 2>"$work/err"
[ $? -eq 2 ] || fail "outside a working tree: exit code"
grep -q "is not inside a git working tree" "$work/err" || fail "outside: said $(cat "$work/err")"
PATH=/nonexistent "$program" --install-merge-driver "$work/repo" >/dev/null 2>"$work/err"
[ $? -eq 2 ] || fail "without git: exit code"
grep -q "git was not found" "$work/err" || fail "without git: said $(cat "$work/err")"

cd "$work/repo" && git init -q . || fail "git init"
# Installed from a folder inside the tree, twice: the second run adds nothing.
first="$(cd collection && "$program" --install-merge-driver)" || fail "install: exit code $?"
second="$("$program" --install-merge-driver collection)" || fail "second install: exit code $?"
grep -q "^Added the merge driver" <<<"$first" || fail "install said: $first"
grep -q "^Added the line 'project.bmkcat merge=bmkcat'" <<<"$first" || fail "install said: $first"
grep -q "^Added" <<<"$second" && fail "second install said: $second"
[ "$(grep -c 'project.bmkcat merge=bmkcat' .gitattributes)" -eq 1 ] || fail ".gitattributes: $(cat .gitattributes)"
[ "$(git config --get-all merge.bmkcat.driver | wc -l)" -eq 1 ] || fail "driver set twice"
git config merge.bmkcat.driver | grep -q -- "--merge-project %O %A %B" || fail "driver: $(git config merge.bmkcat.driver)"

file=collection/project.bmkcat
{ record A/rock "stone" 1 ""; record A/tree "" 2 "old"; record A/wall "" 0 ""; } >$file
git add -A && git commit -qm base || fail "commit base"

# Clean: a rating and a tag on one branch, a note and a new record on the other,
# in neighbouring records that a line merge would mix up.
git checkout -qb looks
{ record A/rock "stone moss" 4 ""; record A/tree "" 2 "old"; record A/wall "" 0 ""; } >$file
git commit -qam looks
git checkout -q main
git checkout -qb words
{ record A/bush "" 3 "new"; record A/rock "stone" 1 ""; record A/tree "" 2 "old, and tall"; record A/wall "" 0 ""; } >$file
git commit -qam words
git merge -q --no-edit looks >"$work/out" 2>&1 || fail "clean merge failed: $(cat "$work/out")"
expected="$(record A/bush "" 3 "new"; record A/rock "stone moss" 4 ""; record A/tree "" 2 "old, and tall"; record A/wall "" 0 "")"
[ "$(cat $file)" = "$expected" ] || fail "clean merge gave: $(cat $file)"

# A true conflict: both branches set the same note differently.
with_wall_note() {
    { record A/bush "" 3 "new"; record A/rock "stone moss" 4 ""; record A/tree "" 2 "old, and tall"
      record A/wall "" 0 "$1"; } >$file
}
git checkout -qb ours
with_wall_note "ours says"
git commit -qam ours
git checkout -q words
git checkout -qb theirs
with_wall_note "theirs says"
git commit -qam theirs
git checkout -q ours
git merge --no-edit theirs >"$work/out" 2>&1 && fail "the conflict merged cleanly"
grep -q "conflict in 'A/wall', notes: ours \"ours says\", theirs \"theirs says\"" "$work/out" ||
    fail "the conflict said: $(cat "$work/out")"
grep -q "^CONFLICT" "$work/out" || fail "git did not report the conflict: $(cat "$work/out")"
grep -q '^<<<<<<<\|^>>>>>>>' $file && fail "markers in the file"
[ "$(grep -A3 '^A/wall$' $file | tail -1)" = "ours says" ] || fail "ours not kept: $(cat $file)"
echo "ok"
