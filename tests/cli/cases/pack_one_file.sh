mkdir tree && printf abc > tree/a.txt && touch -d @1120737600 tree/a.txt
"$PBO" pack tree && od -An -tx1 -v tree.pbo
