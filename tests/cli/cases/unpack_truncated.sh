# A failed unpack takes back the folder it made: no empty files from the table are left.
printf 'a.txt\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0b.t' > cut.pbo
"$PBO" unpack cut.pbo out
echo "exit $?" && find out | sort
mkdir -p out/cut && "$PBO" unpack cut.pbo out 2>/dev/null
echo "exit $?" && find out | sort
