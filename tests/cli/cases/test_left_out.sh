# test names every entry unpacking would leave out or could not write (exit 2).
entry() { printf '%s\0' "$1" && head -c 16 /dev/zero && printf '\1\0\0\0'; }
{
    entry ok.txt && entry . && entry 'a\' && entry '..\up' && entry '$pboprefix$'
    head -c 21 /dev/zero && printf 12345
} > odd.pbo
"$PBO" test odd.pbo
echo "exit $?"
