# --exclude and the tree's .pboignore leave out what their patterns match: "*" within one
# level, "**" across levels, a pattern without a separator at any level, one with a separator
# from the tree's root, one ending in "/" folders only; "/" and "\" alike, case not counted.
# The exclude file is never packed; -v names what was left out and by which pattern.
mkdir -p tree/src/deep tree/build tree/docs tree/Notes
for f in a.sqf src/b.sqf src/deep/c.sqf src/x.o src/deep/y.O build/out.bin docs/readme.txt \
    docs/build Notes/todo.txt keep.txt; do printf 1 > "tree/$f"; done
printf '# built files\r\n\r\n  *.o  \r\nbuild/\r\nsrc\\deep\\**\r\n' > tree/.pboignore
"$PBO" pack -v --exclude 'docs/*.txt' --exclude notes tree
echo "exit $?"
"$PBO" list tree.pbo | awk 'NR > 1 && !/entr/ { print $NF }'
# From the root: "src/*.sqf" takes src/b.sqf, not src/deep/c.sqf; "/b.sqf" takes no
# src/b.sqf, "**/c.sqf" a c.sqf at any depth.
rm tree/.pboignore
"$PBO" pack -q --no-backup --exclude 'SRC/*.sqf' tree && "$PBO" list tree.pbo | grep -c sqf
"$PBO" pack -q --no-backup --exclude '**/c.sqf' --exclude '/b.sqf' tree
"$PBO" list tree.pbo | awk 'NR > 1 && /sqf/ { print $NF }'
