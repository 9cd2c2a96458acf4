# A header extension of two texts, then one stored entry written with "/".
printf '\0sreV\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0prefix\0x\\y\0\0' > ext.pbo
printf 'sub/a.txt\0\0\0\0\0\0\0\0\0\0\0\0\0\100\31\315\102\3\0\0\0' >> ext.pbo
head -c 21 /dev/zero >> ext.pbo
printf abc >> ext.pbo
"$PBO" list ext.pbo && "$PBO" unpack ext.pbo && cat ext/sub/a.txt && echo
