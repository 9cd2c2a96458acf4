# Names that differ are listed apart: a byte 0xE9 as \xE9, the UTF-8 "é" as it is, and a
# backslash that would read as the start of an escape (before "x" and two hex digits, or
# before a byte shown as an escape) doubled.
mkdir -p tree/a && printf 1 > $'tree/a/\351' && printf 2 > tree/a/é && printf 3 > tree/a/xE9
printf 4 > tree/a/xyz
"$PBO" pack -q tree && "$PBO" list tree.pbo | cut -c 54-
