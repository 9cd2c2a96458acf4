# A name holding an escape sequence and a tab is listed with those bytes shown as \xNN:
# the record's zero byte and 20 field bytes, then the 21 bytes of the end-of-table record.
{ printf 'a\033[2Jb\tc'; head -c 42 /dev/zero; } > odd.pbo
"$PBO" list odd.pbo
