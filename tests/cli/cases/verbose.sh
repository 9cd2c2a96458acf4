# -v: one line per entry packed or written, then the archive.
mkdir -p tree/sub && printf de > tree/sub/b.txt
"$PBO" pack -v tree && "$PBO" unpack -v tree.pbo out && "$PBO" unpack -v tree.pbo out 'sub/*'
