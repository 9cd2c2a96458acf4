# Version control (.git, a folder or a worktree's file, .svn, .hg, .bzr, CVS/ and their
# ignore files) and editors' and desktops' leftovers are left out; --include-vcs packs them.
mkdir -p tree/.git/objects tree/sub/.svn tree/sub/CVS tree/wt tree/.hg
for f in a.sqf .git/HEAD .git/objects/ab sub/.svn/entries sub/CVS/Root .hg/store wt/.git \
    .gitignore .gitattributes sub/b.sqf sub/b.sqf~ sub/.b.sqf.swp '#a.sqf#' .DS_Store \
    sub/Thumbs.db desktop.ini cvs .hgignore; do printf 1 > "tree/$f"; done
"$PBO" pack -v tree
echo "exit $?"
"$PBO" pack -q --include-vcs tree && "$PBO" list tree.pbo | tail -1
