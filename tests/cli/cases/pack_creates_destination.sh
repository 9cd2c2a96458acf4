# A missing DEST is made, with its parents, as unpack makes its own.
mkdir tree && printf abc > tree/a.txt
"$PBO" pack tree out/deeper && ls out/deeper
