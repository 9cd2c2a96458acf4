# Options may follow the operands; "--" ends them, so a folder may be named "-v".
mkdir tree && printf aaaaaaaaaa > tree/a.txt && touch -d @1120737600 tree/a.txt
"$PBO" pack tree out --compress -q && "$PBO" list out/tree.pbo
"$PBO" unpack out/tree.pbo back -v && "$PBO" list --json out/tree.pbo | grep method
mkdir -- -v && printf x > -v/b.txt && touch -d @1120737600 -- -v/b.txt && "$PBO" pack -- -v && "$PBO" list -- -v.pbo | grep b.txt
"$PBO" pack --help | head -1
