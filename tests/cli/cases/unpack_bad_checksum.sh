# One compressed entry "aaaaa" whose stored checksum is 0xFFFFFFFF: the library's box is a
# warning, the file is written all the same, and the exit status is 2.
printf 'a.txt\0srpC\5\0\0\0\0\0\0\0\0\0\0\0\11\0\0\0' > bad.pbo
head -c 21 /dev/zero >> bad.pbo
printf '\3aa\2\0\377\377\377\377' >> bad.pbo
"$PBO" unpack bad.pbo
echo "exit $?" && cat bad/a.txt && echo
