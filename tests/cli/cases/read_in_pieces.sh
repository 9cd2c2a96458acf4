# test and cat read an archive front to back in pieces, from a file or a pipe alike: a stored
# entry of several pieces, compressed ones, names in another order than the archive's and
# named twice, and a damaged archive through a pipe, which says what the file says.
mkdir -p tree
head -c 3000000 /dev/urandom > tree/big.bin
seq 200000 > tree/numbers.txt && printf 'small' > tree/small.txt
"$PBO" pack -q --compress --prefix p tree
"$PBO" list tree.pbo | awk '$1 == "stored" || $1 == "compressed" { print $1, $NF }'
for source in file pipe; do
    if [ $source = file ]; then run() { "$PBO" "$1" tree.pbo "${@:2}"; }
    else run() { cat tree.pbo | "$PBO" "$1" - "${@:2}"; }; fi
    run test
    echo "$source test: exit $?"
    run cat small.txt numbers.txt big.bin small.txt > out
    echo "$source cat: exit $?"
    cat tree/small.txt tree/numbers.txt tree/big.bin tree/small.txt | cmp - out && echo same
done
# A byte of the big stored entry changed: the hash no longer matches.
cp tree.pbo damaged.pbo && printf X | dd of=damaged.pbo bs=1 seek=2000000 conv=notrunc status=none
"$PBO" test damaged.pbo 2>&1 | sed 's/damaged.pbo:/ARCHIVE:/'
cat damaged.pbo | "$PBO" test - 2>&1 | sed 's/ -:/ ARCHIVE:/'
