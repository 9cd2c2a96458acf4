# On a terminal the progress line is redrawn in place and ended with a line break.
mkdir tree && printf abc > tree/a.txt
script -qec "\"$PBO\" pack tree" /dev/null | od -An -c
