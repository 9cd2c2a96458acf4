# -q: no progress line even on a terminal, for pack and for unpack.
mkdir tree && printf abc > tree/a.txt
script -qec "\"$PBO\" pack -q tree && \"$PBO\" unpack tree.pbo out -q" /dev/null | od -An -c
ls . out
