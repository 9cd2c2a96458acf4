mkdir tree out && printf aaaaaaaaaa > tree/a.txt && touch -d @1120737600 tree/a.txt
"$PBO" pack --compress tree out/ && od -An -tx1 -v out/tree.pbo && "$PBO" list out/tree.pbo
