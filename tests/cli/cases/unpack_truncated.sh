printf 'a.txt\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0b.t' > cut.pbo
"$PBO" unpack cut.pbo out
echo "exit $?" && ls out/cut
