# One compressed entry "aaaaa" whose stored checksum is 0xFFFFFFFF.
printf 'a.txt\0srpC\5\0\0\0\0\0\0\0\0\0\0\0\11\0\0\0' > bad.pbo
head -c 21 /dev/zero >> bad.pbo
printf '\3aa\2\0\377\377\377\377' >> bad.pbo
"$PBO" unpack bad.pbo && cat bad/a.txt && echo
