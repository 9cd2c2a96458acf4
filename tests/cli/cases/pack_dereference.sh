# --dereference (-h after pack) follows links to files and folders; a folder already on the
# path is not entered again, and a link that leads nowhere is left out, each with a warning.
# A link named like a header file is never followed. Without it links are left out as
# before; -h is no other command's option.
mkdir -p tree/sub shared && printf abc > tree/a.txt && printf xy > shared/s.txt
ln -s ../shared tree/shared && ln -s a.txt tree/alias && ln -s missing tree/broken
ln -s .. tree/sub/up && ln -s a.txt 'tree/$PBOPREFIX$'
"$PBO" pack -h tree
echo "exit $?"
"$PBO" list tree.pbo | awk 'NR > 1 && !/entr/ { print $3, $NF }'
"$PBO" pack --dereference --exclude up -q tree && "$PBO" list tree.pbo | tail -1
"$PBO" pack -q tree
echo "exit $?"
"$PBO" list tree.pbo | awk 'NR > 1 && !/entr/ { print $NF }'
"$PBO" unpack -h tree.pbo out
echo "exit $?"
