# A 46-byte leading block with "Resistance" at offset 34, then one stored entry.
{ head -c 34 /dev/zero | tr '\0' '-'; printf 'Resistance--'; } > block.pbo
printf 'a.txt\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\3\0\0\0' >> block.pbo
head -c 21 /dev/zero >> block.pbo
printf abc >> block.pbo
"$PBO" list block.pbo
