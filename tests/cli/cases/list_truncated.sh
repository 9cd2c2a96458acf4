printf 'a.txt\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0b.t' > cut.pbo
"$PBO" list cut.pbo
