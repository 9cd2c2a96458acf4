# One JSON document, an array of archives even for one: the hash's state, header pairs (a
# last text alone has the value null), names as stored with control bytes escaped and a byte
# that is not UTF-8 as U+FFFD, their bytes in hex beside a name that is not plain UTF-8;
# times ISO 8601. A stored entry's original size is its data's. The text listing shows the
# byte 0xE9 as \xE9, apart from the "é" of UTF-8.
printf '\0sreV\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0prefix\0x\\y\0lone\0\0' > ext.pbo
printf 'a"\t\351/b\0srpC\0\0\0\0\0\0\0\0\100\31\315\102\0\0\0\0' >> ext.pbo
printf '\303\251t\303\251\0\0\0\0\0\0\0\0\0\0\0\0\0\377\377\377\377\3\0\0\0' >> ext.pbo
head -c 21 /dev/zero >> ext.pbo
printf abc >> ext.pbo
"$PBO" list --json ext.pbo && "$PBO" list ext.pbo
