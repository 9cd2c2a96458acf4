# An archive written into the folder it packs never lists itself; the one there before is
# packed like any other file, under its name, before the new one takes that name.
mkdir tree && printf abc > tree/a.txt
names() { "$PBO" list --json "$1" | grep -o '"name": "[^"]*"' | sort; }
"$PBO" pack tree tree && names tree/tree.pbo
(cd tree && "$PBO" pack --compress . . && names tree.pbo)
