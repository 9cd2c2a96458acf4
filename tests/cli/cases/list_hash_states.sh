# list gives the archive's hash as test finds it, read from a file or from a pipe: whole and
# matching, not matching a changed data byte or a changed hash byte, none where the archive
# ends with its data, not matching where it ends inside the hash.
# tree.pbo: the header extension, the table to 78, a.txt's 11 bytes to 89, the hash to 110.
mkdir tree && printf 'stored data' > tree/a.txt && touch -d @1120737600 tree/a.txt
"$PBO" pack --prefix p tree
cp tree.pbo whole.pbo
cp tree.pbo data_byte.pbo && printf X | dd of=data_byte.pbo bs=1 seek=84 conv=notrunc status=none
cp tree.pbo hash_byte.pbo && printf '\1' | dd of=hash_byte.pbo bs=1 seek=109 conv=notrunc status=none
head -c 89 tree.pbo > no_hash.pbo && head -c 100 tree.pbo > cut_hash.pbo
for file in whole data_byte hash_byte no_hash cut_hash; do
    "$PBO" test "$file.pbo" 2>/dev/null
    echo "$file: test $?, $("$PBO" list "$file.pbo" | tail -1 | sed 's/.*data, //');" \
        "from a pipe: $(cat "$file.pbo" | "$PBO" list --json - | grep '"hash"')"
done
