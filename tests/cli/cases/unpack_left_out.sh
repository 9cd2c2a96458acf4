# Entries whose names lead out of the folder are left out with a warning (exit 2); with
# patterns, into a folder that is kept, a link in an entry's way fails the unpack and
# nothing is written through it.
{
    printf '..\\up.txt\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\1\0\0\0'
    printf 'in/a.txt\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\1\0\0\0'
    head -c 21 /dev/zero
    printf 'xy'
} > odd.pbo
"$PBO" unpack odd.pbo
echo "exit $?" && find odd up.txt 2>/dev/null | sort
rm -rf odd && mkdir -p odd elsewhere && ln -s ../elsewhere odd/in
"$PBO" unpack odd.pbo . '*'
echo "exit $?" && ls elsewhere
