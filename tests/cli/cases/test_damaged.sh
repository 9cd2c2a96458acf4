# test writes nothing and says for each archive: 0 sound, 2 damaged (one line naming the
# entry and the problem), 1 not readable as an archive.
# tree.pbo: a header extension of 31 bytes, the record of a.txt to 57, the end of the table
# to 78, a.txt's 11 bytes to 89, then the hash marker and the SHA-1 to the end at 110.
mkdir tree && printf 'stored data' > tree/a.txt && touch -d @1120737600 tree/a.txt
"$PBO" pack --prefix p tree && "$PBO" test tree.pbo && stat -c %s tree.pbo
damage() { # NAME OFFSET BYTE: a copy of tree.pbo with the byte at OFFSET changed
    cp tree.pbo "$1" && printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
damage stored_byte.pbo 84 X
damage hash_byte.pbo 100 X
damage hash_marker.pbo 89 '\1'
for file in stored_byte.pbo hash_byte.pbo hash_marker.pbo; do
    "$PBO" test "$file"
    echo "$file: exit $?"
done
# Cut inside the header extension, the table, the data, the hash; at the hash there is none.
for cut in 0 20 60 84 89 95 109; do
    head -c "$cut" tree.pbo > cut.pbo
    "$PBO" test cut.pbo
    echo "cut at $cut: exit $?"
done
# Compressed: a checksum that does not match; a back-reference of distance 0, in a block whose
# dataSize (7) gives its end, then in one whose dataSize (9) runs past the archive's end.
compressed() { # NAME DATASIZE BLOCK
    { printf 'a.txt\0srpC\5\0\0\0\0\0\0\0\0\0\0\0'"$2"'\0\0\0' && head -c 21 /dev/zero &&
        printf "$3"; } > "$1"
}
compressed bad_sum.pbo '\11' '\3aa\2\0\346\1\0\0'
compressed zero_distance.pbo '\7' '\0\0\0\0\0\0\0'
compressed lost.pbo '\11' '\0\0\0\0\0\0\0'
for file in bad_sum.pbo zero_distance.pbo lost.pbo; do
    "$PBO" test "$file"
    echo "$file: exit $?"
done
# Several: the worst decides, an archive that cannot be read over a damaged one.
"$PBO" test tree.pbo stored_byte.pbo
echo "two: exit $?"
"$PBO" test tree.pbo stored_byte.pbo missing.pbo .
echo "four: exit $?"
ls
