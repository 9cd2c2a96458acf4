# The format's limits are said as limits, with the path: 2 GiB per file, 9,999 entries.
mkdir big && truncate -s 2G big/huge.bin
"$PBO" pack -q big
echo "exit $?"
mkdir many && (cd many && seq 10000 | xargs touch)
"$PBO" pack -q many
echo "exit $?"
ls
