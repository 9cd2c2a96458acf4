# --header KEY=VALUE sets a header text over the tree's header files: the first pair of the
# key takes the value (later ones go), a new key comes last; prefix=P is --prefix P. list
# shows every text, and unpacking keeps them in the folder's files.
mkdir tree && printf abc > tree/a.txt && printf 'x/old\n' > 'tree/$PBOPREFIX$'
printf 'product=Old\nversion=1\nproduct=Again\n' > 'tree/$PBOHEADER$'
"$PBO" pack -q tree --header version=2 --header author=me=you --header product=New \
    --header 'prefix=x/mod/main' --header version=3 && "$PBO" list tree.pbo | sed -n '1,5p'
"$PBO" unpack -q tree.pbo out && cat 'out/tree/$PBOPREFIX$' 'out/tree/$PBOHEADER$'
rm 'tree/$PBOPREFIX$' 'tree/$PBOHEADER$'
"$PBO" pack -q tree --header product=Only && "$PBO" list tree.pbo | head -1
# What the header or its folder form cannot hold is refused before anything is written.
rm tree.pbo*
for header in =x key= key 'key=two
lines' 'two
lines=x'; do
    "$PBO" pack -q tree --header "$header" 2>err
    echo "exit $?: $(head -1 err)"
done
"$PBO" pack -q tree --prefix p --header prefix=q 2>err
echo "exit $?: $(head -1 err)"
rm err && ls
