# test names every entry unpacking would leave out or could not write (exit 2).
entry() { printf '%s\0' "$1" && head -c 16 /dev/zero && printf '\1\0\0\0'; }
{
    entry ok.txt && entry . && entry 'a\' && entry '..\up' && entry '$pboprefix$'
    entry "$(printf 'n%.0s' {1..252})" # odd\ and the name: 256 characters
    head -c 21 /dev/zero && printf 123456
} > odd.pbo
"$PBO" test odd.pbo 2>&1 | sed "s/nnnnnnnnnnn*/N.../"
echo "exit ${PIPESTATUS[0]}"
