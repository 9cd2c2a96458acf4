# "." is packed under the folder's own name, beside it.
mkdir tree && printf abc > tree/a.txt && touch -d @1120737600 tree/a.txt
(cd tree && "$PBO" pack . && "$PBO" pack --compress ./ -o ../dot.pbo) && ls -a . tree
"$PBO" list tree.pbo
