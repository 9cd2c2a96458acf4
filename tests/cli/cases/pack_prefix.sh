# --prefix writes the pair "prefix", P over the tree's $PBOPREFIX$; unpacking gives the file
# back with the new value.
mkdir tree && printf abc > tree/a.txt && touch -d @1120737600 tree/a.txt
printf 'old\\prefix\n' > 'tree/$PBOPREFIX$'
"$PBO" pack tree && "$PBO" list tree.pbo | head -1
"$PBO" pack --prefix 'x\mod\addons\main' tree --compress && "$PBO" list tree.pbo
"$PBO" unpack tree.pbo out && cat 'out/tree/$PBOPREFIX$' && "$PBO" test tree.pbo
"$PBO" pack --prefix 'two
lines' tree
echo "exit $?"
