# -q: no progress line even on a terminal.
mkdir tree && printf abc > tree/a.txt
script -qec "\"$PBO\" pack -q tree" /dev/null | od -An -c
ls
