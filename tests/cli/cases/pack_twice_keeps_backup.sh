mkdir tree && printf 1 > tree/f && touch -d @1120737600 tree/f
"$PBO" pack tree && printf 22 > tree/f && touch -d @1120737600 tree/f && "$PBO" pack tree
"$PBO" list tree.pbo.bak && "$PBO" list tree.pbo
