# The header files' names are the folder's, never an entry's: read in any case, with any
# line ends and a byte-order mark, a prefix of one line only, and never counted as entries.
mkdir tree && printf abc > tree/a.txt
printf '\xEF\xBB\xBFx/mod/main\r' > 'tree/$pboprefix$' && "$PBO" pack -q tree && "$PBO" list tree.pbo | head -1
"$PBO" unpack -q tree.pbo out && cat 'out/tree/$PBOPREFIX$' && ls out/tree
printf 'x\rsecond\r' > 'tree/$pboprefix$' && "$PBO" pack -q tree
echo "exit $?" && "$PBO" list tree.pbo | head -1
printf y > 'tree/$PBOPREFIX$' && "$PBO" pack -q tree
echo "exit $?" && rm 'tree/$pboprefix$' 'tree/$PBOPREFIX$'
# 9,999 files and a header fit an archive, and come back as they went.
mkdir many && (cd many && seq -f 'f%04g' 1 9999 | xargs touch) && printf p > 'many/$PBOPREFIX$'
"$PBO" pack -q many && "$PBO" unpack -q many.pbo back && "$PBO" pack -q back/many
echo "exit $?" && ls back/many | wc -l && "$PBO" list back/many.pbo | tail -1
