# --compress stores each file whose block would not be smaller than it (a file the encoder
# finds nothing to repeat in, an empty one) and compresses the others; such a mixed archive
# lists, tests and unpacks as it was packed. A large file that does not shrink is stored too,
# over what its block had written so far, and the file after it follows it.
mkdir tree && printf abcdefghijklmnopqrstuvwxyz > tree/letters.txt && : > tree/empty.txt
seq 1 500 > tree/numbers.txt && printf aaaaaaaaaa > tree/ten.txt
head -c 52000000 /dev/urandom > tree/noise.bin && printf bbbbbbbbbbbb > tree/z.txt
"$PBO" pack -q --compress --mtime @1120737600 tree && "$PBO" list tree.pbo && "$PBO" test tree.pbo
"$PBO" unpack -q tree.pbo out && diff -r tree out/tree && echo same files
"$PBO" cat tree.pbo letters.txt ten.txt && echo
