# The format's limits are said as limits, with the path: 2 GiB per file, 9,999 entries (a
# tree to pack, an archive's table to unpack).
mkdir big && truncate -s 2G big/huge.bin
"$PBO" pack -q big
echo "exit $?"
mkdir many && (cd many && seq 10000 | xargs touch)
"$PBO" pack -q many
echo "exit $?"
record='\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0'
for i in $(seq 10000); do printf "f%d\\0$record" "$i"; done >table.pbo
printf "\\0$record" >>table.pbo
"$PBO" unpack -q table.pbo out
echo "exit $?"
ls
