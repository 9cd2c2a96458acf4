# -o names the archive, makes its folder, and keeps the one there before as its .bak.
mkdir tree && printf abc > tree/a.txt && touch -d @1120737600 tree/a.txt
"$PBO" pack tree -o out/deep/named.pbo && ls -a out/deep
printf abcd > tree/a.txt && touch -d @1120737600 tree/a.txt
"$PBO" pack -o out/deep/named.pbo tree --compress && ls -a out/deep
"$PBO" list out/deep/named.pbo.bak | grep a.txt && "$PBO" list out/deep/named.pbo | grep a.txt
"$PBO" pack tree -o tree.pbo && ls
"$PBO" pack tree -o out
echo "exit $?"
"$PBO" pack missing -o out/x.pbo
echo "exit $?"
