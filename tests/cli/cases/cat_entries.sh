# Entries' data, decoded, in the order named; names with "/" or "\" in any case. A missing
# entry is named, the others are written, and the exit status is 1.
mkdir -p tree/sub && printf 'one ' > tree/a.txt && printf 'two two two two ' > tree/sub/b.txt
"$PBO" pack --compress tree && "$PBO" cat tree.pbo 'SUB\B.TXT' a.txt sub/b.txt && echo
"$PBO" cat tree.pbo a.txt missing.txt
echo "exit $?"
