mkdir -p "tree/sub folder/deeper" && printf 'hello world' > "tree/sub folder/deeper/x y.txt"
touch -d @1120737600 "tree/sub folder/deeper/x y.txt"
"$PBO" pack --compress tree && "$PBO" unpack tree.pbo out && find out | sort
cat "out/tree/sub folder/deeper/x y.txt" && echo
date -u -r "out/tree/sub folder/deeper/x y.txt" '+%F %T'
