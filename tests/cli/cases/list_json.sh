# One JSON document: header pairs (a last text alone has the value null), names as stored
# with control bytes escaped and a byte that is not UTF-8 read as Latin-1; times ISO 8601.
printf '\0sreV\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0prefix\0x\\y\0lone\0\0' > ext.pbo
printf 'a"\t\351/b\0srpC\0\0\0\0\0\0\0\0\100\31\315\102\0\0\0\0' >> ext.pbo
printf '\303\251t\303\251\0\0\0\0\0\0\0\0\0\0\0\0\0\377\377\377\377\3\0\0\0' >> ext.pbo
head -c 21 /dev/zero >> ext.pbo
printf abc >> ext.pbo
"$PBO" list --json ext.pbo && "$PBO" list ext.pbo
